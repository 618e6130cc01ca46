#pragma once

#include "ReceptorHid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <optional>

// The parts of the USB receiver on Linux that do not need a device: which devices count, how a
// hidraw read becomes the 56-byte report the dialogs index, and what a udev event means.
namespace HidLinux {

struct Dispositivo {
    QString ruta; // the hidraw node, e.g. /dev/hidraw3
    quint16 vendorId = 0;
    quint16 productId = 0;
    bool operator==(const Dispositivo&) const = default;
};

// Whether a device has those IDs; the devices with those IDs, in the order given.
bool coincide(const Dispositivo& dispositivo, quint16 vendorId, quint16 productId);
QList<Dispositivo> filtrar(const QList<Dispositivo>& dispositivos, quint16 vendorId, quint16 productId);

// What a new enumeration says against the previous one (a node is the same device when its path
// and IDs are the same). A device of antes whose node stopped answering (rotos) has gone whatever
// the enumeration says, and when it is listed again it is a new device: a receiver pulled out and
// plugged back in before the removal was handled comes back, instead of staying silent for good.
struct Cambios {
    QList<Dispositivo> enchufados;
    QList<Dispositivo> desenchufados;
    bool vacios() const { return enchufados.isEmpty() && desenchufados.isEmpty(); }
};
Cambios comparar(const QList<Dispositivo>& antes, const QList<Dispositivo>& ahora,
                 const QList<Dispositivo>& rotos = {});

// The notice kind that a udev action on a hidraw node calls for: "add" 1, "remove" 2; other
// actions (change, bind, ...) 0, nothing to announce.
int tipoDeAccionUdev(QByteArrayView accion);

// Whether a HID report descriptor declares report IDs (a Report ID global item). Without them,
// hidraw gives the data without the report number byte.
bool usaNumerosDeReporte(const quint8* descriptor, qsizetype largo);

// The output reports a HID report descriptor declares: for each report number (0 for a device
// without numbered reports), how many bytes a hidraw write of that report takes, the report number
// byte included (hidraw wants it, 0 when the reports are not numbered): 1 + the Output items'
// Report Count x Report Size bits, rounded up to whole bytes. Push and Pop are followed; a
// descriptor cut short counts what came before the cut. A report longer than the kernel takes in
// one write (MaximoReporteSalida bytes) is no usable output report and is left out, however large
// the descriptor's numbers.
using LargosSalida = QMap<quint8, qsizetype>;
constexpr qsizetype MaximoReporteSalida = 16384;
LargosSalida largosDeSalida(const quint8* descriptor, qsizetype largo);

// The bytes to write for a 56-byte output report (byte 0 its report number) to a device with
// those output reports: as many as the descriptor gives for that number, what lies beyond the 56
// bytes 0. Nothing when the device declares no output report of that number: written at another
// length, the device would drop it or read it wrongly, without a word.
std::optional<QByteArray> reporteDeSalida(const ReceptorHid::Reporte& reporte, const LargosSalida& largos);

// A hidraw node opened for reading and writing without blocking, with whether its reports are
// numbered and the lengths of its output reports. Nothing when it cannot be opened or its report descriptor
// cannot be read: without the descriptor the byte offsets of the keys are unknown, and a guess would hand
// every key to the neighbouring candidate without a word. The caller closes fd.
struct Nodo {
    int fd = -1;
    bool numerados = false;
    LargosSalida largosSalida;
};
std::optional<Nodo> abrirNodo(const QString& ruta);

// A hidraw read as the receiver library gave it: byte 0 the report number (0 put back for a
// device without numbered reports), the data from byte 1; what does not fit in 56 bytes is
// dropped and what is missing stays 0.
ReceptorHid::Reporte enmarcarEntrada(const quint8* datos, qsizetype largo, bool numerados);

// Reads, without blocking, every report waiting on a hidraw descriptor, framed as above, onto the
// end of cola (dropping the oldest beyond maximo): how many were read, and whether the node went
// away or broke (nothing more will come from it).
struct Lectura {
    int reportes = 0;
    bool terminado = false;
};
Lectura leerReportes(int fd, bool numerados, std::deque<ReceptorHid::Reporte>& cola, std::size_t maximo);

} // namespace HidLinux
