#include "ArchivoIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <iconv.h>

namespace {

// A converter for one direction, closed when done.
class Iconv {
public:
    Iconv(const char* hacia, const char* desde) : m_cd(iconv_open(hacia, desde)) {}
    ~Iconv() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valido() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts one unit; false when it has no form on the other side.
    bool convertir(const char* entrada, size_t largo, QByteArray& salida) {
        char buffer[16];
        char* in = const_cast<char*>(entrada);
        char* out = buffer;
        size_t quedanIn = largo;
        size_t quedanOut = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &quedanIn, &out, &quedanOut) == static_cast<size_t>(-1))
            return false;
        salida.append(buffer, static_cast<qsizetype>(out - buffer));
        return true;
    }

private:
    iconv_t m_cd;
};

// Line of the file with the line end it had, so untouched lines are written back byte for byte.
struct Linea {
    QString texto;
    QString fin;
};

QVector<Linea> partirLineas(const QString& contenido) {
    QVector<Linea> lineas;
    int inicio = 0;
    const int n = contenido.size();
    while (inicio < n) {
        int i = inicio;
        while (i < n && contenido.at(i) != QLatin1Char('\n') && contenido.at(i) != QLatin1Char('\r'))
            ++i;
        Linea l{contenido.mid(inicio, i - inicio), QString()};
        if (i < n) {
            if (contenido.at(i) == QLatin1Char('\r') && i + 1 < n && contenido.at(i + 1) == QLatin1Char('\n'))
                l.fin = QStringLiteral("\r\n");
            else
                l.fin = contenido.at(i);
            i += l.fin.size();
        }
        lineas.append(l);
        inicio = i;
    }
    return lineas;
}

