/*
 * Keeps a framing editor's frame in twips as single-precision values: the constructor sets the
 * starting frame and fixes the picture size and growth limit, mover, fijar and paso change the
 * frame, and marcas and bloque read it. A held command is meant to call enBorde before each paso;
 * paso itself checks only the growth limit and the shrink floor. bloque turns the frame into the
 * pixel block a crop takes. maximoBarra and textoNumero use no frame state.
 */
#include "GeometriaEncuadre.h"

#include "Numeros.h"
#include "Twips.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any picture, and small enough that a rectangle's far edge still fits an int.
constexpr double LimitePixeles = 1 << 28;

// Rounding half to even can yield infinity or NaN from an absurd frame, so those become 0, and
// anything else is clamped to ±2^28 before the cast to int.
int pixeles(double twips) {
    const double p = Numeros::RedondearPar(twips / Twips::PorPixel);
    if (!std::isfinite(p))
        return 0;
    return static_cast<int>(std::clamp(p, -LimitePixeles, LimitePixeles));
}

} // namespace

// m_tope is fixed here: a 3000 x 2000 picture with a 1000 x 800 preview gives 4 * 3000 = 12000
// twips.
GeometriaEncuadre::GeometriaEncuadre(Tipo tipo, QSizeF tamanoVista, QSizeF imagen)
    : m_tipo(tipo), m_pw(float(imagen.width())), m_ph(float(imagen.height())),
      m_tope(float(VecesTope *
                   std::max({imagen.width(), imagen.height(), tamanoVista.width(), tamanoVista.height()}))) {
    // The photograph's frame starts at the picture's corner and the signature's 100 twips in; both
    // start at the preview's size.
    const float inicio = tipo == Tipo::Foto ? 0.0f : 100.0f;
    fijar(inicio, inicio, float(tamanoVista.width()), float(tamanoVista.height()));
}

void GeometriaEncuadre::mover(float izquierda, float arriba) {
    m_l = izquierda;
    m_t = arriba;
}

void GeometriaEncuadre::fijar(float izquierda, float arriba, float ancho, float alto) {
    m_l = izquierda;
    m_t = arriba;
    m_w = ancho;
    m_h = alto;
}

bool GeometriaEncuadre::dentro(float x, float y) const {
    return m_l < x && x < m_l + m_w && m_t < y && y < m_t + m_h;
}

// Only the photograph is held to the picture; m_pw and m_ph are never changed after construction.
bool GeometriaEncuadre::enBorde(Orden orden) const {
    if (m_tipo == Tipo::Firma)
        return false;
    // Each sum is rounded to single precision before it is compared, as it always was.
    const bool izquierda = m_l < 1;
    const bool arriba = m_t < 1;
    const bool derecha = float(m_l + m_w) > float(m_pw - 1);
    const bool abajo = float(m_t + m_h) > float(m_ph - 1);
    switch (orden) {
    case Orden::Crecer:
        return izquierda || arriba || derecha || abajo;
    case Orden::Izquierda:
        return izquierda;
    case Orden::Arriba:
        return arriba;
    case Orden::Derecha:
        return derecha;
    case Orden::Abajo:
        return abajo;
    case Orden::Encoger:
        break;
    }
    return false;
}

// In the signature's grow, the top and left shift by half of one per cent of the old height and
// width before the sizes change, so the frame grows about its centre. With h = 1000, t moves up 5
// and h becomes 1010.
bool GeometriaEncuadre::paso(Orden orden) {
    // Each line stores its result at once, so the next line of the step sees it.
    const bool foto = m_tipo == Tipo::Foto;
    switch (orden) {
    case Orden::Crecer:
        if (!creceDentroDelTope())
            return false;
        if (foto) {
            m_w = m_w + 8.0f;
            m_l = m_l - 4.0f;
            m_h = m_h + 8.0f;
            m_t = m_t - 4.0f;
        } else {
            m_t = float(double(m_t) - double(m_h) * 0.01 / 2);
            m_l = float(double(m_l) - double(m_w) * 0.01 / 2);
            m_w = float(double(m_w) * 1.01);
            m_h = float(double(m_h) * 1.01);
        }
        return true;
    case Orden::Encoger:
        // The floor tests only the width: a frame that is narrow but tall still stops shrinking
        // once its width is under 50.
        if (m_w < 50)
            return false;
        if (foto) {
            m_w = m_w - 8.0f;
            m_l = m_l + 4.0f;
            m_h = m_h - 8.0f;
            m_t = m_t + 4.0f;
        } else {
            m_l = float(double(m_l) + double(m_w) * 0.01 / 2);
            m_t = float(double(m_t) + double(m_h) * 0.01 / 2);
            m_w = float(double(m_w) * 0.99);
            m_h = float(double(m_h) * 0.99);
        }
        return true;
    case Orden::Izquierda:
        m_l = m_l - 10.0f;
        return true;
    case Orden::Arriba:
        m_t = m_t - 10.0f;
        return true;
    case Orden::Derecha:
        m_l = m_l + 10.0f;
        return true;
    case Orden::Abajo:
        m_t = m_t + 10.0f;
        return true;
    }
    return false;
}

