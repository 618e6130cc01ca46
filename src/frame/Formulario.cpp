/*
 * Builds and styles the widgets of the dialogs' forms: fonts, palette colours, captions, command
 * buttons, the title-bar and close pictures, and the length limits of line edits. Each builder
 * creates its widget as a child of the given parent, sets its object name and geometry, and
 * returns it to the caller.
 */
#include "Formulario.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

QFont Fuente(const QString& familia, double puntos, bool negrita, bool subrayada) {
    QFont f(familia);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    f.setUnderline(subrayada);
    return f;
}

void ColorDeFondo(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    // Without autoFillBackground the Window colour set on the palette would not be painted behind
    // the widget.
    w->setAutoFillBackground(true);
}

void ColorDeTexto(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QRect& donde, const QString& texto,
                 const QFont& fuente, const QColor& color) {
    auto* l = new QLabel(texto, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QLatin1String(nombre));
    l->setGeometry(donde);
    l->setFont(fuente);
    ColorDeTexto(l, color);
    return l;
}

void AjustarAlTexto(QLabel* l) {
    const QSize medida = l->sizeHint();
    // Each dimension only grows to the size hint: a 80x17 label whose hint is 95x15 becomes 95x17.
    l->resize(qMax(l->width(), medida.width()), qMax(l->height(), medida.height()));
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QRect& donde) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setGeometry(donde);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* BarraTitulo(QWidget* panel, const QString& nombre, const QRect& donde) {
    auto* l = new QLabel(panel);
    l->setObjectName(nombre);
    l->setGeometry(donde);
    l->setPixmap(QPixmap::fromImage(BarraTituloDialogo()));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* ImagenSalir(QWidget* panel, const QRect& donde, const QCursor& mano) {
    auto* l = new QLabel(panel);
    l->setObjectName(QStringLiteral("ImgSalir"));
    l->setGeometry(donde);
    l->setPixmap(QPixmap::fromImage(MarcaCerrar()));
    l->setCursor(mano);
    return l;
}

bool TeclaDeBotonPorDefecto(const QKeyEvent* evento) {
    const int k = evento->key();
    return k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter;
}

void LimitarCaja(QLineEdit* caja, int ancho) {
    // A zero width, or one not below the current limit, leaves the limit as it is: from
    // QLineEdit's default of 32767, ancho 50 gives 50, and a later 80 does not widen it.
    if (ancho > 0 && ancho < caja->maxLength())
        caja->setMaxLength(ancho);
}

void MostrarEntero(QLineEdit* caja, const QString& texto) {
    // The limit is raised before setText, so the text is not cut when it is set.
    if (texto.size() > caja->maxLength())
        caja->setMaxLength(int(texto.size()));
    caja->setText(texto);
}
