/*
 * Turns Video4Linux2 capture nodes into the Camara interface. controladores() scans the device
 * folder and keeps the matching node paths in m_rutas, which conectar() indexes. conectar() opens
 * the node, settles on a format that convertir() understands and starts streaming through
 * iniciarFlujo(). leerCuadro() is called repeatedly: it dequeues every waiting buffer, converts
 * the last good one into m_cuadro and requeues each one, retrying buffers the driver refused on
 * the next call. Failures that cannot be mended go through fallar(), which keeps the text for
 * tomarError() and calls desconectar(), so m_fd < 0 afterwards means the node has been let go.
 */
#include "CamaraV4l2.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Repeats an ioctl that a signal interrupted (EINTR), so callers see only real failures; errno is
// left from the last attempt.
int xioctl(int fd, unsigned long pedido, void* arg) {
    int r;
    do
        r = ::ioctl(fd, pedido, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// These are the pixel formats convertir() handles. formatos() and fijarFormato() offer and accept
// only these, and conectar() moves a node off any other.
bool conocido(quint32 codigo) {
    switch (codigo) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_GREY:
        return true;
    default:
        return false;
    }
}

// Driver strings are fixed-size arrays that need not end in a zero byte; strnlen stops at the
// first zero or at the array's end, whichever comes first.
QString texto(const __u8* c, size_t n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(c),
                             int(strnlen(reinterpret_cast<const char*>(c), n)));
}

// Clamps a YUV conversion result into one colour channel: for example, 300 becomes 255 and -20
// becomes 0.
uchar limitar(int v) {
    return uchar(std::clamp(v, 0, 255));
}

} // namespace

CamaraV4l2::CamaraV4l2(QString carpetaDispositivos) : m_carpeta(std::move(carpetaDispositivos)) {}

// Unmaps the buffers and closes the node, so destroying a connected camera leaves no stream or
// mapping behind.
CamaraV4l2::~CamaraV4l2() {
    desconectar();
}

bool CamaraV4l2::esCamara(const QString& ruta, QString* nombre) {
    // The node is opened only for this query and is closed before the answer is judged.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability cap{};
    const bool ok = xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!ok)
        return false;
    // A camera often has a second node for metadata: what counts is this node's own capabilities.
    const quint32 propias = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    // Both single-frame capture and streaming are required, because iniciarFlujo() streams through
    // mapped buffers.
    if (!(propias & V4L2_CAP_VIDEO_CAPTURE) || !(propias & V4L2_CAP_STREAMING))
        return false;
    if (nombre)
        *nombre = texto(cap.card, sizeof cap.card);
    return true;
}

QStringList CamaraV4l2::controladores() {
    // Matches names such as video0 or video12 and captures the number. The number is compared as
    // an integer, so video10 sorts after video2, not after video1.
    static const QRegularExpression nodo(QStringLiteral("^video(\\d+)$"));
    QList<QPair<int, QString>> nodos;
    for (const QString& n : QDir(m_carpeta).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = nodo.match(n);
        if (m.hasMatch())
            nodos << qMakePair(m.captured(1).toInt(), QDir(m_carpeta).filePath(n));
    }
    // Pairs sort by number first, so the driver index follows N; the path only breaks ties.
    std::sort(nodos.begin(), nodos.end());
    QStringList nombres;
    // m_rutas is rebuilt in the same order as the returned names, so index i means the same node
    // in both. Nodes that are not cameras are skipped in both lists, which is why the indexes have
    // no gaps.
    m_rutas.clear();
    for (const auto& [numero, ruta] : nodos) {
        QString nombre;
        if (esCamara(ruta, &nombre)) {
            m_rutas << ruta;
            nombres << nombre;
        }
    }
    return nombres;
}

