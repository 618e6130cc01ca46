#include "Formulario.h"

#include "Estacion.h"

#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

QString RecursoFormulario(const Estacion& estacion, const QString& nombre) {
    const QString propio = estacion.enPrograma(QStringLiteral("\\") + nombre);
    if (QFileInfo::exists(propio))
        return propio;
    return QStringLiteral(TREVIMO_SHARE_DIR "/programa/") + nombre;
}

QCursor CursorMano(const Estacion& estacion) {
    const QPixmap mano(RecursoFormulario(estacion, QStringLiteral("mano.png")));
    return mano.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(mano, 10, 1);
}

QFont Fuente(const QString& familia, double puntos, bool negrita, bool subrayada) {
    QFont f(familia);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    f.setUnderline(subrayada);
    return f;
}

QLabel* BarraTitulo(QWidget* panel, const QString& nombre, const QRect& donde) {
    QPixmap barra(1024, 24);
    QPainter p(&barra);
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, QColor(70, 90, 140));
    g.setColorAt(1, QColor(20, 35, 75));
    p.fillRect(barra.rect(), g);
    p.end();
    auto* l = new QLabel(panel);
    l->setObjectName(nombre);
    l->setGeometry(donde);
    l->setPixmap(barra);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* ImagenSalir(QWidget* panel, const QRect& donde, const QCursor& mano) {
    QPixmap cruz(20, 20);
    cruz.fill(Qt::transparent);
    QPainter p(&cruz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(190, 40, 40));
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    p.setPen(QPen(Qt::white, 2.2));
    p.drawLine(QPointF(6, 6), QPointF(14, 14));
    p.drawLine(QPointF(14, 6), QPointF(6, 14));
    p.end();
    auto* l = new QLabel(panel);
    l->setObjectName(QStringLiteral("ImgSalir"));
    l->setGeometry(donde);
    l->setPixmap(cruz);
    l->setCursor(mano);
    return l;
}

bool TeclaDeBotonPorDefecto(const QKeyEvent* evento) {
    const int k = evento->key();
    return k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter;
}
