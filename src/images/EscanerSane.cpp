/*
 * Drives a scanner through SANE, which is started lazily the first time devices are listed and
 * shut down by the destructor only if it started. elegirFuente lists the devices and remembers one
 * name, skipping the chooser when there is exactly one. adquirir opens that device, or the first
 * one listed, may ask for colour mode, then applies the stored options in order. It then reads
 * frames until the last one and unpacks them into one RGB32 image. Every failure returns a null
 * image and leaves a message in m_error, and once a device is open a scope guard cancels and
 * closes it on every return.
 */
#include "EscanerSane.h"

#include <QInputDialog>
#include <QScopeGuard>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>

namespace {

// SANE's own wording of a status, read in the local 8-bit encoding.
QString texto(SANE_Status estado) {
    return QString::fromLocal8Bit(sane_strstatus(estado));
}

// The default selector is an uneditable list that starts on the first entry. The chosen text is
// mapped back to its index, so a cancelled dialog gives -1; with duplicate names indexOf returns
// the first one.
int elegirConLista(QWidget* propietario, const QStringList& fuentes) {
    bool aceptado = false;
    const QString elegida = QInputDialog::getItem(propietario, QStringLiteral("Seleccionar origen"),
                                                  QStringLiteral("Origen:"), fuentes, 0, false, &aceptado);
    return aceptado ? int(fuentes.indexOf(elegida)) : -1;
}

// One sample of a line as an 8-bit level; 16-bit samples come in host order, 1-bit ones are set for
// black (SANE's rule for line art).
int muestra(const uchar* linea, int indice, int profundidad) {
    // For depth 1, sample 10 is in byte 1, bit 7 - 2 = 5 from the right, and a set bit gives 0
    // (black). For depth 16 only the high byte is kept, so 0x1234 becomes 0x12.
    switch (profundidad) {
    case 1:
        return (linea[indice / 8] >> (7 - indice % 8)) & 1 ? 0 : 255;
    case 16: {
        quint16 v;
        std::memcpy(&v, linea + indice * 2, 2);
        return v >> 8;
    }
    default:
        return linea[indice];
    }
}

// Walks the descriptors from 1, since option 0 is SANE's option count, and sets the first option
// with that name, converted to its type. A type outside the four handled keeps SANE_STATUS_INVAL,
// so it fails. A refusal, or a name that is not found, is written into `error`.
bool fijar(SANE_Handle dispositivo, const QByteArray& nombre, const QVariant& valor, QString& error) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(dispositivo, i);
        if (!d)
            break;
        if (!d->name || nombre != d->name)
            continue;
        SANE_Status estado = SANE_STATUS_INVAL;
        SANE_Int info = 0;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            SANE_Bool b = valor.toBool() ? SANE_TRUE : SANE_FALSE;
            estado = sane_control_option(dispositivo, i, SANE_ACTION_SET_VALUE, &b, &info);
            break;
        }
        case SANE_TYPE_INT: {
            SANE_Int n = valor.toInt();
            estado = sane_control_option(dispositivo, i, SANE_ACTION_SET_VALUE, &n, &info);
            break;
        }
        case SANE_TYPE_FIXED: {
            // SANE_FIX gives 16.16 fixed point, so 2.5 becomes 163840.
            SANE_Fixed f = SANE_FIX(valor.toDouble());
            estado = sane_control_option(dispositivo, i, SANE_ACTION_SET_VALUE, &f, &info);
            break;
        }
        case SANE_TYPE_STRING: {
            QByteArray s = valor.toByteArray();
            // The device may read the option's full size, so the buffer is padded with zeros to
            // that size. For example, "Color" against a size of 32 becomes 32 bytes, while a value
            // longer than the size gets its length plus one.
            s.resize(std::max<qsizetype>(s.size() + 1, d->size), '\0');
            estado = sane_control_option(dispositivo, i, SANE_ACTION_SET_VALUE, s.data(), &info);
            break;
        }
        default:
            break;
        }
        // The reload flags in info are not read; each later option is looked up again by name
        // anyway.
        if (estado != SANE_STATUS_GOOD)
            error = QStringLiteral("Opción %1: %2").arg(QString::fromLatin1(nombre), texto(estado));
        return estado == SANE_STATUS_GOOD;
    }
    // The descriptor list ended without a match, so an option this device lacks fails the whole
    // acquisition.
    error = QStringLiteral("Opción %1: no existe").arg(QString::fromLatin1(nombre));
    return false;
}

