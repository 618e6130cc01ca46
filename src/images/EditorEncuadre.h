#pragma once

#include "GeometriaEncuadre.h"
#include "Imagen.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;
class Reloj;
class QScrollBar;
class QWidget;

// The framing editor both capture dialogs open (FrmEncuadre for the photograph, FrmEncuadreF for
// the signature). It shows the working picture at one screen pixel per picture pixel under a red
// frame the operator drags, moves with the arrow keys and grows or shrinks (buttons, Page Up and
// Page Down) for as long as the button or key is held.
//
// What the opener may rely on: the editor reads the working file once, when it is built, and writes
// no file. exec() returns Accepted only from "Aceptar" with the frame over some of the picture;
// recorte() then holds the pixels under the frame, exactly the frame's size in pixels, with the
// window colour where the frame lies off the picture. "Cancelar", Esc, the close box, and "Aceptar"
// with the frame wholly off the picture return Rejected and leave recorte() null: the opener keeps
// what it had.
// When the working file cannot be read as a picture, imagenLeida() is false and the opener should
// not show the editor. A held command steps once per pause of `reloj`, which must outlive the
// editor; it ends when its key or button is released, or when the editor stops being the active
// window (a release that goes to another window never arrives here).
class EditorEncuadre : public QDialog {
    Q_OBJECT
public:
    ~EditorEncuadre() override;

    bool imagenLeida() const { return !m_imagen.vacia(); }
    QImage recorte() const { return m_recorte; }

    // Reads the clock and, while a command is held and its pause has passed, makes one step; the
    // timer calls it.
    void tic();

    // For tests and the painting: the frame and the state of a held command.
    // The scroll bars' values as the layout rule states them (a bar runs from 50 at its top or left
    // end to its maximum at the other end, whichever is larger).
    int valorVs1() const;
    int valorVs2() const;
    const GeometriaEncuadre& geometria() const { return m_geometria; }
    bool pulsado() const { return m_pulsado; }
    bool arrastrando() const { return m_arrastrando; }
    bool marcasVisibles() const { return m_marcasVisibles; }
    int anchoBorde() const { return m_anchoBorde; }
    // The marks' rectangles on the picture, in pixels.
    std::array<QRect, GeometriaEncuadre::Marcas> marcasPixeles() const;

    void reject() override;

protected:
    EditorEncuadre(GeometriaEncuadre::Tipo tipo, Reloj& reloj, const QString& archivoLocal, QSizeF vistaTwips,
                   QWidget* padre);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    friend class MapaEncuadre;

    bool esFoto() const { return m_geometria.tipo() == GeometriaEncuadre::Tipo::Foto; }
    void disponer();
    // A scroll bar and how its value maps to the layout rule's: Qt's bars grow toward their right
    // (bottom) end, while the rule's bar runs from 50 at that end's opposite to its maximum, which is
    // usually the smaller. Such a bar holds the value negated, so arrows, track clicks, keys and the
    // wheel move the picture the same way as dragging the thumb does.
    struct Barra {
        QScrollBar* barra = nullptr;
        int maximo = 32767;
        int signo = 1;
        int valor() const;
    };
    void fijarRango(Barra& b, int maximo);
    void colocarMapa();
    void colocarMarcas(GeometriaEncuadre::Regla regla);
    static int pausaMs(GeometriaEncuadre::Orden orden);
    void iniciarOrden(GeometriaEncuadre::Orden orden);
    void pasoOrden();
    void terminarOrden();
    void soltarTecla();
    void aceptar();
    // Mouse on the picture, positions in the picture's pixels.
    void presionar(QPoint punto);
    void moverPuntero(QPoint punto, bool boton);
    void soltar();

    Imagen m_imagen;
    GeometriaEncuadre m_geometria;
    QImage m_recorte;
    bool m_pulsado = false;
    bool m_arrastrando = false;
    bool m_marcasVisibles = true;
    int m_anchoBorde = 3;
    GeometriaEncuadre::Regla m_regla;
    GeometriaEncuadre::Orden m_orden = GeometriaEncuadre::Orden::Crecer;
    float m_difX = 0, m_difY = 0;
    Reloj& m_reloj;
    QTimer m_bucle;
    qint64 m_ultimoPasoMs = 0;
    Barra m_barraVs1, m_barraVs2;

    QWidget* m_picBarra;
    QLabel* m_label1;
    QWidget* m_picture4;
    std::array<QPushButton*, 2> m_cExp;
    QLabel* m_l3;
    QLabel* m_l4;
    QPushButton* m_command1;
    QPushButton* m_command2;
    QWidget* m_picContenedor;
    QWidget* m_picMap;
    QScrollBar* m_vs1;
    QScrollBar* m_vs2;
    QWidget* m_vertice;
};
