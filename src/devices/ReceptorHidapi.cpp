#include "ReceptorHidapi.h"

#include "NotificacionHid.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <hidapi/hidapi.h>
#include <libudev.h>

#include <cerrno>
#include <unistd.h>

namespace {
// Reports announced but not read yet; a dialog reads one per notice, so this only bounds a
// dialog that stopped reading.
constexpr std::size_t MaximoPendientes = 4096;
} // namespace

ReceptorHidapi::ReceptorHidapi(QObject* parent) : ReceptorHid(parent) {}

ReceptorHidapi::~ReceptorHidapi() {
    Disconnect();
    if (m_hidIniciado)
        hid_exit();
}

QList<HidLinux::Dispositivo> ReceptorHidapi::enumerar() {
    QList<HidLinux::Dispositivo> dispositivos;
    hid_device_info* lista = hid_enumerate(0, 0);
    for (hid_device_info* d = lista; d; d = d->next) {
        // A node this user may not read and write is not there for the program: a receiver
        // announced as attached whose keys can never be read would run a whole test for nothing,
        // where "Dispositivo desconectado" tells the operator before he starts.
        if (::access(d->path, R_OK | W_OK) != 0) {
            if (HidLinux::coincide({QString(), d->vendor_id, d->product_id}, VendorId, ProductId))
                qWarning() << "Receptor USB: sin permiso sobre" << d->path
                           << "(falta la regla de udev 70-trevimo-receptor.rules?)";
            continue;
        }
        HidLinux::Dispositivo dispositivo{QString::fromLocal8Bit(d->path), d->vendor_id, d->product_id};
        // hidapi lists a node once per top-level collection; a node is one device here.
        if (!dispositivos.contains(dispositivo))
            dispositivos.append(dispositivo);
    }
    hid_free_enumeration(lista);
    return dispositivos;
}

bool ReceptorHidapi::Connect(QObject* ventana) {
    Disconnect();
    if (!ventana)
        return false;
    if (!m_hidIniciado) {
        if (hid_init() != 0) {
            qWarning() << "Receptor USB: hidapi no se pudo iniciar";
            return false;
        }
        m_hidIniciado = true;
    }
    empezarAvisos(ventana);

    m_udev = udev_new();
    m_monitor = m_udev ? udev_monitor_new_from_netlink(m_udev, "udev") : nullptr;
    if (m_monitor && udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) >= 0 &&
        udev_monitor_enable_receiving(m_monitor) >= 0) {
        m_avisoUdev = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
        connect(m_avisoUdev, &QSocketNotifier::activated, this, &ReceptorHidapi::alCambiarUdev);
    } else {
        qWarning() << "Receptor USB: sin monitor de udev, no se veran conexiones ni desconexiones";
    }

    actualizar();
    return true;
}

bool ReceptorHidapi::Disconnect() {
    terminarAvisos();
    for (Abierto& abierto : m_dispositivos)
        cerrar(abierto);
    m_dispositivos.clear();
    olvidarIdos();
    delete m_avisoUdev;
    m_avisoUdev = nullptr;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    if (m_udev)
        udev_unref(m_udev);
    m_udev = nullptr;
    return true;
}

quint16 ReceptorHidapi::GetVendorID(qint32 handle) {
    auto it = m_dispositivos.constFind(handle);
    return it != m_dispositivos.cend() ? it->dispositivo.vendorId : idsDeIdo(handle).first;
}

quint16 ReceptorHidapi::GetProductID(qint32 handle) {
    auto it = m_dispositivos.constFind(handle);
    return it != m_dispositivos.cend() ? it->dispositivo.productId : idsDeIdo(handle).second;
}

qint32 ReceptorHidapi::GetHandle(quint16 vendorId, quint16 productId) {
    for (auto it = m_dispositivos.cbegin(); it != m_dispositivos.cend(); ++it)
        if (HidLinux::coincide(it->dispositivo, vendorId, productId))
            return it.key();
    return 0;
}

void ReceptorHidapi::SetReadNotify(qint32 handle, bool activo) {
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end())
        return;
    if (!activo) {
        if (it->lector) {
            it->lector->setEnabled(false);
            it->lector->deleteLater();
            it->lector = nullptr;
        }
        it->pendientes.clear();
        return;
    }
    if (it->lector || !abrir(*it))
        return;
    // What the kernel kept from before is not announced: drop it.
    std::deque<Reporte> viejos;
    if (HidLinux::leerReportes(it->fd, it->numerados, viejos, 1).terminado) {
        it->roto = true;
        cerrar(*it);
        return;
    }
    it->lector = new QSocketNotifier(it->fd, QSocketNotifier::Read, this);
    connect(it->lector, &QSocketNotifier::activated, this, [this, handle] { leerDisponibles(handle); });
}

