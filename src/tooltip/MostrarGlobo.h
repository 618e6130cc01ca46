#pragma once

#include <QPixmap>
#include <QString>
#include <QtGlobal>

class ExToolTip;
class Puntero;
class QWidget;
class Reloj;

// The balloon notice over a control (the group-members dialog's add button when the person is already
// in the group).
//
// MostrarGlobo returns at once. For the next DuracionGloboMs of `reloj` the control is watched: when
// the pointer comes to rest on it (a pointer move over it, then three 15 ms ticks without moving) a
// balloon with a stem towards the pointer shows beside it, with the bold Arial title beside the icon,
// the text under them, a drop shadow and the given opacity (clamped to 0..100; the dialog passes
// 100). The balloon goes after 101 ticks (about 1.5 s) or when the pointer leaves the control. When
// the pointer never rests on the control in that time, nothing is shown.
//
// Callers may rely on:
// - One notice at a time: a new call ends the previous notice at once, its balloon included, and
//   starts its own full DuracionGloboMs. It is safe to call from inside any handler, also one that a
//   pointer event of the previous notice's control runs.
// - At the end of the wait the control is no longer watched and a balloon still on screen goes.
// - When the window that holds the control hides or closes, or the control or its window is
//   destroyed, the notice ends at once and its balloon goes with it: no balloon outlives its dialog.
// - `reloj` must outlive the notice (the program's clock, from Entorno, lives for the run); `puntero`
//   too when given (null: the real pointer).
// - `icono` is drawn at 16 x 16 pixels at the balloon's top left; a null picture shows no icon and
//   the title starts at the left.
inline constexpr qint64 DuracionGloboMs = 5000;

void MostrarGlobo(QWidget* ventana, const QString& titulo, const QString& texto, const QPixmap& icono,
                  qint32 opacidad, Reloj& reloj, Puntero* puntero = nullptr);

// The notice in progress, or null when none (ended, or its dialog gone). Until the next notice the
// object stays after its wait, holding a balloon that may still show.
ExToolTip* GloboActual();
// True while the notice's control is still watched (before the end of its wait).
bool GloboVigilando();
// Ends the notice now, as the next notice or the dialog's close would.
void TerminarGlobo();
