#include "ObtenerFoto.h"

#include "AbridorWebcam.h"
#include "ArchivoExterno.h"
#include "ArchivoIni.h"
#include "ArchivosTrabajoImagen.h"
#include "ControlesCaptura.h"
#include "CuadroVista.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "Escaner.h"
#include "Estacion.h"
#include "FrmEncuadre.h"
#include "Iconos.h"
#include "Imagen.h"
#include "ImagenesPersonas.h"
#include "Numeros.h"
#include "Pantalla.h"
#include "Sistema.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScrollBar>

using ControlesCaptura::boton;
namespace Archivos = ArchivosTrabajoImagen;

namespace {

const QString TituloArchivo = QStringLiteral("Abrir archivo gráfico");
const QString FiltroImagenes = QStringLiteral("Archivos de imágenes (*.jpg *.gif *.bmp)");
// The widest photograph the dialog keeps from a camera file or a scan.
constexpr int LimiteAncho = 600;

QScrollBar* barraAjuste(QWidget* padre, const char* nombre, QRect twips) {
    auto* b = new QScrollBar(Qt::Horizontal, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setRange(-100, 100);
    b->setSingleStep(10);
    b->setPageStep(20);
    b->setValue(0);
    // The picture follows when the thumb is let go; while it moves only the number does.
    b->setTracking(false);
    b->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    return b;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, QRect twips,
                 Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(alineacion);
    l->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    return l;
}

int numeroBarra(const QString& texto) {
    const auto n = Numeros::A32(Numeros::NumeroInicial(texto));
    return n ? int(*n) : 0;
}

} // namespace

ObtenerFoto::ObtenerFoto(Entorno& entorno, Escaner& escaner, AbridorWebcam& webcam, QWidget* padre)
    : QDialog(padre), m_entorno(entorno), m_escaner(escaner), m_webcam(webcam) {
    setObjectName(QStringLiteral("ObtenerFoto"));
    setWindowTitle(QStringLiteral("Obtener fotografía"));
    ControlesCaptura::ventanaHerramienta(this, 8745, 4095);

    m_p1 = new CuadroVista(QRectF(180, 60, 4000, 4000), QSizeF(4005, 4005), this);
    m_command1 = boton(this, "Command1", QStringLiteral("Obtener desde cámara"), {4290, 90, 2175, 975});
    m_command8 = boton(this, "Command8", QStringLiteral("Obtener desde webcam"), {6480, 90, 2175, 975});
    m_command6 = boton(this, "Command6", QStringLiteral("90º"), {4320, 1080, 615, 555});
    m_command6->setIcon(Iconos::giro());
    m_command6->setIconSize(QSize(16, 16));
    m_command3 = boton(this, "Command3", QStringLiteral("Encuadrar fotografía"), {4980, 1080, 3675, 555});

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame1->setGeometry(Twips::rect(4290, 1680, 4305, 1695));
    m_label2 = etiqueta(m_frame1, "Label2", QStringLiteral("Brillo"), {180, 300, 885, 225});
    m_h1 = barraAjuste(m_frame1, "H1", {930, 240, 2835, 285});
    m_l1 =
        etiqueta(m_frame1, "L1", QStringLiteral("0"), {3810, 270, 465, 255}, Qt::AlignHCenter | Qt::AlignTop);
    m_label3 = etiqueta(m_frame1, "Label3", QStringLiteral("Contraste"), {180, 540, 885, 225});
    m_h2 = barraAjuste(m_frame1, "H2", {930, 510, 2835, 285});
    m_l2 =
        etiqueta(m_frame1, "L2", QStringLiteral("0"), {3810, 570, 465, 255}, Qt::AlignHCenter | Qt::AlignTop);
    m_check1 = new QCheckBox(QStringLiteral("Brillo y contraste automáticos"), m_frame1);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(Twips::rect(180, 840, 3915, 255));
    m_command7 =
        boton(m_frame1, "Command7", QStringLiteral("Deshacer cambios en foto"), {90, 1200, 4095, 345});

    m_command4 = boton(this, "Command4", QStringLiteral("Aceptar"), {5850, 3540, 1300, 495});
    m_command5 = boton(this, "Command5", QStringLiteral("Cancelar"), {7320, 3540, 1300, 495});
    // Below the visible area: out of sight, yet enabled and reachable with Tab.
    m_command2 =
        boton(this, "Command2", QStringLiteral("Obtener desde dispositivos TWAIN"), {1560, 5160, 2715, 285});
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(Twips::rect(180, 5820, 4125, 285));
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(Twips::rect(1650, 6570, 4005, 4005));

    ControlesCaptura::ordenTab({m_text1, m_command1, m_command2, m_command6, m_command3, m_command4,
                                m_command5, m_p1, m_check1, m_h2, m_h1, m_command7, m_command8});
    m_p1->setFocusPolicy(Qt::StrongFocus);
    m_text1->setFocus();

    connect(m_command2, &QPushButton::clicked, this, &ObtenerFoto::obtenerTwain);
    connect(m_command8, &QPushButton::clicked, this, &ObtenerFoto::obtenerWebcam);
    connect(m_command1, &QPushButton::clicked, this, &ObtenerFoto::obtenerCamara);
    connect(m_command6, &QPushButton::clicked, this, &ObtenerFoto::girar);
    connect(m_command7, &QPushButton::clicked, this, &ObtenerFoto::deshacer);
    connect(m_command3, &QPushButton::clicked, this, &ObtenerFoto::encuadrar);
    connect(m_command4, &QPushButton::clicked, this, &ObtenerFoto::aceptarFoto);
    connect(m_command5, &QPushButton::clicked, this, &ObtenerFoto::reject);
    connect(m_h1, &QScrollBar::sliderMoved, this, [this](int v) { m_l1->setText(QString::number(v)); });
    connect(m_h2, &QScrollBar::sliderMoved, this, [this](int v) { m_l2->setText(QString::number(v)); });
    connect(m_h1, &QScrollBar::valueChanged, this, &ObtenerFoto::aplicarAjustes);
    connect(m_h2, &QScrollBar::valueChanged, this, &ObtenerFoto::aplicarAjustes);
    connect(m_check1, &QCheckBox::toggled, this, &ObtenerFoto::check1Click);

    QDir().mkpath(m_entorno.estacion.aLocal(UnidadImagenes(m_entorno.estacion) + QStringLiteral("\\Fotos")));
    borrarTrabajo();
}

ObtenerFoto::~ObtenerFoto() = default;

QImage ObtenerFoto::imagenVista() const {
    return m_p1->imagen();
}

void ObtenerFoto::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!m_centrado) {
        m_centrado = true;
        ControlesCaptura::centrarEnPantalla(this);
    }
}