// The device's scan mode set to colour, when it has the standard mode option, active and settable,
// and colour is one of its values; otherwise it stays as it is. Not offered is no failure: the
// device then scans the only way it can.
void pedirColor(SANE_Handle dispositivo) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(dispositivo, i);
        if (!d)
            return;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_MODE) != 0)
            continue;
        // Any shape other than an active, settable string list means the mode cannot be asked for
        // by name, so the device keeps its current mode.
        if (d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_ACTIVE(d->cap) ||
            !SANE_OPTION_IS_SETTABLE(d->cap) || d->constraint_type != SANE_CONSTRAINT_STRING_LIST ||
            d->size <= 0)
            return;
        bool ofrecido = false;
        // The list ends at a null entry, and a null list counts as colour not being offered.
        for (const SANE_String_Const* v = d->constraint.string_list; v && *v; ++v)
            ofrecido = ofrecido || std::strcmp(*v, SANE_VALUE_SCAN_MODE_COLOR) == 0;
        if (!ofrecido)
            return;
        QByteArray valor(SANE_VALUE_SCAN_MODE_COLOR);
        valor.resize(std::max<qsizetype>(valor.size() + 1, d->size), '\0');
        SANE_Int info = 0;
        // The status is ignored, so a refusal is treated the same as colour not being offered.
        sane_control_option(dispositivo, i, SANE_ACTION_SET_VALUE, valor.data(), &info);
        return;
    }
}

// Every frame of one scan: one RGB or grey frame, or three single-colour frames in turn.
QImage leerImagen(SANE_Handle dispositivo, QString& error) {
    // The first frame creates the image and later frames reuse it, so each single-colour frame
    // fills its own channel of the same pixels.
    QImage imagen;
    for (;;) {
        // Each pass starts one frame, because a device that sends separate red, green and blue
        // frames needs sane_start for each. The loop ends at the frame marked last_frame.
        SANE_Status estado = sane_start(dispositivo);
        if (estado != SANE_STATUS_GOOD) {
            error = texto(estado);
            return QImage();
        }
        SANE_Parameters p;
        estado = sane_get_parameters(dispositivo, &p);
        if (estado != SANE_STATUS_GOOD) {
            error = texto(estado);
            return QImage();
        }
        // Only these depths and formats are unpacked; any other combination fails the scan.
        const bool soportado =
            (p.depth == 1 || p.depth == 8 || p.depth == 16) &&
            (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED ||
             p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE);
        if (!soportado || p.bytes_per_line <= 0 || p.pixels_per_line <= 0) {
            error = QStringLiteral("Formato de imagen no soportado");
            return QImage();
        }
        QByteArray datos;
        // lines can be -1 when the device does not know the height in advance, so the reserve is
        // only a hint and the real height comes from the data received.
        if (p.lines > 0)
            datos.reserve(qsizetype(p.lines) * p.bytes_per_line);
        SANE_Byte bloque[32768];
        for (;;) {
            SANE_Int leidos = 0;
            estado = sane_read(dispositivo, bloque, sizeof bloque, &leidos);
            if (estado == SANE_STATUS_EOF)
                break;
            if (estado != SANE_STATUS_GOOD) {
                error = texto(estado);
                return QImage();
            }
            datos.append(reinterpret_cast<const char*>(bloque), leidos);
        }
        // The height is the number of whole lines received. For example, 100050 bytes at 1000
        // bytes a line gives 100 lines, and the 50 leftover bytes are dropped.
        const int lineas = int(datos.size() / p.bytes_per_line);
        if (lineas <= 0) {
            error = QStringLiteral("El dispositivo no entregó datos");
            return QImage();
        }
        // Pixels start black, so a channel that no frame writes stays at 0.
        if (imagen.isNull()) {
            imagen = QImage(p.pixels_per_line, lineas, QImage::Format_RGB32);
            imagen.fill(Qt::black);
        }
        // Later frames are clipped to the first frame's size so they never write outside the
        // image, and a shorter frame leaves the remaining rows as they were.
        const int alto = std::min(lineas, imagen.height());
        const int ancho = std::min<int>(p.pixels_per_line, imagen.width());
        for (int y = 0; y < alto; ++y) {
            const auto* linea =
                reinterpret_cast<const uchar*>(datos.constData()) + qsizetype(y) * p.bytes_per_line;
            auto* destino = reinterpret_cast<QRgb*>(imagen.scanLine(y));
            for (int x = 0; x < ancho; ++x) {
                const QRgb antes = destino[x];
                switch (p.format) {
                case SANE_FRAME_RGB:
                    // Samples are indexed per channel, and muestra does the byte arithmetic: at
                    // depth 8, pixel x starts at byte 3x; at depth 16, at byte 6x.
                    destino[x] = qRgb(muestra(linea, x * 3, p.depth), muestra(linea, x * 3 + 1, p.depth),
                                      muestra(linea, x * 3 + 2, p.depth));
                    break;
                case SANE_FRAME_RED:
                    // A single-colour frame changes only its own channel and keeps the other two
                    // from earlier frames.
                    destino[x] = qRgb(muestra(linea, x, p.depth), qGreen(antes), qBlue(antes));
                    break;
                case SANE_FRAME_GREEN:
                    destino[x] = qRgb(qRed(antes), muestra(linea, x, p.depth), qBlue(antes));
                    break;
                case SANE_FRAME_BLUE:
                    destino[x] = qRgb(qRed(antes), qGreen(antes), muestra(linea, x, p.depth));
                    break;
                default: {
                    const int g = muestra(linea, x, p.depth);
                    destino[x] = qRgb(g, g, g);
                }
                }
            }
        }
        if (p.last_frame)
            return imagen;
    }
}

} // namespace

