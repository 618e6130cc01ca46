#pragma once

#include <QString>

// The program speaks in Windows paths ("C:\Zunderbalk\ZunderbalkEVX.ini", the program folder
// followed by "\wap.bin"). A station maps them onto a folder tree of its own: each drive letter is
// a folder under the station root, backslashes become separators. Every path the program opens
// passes through here, so tests can give each run its own root.
//
// Windows file attributes: read-only is the absence of the owner's write bit (a property of the
// file, the same whoever asks, root included); hidden and system have no meaning on Linux and are
// ignored. Both decisions live here.
class Estacion {
public:
    // raiz: the station root folder. carpetaProgramaWindows: the program folder as the program
    // sees it (its App.Path), for instance "C:\Zunderbalk\EVX".
    explicit Estacion(QString raiz, QString carpetaProgramaWindows = QStringLiteral("C:\\Zunderbalk\\EVX"));

    QString raiz() const { return m_raiz; }
    QString carpetaProgramaWindows() const { return m_programaWindows; }

    // A Windows path as a local path. "X:\a\b" -> <raiz>/X/a/b (drive letter upper-cased);
    // "\\servidor\share\x" -> <raiz>/UNC/servidor/share/x; a path without a drive is taken
    // relative to the current folder (the program folder).
    // ".." components are dropped so that no path leaves the station. As on Windows, a component
    // is found without regard to case when its exact name is missing.
    QString aLocal(const QString& rutaWindows) const;

    // The program folder, local.
    QString carpetaPrograma() const;
    // A file of the program folder: nombre as the program writes it, e.g. "\wap.bin".
    QString enPrograma(const QString& nombre) const;
    // The current folder, where the original kept "Temp.jpg": the program folder here.
    QString carpetaActual() const { return carpetaPrograma(); }

    // Creates the drive folders, the program folder and "C:\Zunderbalk" when missing.
    bool crearCarpetas() const;

    // Read-only attribute of a file (see above). The two that change it act only on a regular file
    // at the path itself: a symbolic link (whatever it points to) or anything else that is no
    // regular file is left alone, and they return false.
    static bool esSoloLectura(const QString& rutaLocal);
    static bool marcarSoloLectura(const QString& rutaLocal);
    // The same on an open file's descriptor: a file about to take its place in a shared folder is
    // marked before it gets there.
    static bool marcarSoloLecturaAbierto(int descriptor);
    // Clears read-only (and the meaningless hidden and system); false when no such file.
    static bool quitarAtributos(const QString& rutaLocal);

    // Where a station lives when nothing says otherwise: $TREVIMO_ESTACION, else
    // ~/.local/share/trevimo/estacion.
    static QString raizPorDefecto();

private:
    static QString resolverMayusculas(const QString& base, const QStringList& partes);

    QString m_raiz;
    QString m_programaWindows;
};