bool esBlanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString recortar(const QString& s) {
    int a = 0;
    int b = s.size();
    while (a < b && esBlanco(s.at(a)))
        ++a;
    while (b > a && esBlanco(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// The section name of a "[name]" line, or a null string when the line is not a section header.
QString nombreSeccion(const QString& linea) {
    const QString t = recortar(linea);
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const int cierre = t.indexOf(QLatin1Char(']'));
    const QString nombre = recortar(cierre < 0 ? t.mid(1) : t.mid(1, cierre - 1));
    return nombre.isNull() ? QStringLiteral("") : nombre;
}

// Splits a "key=value" line; false for a line that holds no entry.
bool partirEntrada(const QString& linea, QString& clave, QString& valor) {
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0)
        return false;
    clave = recortar(linea.left(igual));
    valor = recortar(linea.mid(igual + 1));
    return true;
}

bool mismoNombre(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Where a section starts (its header line) and ends (one past its last line); -1 when missing.
struct Rango {
    int cabecera = -1;
    int fin = -1;
};

Rango buscarSeccion(const QVector<Linea>& lineas, const QString& seccion) {
    Rango r;
    for (int i = 0; i < lineas.size(); ++i) {
        const QString nombre = nombreSeccion(lineas.at(i).texto);
        if (nombre.isNull())
            continue;
        if (r.cabecera >= 0) {
            r.fin = i;
            return r;
        }
        if (mismoNombre(nombre, seccion))
            r.cabecera = i;
    }
    if (r.cabecera >= 0)
        r.fin = lineas.size();
    return r;
}

int buscarClave(const QVector<Linea>& lineas, const Rango& r, const QString& clave) {
    QString k;
    QString v;
    for (int i = r.cabecera + 1; i < r.fin; ++i)
        if (partirEntrada(lineas.at(i).texto, k, v) && mismoNombre(k, clave))
            return i;
    return -1;
}

bool leerArchivo(const QString& ruta, QVector<Linea>& lineas) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    lineas = partirLineas(ArchivoIni::desdeAnsi(f.readAll()));
    return true;
}

// Line breaks inside a name or value would start new lines of the file (a forged key or
// section): they become blanks.
QString enUnaLinea(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

void escribirEn(QVector<Linea>& lineas, const ArchivoIni::Entrada& e, const QString& finPorDefecto) {
    const QString seccion = enUnaLinea(e.seccion);
    const QString clave = enUnaLinea(e.clave);
    const QString texto = clave + QLatin1Char('=') + enUnaLinea(e.valor);
    const Rango r = buscarSeccion(lineas, seccion);
    if (r.cabecera < 0) {
        if (!lineas.isEmpty() && lineas.last().fin.isEmpty())
            lineas.last().fin = finPorDefecto;
        lineas.append({QLatin1Char('[') + seccion + QLatin1Char(']'), finPorDefecto});
        lineas.append({texto, finPorDefecto});
        return;
    }
    const int existente = buscarClave(lineas, r, clave);
    if (existente >= 0) {
        lineas[existente].texto = texto;
        return;
    }
    // After the section's last non-blank line, so trailing blank lines stay between sections.
    int despues = r.cabecera;
    for (int i = r.cabecera + 1; i < r.fin; ++i)
        if (!recortar(lineas.at(i).texto).isEmpty())
            despues = i;
    if (lineas[despues].fin.isEmpty())
        lineas[despues].fin = finPorDefecto;
    lineas.insert(despues + 1, {texto, finPorDefecto});
}

} // namespace

ArchivoIni::ArchivoIni(QString rutaLocal) : m_ruta(std::move(rutaLocal)) {}

QString ArchivoIni::LeerIni(const QString& seccion, const QString& clave) const {
    const QString error = QStringLiteral("ERROR");
    QVector<Linea> lineas;
    if (!leerArchivo(m_ruta, lineas))
        return error;
    const Rango r = buscarSeccion(lineas, seccion);
    if (r.cabecera < 0)
        return error;
    const int i = buscarClave(lineas, r, clave);
    if (i < 0)
        return error;
    QString k;
    QString valor;
    partirEntrada(lineas.at(i).texto, k, valor);
    if (valor.size() >= 2) {
        const QChar q = valor.at(0);
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && valor.back() == q)
            valor = valor.mid(1, valor.size() - 2);
    }
    return valor.left(LargoMaximo);
}

bool ArchivoIni::EscribirIni(const QString& seccion, const QString& clave, const QString& valor) const {
    return EscribirIni(QVector<Entrada>{{seccion, clave, valor}});
}

bool ArchivoIni::EscribirIni(const QVector<Entrada>& entradas) const {
    QVector<Linea> lineas;
    const bool existia = leerArchivo(m_ruta, lineas);
    if (!existia && QFileInfo::exists(m_ruta))
        return false;  // there but unreadable: never replace what we could not read
    QString fin = QStringLiteral("\r\n");
    for (const Linea& l : lineas)
        if (!l.fin.isEmpty()) {
            fin = l.fin;
            break;
        }
    for (const Entrada& e : entradas)
        escribirEn(lineas, e, fin);
    QString contenido;
    for (const Linea& l : lineas)
        contenido += l.texto + l.fin;

    QSaveFile archivo(m_ruta);
    archivo.setDirectWriteFallback(false);
    if (!archivo.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = aAnsi(contenido);
    if (archivo.write(bytes) != bytes.size()) {
        archivo.cancelWriting();
        return false;
    }
    return archivo.commit();
}

QByteArray ArchivoIni::aAnsi(const QString& texto) {
    QByteArray salida;
    salida.reserve(texto.size());
    Iconv cd("WINDOWS-1252", "UTF-8");
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 128) {
            salida.append(static_cast<char>(c.unicode()));
            continue;
        }
        int largo = 1;
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            largo = 2;
        const QByteArray utf8 = texto.mid(i, largo).toUtf8();
        i += largo - 1;
        if (!cd.valido() || !cd.convertir(utf8.constData(), static_cast<size_t>(utf8.size()), salida))
            salida.append('?');
    }
    return salida;
}

QString ArchivoIni::desdeAnsi(const QByteArray& bytes) {
    QString salida;
    salida.reserve(bytes.size());
    Iconv cd("UTF-8", "WINDOWS-1252");
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 128) {
            salida.append(QLatin1Char(b));
            continue;
        }
        QByteArray utf8;
        if (cd.valido() && cd.convertir(&b, 1, utf8))
            salida.append(QString::fromUtf8(utf8));
        else
            salida.append(QChar(u));  // the five unassigned bytes keep their own code point
    }
    return salida;
}
