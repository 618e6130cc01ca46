#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

// The framing editors' frame: where it lies on the picture, how each held command moves it, where
// the eight marks go and which block of the picture it crops. Everything is in twips, relative to
// the picture's top-left corner, and held in single precision as the editors always kept it, so
// a long grow or shrink drifts exactly as it always has.
class GeometriaEncuadre {
public:
    enum class Tipo { Foto, Firma };
    // Which top row the marks get: A at the end of a held command (and the signature's load and
    // release), B at the photograph's load, C after a release on the photograph.
    enum class Regla { A, B, C };
    enum class Orden { Crecer, Encoger, Izquierda, Arriba, Derecha, Abajo };
    // The marks, in the order the editors number them: the four corners from the top left
    // clockwise, then the middles of the left, top, right and bottom sides.
    enum Marca { SupIzq, SupDer, InfDer, InfIzq, MedIzq, MedSup, MedDer, MedInf, Marcas };

    // How far the frame may grow: this many times the larger of the picture's and the preview's
    // longest side. It keeps every number finite and the frame's size within reach of the picture
    // however long a grow command is held.
    static constexpr double VecesTope = 4;
    // And the crop it gives stays within this many pixels: four times a large scan's side is a
    // crop of hundreds of megabytes that the opener could not hold.
    static constexpr double MaximoPixelesRecorte = 40e6;

    // tamanoVista: the opener's preview box (the frame's size at load); imagen: the picture's size
    // in twips.
    GeometriaEncuadre(Tipo tipo, QSizeF tamanoVista, QSizeF imagen);

    Tipo tipo() const { return m_tipo; }
    float izquierda() const { return m_l; }
    float arriba() const { return m_t; }
    float ancho() const { return m_w; }
    float alto() const { return m_h; }
    void mover(float izquierda, float arriba);
    void fijar(float izquierda, float arriba, float ancho, float alto);

    // Strictly inside the frame (a point on its edge is outside).
    bool dentro(float x, float y) const;

    // The photograph's edge test, made before every step: true when the command may not go on
    // because the frame already reaches the picture's edge on that side (growing: any side). The
    // signature has no edges; shrinking is never stopped here.
    bool enBorde(Orden orden) const;
    // One step of a held command. False when the command ends instead (shrinking below a width of
    // 50 twips, growing past the limit tope() or past a crop of MaximoPixelesRecorte); the frame is
    // then left as it was.
    bool paso(Orden orden);
    // The longest side the frame may reach by growing, twips.
    float tope() const { return m_tope; }

    // Where each mark goes for marks of size `marca` (twips).
    std::array<QRectF, Marcas> marcas(Regla regla, QSizeF marca) const;

    // The block of picture pixels under the frame: left, top, width and height each divided by the
    // twips per pixel and rounded half to even (a frame dragged absurdly far is held to a range an
    // int keeps). It may reach beyond the picture.
    QRect bloque() const;

    // A scroll bar's far end for a picture side and its container's side (twips), rounded half to
    // even. Kept in a full int: a picture of any size can be scrolled across, where 16 bits stopped
    // at about 2,100 pixels beyond the container.
    static int maximoBarra(double ladoImagen, double ladoContenedor);

    // A number as the size labels show it: a blank (or "-") then the shortest decimal form with at
    // most seven significant digits, no leading zero before the point (" 4008", " 266.6667", " .5").
    static QString textoNumero(float valor);

private:
    bool creceDentroDelTope() const;

    Tipo m_tipo;
    float m_l = 0, m_t = 0, m_w = 0, m_h = 0;
    float m_pw, m_ph; // the picture, twips
    float m_tope;
};
