// glib names a struct member "signals", which Qt defines as a keyword: include it first.
#pragma push_macro("signals")
#undef signals
#include <fprint.h>
#pragma pop_macro("signals")

#include "LectorHuellasFprint.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {
int g_pendientes = 0;

// A context is let go from a low-priority idle call: libfprint forgets a removed device from an
// idle call of its own that uses the context without holding it.
void soltarContexto(FpContext* contexto) {
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer c) {
            g_object_unref(c);
            return gboolean(G_SOURCE_REMOVE);
        },
        contexto, nullptr);
}

QString textoDe(GError* error) {
    return error ? QString::fromUtf8(error->message) : QString();
}
} // namespace

// What a libfprint callback needs: the reader, which may be gone by then; a reference of its own to
// the context, so that the device outlives the reader until libfprint has closed it; and the
// operation's own cancellable, which tells whether the operation was stopped.
struct LectorHuellasFprint::Solicitud {
    Solicitud(LectorHuellasFprint* l, FpContext* c, GCancellable* detencion)
        : lector(l), contexto(FP_CONTEXT(g_object_ref(c))),
          cancelar(detencion ? G_CANCELLABLE(g_object_ref(detencion)) : nullptr) {
        ++g_pendientes;
    }
    ~Solicitud() {
        if (cancelar)
            g_object_unref(cancelar);
        soltarContexto(contexto);
        --g_pendientes;
    }
    Solicitud(const Solicitud&) = delete;
    Solicitud& operator=(const Solicitud&) = delete;
    bool detenida() const { return cancelar && g_cancellable_is_cancelled(cancelar); }

    QPointer<LectorHuellasFprint> lector;
    FpContext* contexto;
    GCancellable* cancelar;
};

namespace {
// A reader gone while its operation ran: the device it left open is closed here.
void cerrarHuerfano(FpDevice* lector, FpContext* contexto) {
    if (!fp_device_is_open(lector))
        return;
    ++g_pendientes;
    fp_device_close(
        lector, nullptr,
        [](GObject* origen, GAsyncResult* resultado, gpointer datos) {
            fp_device_close_finish(FP_DEVICE(origen), resultado, nullptr);
            soltarContexto(FP_CONTEXT(datos));
            --g_pendientes;
        },
        g_object_ref(contexto));
}
} // namespace

LectorHuellasFprint::LectorHuellasFprint(QObject* padre) : LectorHuellas(padre) {}

bool LectorHuellasFprint::dispositivoAbierto() const {
    return m_lector && fp_device_is_open(m_lector);
}

int LectorHuellasFprint::operacionesPendientes() {
    return g_pendientes;
}

LectorHuellasFprint::~LectorHuellasFprint() {
    detener();
    // An operation still running finds the reader gone and closes the device itself.
    soltarLector();
    if (m_cancelar)
        g_object_unref(m_cancelar);
    if (m_contexto)
        soltarContexto(m_contexto);
}

void LectorHuellasFprint::capturar() {
    ++m_generacion;
    m_lista = false;
    m_muestra = QImage();
    m_estado = 0;
    m_quiere = true;
    m_soltar = false;
    // An operation still running for an earlier capture that was not stopped serves this one.
    if (!m_cancelar || g_cancellable_is_cancelled(m_cancelar)) {
        if (m_cancelar)
            g_object_unref(m_cancelar);
        m_cancelar = g_cancellable_new();
    }
    avanzar();
}

void LectorHuellasFprint::detener() {
    ++m_generacion;
    m_quiere = false;
    m_soltar = true;
    if (m_cancelar)
        g_cancellable_cancel(m_cancelar);
    avanzar();
}

void LectorHuellasFprint::avanzar() {
    if (m_operacion != Operacion::Ninguna)
        return; // its end comes back here
    if (m_lector && m_retirado) {
        // Removed: closed if open, then let go; a search finds what is plugged in now.
        if (fp_device_is_open(m_lector)) {
            cerrar();
            return;
        }
        soltarLector();
    }
    if (!m_quiere) {
        if (m_soltar && m_lector && fp_device_is_open(m_lector))
            cerrar();
        return;
    }
    if (!m_lector) {
        if (!m_busquedaPublicada) {
            m_busquedaPublicada = true;
            QTimer::singleShot(0, this, &LectorHuellasFprint::buscar);
        }
        return;
    }
    if (fp_device_is_open(m_lector))
        iniciarCaptura();
    else
        abrir();
}

void LectorHuellasFprint::buscar() {
    m_busquedaPublicada = false;
    if (!m_quiere || m_lector || m_operacion != Operacion::Ninguna) {
        avanzar();
        return;
    }
    // A context enumerates only once: a new one finds what is plugged in now.
    if (m_contexto)
        soltarContexto(m_contexto);
    m_contexto = fp_context_new();
    m_operacion = Operacion::Buscando;
    // This runs the main loop until the devices found are set up; whatever is asked meanwhile
    // (a stop, a new capture) only changes the wanted state, acted on below.
    GPtrArray* lectores = fp_context_get_devices(m_contexto);
    m_operacion = Operacion::Ninguna;
    for (guint i = 0; lectores && i < lectores->len && !m_lector; ++i) {
        auto* candidato = FP_DEVICE(g_ptr_array_index(lectores, i));
        if (fp_device_has_feature(candidato, FP_DEVICE_FEATURE_CAPTURE)) {
            m_lector = FP_DEVICE(g_object_ref(candidato));
            m_retirado = false;
            m_senalRetirado = g_signal_connect_swapped(m_lector, "removed",
                                                       G_CALLBACK(&LectorHuellasFprint::retirado), this);
            m_nombre = QString::fromUtf8(fp_device_get_name(m_lector));
        }
    }
    if (!m_lector && m_quiere) {
        m_quiere = false;
        fallar(1, false, QStringLiteral("no hay lector de huellas que capture imágenes"));
    }
    avanzar();
}

