#pragma once

#include "GeometriaEncuadre.h"
#include "Imagen.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

// The framing editor both capture dialogs open (FrmEncuadre for the photograph, FrmEncuadreF for
// the signature). It shows the working picture at one screen pixel per picture pixel under a red
// frame the operator drags, moves with the arrow keys and grows or shrinks (buttons, Page Up and
// Page Down) for as long as the button or key is held.
//
// What the opener may rely on: the editor reads the working file once, when it is built, and writes
// no file. exec() returns Accepted only from "Aceptar"; recorte() then holds the pixels under the
// frame, exactly the frame's size (parts of the frame off the picture come out in the system window
// colour). "Cancelar", Esc and the close box return Rejected and leave recorte() null. When the
// working file cannot be read as a picture, imagenLeida() is false and the opener should not show
// the editor.
class EditorEncuadre : public QDialog {
    Q_OBJECT
public:
    ~EditorEncuadre() override;

    bool imagenLeida() const { return !m_imagen.vacia(); }
    QImage recorte() const { return m_recorte; }

    // For tests and the painting: the frame and the state of a held command.
    const GeometriaEncuadre& geometria() const { return m_geometria; }
    bool pulsado() const { return m_pulsado; }
    bool arrastrando() const { return m_arrastrando; }
    bool marcasVisibles() const { return m_marcasVisibles; }
    int anchoBorde() const { return m_anchoBorde; }
    // The marks' rectangles on the picture, in pixels.
    std::array<QRect, GeometriaEncuadre::Marcas> marcasPixeles() const;

    void reject() override;

protected:
    EditorEncuadre(GeometriaEncuadre::Tipo tipo, const QString& archivoLocal, QSizeF vistaTwips,
                   QWidget* padre);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    friend class MapaEncuadre;

    bool esFoto() const { return m_geometria.tipo() == GeometriaEncuadre::Tipo::Foto; }
    void disponer();
    void fijarRango(QScrollBar* barra, int& maximoAnterior, int maximo);
    void colocarMapa();
    void colocarMarcas(GeometriaEncuadre::Regla regla);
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
    QTimer m_bucle;
    int m_maximoVs1 = 32767, m_maximoVs2 = 32767;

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