std::array<QRectF, GeometriaEncuadre::Marcas> GeometriaEncuadre::marcas(Regla regla, QSizeF marca) const {
    const double l = m_l, t = m_t, w = m_w, h = m_h;
    const double mw = marca.width(), mh = marca.height();
    // Top rows for t = 1000 and a mark 90 high: A puts the middle at 895 and the corners at 925, B
    // puts the corners at 910, and C puts both at 870.
    double filaMedia = t - mh - 15;
    double filaEsquinas = t - mh / 2 - 30;
    if (regla == Regla::B)
        filaEsquinas = t - mh;
    else if (regla == Regla::C)
        filaMedia = filaEsquinas = t - mh - 20;
    const double izquierda = l - mw - 15;
    const double derecha = l + w + 15;
    const double centroX = l + w / 2 - mw / 2;
    const double centroY = t + h / 2 - mh / 2;
    const double abajo = t + h + 15;
    std::array<QRectF, Marcas> r;
    r[MedIzq] = QRectF(izquierda, centroY, mw, mh);
    r[MedSup] = QRectF(centroX, filaMedia, mw, mh);
    r[MedDer] = QRectF(derecha, centroY, mw, mh);
    r[MedInf] = QRectF(centroX, abajo, mw, mh);
    r[SupIzq] = QRectF(izquierda, filaEsquinas, mw, mh);
    r[SupDer] = QRectF(derecha, filaEsquinas, mw, mh);
    r[InfDer] = QRectF(derecha, abajo, mw, mh);
    r[InfIzq] = QRectF(izquierda, abajo, mw, mh);
    return r;
}

QRect GeometriaEncuadre::bloque() const {
    return QRect(pixeles(m_l), pixeles(m_t), pixeles(m_w), pixeles(m_h));
}

// Whether one more grow step keeps both sides, and the crop's pixels, within the limits.
bool GeometriaEncuadre::creceDentroDelTope() const {
    const bool foto = m_tipo == Tipo::Foto;
    // The next size is computed exactly as paso would produce it, so a false here means the step
    // is refused before it changes anything.
    const double ancho = foto ? double(m_w) + 8 : double(m_w) * 1.01;
    const double alto = foto ? double(m_h) + 8 : double(m_h) * 1.01;
    if (ancho > m_tope || alto > m_tope)
        return false;
    // Counted as bloque() will cut it.
    const double pixelesAncho = std::abs(Numeros::RedondearPar(ancho / Twips::PorPixel));
    const double pixelesAlto = std::abs(Numeros::RedondearPar(alto / Twips::PorPixel));
    return pixelesAncho * pixelesAlto <= MaximoPixelesRecorte;
}

int GeometriaEncuadre::maximoBarra(double ladoImagen, double ladoContenedor) {
    // A picture 5000 twips wide in a 3000-twip container gives -(2000 + 1000) / 10 = -300.
    return static_cast<int>(Numeros::RedondearPar(-(ladoImagen - ladoContenedor + 1000) / 10));
}

QString GeometriaEncuadre::textoNumero(float valor) {
    // 'g' with seven digits gives the shortest form, and an exponent becomes E: 1e-07 turns into
    // "1E-07".
    QString s = QString::number(double(valor), 'g', 7).replace(QLatin1Char('e'), QLatin1Char('E'));
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo)
        s.remove(0, 1);
    // After the sign is taken off, "0.5" becomes ".5" and -0.25 ends as "-.25".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return (negativo ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}