void LectorHuellasFprint::retirado(void* datos, void*) {
    auto* yo = static_cast<LectorHuellasFprint*>(datos);
    yo->m_retirado = true;
    // Not from inside libfprint's own notice: the operation running ends with an error anyway.
    QTimer::singleShot(0, yo, &LectorHuellasFprint::avanzar);
}

void LectorHuellasFprint::soltarLector() {
    if (!m_lector)
        return;
    if (m_senalRetirado)
        g_signal_handler_disconnect(m_lector, m_senalRetirado);
    m_senalRetirado = 0;
    g_object_unref(m_lector);
    m_lector = nullptr;
    m_retirado = false;
}

void LectorHuellasFprint::abrir() {
    m_operacion = Operacion::Abriendo;
    fp_device_open(m_lector, m_cancelar, reinterpret_cast<GAsyncReadyCallback>(&LectorHuellasFprint::abierto),
                   new Solicitud(this, m_contexto, m_cancelar));
}

void LectorHuellasFprint::iniciarCaptura() {
    m_operacion = Operacion::Capturando;
    fp_device_capture(m_lector, TRUE, m_cancelar,
                      reinterpret_cast<GAsyncReadyCallback>(&LectorHuellasFprint::capturado),
                      new Solicitud(this, m_contexto, m_cancelar));
}

void LectorHuellasFprint::cerrar() {
    m_operacion = Operacion::Cerrando;
    fp_device_close(m_lector, nullptr, reinterpret_cast<GAsyncReadyCallback>(&LectorHuellasFprint::cerrado),
                    new Solicitud(this, m_contexto, nullptr));
}

void LectorHuellasFprint::abierto(void* origen, void* resultado, void* datos) {
    std::unique_ptr<Solicitud> s(static_cast<Solicitud*>(datos));
    FpDevice* lector = FP_DEVICE(origen);
    GError* error = nullptr;
    const bool ok = fp_device_open_finish(lector, G_ASYNC_RESULT(resultado), &error);
    LectorHuellasFprint* yo = s->lector.data();
    if (!yo) {
        cerrarHuerfano(lector, s->contexto);
    } else {
        yo->m_operacion = Operacion::Ninguna;
        if (!ok && !s->detenida() && yo->m_quiere) {
            yo->m_quiere = false;
            yo->fallar(2, false, textoDe(error));
        }
        yo->avanzar();
    }
    g_clear_error(&error);
}

void LectorHuellasFprint::capturado(void* origen, void* resultado, void* datos) {
    std::unique_ptr<Solicitud> s(static_cast<Solicitud*>(datos));
    FpDevice* lector = FP_DEVICE(origen);
    GError* error = nullptr;
    FpImage* imagen = fp_device_capture_finish(lector, G_ASYNC_RESULT(resultado), &error);
    LectorHuellasFprint* yo = s->lector.data();
    if (!yo) {
        cerrarHuerfano(lector, s->contexto);
    } else {
        yo->m_operacion = Operacion::Ninguna;
        // A stopped capture answers nothing; a capture asked again meanwhile starts afresh.
        if (!s->detenida() && yo->m_quiere) {
            yo->m_quiere = false;
            if (imagen) {
                const int ancho = int(fp_image_get_width(imagen));
                const int alto = int(fp_image_get_height(imagen));
                gsize largo = 0;
                const guchar* pixeles = fp_image_get_data(imagen, &largo);
                if (pixeles && ancho > 0 && alto > 0 && largo >= gsize(ancho) * gsize(alto)) {
                    // One byte a pixel, rows packed; copied out before the image goes.
                    const QImage muestra =
                        QImage(pixeles, ancho, alto, ancho, QImage::Format_Grayscale8).copy();
                    yo->publicar([yo, muestra] {
                        yo->m_muestra = muestra;
                        yo->m_lista = true;
                        emit yo->muestraObtenida();
                    });
                } else {
                    yo->fallar(3, false, QStringLiteral("imagen vacía"));
                }
            } else if (error && error->domain == FP_DEVICE_RETRY) {
                yo->fallar(0, true, textoDe(error));
            } else {
                yo->fallar(3, false, textoDe(error));
            }
        }
        yo->avanzar();
    }
    if (imagen)
        g_object_unref(imagen);
    g_clear_error(&error);
}

void LectorHuellasFprint::cerrado(void* origen, void* resultado, void* datos) {
    std::unique_ptr<Solicitud> s(static_cast<Solicitud*>(datos));
    fp_device_close_finish(FP_DEVICE(origen), G_ASYNC_RESULT(resultado), nullptr);
    if (LectorHuellasFprint* yo = s->lector.data()) {
        yo->m_operacion = Operacion::Ninguna;
        yo->avanzar();
    }
}

void LectorHuellasFprint::fallar(qint32 estado, bool reintentar, const QString& detalle) {
    if (!reintentar)
        m_estado = estado;
    publicar([this, reintentar, detalle] { emit fallo(reintentar, detalle); });
}

void LectorHuellasFprint::publicar(std::function<void()> aviso) {
    // Never from inside libfprint's callback, and a capture stopped or asked again meanwhile hears
    // nothing of this one.
    QTimer::singleShot(0, this, [this, generacion = m_generacion, aviso = std::move(aviso)] {
        if (generacion == m_generacion)
            aviso();
    });
}
