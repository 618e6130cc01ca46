#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QWidget>
#include <optional>

class Estacion;

// The second window: the background picture "\wap.bin", maximized on the monitor that continues the
// primary screen to the right. Nothing else refers to it.
class FrmSecundario final : public QWidget {
    Q_OBJECT
public:
    explicit FrmSecundario(const Estacion& estacion, QWidget* padre = nullptr);

    // Loads the picture and places the window; shows it maximized on the monitor to the right of
    // the primary screen. Without such a monitor it stays hidden: anywhere else it would cover the
    // main menu or sit as a stray window on the only screen.
    void cargar();

    // The monitor (of `pantallas`) whose geometry starts at the primary screen's right edge.
    static std::optional<QRect> pantallaALaDerecha(const QRect& primaria, const QList<QRect>& pantallas);

    const QImage& imagen() const { return m_imagen; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    const Estacion& m_estacion;
    QImage m_imagen;
};
