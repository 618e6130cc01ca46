#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

// The frosted panels of the main menu and of the dialogs with a backdrop.

// The artwork's transparent colour: its margins around the panels.
inline constexpr QRgb ColorClaveArte = 0xFF646464; // RGB(100, 100, 100)

// The brightness and blur passes of each dialog's backdrop; every pass blurs with BlurFondoDialogo.
struct AjusteFondo {
    int brillo;
    int pasadas;
};
namespace AjustesFondo {
inline constexpr AjusteFondo FrmNMGrupo{180, 3};
inline constexpr AjusteFondo FrmAddPersonas{185, 6};
inline constexpr AjusteFondo FrmNMPersona{170, 3};
inline constexpr AjusteFondo FrmAddExamenes{185, 6};
inline constexpr AjusteFondo FrmAddControles{185, 6};
} // namespace AjustesFondo
inline constexpr int BlurFondoDialogo = 225;
inline constexpr int BrilloPanelMenu = 60;
inline constexpr int BlurPanelMenu = 125;
inline constexpr int PasadasPanelMenu = 3;

// Loads a picture by its content, whatever its name says ("\wap.bin" holds JPEG bytes), as a file
// from outside (ArchivoExterno: a regular file, also through a link, within its bound, never waiting
// on a FIFO). A null image when the file is missing, not such a file or not a picture.
QImage CargarImagen(const QString& rutaLocal);

// The main menu's own background: the picture at (0, 0) in its natural size over the form's colour,
// tamano being the form's inner size. Format_RGB32.
QImage ComponerFondoVentana(const QImage& picture, const QSize& tamano, const QColor& colorFondo);

// Where a panel of size panel lies centred in an area of size area: (area - panel) / 2 each way,
// rounded half to even.
QRect CentrarPanel(const QSize& area, const QSize& panel);

// The artwork with its key-colour pixels made transparent (Format_ARGB32), for drawing it with
// QPainter anywhere else.
QImage ArteTransparente(const QImage& arte, QRgb clave = ColorClaveArte);

// The main menu's panel picture: the part of fondoVentana under panel (outside the background:
// black), brightened by BrilloPanelMenu, blurred PasadasPanelMenu times by BlurPanelMenu, then the
// artwork drawn over it at (0, 0), its key-colour pixels leaving the frosted background visible.
// The result has the panel's size, Format_RGB32. The caller shows it as the panel's background.
QImage PintarPanelMenu(const QImage& fondoVentana, const QRect& panel, const QImage& arte);

// The frosted part of a dialog's backdrop: the part of fondoDialogo under panel, brightened by
// brillo, blurred pasadas times by BlurFondoDialogo. Format_RGB32, the panel's size.
QImage FondoPanelDialogo(const QImage& fondoDialogo, const QRect& panel, int brillo, int pasadas);

// PintarFondoDialogo: the dialog backdrop, run at each resize of the dialog. The dialog's
// background becomes the snapshot picTemporal (from (0, 0), the dialog's inner size; outside the
// snapshot the dialog's own window colour); picFondo, a child of the dialog, is centred and its
// background becomes the frosted copy of the part of the dialog's background under it. picFondo is
// shown. Both widgets get autoFillBackground.
void PintarFondoDialogo(QWidget* dialogo, QWidget* picFondo, const QImage& picTemporal, int brillo,
                        int pasadas);
inline void PintarFondoDialogo(QWidget* dialogo, QWidget* picFondo, const QImage& picTemporal,
                               AjusteFondo ajuste) {
    PintarFondoDialogo(dialogo, picFondo, picTemporal, ajuste.brillo, ajuste.pasadas);
}

// Sets a widget's background to an image (palette Window brush, autoFillBackground on).
void PonerFondo(QWidget* widget, const QImage& imagen);

// The main menu's painting, run at each resize: its background becomes ComponerFondoVentana(wap,
// its inner size, its window colour), picFondo (a child of it) is centred, gets PintarPanelMenu of
// the part under it with the artwork, and is shown. The snapshot that ends the painting
// (CapturarEscritorio into PicTemporal) is the caller's next step.
void PintarFondoMenu(QWidget* menu, QWidget* picFondo, const QImage& wap, const QImage& arte);
