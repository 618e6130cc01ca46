#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The capture dialogs' image work: one current image that every command fills anew (from a file,
// an acquisition or a picture) before it works on it. Pixels are held as 32-bit RGB so the
// adjustments run on scanlines.
class Imagen {
public:
    enum class Formato { Bmp = 7, Jpeg = 0 };

    // The four values every save passes after the format, in the order the dialogs give them. None
    // of them changes the pixels written: a BMP is always 24-bit uncompressed, a JPEG always
    // baseline at CalidadJpeg. They are kept so each caller states its save exactly as designed.
    struct ValoresGuardado {
        int primero;
        int segundo;
        bool tercero;
        bool cuarto;
    };
    static constexpr ValoresGuardado GuardadoTrabajo{1, 1, true, false}; // working bitmaps
    static constexpr ValoresGuardado GuardadoFoto{12, 12, false, false}; // the photograph's JPEG
    static constexpr ValoresGuardado GuardadoFirma{1, 1, true, false};   // the signature's JPEG
    static constexpr int CalidadJpeg = 90;

    Imagen() = default;
    explicit Imagen(const QImage& imagen) { cargar(imagen); }

    bool vacia() const { return m_imagen.isNull(); }
    int ancho() const { return m_imagen.width(); }
    int alto() const { return m_imagen.height(); }
    const QImage& imagen() const { return m_imagen; }

    // A BMP, JPEG or GIF file, told by its content rather than its name (BMP bytes often sit under
    // a .jpg name), read as a file from outside (ArchivoExterno): the working files of the program
    // folder are the program's own, but anybody who can write there can plant a link or a FIFO.
    // False, and the current image left empty, when the file cannot be read.
    // Transparent parts of a picture are laid on white, as the picture shows on a page, so a
    // transparent background never turns black.
    bool cargar(const QString& rutaLocal);
    void cargar(const QImage& imagen);
    // The same for a picture file the operator chose, decoded already reduced to the size that
    // reducir(its size, limite) gives, so a camera's largest photographs are taken within the
    // memory bound. False, the current image left as it was and *motivo (when given) saying why, when
    // it is not taken.
    bool cargarElegido(const QString& rutaLocal, int limite, QString* motivo = nullptr);

    // Replaces the file in one step: a failed write leaves no half-written file and the earlier
    // file, if any, as it was. A link under the name is replaced, never written through.
    bool guardar(const QString& rutaLocal, Formato formato, ValoresGuardado valores) const;

    // Resampled (smoothly) to exactly ancho x alto.
    void redimensionar(int ancho, int alto);
    // A quarter turn clockwise.
    void rotar90();
    // Amounts from -100 to 100 (clamped); 0 leaves the image as it is.
    void brillo(int cantidad);
    void contraste(int cantidad);
    void nivelesAutomaticos();

    // The reduction the capture dialogs apply to wide pictures: while the width is above `limite`,
    // both sides become 99% of themselves, each rounded half to even. The first size not wider than
    // the limit; the size itself when it already fits.
    static QSize reducir(QSize tamano, int limite);
    // reducir() applied to the current image.
    void reducirA(int limite);

    // A plain pixel copy of `bloque`, exactly its size: where the block passes the image's edges the
    // copy holds `fondo`. A null image when the block misses the image altogether or the copy cannot
    // be allocated.
    QImage recorte(const QRect& bloque, const QColor& fondo) const;

private:
    QImage m_imagen;
};
