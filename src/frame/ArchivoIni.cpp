#include "ArchivoIni.h"

ArchivoIni::ArchivoIni(QString rutaLocal) : m_ruta(std::move(rutaLocal)) {}

QString ArchivoIni::LeerIni(const QString&, const QString&) const { return QStringLiteral("ERROR"); }
bool ArchivoIni::EscribirIni(const QString&, const QString&, const QString&) const { return false; }
QByteArray ArchivoIni::aAnsi(const QString& texto) { return texto.toLatin1(); }
QString ArchivoIni::desdeAnsi(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
