#pragma once

#include "ArchivoExterno.h"

#include <QString>
#include <QVector>

// The settings file, read and written the way the Windows profile calls do it:
// - a missing file, section or key reads as "ERROR"; a key with an empty value reads as empty;
// - at most 127 characters come back;
// - section and key names match without regard to case (the first matching section and key win);
// - a value comes back without leading and trailing blanks and without enclosing quotes;
// - a write replaces the key's line in place, adds a missing key after the last entry of its
//   section and a missing section at the end of the file, and keeps every other line as it was;
//   the file is created when missing, its folder is not;
// - the file's text is ANSI (code page 1252); characters outside it are written as "?".
// Nothing is cached: every read opens the file, every write changes it at once.
// The file is read only when it is a regular file (through a link too) of at most MaximoBytes,
// without waiting on a FIFO; anything else reads as a missing file, and a write leaves it alone.
// A write goes to the file a symbolic link names (the link stays), is refused when the file itself
// is read-only or not writable by this user (whatever its folder allows), and keeps the file's
// owner, group and mode. It replaces the file atomically (a temporary file renamed over it), so a
// crash never leaves half a file; where that cannot keep the file as it was (a folder this user
// may not write, an owner or group he cannot give, hard links) it writes over the file's bytes,
// putting the old text back when the write fails. A new file gets the usual mode of a new file, or
// 0600 when it holds the database password (key "Password").
class ArchivoIni {
public:
    static constexpr int LargoMaximo = 127;
    // Far beyond any settings file; what the Windows profile calls read at most is smaller.
    static constexpr qint64 MaximoBytes = 1024 * 1024;

    struct Entrada {
        QString seccion;
        QString clave;
        QString valor;
    };

    explicit ArchivoIni(QString rutaLocal);

    QString ruta() const { return m_ruta; }
    // The whole file as every read and write takes it, or why it cannot be read.
    ArchivoExterno::Lectura leer() const;

    QString LeerIni(const QString& seccion, const QString& clave) const;
    // False when the file could not be written (the callers of the original never look).
    bool EscribirIni(const QString& seccion, const QString& clave, const QString& valor) const;
    // The same as writing each entry in turn, with one read and one write of the file.
    bool EscribirIni(const QVector<Entrada>& entradas) const;

    // Text to code page 1252 and back, through iconv.
    static QByteArray aAnsi(const QString& texto);
    static QString desdeAnsi(const QByteArray& bytes);

private:
    QString m_ruta;
};