// An empty selector falls back to the plain list dialog.
EscanerSane::EscanerSane(Selector selector)
    : m_selector(selector ? std::move(selector) : Selector(elegirConLista)) {}

// sane_exit is called only to pair with a sane_init that succeeded.
EscanerSane::~EscanerSane() {
    if (m_iniciado)
        sane_exit();
}

// A failed sane_init leaves m_iniciado false, so the next listing tries again; the failure's
// status text goes to m_error.
bool EscanerSane::iniciar() {
    if (m_iniciado)
        return true;
    SANE_Int version = 0;
    const SANE_Status estado = sane_init(&version, nullptr);
    if (estado != SANE_STATUS_GOOD) {
        m_error = texto(estado);
        return false;
    }
    m_iniciado = true;
    return true;
}

// An empty result means either no devices or a failed start, and only the failed start sets
// m_error. SANE_FALSE asks for network devices as well as local ones.
QStringList EscanerSane::fuentes() {
    QStringList nombres;
    if (!iniciar())
        return nombres;
    const SANE_Device** lista = nullptr;
    if (sane_get_devices(&lista, SANE_FALSE) != SANE_STATUS_GOOD || !lista)
        return nombres;
    for (int i = 0; lista[i]; ++i)
        nombres << QString::fromLocal8Bit(lista[i]->name);
    return nombres;
}

// Options accumulate and are never removed. Setting the same name twice applies both in order, so
// the later value wins unless the first one fails.
void EscanerSane::fijarOpcion(const QByteArray& nombre, const QVariant& valor) {
    m_opciones.append({nombre, valor});
}

Escaner::Eleccion EscanerSane::elegirFuente(QWidget* propietario) {
    const QStringList nombres = fuentes();
    if (nombres.isEmpty()) {
        m_error = QStringLiteral("No hay dispositivos");
        return Eleccion::SinFuentes;
    }
    // Any index outside the list, not only -1, counts as a cancel.
    const int elegida = nombres.size() == 1 ? 0 : m_selector(propietario, nombres);
    if (elegida < 0 || elegida >= nombres.size()) {
        m_error = QStringLiteral("Cancelado");
        return Eleccion::Cancelada;
    }
    // m_fuente changes only on a real choice, so a cancel keeps the previous source.
    m_fuente = nombres.at(elegida);
    return Eleccion::Elegida;
}

QImage EscanerSane::adquirir(Modo modo) {
    // Cleared first so that a message from an earlier call is not reported, while one set by
    // fuentes() during this call survives.
    m_error.clear();
    QString nombre = m_fuente;
    if (nombre.isEmpty()) {
        const QStringList nombres = fuentes();
        if (nombres.isEmpty()) {
            // fuentes() may already have stored why SANE could not start; that reason is kept over
            // the generic one.
            if (m_error.isEmpty())
                m_error = QStringLiteral("No hay dispositivos");
            return QImage();
        }
        nombre = nombres.first();
    }
    SANE_Handle dispositivo = nullptr;
    const SANE_Status estado = sane_open(nombre.toLocal8Bit().constData(), &dispositivo);
    if (estado != SANE_STATUS_GOOD) {
        m_error = texto(estado);
        return QImage();
    }
    // From here on, every return, including one from a failed option, cancels and closes the
    // device.
    const auto cerrar = qScopeGuard([dispositivo] {
        sane_cancel(dispositivo);
        sane_close(dispositivo);
    });
    // Colour is asked for before the stored options, so an explicit scan mode option overrides it.
    if (modo == Modo::Color)
        pedirColor(dispositivo);
    // The first option that fails stops the acquisition, with its message already in m_error.
    for (const auto& [opcion, valor] : m_opciones)
        if (!fijar(dispositivo, opcion, valor, m_error))
            return QImage();
    return leerImagen(dispositivo, m_error);
}
