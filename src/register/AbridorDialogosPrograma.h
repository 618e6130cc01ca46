/*
 * Declares the main menu's real opener. It holds the environment and the keypad receiver by
 * reference and owns one capture opener for its whole life.
 */
#pragma once

#include "AbridorCapturasPrograma.h"
#include "AbridorDialogos.h"

struct Entorno;
class ReceptorHid;

// The program's own opener: shows the real dialogs, the capture dialogs on the station's devices.
class AbridorDialogosPrograma final : public AbridorDialogos {
public:
    AbridorDialogosPrograma(Entorno& entorno, ReceptorHid& receptor);

    void abrirGrupo(MenuPrincipal& menu, const QString& modo, qint32 grupo) override;
    void abrirMiembrosGrupo(MenuPrincipal& menu, qint32 grupo) override;
    void abrirAsignacionControles(MenuPrincipal& menu, qint32 grupo) override;
    void abrirPrueba(MenuPrincipal& menu, const QVector<qint32>& candidatos, qint32 examen) override;
    void abrirEditorExamenes(MenuPrincipal& menu, qint16 llamador, qint32 examen) override;

private:
    // Both references are kept as given, so the environment and the receiver must outlive this
    // opener.
    Entorno& m_entorno;
    ReceptorHid& m_receptor;
    // Built from the same environment and handed to every members dialog, so devices opened in one
    // opening stay open for the next.
    AbridorCapturasPrograma m_capturas;
};
