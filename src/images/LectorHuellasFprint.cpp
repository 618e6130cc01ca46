// glib names a struct member "signals", which Qt defines as a keyword: include it first.
#pragma push_macro("signals")
#undef signals
#include <fprint.h>
#pragma pop_macro("signals")

#include "LectorHuellasFprint.h"

#include <QPointer>
#include <QTimer>

// What a libfprint callback needs: the reader, which may be gone by then, and a reference of its
// own to the context so that the device outlives the reader until libfprint has closed it.
namespace {
int g_pendientes = 0;
}

struct LectorHuellasFprint::Solicitud {
    Solicitud(LectorHuellasFprint* l, FpContext* c) : lector(l), contexto(c) { ++g_pendientes; }
    ~Solicitud() { --g_pendientes; }
    Solicitud(const Solicitud&) = delete;
    Solicitud& operator=(const Solicitud&) = delete;
    QPointer<LectorHuellasFprint> lector;
    FpContext* contexto;
};

namespace {
void cerrado(GObject* origen, GAsyncResult* resultado, gpointer datos) {
    fp_device_close_finish(FP_DEVICE(origen), resultado, nullptr);
    g_object_unref(datos);
    --g_pendientes;
}

// Closes the device and then drops the context reference that kept it alive.
void cerrarYSoltar(FpDevice* lector, FpContext* contexto) {
    ++g_pendientes;
    fp_device_close(lector, nullptr, cerrado, contexto);
}

QString textoDe(GError* error) {
    return error ? QString::fromUtf8(error->message) : QString();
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
    if (m_cancelar)
        g_object_unref(m_cancelar);
    if (m_contexto)
        g_object_unref(m_contexto);
}

void LectorHuellasFprint::capturar() {
    m_lista = false;
    m_muestra = QImage();
    m_estado = 0;
    if (!m_contexto)
        m_contexto = fp_context_new();
    if (!m_lector) {
        GPtrArray* lectores = fp_context_get_devices(m_contexto);
        for (guint i = 0; lectores && i < lectores->len && !m_lector; ++i) {
            auto* candidato = FP_DEVICE(g_ptr_array_index(lectores, i));
            if (fp_device_has_feature(candidato, FP_DEVICE_FEATURE_CAPTURE))
                m_lector = candidato;
        }
        if (!m_lector) {
            fallar(1, false, QStringLiteral("no hay lector de huellas que capture imágenes"));
            return;
        }
        m_nombre = QString::fromUtf8(fp_device_get_name(m_lector));
    }
    if (m_cancelar)
        g_object_unref(m_cancelar);
    m_cancelar = g_cancellable_new();
    if (m_ocupado)
        return; // the stopped operation still winding down goes on to this capture when it ends
    if (m_abierto)
        iniciarCaptura();
    else
        abrir();
}

void LectorHuellasFprint::abrir() {
    m_ocupado = true;
    fp_device_open(m_lector, m_cancelar, reinterpret_cast<GAsyncReadyCallback>(&LectorHuellasFprint::abierto),
                   new Solicitud(this, FP_CONTEXT(g_object_ref(m_contexto))));
}

void LectorHuellasFprint::iniciarCaptura() {
    m_ocupado = true;
    fp_device_capture(m_lector, TRUE, m_cancelar,
                      reinterpret_cast<GAsyncReadyCallback>(&LectorHuellasFprint::capturado),
                      new Solicitud(this, FP_CONTEXT(g_object_ref(m_contexto))));
}

void LectorHuellasFprint::detener() {
    if (m_cancelar)
        g_cancellable_cancel(m_cancelar);
    if (!m_lector || m_ocupado)
        return; // the running operation's callback closes the device
    if (m_abierto) {
        m_abierto = false;
        cerrarYSoltar(m_lector, FP_CONTEXT(g_object_ref(m_contexto)));
    }
}

bool LectorHuellasFprint::terminada(Solicitud* s, FpDevice* lector) {
    LectorHuellasFprint* yo = s->lector.data();
    if (yo)
        yo->m_ocupado = false;
    if (!yo || g_cancellable_is_cancelled(yo->m_cancelar)) {
        // Stopped (or the reader is gone): let the device go now that libfprint is done with it.
        if (yo)
            yo->m_abierto = false;
        // Asked by the library itself: an opening stopped late may still have left it open.
        if (fp_device_is_open(lector))
            cerrarYSoltar(lector, s->contexto);
        else
            g_object_unref(s->contexto);
        return false;
    }
    g_object_unref(s->contexto);
    return true;
}

void LectorHuellasFprint::abierto(void* origen, void* resultado, void* datos) {
    auto* s = static_cast<Solicitud*>(datos);
    FpDevice* lector = FP_DEVICE(origen);
    GError* error = nullptr;
    const bool ok = fp_device_open_finish(lector, G_ASYNC_RESULT(resultado), &error);
    if (terminada(s, lector)) {
        LectorHuellasFprint* yo = s->lector.data();
        yo->m_abierto = ok;
        if (ok)
            yo->iniciarCaptura();
        else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            yo->abrir(); // an earlier, stopped opening: a capture was asked again meanwhile
        else
            yo->fallar(2, false, textoDe(error));
    }
    g_clear_error(&error);
    delete s;
}

void LectorHuellasFprint::capturado(void* origen, void* resultado, void* datos) {
    auto* s = static_cast<Solicitud*>(datos);
    FpDevice* lector = FP_DEVICE(origen);
    GError* error = nullptr;
    FpImage* imagen = fp_device_capture_finish(lector, G_ASYNC_RESULT(resultado), &error);
    if (terminada(s, lector)) {
        LectorHuellasFprint* yo = s->lector.data();
        if (imagen) {
            const int ancho = int(fp_image_get_width(imagen));
            const int alto = int(fp_image_get_height(imagen));
            gsize largo = 0;
            const guchar* pixeles = fp_image_get_data(imagen, &largo);
            if (pixeles && ancho > 0 && alto > 0 && largo >= gsize(ancho) * gsize(alto)) {
                // One byte a pixel, rows packed; copied out before the image goes.
                yo->m_muestra = QImage(pixeles, ancho, alto, ancho, QImage::Format_Grayscale8).copy();
                yo->m_lista = true;
                emit yo->muestraObtenida();
            } else {
                yo->fallar(3, false, QStringLiteral("imagen vacía"));
            }
        } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            yo->iniciarCaptura(); // an earlier, stopped capture: a new one was asked meanwhile
        } else if (error && error->domain == FP_DEVICE_RETRY) {
            emit yo->fallo(true, textoDe(error));
        } else {
            yo->fallar(3, false, textoDe(error));
        }
    }
    if (imagen)
        g_object_unref(imagen);
    g_clear_error(&error);
    delete s;
}

void LectorHuellasFprint::fallar(qint32 estado, bool reintentar, const QString& detalle) {
    m_estado = estado;
    // Never from inside the call that asked: the caller may not be ready to hear it.
    QTimer::singleShot(0, this, [this, reintentar, detalle] { emit fallo(reintentar, detalle); });
}