bool CamaraV4l2::conectar(int indice) {
    // The earlier node and its error are dropped before the new node is tried, so a failure leaves
    // nothing connected.
    desconectar();
    m_error.clear();
    // conectar() may be called before any controladores(); the scan then fills m_rutas. An index
    // outside the list reports ENODEV.
    if (m_rutas.isEmpty())
        controladores();
    if (indice < 0 || indice >= m_rutas.size()) {
        m_error = qt_error_string(ENODEV);
        return false;
    }
    m_fd = ::open(QFile::encodeName(m_rutas.at(indice)).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = qt_error_string(errno);
        return false;
    }
    m_indice = indice;
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    bool ok = xioctl(m_fd, VIDIOC_G_FMT, &fmt) == 0;
    // causa holds the errno to report if a later step fails; a zero cause falls back to EIO.
    int causa = ok ? 0 : errno;
    if (ok && !conocido(fmt.fmt.pix.pixelformat)) {
        // The node's current format is one we cannot show: ask for the first one we can.
        const QList<Formato> lista = formatos();
        ok = !lista.isEmpty();
        // When no usable format is listed, the failure is reported as EINVAL.
        causa = EINVAL;
        if (ok) {
            fmt.fmt.pix.pixelformat = lista.first().codigo;
            fmt.fmt.pix.width = quint32(lista.first().tamano.width());
            fmt.fmt.pix.height = quint32(lista.first().tamano.height());
            fmt.fmt.pix.field = V4L2_FIELD_ANY;
            ok = xioctl(m_fd, VIDIOC_S_FMT, &fmt) == 0;
            // If S_FMT succeeded but the driver substituted a format convertir() cannot read,
            // EINVAL stays as the cause.
            causa = ok ? EINVAL : errno;
            ok = ok && conocido(fmt.fmt.pix.pixelformat);
        }
    }
    if (ok) {
        // The format is kept as the driver settled it, not as it was asked for: the size may have
        // changed, and bytesperline may exceed a row's pixel bytes, which convertir() honours.
        m_codigo = fmt.fmt.pix.pixelformat;
        m_tamano = QSize(int(fmt.fmt.pix.width), int(fmt.fmt.pix.height));
        m_bytesPorLinea = int(fmt.fmt.pix.bytesperline);
        ok = iniciarFlujo();
        causa = errno;
    }
    // desconectar() also unmaps any buffers iniciarFlujo() had already mapped before it failed.
    if (!ok) {
        desconectar();
        m_error = qt_error_string(causa ? causa : EIO);
    }
    return ok;
}

bool CamaraV4l2::iniciarFlujo() {
    // Each stream starts with an empty error run and an empty refused-buffer list, so nothing
    // carries over from an earlier stream or format.
    m_erroresSeguidos = 0;
    m_fueraDeCola.clear();
    v4l2_requestbuffers pedido{};
    // Four buffers are requested, but the driver may grant a different count; the count it returns
    // is the one used.
    pedido.count = 4;
    pedido.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    pedido.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_REQBUFS, &pedido) < 0)
        return false;
    // errno is set by hand so the caller's qt_error_string() has a cause when the driver grants
    // zero buffers or more than MaxBuffers.
    if (pedido.count == 0 || pedido.count > MaxBuffers) {
        errno = ENOMEM;
        return false;
    }
    for (quint32 i = 0; i < pedido.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (xioctl(m_fd, VIDIOC_QUERYBUF, &b) < 0)
            return false;
        // Each buffer is mapped at the offset the driver gave and recorded before it is queued, so
        // detenerFlujo() unmaps it even if a later step fails.
        void* p = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, b.m.offset);
        if (p == MAP_FAILED)
            return false;
        m_buffers << Buffer{p, b.length};
        // Every buffer is queued at once, because the driver fills only queued buffers.
        if (xioctl(m_fd, VIDIOC_QBUF, &b) < 0)
            return false;
    }
    v4l2_buf_type tipo = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_enFlujo = xioctl(m_fd, VIDIOC_STREAMON, &tipo) == 0;
    return m_enFlujo;
}

// The order matters: streaming stops before the mappings go, and REQBUFS with a count of 0 then
// frees the driver's buffers, so a new format or connection can request its own.
void CamaraV4l2::detenerFlujo() {
    if (m_fd < 0)
        return;
    if (m_enFlujo) {
        v4l2_buf_type tipo = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(m_fd, VIDIOC_STREAMOFF, &tipo);
        m_enFlujo = false;
    }
    for (const Buffer& b : std::as_const(m_buffers))
        ::munmap(b.inicio, b.largo);
    m_buffers.clear();
    m_fueraDeCola.clear();
    v4l2_requestbuffers ninguno{};
    ninguno.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ninguno.memory = V4L2_MEMORY_MMAP;
    xioctl(m_fd, VIDIOC_REQBUFS, &ninguno);
}

