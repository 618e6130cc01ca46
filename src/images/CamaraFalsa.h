#pragma once

#include "Camara.h"

#include <utility>

// A camera the test or the demo describes: its drivers, which of them connect, their capabilities,
// formats and controls, and the frames they deliver.
class CamaraFalsa final : public Camara {
public:
    struct Controlador {
        QString nombre;
        bool conecta = true;
        Capacidades capacidades; // indice is filled in from the position
        QList<Formato> formatos;
        QList<Control> controles;
    };

    QList<Controlador> lista;
    // What leerCuadro() takes next; a null image means the driver delivered nothing.
    QImage proximoCuadro;
    // What tomarError() hands over next.
    QString errorPendiente;

    QStringList controladores() override;
    bool conectar(int indice) override;
    void desconectar() override;
    bool conectada() const override { return m_conectado >= 0; }
    std::optional<Capacidades> capacidades() const override;
    QSize tamanoVideo() const override;
    bool leerCuadro() override;
    QImage cuadroActual() const override { return m_cuadro; }
    QList<Formato> formatos() const override;
    std::optional<Formato> formatoActual() const override;
    bool fijarFormato(const Formato& formato) override;
    QList<Control> controles() const override;
    bool fijarControl(quint32 id, int valor) override;
    QString tomarError() override { return std::exchange(errorPendiente, QString()); }

    int conectado() const { return m_conectado; }
    QList<int> conexiones; // every index asked for, in order

private:
    int m_conectado = -1;
    int m_formato = 0;
    QImage m_cuadro;
};
