#include "ArchivoIni.h"

#include "Estacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Code page 1252, built once through iconv: byte -> character, and back.
struct Tabla1252 {
    std::array<char16_t, 256> aUnicode{};
    std::unordered_map<char16_t, char> aByte;

    Tabla1252() {
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
        for (int b = 0; b < 256; ++b) {
            aUnicode[b] = static_cast<char16_t>(b); // the five unassigned bytes keep their own code
            if (b < 128 || cd == reinterpret_cast<iconv_t>(-1))
                continue;
            char entrada = static_cast<char>(b);
            char salida[4];
            char* in = &entrada;
            char* out = salida;
            size_t quedanIn = 1;
            size_t quedanOut = sizeof salida;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in, &quedanIn, &out, &quedanOut) != static_cast<size_t>(-1) && out - salida == 2)
                aUnicode[b] = static_cast<char16_t>(static_cast<unsigned char>(salida[0]) |
                                                    (static_cast<unsigned char>(salida[1]) << 8));
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
        for (int b = 128; b < 256; ++b)
            aByte.emplace(aUnicode[b], static_cast<char>(b));
    }
};

const Tabla1252& tabla() {
    static const Tabla1252 t;
    return t;
}

bool esBlanco(char c) {
    return c == ' ' || c == '\t';
}

// A view of part of the file's bytes.
struct Tramo {
    int inicio = 0;
    int fin = 0;
    int largo() const { return fin - inicio; }
};

Tramo recortar(const QByteArray& b, Tramo t) {
    while (t.inicio < t.fin && esBlanco(b.at(t.inicio)))
        ++t.inicio;
    while (t.fin > t.inicio && esBlanco(b.at(t.fin - 1)))
        --t.fin;
    return t;
}

// One line: its text and the line end that follows it (CR LF, LF or CR; none on the last line).
struct Linea {
    Tramo texto;
    int finLinea = 0;
};