void ObtenerFoto::keyPressEvent(QKeyEvent* evento) {
    // No button is the cancel button: Esc does not close the dialog.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

QString ObtenerFoto::local(const QString& archivo) const {
    return m_entorno.estacion.enPrograma(archivo);
}

bool ObtenerFoto::hayFoto() const {
    return ArchivoExterno::hay(local(Archivos::Foto)) && !m_imagen1.isNull();
}

void ObtenerFoto::borrarTrabajo() {
    ControlesCaptura::borrar(local(Archivos::Foto));
    ControlesCaptura::borrar(local(Archivos::Tmp));
}

// An acquisition that failed after the working file was cleared leaves the dialog as if nothing had
// been obtained, so what it shows always matches what it would hand over.
void ObtenerFoto::sinFoto() {
    ControlesCaptura::borrar(local(Archivos::Foto));
    m_text1->clear();
    mostrarNueva(QImage());
    m_h1->setValue(0);
    m_h2->setValue(0);
    m_check1->setChecked(false);
}

void ObtenerFoto::mostrarNueva(const QImage& imagen) {
    m_imagen1 = imagen;
    m_image1->setPixmap(imagen.isNull() ? QPixmap() : QPixmap::fromImage(imagen));
    m_p1->fijarImagen(imagen);
}

// Setting a control to the value it already has runs no handler, so after a new picture the
// present mode is applied once more; the preview then never disagrees with its controls.
void ObtenerFoto::mostrarAjustes() {
    check1Click();
}

// A failed scan changes nothing: the photograph obtained so far is replaced only once a new one is
// in hand.
void ObtenerFoto::obtenerTwain() {
    if (!ElegirFuenteDeCaptura(m_escaner, m_entorno.dialogos, this))
        return;
    Imagen imagen(m_escaner.adquirir(Escaner::Modo::Color));
    if (imagen.vacia())
        return;
    imagen.reducirA(LimiteAncho);
    if (!imagen.guardar(local(Archivos::Foto), Imagen::Formato::Bmp, Imagen::GuardadoTrabajo)) {
        sinFoto();
        return;
    }
    m_text1->setText(QStringLiteral("(Obtenida desde dispositivo twain)"));
    mostrarNueva(imagen.imagen());
    m_h1->setValue(0);
    m_h2->setValue(0);
    m_check1->setChecked(false);
    mostrarAjustes();
}

void ObtenerFoto::obtenerWebcam() {
    const QString cuadro = m_webcam.abrirWebcam(*this);
    // Nothing captured: the dialog stays as it was.
    if (cuadro.isEmpty())
        return;
    m_text1->setProperty("Tag", cuadro);
    m_text1->setText(cuadro);
    ControlesCaptura::borrar(local(Archivos::Foto));
    // A byte copy: the frame file keeps its format whatever its name says.
    if (!QFile::copy(cuadro, local(Archivos::Foto))) {
        sinFoto();
        return;
    }
    Imagen imagen;
    if (!imagen.cargar(local(Archivos::Foto))) {
        sinFoto();
        return;
    }
    mostrarNueva(imagen.imagen());
    ajustesDeWebcam();
}

// The photograph's default adjustments: automatic when none is set, else the stored brightness and
// contrast (a value beyond the bars' -100..100 stops at their end).
void ObtenerFoto::ajustesDeWebcam() {
    const QString brillo = m_entorno.ini.LeerIni(QStringLiteral("Foto"), QStringLiteral("Brillo"));
    if (brillo == QLatin1String("ERROR")) {
        m_h1->setValue(0);
        m_h2->setValue(0);
        m_check1->setChecked(true);
    } else {
        m_check1->setChecked(false);
        m_h1->setValue(numeroBarra(brillo));
        m_h2->setValue(
            numeroBarra(m_entorno.ini.LeerIni(QStringLiteral("Foto"), QStringLiteral("Contraste"))));
    }
    mostrarAjustes();
}

// The camera's pictures arrive as files: the operator picks one, starting in "\Fotos" of the images
// drive, and it goes on like a webcam frame after being reduced like a scan.
void ObtenerFoto::obtenerCamara() {
    const QString archivo = m_entorno.dialogos.elegirArchivo(
        this, TituloArchivo,
        m_entorno.estacion.aLocal(UnidadImagenes(m_entorno.estacion) + QStringLiteral("\\Fotos")),
        FiltroImagenes);
    if (archivo.isEmpty())
        return;
    Imagen imagen;
    QString motivo;
    if (!imagen.cargarElegido(archivo, LimiteAncho, &motivo)) {
        m_entorno.dialogos.aviso(this, ArchivoExterno::mensajeImagenRechazada(archivo, motivo),
                                 Dialogos::Icono::Exclamacion);
        return;
    }
    m_entorno.ini.EscribirIni(QStringLiteral("Imagenes"), QStringLiteral("Foto"), archivo);
    m_text1->setProperty("Tag", archivo);
    ControlesCaptura::borrar(local(Archivos::Foto));
    imagen.reducirA(LimiteAncho);
    if (!imagen.guardar(local(Archivos::Foto), Imagen::Formato::Bmp, Imagen::GuardadoTrabajo)) {
        sinFoto();
        return;
    }
    m_text1->setText(archivo);
    mostrarNueva(imagen.imagen());
    ajustesDeWebcam();
}

// Brightness then contrast, always from the unadjusted picture; it runs in automatic mode too.
void ObtenerFoto::aplicarAjustes() {
    Imagen imagen(m_imagen1);
    imagen.brillo(m_h1->value());
    imagen.contraste(m_h2->value());
    m_p1->fijarImagen(imagen.imagen());
    m_l1->setText(QString::number(m_h1->value()));
    m_l2->setText(QString::number(m_h2->value()));
}

void ObtenerFoto::check1Click() {
    const bool automatico = m_check1->isChecked();
    m_h1->setEnabled(!automatico);
    m_h2->setEnabled(!automatico);
    m_l1->setVisible(!automatico);
    m_l2->setVisible(!automatico);
    if (automatico) {
        Imagen imagen(m_imagen1);
        imagen.nivelesAutomaticos();
        m_p1->fijarImagen(imagen.imagen());
    } else {
        aplicarAjustes();
    }
}

// The turn works on the picture as shown unadjusted; "\Foto.Bmp" keeps the unturned photograph,
// so framing starts again from it.
void ObtenerFoto::girar() {
    if (!hayFoto())
        return;
    Imagen imagen(m_imagen1);
    imagen.rotar90();
    imagen.guardar(local(Archivos::Tmp), Imagen::Formato::Bmp, Imagen::GuardadoTrabajo);
    mostrarNueva(imagen.imagen());
    check1Click();
}

void ObtenerFoto::deshacer() {
    m_h1->setValue(0);
    m_h2->setValue(0);
    m_check1->setChecked(false);
    m_p1->fijarImagen(m_imagen1);
}

void ObtenerFoto::encuadrar() {
    if (m_text1->text().isEmpty() || !hayFoto())
        return;
    FrmEncuadre editor(m_entorno.reloj, local(Archivos::Foto), m_p1->tamanoTwips(), this);
    // A working file that cannot be read is treated like a missing one.
    if (!editor.imagenLeida())
        return;
    SiempreVisible(&editor, true);
    if (editor.exec() == QDialog::Accepted) {
        mostrarNueva(editor.recorte());
        m_h1->setValue(0);
        m_h2->setValue(0);
        m_check1->setChecked(false);
    }
    m_h1->setValue(0);
    m_h2->setValue(0);
    m_check1->setChecked(true);
    mostrarAjustes();
}

void ObtenerFoto::aceptarFoto() {
    const QString destino = local(ArchivosCaptura::Foto);
    if (!Imagen(m_p1->renderizar()).guardar(destino, Imagen::Formato::Jpeg, Imagen::GuardadoFoto)) {
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo guardar la fotografía en ") + destino,
                                 Dialogos::Icono::Critico);
        return;
    }
    ControlesCaptura::borrar(local(Archivos::Foto));
    accept();
}
