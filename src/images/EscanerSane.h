#pragma once

#include "Escaner.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <functional>

// The scanner through SANE. SANE keeps process-wide state: have one EscanerSane at a time. It reads
// its configuration (SANE_CONFIG_DIR, dll.conf) when it is first used, not when it is built.
//
// Sources are SANE device names ("test:0"). With one device there is nothing to choose and the
// chooser is not shown; with several, the chooser given to the constructor picks one.
class EscanerSane final : public Escaner {
public:
    // The operator's choice among the listed sources (descriptions, in device order): the index
    // chosen, or -1 to cancel. The default asks with a plain list over `propietario`.
    using Selector = std::function<int(QWidget* propietario, const QStringList& fuentes)>;

    explicit EscanerSane(Selector selector = {});
    ~EscanerSane() override;
    EscanerSane(const EscanerSane&) = delete;
    EscanerSane& operator=(const EscanerSane&) = delete;

    // The devices SANE finds now, as names.
    QStringList fuentes();
    QString fuenteElegida() const { return m_fuente; }

    // A device option set after each opening, before the scan, in the order given (an option that
    // only appears once another is set comes after it, and each comes after the colour mode that
    // Modo::Color asks for). Booleans, whole numbers, decimals (fixed
    // point) and texts are understood. An option the device lacks or refuses fails the acquisition.
    void fijarOpcion(const QByteArray& nombre, const QVariant& valor);

    Eleccion elegirFuente(QWidget* propietario) override;
    QImage adquirir(Modo modo) override;
    QString ultimoError() const override { return m_error; }

private:
    bool iniciar();

    Selector m_selector;
    bool m_iniciado = false;
    QString m_fuente;
    QList<QPair<QByteArray, QVariant>> m_opciones;
    QString m_error;
};
