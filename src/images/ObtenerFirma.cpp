#include "ObtenerFirma.h"

#include "ArchivoExterno.h"
#include "ArchivoIni.h"
#include "ArchivosTrabajoImagen.h"
#include "ControlesCaptura.h"
#include "CuadroVista.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "Escaner.h"
#include "Estacion.h"
#include "FrmEncuadreF.h"
#include "FrmPad.h"
#include "Imagen.h"
#include "ImagenesPersonas.h"
#include "Sistema.h"

using ControlesCaptura::boton;
namespace Archivos = ArchivosTrabajoImagen;

ObtenerFirma::ObtenerFirma(Entorno& entorno, Escaner& escaner, QWidget* padre)
    : QDialog(padre), m_entorno(entorno), m_escaner(escaner) {
    setObjectName(QStringLiteral("ObtenerFirma"));
    setWindowTitle(QStringLiteral("Obtener firma"));
    ControlesCaptura::ventanaHerramienta(this, 6480, 2160);

    m_p1 = new CuadroVista(QRectF(90, 60, 3500, 2000), QSizeF(3500, 2000), this);
    m_command6 = boton(this, "Command6", QStringLiteral("Obtener firma desde pad"), {3690, 90, 2685, 375});
    m_command1 = boton(this, "Command1", QStringLiteral("Obtener desde archivo"), {3690, 480, 2685, 375});
    m_command3 = boton(this, "Command3", QStringLiteral("Encuadrar firma"), {3690, 900, 2685, 585});
    m_command4 = boton(this, "Command4", QStringLiteral("Aceptar"), {3750, 1650, 1245, 405});
    m_command4->setDefault(true);
    m_command5 = boton(this, "Command5", QStringLiteral("Cancelar"), {5100, 1650, 1245, 405});
    // Below the visible area: out of sight, yet enabled and reachable with Tab.
    m_command2 = boton(this, "Command2", QStringLiteral("Dispositivo TWAIN"), {2910, 3840, 2565, 405});
    // Enter presses the command that has the focus, and "Aceptar" only from elsewhere, as in the
    // dialogs of the system the operators know: the signature is never handed over by an Enter
    // meant for another command.
    for (QPushButton* b : {m_command6, m_command1, m_command3, m_command4, m_command5, m_command2})
        b->setAutoDefault(true);

    connect(m_command6, &QPushButton::clicked, this, &ObtenerFirma::obtenerPad);
    connect(m_command1, &QPushButton::clicked, this, &ObtenerFirma::obtenerArchivo);
    connect(m_command2, &QPushButton::clicked, this, &ObtenerFirma::obtenerTwain);
    connect(m_command3, &QPushButton::clicked, this, &ObtenerFirma::encuadrar);
    connect(m_command4, &QPushButton::clicked, this, &ObtenerFirma::aceptarFirma);
    connect(m_command5, &QPushButton::clicked, this, &ObtenerFirma::reject);

    ControlesCaptura::borrar(local(Archivos::Firma));
}

ObtenerFirma::~ObtenerFirma() = default;

int ObtenerFirma::exec() {
    // The pad is the first thing the operator sees.
    obtenerPad();
    return QDialog::exec();
}

QImage ObtenerFirma::imagenVista() const {
    return m_p1->imagen();
}

void ObtenerFirma::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!m_centrado) {
        m_centrado = true;
        ControlesCaptura::centrarEnPantalla(this);
    }
}

QString ObtenerFirma::local(const QString& archivo) const {
    return m_entorno.estacion.enPrograma(archivo);
}

void ObtenerFirma::mostrarTrabajo(const Imagen& imagen) {
    if (!imagen.guardar(local(Archivos::Firma), Imagen::Formato::Bmp, Imagen::GuardadoTrabajo)) {
        sinFirma();
        return;
    }
    m_p1->fijarImagen(imagen.imagen());
}

// An acquisition that failed after the working file was cleared leaves the dialog as if nothing had
// been obtained, so what it shows always matches what it would hand over.
void ObtenerFirma::sinFirma() {
    ControlesCaptura::borrar(local(Archivos::Firma));
    m_p1->fijarImagen(QImage());
}

void ObtenerFirma::obtenerPad() {
    FrmPad pad(m_entorno, this);
    // A cancelled pad changes nothing.
    if (pad.exec() != QDialog::Accepted)
        return;
    Imagen imagen;
    if (!imagen.cargar(local(Archivos::Firma))) {
        sinFirma();
        return;
    }
    imagen.reducirA(700);
    mostrarTrabajo(imagen);
}

void ObtenerFirma::obtenerArchivo() {
    const QString archivo = m_entorno.dialogos.elegirArchivo(
        this, QStringLiteral("Abrir archivo gráfico"),
        m_entorno.estacion.aLocal(UnidadImagenes(m_entorno.estacion) + QStringLiteral("\\Firmas")),
        QStringLiteral("Archivos de imágenes (*.jpg *.gif *.bmp)"));
    // A cancelled choice changes nothing.
    if (archivo.isEmpty())
        return;
    m_entorno.ini.EscribirIni(QStringLiteral("Imagenes"), QStringLiteral("Firma"), archivo);
    // A file that is not taken ends the command saying why, the signature shown so far kept.
    Imagen imagen;
    QString motivo;
    if (!imagen.cargarElegido(archivo, 600, &motivo)) {
        m_entorno.dialogos.aviso(this, ArchivoExterno::mensajeImagenRechazada(archivo, motivo),
                                 Dialogos::Icono::Exclamacion);
        return;
    }
    imagen.reducirA(600);
    mostrarTrabajo(imagen);
}

// A scanned signature keeps its size. A failed scan changes nothing: the signature obtained so far
// is replaced only once a new one is in hand.
void ObtenerFirma::obtenerTwain() {
    if (!ElegirFuenteDeCaptura(m_escaner, m_entorno.dialogos, this))
        return;
    const Imagen imagen(m_escaner.adquirir(Escaner::Modo::DelDispositivo));
    if (imagen.vacia())
        return;
    mostrarTrabajo(imagen);
}

void ObtenerFirma::encuadrar() {
    if (!ArchivoExterno::hay(local(Archivos::Firma)))
        return;
    FrmEncuadreF editor(m_entorno.reloj, local(Archivos::Firma), m_p1->tamanoTwips(), this);
    // A working file that cannot be read is treated like a missing one.
    if (!editor.imagenLeida())
        return;
    if (editor.exec() == QDialog::Accepted)
        m_p1->fijarImagen(editor.recorte());
}

void ObtenerFirma::aceptarFirma() {
    const QString destino = local(ArchivosCaptura::Firma);
    if (!Imagen(m_p1->renderizar()).guardar(destino, Imagen::Formato::Jpeg, Imagen::GuardadoFirma)) {
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo guardar la firma en ") + destino,
                                 Dialogos::Icono::Critico);
        return;
    }
    ControlesCaptura::borrar(local(Archivos::Firma));
    accept();
}