// Works when nothing is connected: detenerFlujo() returns early for m_fd < 0, and every field
// returns to its disconnected value. m_error is left alone.
void CamaraV4l2::desconectar() {
    detenerFlujo();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_indice = -1;
    m_codigo = 0;
    m_tamano = QSize();
    m_bytesPorLinea = 0;
    m_cuadro = QImage();
}

// Both flags are worked out from what the node lists now. Only formats that convertir() handles
// and only usable controls count.
std::optional<Camara::Capacidades> CamaraV4l2::capacidades() const {
    if (m_fd < 0)
        return std::nullopt;
    Capacidades c;
    c.indice = m_indice;
    c.dialogoFormato = !formatos().isEmpty();
    c.dialogoFuente = !controles().isEmpty();
    return c;
}

QSize CamaraV4l2::tamanoVideo() const {
    return m_fd < 0 ? QSize() : m_tamano;
}

bool CamaraV4l2::leerCuadro() {
    if (m_fd < 0 || !m_enFlujo)
        return false;
    // Buffers the driver refused to take back are offered again first: a buffer out of the queue
    // for good would starve the stream.
    for (qsizetype i = 0; i < m_fueraDeCola.size();) {
        if (devolver(m_fueraDeCola.at(i)))
            m_fueraDeCola.removeAt(i);
        else if (m_fd < 0)
            return false;
        else
            ++i;
    }
    bool nuevo = false;
    // Only the newest of the frames waiting is worth showing; each buffer goes straight back.
    for (;;) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        // The node was opened non-blocking, so an empty queue answers EAGAIN instead of waiting.
        if (xioctl(m_fd, VIDIOC_DQBUF, &b) < 0) {
            const int causa = errno;
            if (causa == EAGAIN)
                break; // nothing new yet
            // EIO: a frame lost (signal trouble), the next may come; a queue that keeps failing is
            // broken. Anything else means the camera is gone: say it once and let the node go,
            // rather than every tick.
            if (causa != EIO || ++m_erroresSeguidos >= MaxErroresSeguidos)
                fallar(causa);
            break;
        }
        if (b.index >= quint32(m_buffers.size())) {
            fallar(EIO); // a buffer we never mapped: the driver is not making sense
            break;
        }
        // A buffer flagged as an error counts toward the same run as failed dequeues; the
        // thirtieth in a row lets the node go.
        if (b.flags & V4L2_BUF_FLAG_ERROR) {
            if (++m_erroresSeguidos >= MaxErroresSeguidos) {
                fallar(EIO);
                break;
            }
        } else {
            // The driver's count, never more than what was mapped.
            const Buffer& buffer = m_buffers.at(b.index);
            const size_t usados = std::min<size_t>(b.bytesused, buffer.largo);
            // A frame that does not convert leaves the previous frame in place, but it still ends
            // the error run.
            const QImage img = convertir(static_cast<const uchar*>(buffer.inicio), qsizetype(usados),
                                         m_codigo, m_tamano, m_bytesPorLinea);
            if (!img.isNull()) {
                m_cuadro = img;
                nuevo = true;
            }
            m_erroresSeguidos = 0;
        }
        // Every dequeued buffer is handed back, whether it held an error or not. If devolver()
        // ended the stream the loop stops; otherwise the index waits for the next call's retry.
        if (!devolver(b.index)) {
            if (m_fd < 0)
                break;
            m_fueraDeCola << b.index;
        }
    }
    // A frame taken before a later failure is not reported, because fallar() has already cleared
    // m_cuadro through desconectar().
    return nuevo && m_fd >= 0;
}

bool CamaraV4l2::devolver(quint32 indice) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = indice;
    if (xioctl(m_fd, VIDIOC_QBUF, &b) == 0)
        return true;
    // Gone, or refused again and again with nothing left in the queue: the stream cannot go on.
    const int causa = errno;
    if (causa == ENODEV || causa == ENXIO || ++m_erroresSeguidos >= MaxErroresSeguidos)
        fallar(causa);
    return false;
}

// The text is stored before desconectar() runs, and desconectar() does not touch m_error, so the
// text waits for tomarError().
void CamaraV4l2::fallar(int causa) {
    m_error = qt_error_string(causa);
    desconectar();
}

