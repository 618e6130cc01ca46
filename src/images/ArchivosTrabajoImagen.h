#pragma once

#include <QString>

// The capture dialogs' working files in the program folder, one spelling each (Linux compares
// names with case). They belong to this folder's dialogs and framing editors alone; what the
// dialogs hand over to the person dialog is named by the person image store.
namespace ArchivosTrabajoImagen {

inline const QString Foto = QStringLiteral("\\Foto.Bmp");   // the photograph as obtained
inline const QString Tmp = QStringLiteral("\\Tmp.Bmp");     // the photograph after a quarter turn
inline const QString Firma = QStringLiteral("\\Firma.bmp"); // the signature as obtained

} // namespace ArchivosTrabajoImagen