QVector<Linea> partirLineas(const QByteArray& b) {
    QVector<Linea> lineas;
    const int n = b.size();
    const char* d = b.constData();
    int inicio = 0;
    while (inicio < n) {
        int i = inicio;
        while (i < n && d[i] != '\n' && d[i] != '\r')
            ++i;
        Linea l{{inicio, i}, i};
        if (i < n)
            l.finLinea = (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ? i + 2 : i + 1;
        lineas.append(l);
        inicio = l.finLinea;
    }
    return lineas;
}

QString texto(const QByteArray& b, Tramo t) {
    return ArchivoIni::desdeAnsi(b.mid(t.inicio, t.largo()));
}

char minusculaAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Every byte counts, a NUL included: a comparison that stopped there would take "A\0x" for "A\0y".
bool igualesSinCasoAscii(const char* a, const char* b, int largo) {
    for (int i = 0; i < largo; ++i)
        if (minusculaAscii(a[i]) != minusculaAscii(b[i]))
            return false;
    return true;
}

// Names match without regard to case; most are plain ASCII and never leave the bytes.
bool mismoNombre(const QByteArray& b, Tramo t, const QByteArray& buscado, const QString& buscadoTexto) {
    if (t.largo() == buscado.size() &&
        igualesSinCasoAscii(b.constData() + t.inicio, buscado.constData(), int(buscado.size())))
        return true;
    for (int i = t.inicio; i < t.fin; ++i)
        if (static_cast<unsigned char>(b.at(i)) >= 128)
            return texto(b, t).compare(buscadoTexto, Qt::CaseInsensitive) == 0;
    return false;
}

// The name of a "[name]" line; false when the line is not a section header.
bool nombreSeccion(const QByteArray& b, Tramo linea, Tramo& nombre) {
    const Tramo t = recortar(b, linea);
    if (t.largo() == 0 || b.at(t.inicio) != '[')
        return false;
    int cierre = t.inicio + 1;
    while (cierre < t.fin && b.at(cierre) != ']')
        ++cierre;
    nombre = recortar(b, Tramo{t.inicio + 1, cierre});
    return true;
}

// The key and value of a "key=value" line; false for a line that holds no entry.
bool partirEntrada(const QByteArray& b, Tramo linea, Tramo& clave, Tramo& valor) {
    int igual = linea.inicio;
    while (igual < linea.fin && b.at(igual) != '=')
        ++igual;
    if (igual == linea.fin)
        return false;
    clave = recortar(b, Tramo{linea.inicio, igual});
    valor = recortar(b, Tramo{igual + 1, linea.fin});
    return true;
}

// The first section of that name: its header line and one past its last line; -1 when missing.
struct Rango {
    int cabecera = -1;
    int fin = -1;
};

Rango buscarSeccion(const QByteArray& b, const QVector<Linea>& lineas, const QString& seccion) {
    const QByteArray buscado = ArchivoIni::aAnsi(seccion);
    Rango r;
    Tramo nombre;
    for (int i = 0; i < lineas.size(); ++i) {
        if (!nombreSeccion(b, lineas.at(i).texto, nombre))
            continue;
        if (r.cabecera >= 0) {
            r.fin = i;
            return r;
        }
        if (mismoNombre(b, nombre, buscado, seccion))
            r.cabecera = i;
    }
    if (r.cabecera >= 0)
        r.fin = lineas.size();
    return r;
}

int buscarClave(const QByteArray& b, const QVector<Linea>& lineas, const Rango& r, const QString& clave) {
    const QByteArray buscada = ArchivoIni::aAnsi(clave);
    Tramo k;
    Tramo v;
    for (int i = r.cabecera + 1; i < r.fin; ++i)
        if (partirEntrada(b, lineas.at(i).texto, k, v) && mismoNombre(b, k, buscada, clave))
            return i;
    return -1;
}

bool leerArchivo(const QString& ruta, QByteArray& bytes) {
    ArchivoExterno::Lectura lectura =
        ArchivoExterno::leer(ruta, ArchivoIni::MaximoBytes, ArchivoExterno::Enlaces::Seguir);
    if (!lectura.leido())
        return false;
    bytes = std::move(lectura.bytes);
    return true;
}

// Line breaks inside a name or value would start new lines of the file (a forged key or
// section): they become blanks.
QByteArray enUnaLinea(const QString& s) {
    QByteArray b = ArchivoIni::aAnsi(s);
    b.replace('\r', ' ');
    b.replace('\n', ' ');
    return b;
}

QByteArray finDeLinea(const QByteArray& b, const QVector<Linea>& lineas) {
    for (const Linea& l : lineas)
        if (l.finLinea > l.texto.fin)
            return b.mid(l.texto.fin, l.finLinea - l.texto.fin);
    return QByteArrayLiteral("\r\n");
}

// Puts new lines into the file at pos. A file whose line end is a lone CR may have LF-ended lines
// after it: a new line ending in CR put right before such an LF would join it into one CR LF, and
// the line that LF ended (a blank line, say) would be gone. The new line then gets its own LF.
void insertarLineas(QByteArray& b, int pos, QByteArray lineas) {
    if (lineas.endsWith('\r') && pos < b.size() && b.at(pos) == '\n')
        lineas += '\n';
    b.insert(pos, lineas);
}

void escribirEn(QByteArray& b, const ArchivoIni::Entrada& e, const QByteArray& fin) {
    const QVector<Linea> lineas = partirLineas(b);
    const QByteArray entrada = enUnaLinea(e.clave) + '=' + enUnaLinea(e.valor);
    const Rango r = buscarSeccion(b, lineas, e.seccion);
    if (r.cabecera < 0) {
        if (!b.isEmpty() && b.back() != '\n' && b.back() != '\r')
            b += fin;
        b += '[' + enUnaLinea(e.seccion) + ']' + fin + entrada + fin;
        return;
    }
    const int existente = buscarClave(b, lineas, r, e.clave);
    if (existente >= 0) {
        const Tramo t = lineas.at(existente).texto;
        b.replace(t.inicio, t.largo(), entrada);
        return;
    }
    // After the section's last non-blank line, so blank lines stay between sections.
    int despues = r.cabecera;
    for (int i = r.cabecera + 1; i < r.fin; ++i)
        if (recortar(b, lineas.at(i).texto).largo() > 0)
            despues = i;
    const Linea& l = lineas.at(despues);
    if (l.finLinea == l.texto.fin) // the last line of the file, without a line end
        insertarLineas(b, l.finLinea, fin + entrada + fin);
    else
        insertarLineas(b, l.finLinea, entrada + fin);
}

// A batch of writes applied to the file split once, with its sections and keys indexed, written
// once: a run's 2,000 and more copies would otherwise split and scan the whole file again for each.
// It gives the bytes that escribirEn gives entry after entry. It takes the batches whose names are
// plain ASCII, which match a name of the file only byte for byte (ASCII letters without regard to
// case), and whose keys cannot start a section; any other goes entry by entry.
class Lote {
public:
    static bool apto(const QVector<ArchivoIni::Entrada>& entradas) {
        auto ascii = [](const QString& s) {
            for (const QChar c : s)
                if (c.unicode() >= 128)
                    return false;
            return true;
        };
        for (const ArchivoIni::Entrada& e : entradas) {
            if (!ascii(e.seccion) || !ascii(e.clave))
                return false;
            const QByteArray clave = enUnaLinea(e.clave);
            if (recortar(clave, Tramo{0, int(clave.size())}).largo() > 0 &&
                clave.at(recortar(clave, Tramo{0, int(clave.size())}).inicio) == '[')
                return false;
        }
        return true;
    }

    Lote(const QByteArray& b, QByteArray fin) : m_fin(std::move(fin)) {
        m_bloques.emplace_back(); // the lines before the first section
        for (const Linea& l : partirLineas(b))
            agregarLinea(b.mid(l.texto.inicio, l.texto.largo()),
                         b.mid(l.texto.fin, l.finLinea - l.texto.fin));
    }

    void escribir(const ArchivoIni::Entrada& e) {
        const QByteArray entrada = enUnaLinea(e.clave) + '=' + enUnaLinea(e.valor);
        const auto s = m_secciones.constFind(minusculas(ArchivoIni::aAnsi(e.seccion)));
        if (s == m_secciones.constEnd()) {
            if (!m_bloques.back().lineas.empty() || m_bloques.size() > 1) {
                Renglon& ultima = ultimaLinea();
                if (ultima.fin.isEmpty())
                    ultima.fin = m_fin;
            }
            agregarLinea('[' + enUnaLinea(e.seccion) + ']', m_fin);
            agregarLinea(entrada, m_fin);
            return;
        }
        Bloque& bloque = m_bloques[size_t(*s)];
        const auto k = bloque.claves.constFind(minusculas(ArchivoIni::aAnsi(e.clave)));
        if (k != bloque.claves.constEnd()) {
            bloque.lineas[size_t(*k)].texto = entrada;
            return;
        }
        const size_t despues = size_t(bloque.ultimaNoEnBlanco);
        Renglon nueva{entrada, m_fin};
        if (bloque.lineas[despues].fin.isEmpty()) {
            bloque.lineas[despues].fin = m_fin; // the file's last line had no line end
        } else if (m_fin.endsWith('\r') && despues + 1 < bloque.lineas.size() &&
                   bloque.lineas[despues + 1].texto.isEmpty() &&
                   bloque.lineas[despues + 1].fin.startsWith('\n')) {
            nueva.fin += '\n'; // see insertarLineas
        }
        bloque.lineas.insert(bloque.lineas.begin() + qsizetype(despues) + 1, nueva);
        // Only blank lines follow it, so no key moves. The file reads the key as the line gives
        // it (blanks around it cut, up to the first "="), which may already be there.
        indexarClave(bloque, entrada, int(despues) + 1);
        bloque.ultimaNoEnBlanco = int(despues) + 1;
    }

    QByteArray texto() const {
        QByteArray b;
        for (const Bloque& bloque : m_bloques)
            for (const Renglon& l : bloque.lineas)
                b += l.texto + l.fin;
        return b;
    }

private:
    struct Renglon {
        QByteArray texto;
        QByteArray fin;
    };
    // A section: its header (line 0) and the lines up to the next header; the first block has no
    // header. Its keys: the first line of each, by the name in lower case; names with bytes above
    // 127 are left out (no ASCII name matches them).
    struct Bloque {
        std::vector<Renglon> lineas;
        QHash<QByteArray, int> claves;
        int ultimaNoEnBlanco = 0;
    };

    static QByteArray minusculas(QByteArray nombre) {
        for (char& c : nombre)
            c = minusculaAscii(c);
        return nombre;
    }

    static bool soloAscii(const QByteArray& b, Tramo t) {
        for (int i = t.inicio; i < t.fin; ++i)
            if (static_cast<unsigned char>(b.at(i)) >= 128)
                return false;
        return true;
    }

    Renglon& ultimaLinea() {
        for (auto it = m_bloques.rbegin(); it != m_bloques.rend(); ++it)
            if (!it->lineas.empty())
                return it->lineas.back();
        Q_UNREACHABLE();
    }

    static void indexarClave(Bloque& bloque, const QByteArray& texto, int linea) {
        Tramo k;
        Tramo v;
        if (partirEntrada(texto, Tramo{0, int(texto.size())}, k, v) && soloAscii(texto, k)) {
            const QByteArray llave = minusculas(texto.mid(k.inicio, k.largo()));
            if (!bloque.claves.contains(llave))
                bloque.claves.insert(llave, linea);
        }
    }

    void agregarLinea(const QByteArray& texto, const QByteArray& fin) {
        const Tramo todo{0, int(texto.size())};
        Tramo nombre;
        if (nombreSeccion(texto, todo, nombre)) {
            m_bloques.emplace_back();
            if (soloAscii(texto, nombre)) {
                const QByteArray llave = minusculas(texto.mid(nombre.inicio, nombre.largo()));
                if (!m_secciones.contains(llave))
                    m_secciones.insert(llave, int(m_bloques.size()) - 1);
            }
        } else if (m_bloques.size() > 1) {
            Bloque& bloque = m_bloques.back();
            indexarClave(bloque, texto, int(bloque.lineas.size()));
            if (recortar(texto, todo).largo() > 0)
                bloque.ultimaNoEnBlanco = int(bloque.lineas.size());
        }
        m_bloques.back().lineas.push_back({texto, fin});
    }

    QByteArray m_fin;
    std::vector<Bloque> m_bloques;
    QHash<QByteArray, int> m_secciones; // the first block of each name, as for the keys
};

// What a new settings file is given: rw for everyone less the process's umask, as open() gives a
// new file, or for the owner alone when it holds the database password.
mode_t modoDeArchivoNuevo(bool privado) {
    if (privado)
        return 0600;
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

bool contieneClave(const QByteArray& b, const QString& clave) {
    const QByteArray buscada = ArchivoIni::aAnsi(clave);
    Tramo k;
    Tramo v;
    for (const Linea& l : partirLineas(b))
        if (partirEntrada(b, l.texto, k, v) && mismoNombre(b, k, buscada, clave))
            return true;
    return false;
}

// The file a path names, symbolic links followed: a link shared by several stations must keep
// pointing at the one file, which gets the new value. The file itself may not exist yet; empty for
// a loop of links.
QString archivoReal(const QString& ruta) {
    QString actual = QFileInfo(ruta).absoluteFilePath();
    for (int saltos = 0; saltos < 40; ++saltos) {
        const QFileInfo info(actual);
        if (!info.isSymLink())
            return actual;
        actual = info.symLinkTarget();
    }
    return QString();
}

bool escribirTodo(int fd, const QByteArray& bytes) {
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + hecho, size_t(bytes.size() - hecho), off_t(hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

enum class Reemplazo { Hecho, Fallo, SinDueno };

// The new text goes to a temporary file beside the old one, which takes the old file's owner, group
// and mode (or those of a new file) and is renamed over it: a crash leaves either file whole.
// SinDueno when this user cannot give the old owner and group to a file of his own; nothing is
// changed then. No flush to disk on every write: a full test run writes the file thousands of times.
Reemplazo reemplazar(const QString& destino, const QByteArray& bytes, const struct stat* anterior,
                     mode_t modoNuevo) {
    const QFileInfo info(destino);
    QByteArray temporal = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                            QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0)
        return Reemplazo::Fallo;
    const auto abandonar = [&](Reemplazo r) {
        ::close(fd);
        ::unlink(temporal.constData());
        return r;
    };
    // Owner first: a change of owner clears the set-id bits that the mode then puts back.
    if (anterior && ::fchown(fd, anterior->st_uid, anterior->st_gid) != 0)
        return abandonar(Reemplazo::SinDueno);
    if (::fchmod(fd, anterior ? (anterior->st_mode & 07777) : modoNuevo) != 0 || !escribirTodo(fd, bytes))
        return abandonar(Reemplazo::Fallo);
    const bool cerrado = ::close(fd) == 0;
    if (!cerrado || ::rename(temporal.constData(), QFile::encodeName(destino).constData()) != 0) {
        ::unlink(temporal.constData());
        return Reemplazo::Fallo;
    }
    return Reemplazo::Hecho;
}

// Over the file's own bytes, for a file that cannot be replaced (see EscribirIni). A write that
// fails half-way puts the old text back, so a full disk leaves the file as it was.
bool escribirEnSitio(const QString& destino, const QByteArray& bytes, const QByteArray& anteriores) {
    const int fd = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool escrito = escribirTodo(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0;
    if (!escrito && escribirTodo(fd, anteriores))
        (void)::ftruncate(fd, off_t(anteriores.size()));
    escrito = ::close(fd) == 0 && escrito;
    return escrito;
}

} // namespace

ArchivoIni::ArchivoIni(QString rutaLocal) : m_ruta(std::move(rutaLocal)) {}

ArchivoExterno::Lectura ArchivoIni::leer() const {
    return ArchivoExterno::leer(m_ruta, MaximoBytes, ArchivoExterno::Enlaces::Seguir);
}

QString ArchivoIni::LeerIni(const QString& seccion, const QString& clave) const {
    const QString error = QStringLiteral("ERROR");
    QByteArray b;
    if (!leerArchivo(m_ruta, b))
        return error;
    const QVector<Linea> lineas = partirLineas(b);
    const Rango r = buscarSeccion(b, lineas, seccion);
    if (r.cabecera < 0)
        return error;
    const int i = buscarClave(b, lineas, r, clave);
    if (i < 0)
        return error;
    Tramo k;
    Tramo v;
    partirEntrada(b, lineas.at(i).texto, k, v);
    if (v.largo() >= 2) {
        const char q = b.at(v.inicio);
        if ((q == '"' || q == '\'') && b.at(v.fin - 1) == q)
            v = Tramo{v.inicio + 1, v.fin - 1};
    }
    return texto(b, v).left(LargoMaximo);
}

bool ArchivoIni::EscribirIni(const QString& seccion, const QString& clave, const QString& valor) const {
    return EscribirIni(QVector<Entrada>{{seccion, clave, valor}});
}

bool ArchivoIni::EscribirIni(const QVector<Entrada>& entradas) const {
    const QString destino = archivoReal(m_ruta);
    if (destino.isEmpty())
        return false;
    const QByteArray ruta = QFile::encodeName(destino);
    struct stat anterior {};
    const bool existia = ::stat(ruta.constData(), &anterior) == 0;
    QByteArray b;
    if (!leerArchivo(destino, b) && existia)
        return false; // there but unreadable: never replace what could not be read
    // The file decides, not its folder, as with the profile call: a file marked read-only (whoever
    // runs the program, root too) or one this user may not write is left alone, even where a
    // rename in its folder would replace it.
    if (existia && (Estacion::esSoloLectura(destino) || ::access(ruta.constData(), W_OK) != 0))
        return false;
    const QByteArray antes = b;
    const QByteArray fin = finDeLinea(b, partirLineas(b));
    if (entradas.size() > 1 && Lote::apto(entradas)) {
        Lote lote(b, fin);
        for (const Entrada& e : entradas)
            lote.escribir(e);
        b = lote.texto();
    } else {
        for (const Entrada& e : entradas)
            escribirEn(b, e, fin);
    }

    if (!existia)
        return reemplazar(destino, b, nullptr,
                          modoDeArchivoNuevo(contieneClave(b, QStringLiteral("Password")))) ==
               Reemplazo::Hecho;
    // A file with other names (hard links) must change under all of them: it is written in place,
    // as is one whose folder this user may not write, or whose owner and group he cannot keep.
    const QByteArray carpeta = QFile::encodeName(QFileInfo(destino).absolutePath());
    if (anterior.st_nlink <= 1 && ::access(carpeta.constData(), W_OK | X_OK) == 0) {
        const Reemplazo r = reemplazar(destino, b, &anterior, 0);
        if (r != Reemplazo::SinDueno)
            return r == Reemplazo::Hecho;
    }
    return escribirEnSitio(destino, b, antes);
}

QByteArray ArchivoIni::aAnsi(const QString& texto) {
    const auto& t = tabla();
    QByteArray salida;
    salida.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c < 128) {
            salida.append(static_cast<char>(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page: one "?"
        const auto it = t.aByte.find(c);
        salida.append(it != t.aByte.end() ? it->second : '?');
    }
    return salida;
}

QString ArchivoIni::desdeAnsi(const QByteArray& bytes) {
    const auto& t = tabla();
    QString salida(bytes.size(), Qt::Uninitialized);
    QChar* d = salida.data();
    for (int i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t.aUnicode[static_cast<unsigned char>(bytes.at(i))]);
    return salida;
}