QImage CamaraV4l2::convertir(const uchar* datos, qsizetype largo, quint32 codigo, QSize tamano,
                             int bytesPorLinea) {
    const int w = tamano.width();
    const int h = tamano.height();
    if (!datos || w <= 0 || h <= 0)
        return QImage();
    if (codigo == V4L2_PIX_FMT_MJPEG || codigo == V4L2_PIX_FMT_JPEG)
        return QImage::fromData(QByteArrayView(datos, largo), "JPEG").convertToFormat(QImage::Format_RGB32);
    if (!conocido(codigo))
        return QImage();
    // The bytes a row's pixels take: YUYV packs pixels in pairs, so an odd width still ends with a
    // whole pair (its second pixel unused).
    const qsizetype pixelesLinea = codigo == V4L2_PIX_FMT_GREY   ? qsizetype(w)
                                   : codigo == V4L2_PIX_FMT_YUYV ? (qsizetype(w) + 1) / 2 * 4
                                                                 : qsizetype(w) * 3;
    const qsizetype linea = std::max<qsizetype>(bytesPorLinea, pixelesLinea);
    // Example: YUYV at 640x480 with bytesperline 1280 needs at least 1280*479 + 1280 = 614400
    // bytes; a shorter buffer gives a null image. The last row only needs its pixel bytes, not its
    // padding.
    if (largo < linea * (h - 1) + pixelesLinea)
        return QImage();
    // RGB32 lets each pixel be written as one QRgb straight into the scan line.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uchar* s = datos + y * linea;
        auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
        switch (codigo) {
        case V4L2_PIX_FMT_GREY:
            for (int x = 0; x < w; ++x)
                d[x] = qRgb(s[x], s[x], s[x]);
            break;
        case V4L2_PIX_FMT_RGB24:
            for (int x = 0; x < w; ++x)
                d[x] = qRgb(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
            break;
        case V4L2_PIX_FMT_BGR24:
            for (int x = 0; x < w; ++x)
                d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
            break;
        case V4L2_PIX_FMT_YUYV:
            // Two pixels share one U and one V (BT.601, studio range).
            for (int x = 0; x < w; ++x) {
                // par is the byte offset of the pixel pair's Y0 U Y1 V group. For x = 5, par is 8,
                // so U is byte 9 and V is byte 11, while this pixel's Y is byte 10.
                const int par = (x & ~1) * 2;
                const int yy = s[2 * x] - 16;
                const int u = s[par + 1] - 128;
                const int v = s[par + 3] - 128;
                // Integer form of the conversion, scaled by 256 with rounding. Y = 235 with U = V
                // = 128 gives yy = 219 and (298*219 + 128) >> 8 = 255 on every channel, which is
                // white; Y = 16 gives 0, which is black.
                d[x] = qRgb(limitar((298 * yy + 409 * v + 128) >> 8),
                            limitar((298 * yy - 100 * u - 208 * v + 128) >> 8),
                            limitar((298 * yy + 516 * u + 128) >> 8));
            }
            break;
        }
    }
    return img;
}

// Lists each (format, size) pair the node offers, for formats convertir() handles. Any error from
// an enumerating ioctl ends that list, which is how its end is found.
QList<Camara::Formato> CamaraV4l2::formatos() const {
    QList<Formato> lista;
    if (m_fd < 0)
        return lista;
    for (quint32 i = 0;; ++i) {
        v4l2_fmtdesc f{};
        f.index = i;
        f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(m_fd, VIDIOC_ENUM_FMT, &f) < 0)
            break;
        if (!conocido(f.pixelformat))
            continue;
        const QString descripcion = texto(f.description, sizeof f.description);
        const qsizetype antes = lista.size();
        for (quint32 j = 0;; ++j) {
            v4l2_frmsizeenum t{};
            t.index = j;
            t.pixel_format = f.pixelformat;
            if (xioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &t) < 0)
                break;
            if (t.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                lista << Formato{f.pixelformat, descripcion,
                                 QSize(int(t.discrete.width), int(t.discrete.height))};
            } else {
                // A range: offer its two ends.
                lista << Formato{f.pixelformat, descripcion,
                                 QSize(int(t.stepwise.min_width), int(t.stepwise.min_height))};
                lista << Formato{f.pixelformat, descripcion,
                                 QSize(int(t.stepwise.max_width), int(t.stepwise.max_height))};
                // A stepwise or continuous range is the only entry the driver returns for that
                // format, so enumeration of its sizes ends here.
                break;
            }
        }
        // A driver that lists no sizes still streams its current one.
        if (lista.size() == antes && f.pixelformat == m_codigo && !m_tamano.isEmpty())
            lista << Formato{f.pixelformat, descripcion, m_tamano};
    }
    return lista;
}

