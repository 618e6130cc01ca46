#include "Fondo.h"

#include "ArchivoExterno.h"

#include "Fox.h"
#include "Numeros.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

QImage CargarImagen(const QString& rutaLocal) {
    QImage imagen;
    // Shown only, never handed on: a link the station keeps in place of an asset is followed.
    ArchivoExterno::leerImagen(rutaLocal, imagen, nullptr, {}, ArchivoExterno::Enlaces::Seguir);
    return imagen;
}

QImage ComponerFondoVentana(const QImage& picture, const QSize& tamano, const QColor& colorFondo) {
    QImage fondo(tamano.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fondo.fill(colorFondo);
    if (!picture.isNull()) {
        QPainter p(&fondo);
        p.drawImage(0, 0, picture);
    }
    return fondo;
}

QRect CentrarPanel(const QSize& area, const QSize& panel) {
    const int left = int(Numeros::RedondearPar((area.width() - panel.width()) / 2.0));
    const int top = int(Numeros::RedondearPar((area.height() - panel.height()) / 2.0));
    return QRect(QPoint(left, top), panel);
}

QImage ArteTransparente(const QImage& arte, QRgb clave) {
    QImage salida = arte.convertToFormat(QImage::Format_ARGB32);
    const QRgb claveOpaca = clave | 0xFF000000u;
    for (int y = 0; y < salida.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(salida.scanLine(y));
        for (int x = 0; x < salida.width(); ++x)
            if ((linea[x] | 0xFF000000u) == claveOpaca)
                linea[x] = 0;
    }
    return salida;
}

namespace {

// The part of an image under a rectangle, black where the rectangle leaves the image.
QImage copiaBajo(const QImage& fondo, const QRect& rect) {
    QImage copia = fondo.copy(rect);
    if (copia.format() != QImage::Format_RGB32)
        copia.convertTo(QImage::Format_RGB32);
    return copia;
}

// The frosted panel over the part of a backdrop under a rectangle. An RGB32 backdrop is read where it
// lies; any other is first copied and made RGB32, which decides what its alpha turns into.
QImage esmerilarBajo(const QImage& fondo, const QRect& rect, int brillo, int amount, int pasadas) {
    if (fondo.format() == QImage::Format_RGB32)
        return FoxEsmerilar(fondo, rect, brillo, amount, pasadas);
    const QImage copia = copiaBajo(fondo, rect);
    return FoxEsmerilar(copia, copia.rect(), brillo, amount, pasadas);
}

// The artwork over the frosted panel, a key-coloured pixel letting the panel through.
void dibujarConClave(QImage& destino, const QImage& arte, QRgb clave) {
    const QImage a = arte.format() == QImage::Format_RGB32 || arte.format() == QImage::Format_ARGB32
                         ? arte
                         : arte.convertToFormat(QImage::Format_RGB32);
    const int ancho = std::min(destino.width(), a.width());
    const int alto = std::min(destino.height(), a.height());
    const QRgb rgbClave = clave & 0x00FFFFFFu;
    for (int y = 0; y < alto; ++y) {
        const auto* origen = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto* linea = reinterpret_cast<QRgb*>(destino.scanLine(y));
        for (int x = 0; x < ancho; ++x)
            if ((origen[x] & 0x00FFFFFFu) != rgbClave)
                linea[x] = origen[x] | 0xFF000000u;
    }
}

} // namespace

QImage PintarPanelMenu(const QImage& fondoVentana, const QRect& panel, const QImage& arte) {
    QImage imagen = esmerilarBajo(fondoVentana, panel, BrilloPanelMenu, BlurPanelMenu, PasadasPanelMenu);
    if (!arte.isNull())
        dibujarConClave(imagen, arte, ColorClaveArte);
    return imagen;
}

QImage FondoPanelDialogo(const QImage& fondoDialogo, const QRect& panel, int brillo, int pasadas) {
    return esmerilarBajo(fondoDialogo, panel, brillo, BlurFondoDialogo, pasadas);
}

void PonerFondo(QWidget* widget, const QImage& imagen) {
    QPalette paleta = widget->palette();
    // The brush keeps the window colour, so that a later painting still finds it.
    paleta.setBrush(QPalette::Window, QBrush(paleta.color(QPalette::Window), QPixmap::fromImage(imagen)));
    widget->setPalette(paleta);
    widget->setAutoFillBackground(true);
}

void PintarFondoDialogo(QWidget* dialogo, QWidget* picFondo, const QImage& picTemporal, int brillo,
                        int pasadas) {
    if (!dialogo || !picFondo)
        return;
    const QColor colorVentana = dialogo->palette().color(QPalette::Window);
    const QImage fondo = ComponerFondoVentana(picTemporal, dialogo->size(), colorVentana);
    PonerFondo(dialogo, fondo);
    const QRect panel = CentrarPanel(dialogo->size(), picFondo->size());
    picFondo->move(panel.topLeft());
    PonerFondo(picFondo, FondoPanelDialogo(fondo, panel, brillo, pasadas));
    picFondo->show();
}

void PintarFondoMenu(QWidget* menu, QWidget* picFondo, const QImage& wap, const QImage& arte) {
    if (!menu || !picFondo)
        return;
    const QImage fondo = ComponerFondoVentana(wap, menu->size(), menu->palette().color(QPalette::Window));
    PonerFondo(menu, fondo);
    const QRect panel = CentrarPanel(menu->size(), picFondo->size());
    picFondo->move(panel.topLeft());
    PonerFondo(picFondo, PintarPanelMenu(fondo, panel, arte));
    picFondo->show();
}