bool ReceptorHidapi::Read(qint32 handle, Reporte& reporte) {
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end())
        return leerDeIdo(handle, reporte);
    if (it->pendientes.empty())
        return false;
    reporte = it->pendientes.front();
    it->pendientes.pop_front();
    return true;
}

bool ReceptorHidapi::WriteEx(quint16 vendorId, quint16 productId, const Reporte& reporte) {
    auto it = m_dispositivos.find(GetHandle(vendorId, productId));
    if (it == m_dispositivos.end() || !abrir(*it))
        return false;
    // Byte 0 is the report number, as hidraw wants it; the report goes at the length the device
    // declares for it: a device that expects another length drops the report or reads it wrongly.
    const std::optional<QByteArray> datos = HidLinux::reporteDeSalida(reporte, it->largosSalida);
    if (!datos) {
        qWarning() << "Receptor USB: el dispositivo no declara el informe de salida" << reporte[0];
        return false;
    }
    ssize_t escritos;
    do {
        escritos = ::write(it->fd, datos->constData(), std::size_t(datos->size()));
    } while (escritos < 0 && errno == EINTR);
    return escritos == datos->size();
}

void ReceptorHidapi::actualizar() {
    QList<HidLinux::Dispositivo> antes, rotos;
    for (const Abierto& abierto : std::as_const(m_dispositivos)) {
        antes.append(abierto.dispositivo);
        if (abierto.roto)
            rotos.append(abierto.dispositivo);
    }
    const HidLinux::Cambios cambios = HidLinux::comparar(antes, enumerar(), rotos);

    for (const HidLinux::Dispositivo& ido : cambios.desenchufados) {
        for (auto it = m_dispositivos.begin(); it != m_dispositivos.end(); ++it) {
            if (it->dispositivo == ido) {
                const qint32 handle = it.key();
                // What was read from the node before it went has been announced: it stays to be read.
                std::deque<Reporte> leidos = std::move(it->pendientes);
                cerrar(*it);
                recordarIdo(handle, ido.vendorId, ido.productId, std::move(leidos));
                m_dispositivos.erase(it);
                avisar(NotificacionHid::Desenchufado, handle);
                break;
            }
        }
    }
    for (const HidLinux::Dispositivo& nuevo : cambios.enchufados) {
        const qint32 handle = m_siguienteHandle++;
        Abierto abierto;
        abierto.dispositivo = nuevo;
        m_dispositivos.insert(handle, std::move(abierto));
        avisar(NotificacionHid::Enchufado, handle);
    }
    if (!cambios.vacios())
        avisar(NotificacionHid::Cambiado, 0);
}

void ReceptorHidapi::alCambiarUdev() {
    udev_device* evento = udev_monitor_receive_device(m_monitor);
    if (!evento)
        return;
    const char* accion = udev_device_get_action(evento);
    const int tipo = HidLinux::tipoDeAccionUdev(accion ? QByteArrayView(accion) : QByteArrayView());
    udev_device_unref(evento);
    // Which node came or went is found by listing again: the same list that gave the handles.
    if (tipo != 0)
        actualizar();
}

void ReceptorHidapi::leerDisponibles(qint32 handle) {
    auto it = m_dispositivos.find(handle);
    if (it == m_dispositivos.end() || it->fd < 0)
        return;
    const HidLinux::Lectura lectura =
        HidLinux::leerReportes(it->fd, it->numerados, it->pendientes, MaximoPendientes);
    for (int i = 0; i < lectura.reportes; ++i)
        avisar(NotificacionHid::Leido, handle);
    if (lectura.terminado) {
        // The node went away (or broke): stop reading it; udev tells the unplugging, and a node
        // listed again by then is announced as a new device. What was read before stays to be read.
        it->roto = true;
        if (it->lector) {
            it->lector->setEnabled(false);
            it->lector->deleteLater();
            it->lector = nullptr;
        }
        ::close(it->fd);
        it->fd = -1;
    }
}

bool ReceptorHidapi::abrir(Abierto& abierto) {
    if (abierto.fd >= 0)
        return true;
    const std::optional<HidLinux::Nodo> nodo = HidLinux::abrirNodo(abierto.dispositivo.ruta);
    if (!nodo)
        return false;
    abierto.fd = nodo->fd;
    abierto.numerados = nodo->numerados;
    abierto.largosSalida = nodo->largosSalida;
    return true;
}

void ReceptorHidapi::cerrar(Abierto& abierto) {
    if (abierto.lector) {
        abierto.lector->setEnabled(false);
        abierto.lector->deleteLater();
        abierto.lector = nullptr;
    }
    if (abierto.fd >= 0)
        ::close(abierto.fd);
    abierto.fd = -1;
    abierto.pendientes.clear();
}