std::optional<Camara::Formato> CamaraV4l2::formatoActual() const {
    if (m_fd < 0)
        return std::nullopt;
    for (const Formato& f : formatos())
        if (f.codigo == m_codigo && f.tamano == m_tamano)
            return f;
    // A current size that is not among the listed ones, such as one inside a range, is still
    // reported, without a description.
    return Formato{m_codigo, QString(), m_tamano};
}

bool CamaraV4l2::fijarFormato(const Formato& formato) {
    if (m_fd < 0 || !conocido(formato.codigo))
        return false;
    // The stream has to stop and free its buffers before S_FMT is sent. The driver may adjust the
    // size, so the stored size is the one it answered with.
    detenerFlujo();
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.pixelformat = formato.codigo;
    fmt.fmt.pix.width = quint32(formato.tamano.width());
    fmt.fmt.pix.height = quint32(formato.tamano.height());
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    const bool ok = xioctl(m_fd, VIDIOC_S_FMT, &fmt) == 0 && conocido(fmt.fmt.pix.pixelformat);
    if (ok) {
        m_codigo = fmt.fmt.pix.pixelformat;
        m_tamano = QSize(int(fmt.fmt.pix.width), int(fmt.fmt.pix.height));
        m_bytesPorLinea = int(fmt.fmt.pix.bytesperline);
        // The old frame is dropped, because it was captured in the previous format and size.
        m_cuadro = QImage();
    }
    // The stream goes on in whatever format the node now has.
    if (!iniciarFlujo()) {
        // A stream that will not restart leaves the camera disconnected with the reason waiting in
        // tomarError(). A refused format whose stream restarts only returns false.
        m_error = qt_error_string(errno);
        desconectar();
        return false;
    }
    return ok;
}

QList<Camara::Control> CamaraV4l2::controles() const {
    QList<Control> lista;
    if (m_fd < 0)
        return lista;
    v4l2_queryctrl q{};
    // NEXT_CTRL asks for the first control with an id above q.id. OR-ing it back in after each
    // answer walks through the controls until the driver answers with an error.
    q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (xioctl(m_fd, VIDIOC_QUERYCTRL, &q) == 0) {
        // Only controls that are neither disabled nor read-only, and that are integer, boolean or
        // menu controls, are kept.
        const bool usable = !(q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                            (q.type == V4L2_CTRL_TYPE_INTEGER || q.type == V4L2_CTRL_TYPE_BOOLEAN ||
                             q.type == V4L2_CTRL_TYPE_MENU);
        if (usable) {
            Control c;
            c.id = q.id;
            c.nombre = texto(q.name, sizeof q.name);
            c.tipo = q.type == V4L2_CTRL_TYPE_BOOLEAN ? Control::Tipo::Booleano
                     : q.type == V4L2_CTRL_TYPE_MENU  ? Control::Tipo::Menu
                                                      : Control::Tipo::Entero;
            c.minimo = q.minimum;
            c.maximo = q.maximum;
            // A step of 0 from the driver becomes 1.
            c.paso = std::max(1, q.step);
            v4l2_control v{};
            v.id = q.id;
            // When the current value cannot be read, the driver's default value is used instead.
            c.valor = xioctl(m_fd, VIDIOC_G_CTRL, &v) == 0 ? v.value : q.default_value;
            if (c.tipo == Control::Tipo::Menu) {
                // There is one entry per index from minimum to maximum, so opciones[i - minimo] is
                // index i. An index the driver does not name appears as its number, which keeps
                // the positions aligned.
                for (int i = q.minimum; i <= q.maximum; ++i) {
                    v4l2_querymenu m{};
                    m.id = q.id;
                    m.index = quint32(i);
                    c.opciones << (xioctl(m_fd, VIDIOC_QUERYMENU, &m) == 0 ? texto(m.name, sizeof m.name)
                                                                           : QString::number(i));
                }
            }
            lista << c;
        }
        q.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return lista;
}

bool CamaraV4l2::fijarControl(quint32 id, int valor) {
    if (m_fd < 0)
        return false;
    v4l2_control v{};
    v.id = id;
    v.value = valor;
    // The value is sent as given; the result only says whether the driver accepted the request.
    return xioctl(m_fd, VIDIOC_S_CTRL, &v) == 0;
}
