/*
 * A scripted camera: tests fill lista, proximoCuadro and errorPendiente directly, and the
 * overrides read them back. The connection is an index into lista (-1 for none), and the format is
 * an index into that driver's formats.
 */
#include "CamaraFalsa.h"

QStringList CamaraFalsa::controladores() {
    QStringList nombres;
    for (const Controlador& c : lista)
        nombres << c.nombre;
    return nombres;
}

// The request is recorded first, so conexiones also lists failed attempts. Any earlier connection
// and error are dropped.
bool CamaraFalsa::conectar(int indice) {
    conexiones << indice;
    desconectar();
    errorPendiente.clear();
    if (indice < 0 || indice >= lista.size() || !lista.at(indice).conecta) {
        errorPendiente = QStringLiteral("No se pudo conectar el controlador %1").arg(indice);
        return false;
    }
    m_conectado = indice;
    // Each connection starts at the driver's first format. formatoActual() is nothing when that
    // driver lists no formats.
    m_formato = 0;
    return true;
}

void CamaraFalsa::desconectar() {
    m_conectado = -1;
    m_cuadro = QImage();
}

std::optional<Camara::Capacidades> CamaraFalsa::capacidades() const {
    if (m_conectado < 0)
        return std::nullopt;
    Capacidades c = lista.at(m_conectado).capacidades;
    c.indice = m_conectado;
    return c;
}

QSize CamaraFalsa::tamanoVideo() const {
    const std::optional<Formato> f = formatoActual();
    return f ? f->tamano : QSize();
}

bool CamaraFalsa::leerCuadro() {
    if (m_conectado < 0 || proximoCuadro.isNull())
        return false;
    m_cuadro = proximoCuadro;
    return true;
}

QList<Camara::Formato> CamaraFalsa::formatos() const {
    return m_conectado < 0 ? QList<Formato>() : lista.at(m_conectado).formatos;
}

std::optional<Camara::Formato> CamaraFalsa::formatoActual() const {
    const QList<Formato> f = formatos();
    if (m_formato < 0 || m_formato >= f.size())
        return std::nullopt;
    return f.at(m_formato);
}

bool CamaraFalsa::fijarFormato(const Formato& formato) {
    // Formato compares code, description and size, so only an exact entry of the connected
    // driver's list matches.
    const int i = formatos().indexOf(formato);
    if (i < 0)
        return false;
    m_formato = i;
    return true;
}

QList<Camara::Control> CamaraFalsa::controles() const {
    return m_conectado < 0 ? QList<Control>() : lista.at(m_conectado).controles;
}

bool CamaraFalsa::fijarControl(quint32 id, int valor) {
    if (m_conectado < 0)
        return false;
    for (Control& c : lista[m_conectado].controles)
        if (c.id == id) {
            c.valor = std::clamp(valor, c.minimo, c.maximo);
            return true;
        }
    return false;
}
