#include "FrmNMPersona.h"

#include "AbridorCapturas.h"
#include "ArchivoExterno.h"
#include "ArchivoIni.h"
#include "CajaFecha.h"
#include "De1.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "Fondo.h"
#include "Formulario.h"
#include "Globales.h"
#include "ImagenesPersonas.h"
#include "Module1.h"
#include "Numeros.h"
#include "SinCierreExterno.h"
#include "Sistema.h"
#include "ValidacionPersona.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

using Icono = Dialogos::Icono;

// The form's own limits; the catalog's columns may take less (see LimitarCaja).
constexpr int LargoNombre = 100;
constexpr int LargoOcupacion = 40;
// The blood group is stored cut to this.
constexpr int LargoSangre = 5;

const QString Personas = QStringLiteral("Personas");

const QString SinDatos = QStringLiteral("Sin datos");
const QString TextoSinCargar = QStringLiteral("No se puede registrar una persona nueva.\n");

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, const QRect& donde) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(donde);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit* caja(QWidget* padre, const char* nombre, const QRect& donde, int largo) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(QLatin1String(nombre));
    t->setGeometry(donde);
    if (largo > 0)
        t->setMaxLength(largo);
    return t;
}

QComboBox* lista(QWidget* padre, const char* nombre, const QRect& donde, const QStringList& items,
                 bool editable = false) {
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setGeometry(donde);
    c->setEditable(editable);
    c->addItems(items);
    // A Qt combo selects its first item when filled; the dialog starts with nothing chosen.
    c->setCurrentIndex(-1);
    return c;
}

QLabel* imagen(QWidget* padre, const char* nombre, const QRect& donde) {
    auto* l = new QLabel(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setGeometry(donde);
    l->setFrameShape(QFrame::Box);
    l->setScaledContents(true);
    return l;
}

QLabel* enlace(QWidget* padre, const char* nombre, const QString& texto, const QRect& donde,
               const QCursor& mano) {
    QLabel* l = etiqueta(padre, QLatin1String(nombre), texto, donde);
    l->setFont(Fuente(QStringLiteral("Arial"), 8.25, false, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setCursor(mano);
    return l;
}

} // namespace

FrmNMPersona::FrmNMPersona(Entorno& entorno, AbridorCapturas& capturas, const QImage& picTemporal,
                           QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint), m_entorno(entorno), m_capturas(capturas),
      m_picTemporal(picTemporal) {
    SinCierreExterno::instalar(this);
    construir();
    cargar();
}

int FrmNMPersona::Edad(const QDate& nacimiento, const QDate& hoy) {
    return static_cast<int>(std::floor(static_cast<double>(nacimiento.daysTo(hoy)) / 365.25));
}

void FrmNMPersona::construir() {
    setObjectName(QStringLiteral("FrmNMPersona"));
    setWindowTitle(QStringLiteral("Administracion de personas"));
    resize(10755 / 15, 8385 / 15);
    // The form's own font, which its captions and boxes were laid out for.
    setFont(Fuente(QStringLiteral("Arial"), 8.25, false));
    // Without a window manager nobody maximizes the dialog: take the screen.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    const QCursor mano = CursorMano(m_entorno.estacion);

    m_picFondo = new QWidget(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->resize(9825 / 15, 6465 / 15);
    m_picFondo->hide();
    QWidget* p = m_picFondo;

    BarraTitulo(p, QStringLiteral("Image1"), Twips(-30, 0, 15360, 360));
    QLabel* titulo =
        etiqueta(p, QStringLiteral("LblTitulo"), QStringLiteral("Nueva persona"), Twips(300, 30, 9015, 315));
    titulo->setFont(Fuente(QStringLiteral("Arial"), 11.25, true));
    titulo->setAlignment(Qt::AlignCenter);
    QPalette blanco = titulo->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    titulo->setPalette(blanco);
    m_imgSalir = ImagenSalir(p, Twips(9420, 30, 300, 300), mano);
    m_imgSalir->installEventFilter(this);

    auto rotulo = [p](int indice, const QString& texto, const QRect& donde) {
        QLabel* l = etiqueta(p, QStringLiteral("Label4"), texto, donde);
        l->setProperty("Index", indice);
        return l;
    };
    rotulo(9, QStringLiteral("Tipo y número de documento"), Twips(390, 720, 3030, 195));
    m_comboDocumento = lista(p, "ComboDocumento", Twips(2550, 660, 1275, 315), {});
    m_txtDocumento = caja(p, "TxtDocumento", Twips(3840, 660, 1935, 315), 0);
    rotulo(1, QStringLiteral("Apellidos y nombres"), Twips(390, 1050, 3030, 195));
    m_txtNombre = caja(p, "TxtNombre", Twips(2550, 990, 3705, 315), LargoNombre);
    rotulo(7, QStringLiteral("Sexo"), Twips(390, 1380, 3105, 195));
    m_comboSexo = lista(p, "ComboSexo", Twips(2550, 1320, 2145, 315),
                        {QStringLiteral("Masculino"), QStringLiteral("Femenino")});
    rotulo(2, QStringLiteral("Fecha de Nacimiento"), Twips(390, 1710, 2775, 195));
    m_dtNac = new CajaFecha(p);
    m_dtNac->setObjectName(QStringLiteral("DtNac"));
    m_dtNac->setGeometry(Twips(2550, 1650, 1755, 315));
    m_dtNac->setMinimumDate(QDate(1753, 1, 1)); // the server's earliest date
    m_lblEdad = etiqueta(p, QStringLiteral("LblEdad"), QStringLiteral("..."), Twips(4410, 1680, 1635, 225));
    rotulo(3, QStringLiteral("Estado civil"), Twips(390, 2040, 3090, 195));
    m_comboEstadoCivil =
        lista(p, "ComboEstadoCivil", Twips(2550, 1980, 2085, 315),
              {QStringLiteral("Sin Datos"), QStringLiteral("Soltero"), QStringLiteral("Casado"),
               QStringLiteral("Viudo"), QStringLiteral("Divorciado"), QStringLiteral("Otro")});
    rotulo(8, QStringLiteral("Grupo sanguineo"), Twips(390, 2370, 3105, 195));
    m_comboSangre = lista(p, "ComboSangre", Twips(2550, 2310, 1575, 315),
                          {QStringLiteral("S/D"), QStringLiteral("0 +"), QStringLiteral("0 -"),
                           QStringLiteral("A +"), QStringLiteral("A -"), QStringLiteral("B +"),
                           QStringLiteral("B -"), QStringLiteral("AB +"), QStringLiteral("AB -")},
                          true);
    m_comboSangre->setEditText(QString());
    // What is typed is stored as typed: no completion from the list, nothing added to it.
    m_comboSangre->setCompleter(nullptr);
    m_comboSangre->setInsertPolicy(QComboBox::NoInsert);
    etiqueta(p, QStringLiteral("LblAnteojos"), QStringLiteral("Usa anteojos"), Twips(390, 2700, 3105, 195));
    m_comboAnteojos =
        lista(p, "ComboAnteojos", Twips(2550, 2640, 1575, 315), {QStringLiteral("Si"), QStringLiteral("No")});
    rotulo(11, QStringLiteral("Domicilio"), Twips(390, 3030, 3105, 195));
    m_txtDomicilio = caja(p, "TxtDomicilio", Twips(2550, 2970, 3705, 315), 0);
    m_lblCiudad = rotulo(5, QStringLiteral("Ciudad"), Twips(390, 3360, 3105, 195));
    m_comboCiudad = lista(p, "ComboCiudad", Twips(2550, 3300, 2535, 315), {});
    m_cmdNCiudad = new QPushButton(p);
    m_cmdNCiudad->setObjectName(QStringLiteral("CmdNCiudad"));
    m_cmdNCiudad->setGeometry(Twips(4500, 3330, 285, 255));
    m_cmdNCiudad->setIcon(QIcon(RecursoFormulario(m_entorno.estacion, QStringLiteral("nuevo.png"))));
    m_cmdNCiudad->setToolTip(QStringLiteral("Nueva ciudad"));
    m_cmdNCiudad->hide();
    rotulo(0, QStringLiteral("Correo electrónico"), Twips(390, 3690, 3105, 195));
    m_txtEmail = caja(p, "TxtEmail", Twips(2550, 3630, 3705, 315), 0);
    rotulo(6, QStringLiteral("Teléfono"), Twips(390, 4020, 3105, 195));
    m_txtTelefono = caja(p, "TxtTelefono", Twips(2550, 3960, 3705, 315), 0);
    rotulo(10, QStringLiteral("Teléfono celular"), Twips(390, 4350, 3105, 195));
    m_txtCelular = caja(p, "TxtCelular", Twips(2550, 4290, 3705, 315), 0);
    rotulo(17, QStringLiteral("Ocupación"), Twips(390, 4680, 3105, 195));
    m_txtOcupacion = caja(p, "TxtOcupacion", Twips(2550, 4620, 3705, 315), LargoOcupacion);

    m_imgFoto = imagen(p, "ImgFoto", Twips(6480, 660, 2865, 2835));
    QLabel* lblFoto =
        enlace(p, "LblFoto", QStringLiteral("Obtener fotografía"), Twips(7200, 3510, 1335, 210), mano);
    m_imgFirma = imagen(p, "ImgFirma", Twips(6480, 3810, 1755, 1080));
    QLabel* lblFirma =
        enlace(p, "Lblfirma", QStringLiteral("Obtener firma"), Twips(6900, 4920, 990, 210), mano);
    m_imgHuella = imagen(p, "ImgHuella", Twips(8280, 3810, 1065, 1095));
    QLabel* lblHuella =
        enlace(p, "LblHuella", QStringLiteral("Obtener huella"), Twips(8280, 4920, 1050, 210), mano);
    lblHuella->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The design's widths fit a narrower font than this platform's: a link never cuts its text.
    for (QLabel* l : {lblFoto, lblFirma, lblHuella}) {
        l->setMinimumWidth(l->sizeHint().width());
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
        l->installEventFilter(this);
    }

    m_cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), p);
    m_cmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    m_cmdAceptar->setGeometry(Twips(5670, 5550, 1755, 675));
    m_cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), p);
    m_cmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    m_cmdCancelar->setGeometry(Twips(7620, 5550, 1755, 675));
    for (QPushButton* b : {m_cmdAceptar, m_cmdCancelar, m_cmdNCiudad})
        b->setAutoDefault(false);

    QWidget* orden[] = {m_txtDocumento,     m_comboDocumento, m_txtNombre,     m_comboSexo,    m_dtNac,
                        m_comboEstadoCivil, m_comboSangre,    m_comboAnteojos, m_txtDomicilio, m_comboCiudad,
                        m_cmdNCiudad,       m_txtEmail,       m_txtTelefono,   m_txtCelular,   m_txtOcupacion,
                        m_cmdAceptar,       m_cmdCancelar};
    for (std::size_t i = 0; i + 1 < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i], orden[i + 1]);
    for (QLineEdit* t : {m_txtDomicilio, m_txtTelefono, m_txtCelular, m_txtEmail, m_txtOcupacion})
        t->installEventFilter(this);

    connect(m_dtNac, &QDateEdit::dateChanged, this, &FrmNMPersona::mostrarEdad);
    connect(m_dtNac, &CajaFecha::textoEditado, this, &FrmNMPersona::mostrarEdad);
    connect(m_cmdNCiudad, &QPushButton::clicked, this, &FrmNMPersona::nuevaCiudad);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmNMPersona::aceptar);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmNMPersona::reject);
}

void FrmNMPersona::cargar() {
    const ArchivoIni& ini = m_entorno.ini;
    const QString pais = ini.LeerIni(QStringLiteral("Control"), QStringLiteral("Pais"));
    const auto ancho = [this](const char* columna) {
        return m_entorno.de1.anchoColumna(Personas, QLatin1String(columna));
    };
    m_anchoDocumento = ancho("Documento");
    LimitarCaja(m_txtDocumento,
                LargoMaximoDocumento(ini.LeerIni(QStringLiteral("Control"), QStringLiteral("ChkCifras")),
                                     ini.LeerIni(QStringLiteral("Control"), QStringLiteral("TxtCifras")),
                                     pais, m_anchoDocumento));
    LimitarCaja(m_txtNombre, ancho("NombrePersona"));
    LimitarCaja(m_txtDomicilio, ancho("Domicilio"));
    LimitarCaja(m_txtEmail, ancho("EMail"));
    LimitarCaja(m_txtTelefono, ancho("Telefono"));
    LimitarCaja(m_txtCelular, ancho("Celular"));
    LimitarCaja(m_txtOcupacion, ancho("Ocupacion"));
    if (pais == QLatin1String("Chile"))
        m_lblCiudad->setText(QStringLiteral("Municipalidad / Comuna"));

    m_dtNac->setDate(QDate::currentDate());
    mostrarEdad();

    De1& de1 = m_entorno.de1;
    {
        FilasLeidas q = de1.consulta(QStringLiteral(
            "Select CodigoDocumento, DescripcionDocumento From Documentos order by DescripcionDocumento"));
        while (q.next())
            m_comboDocumento->addItem(q.value(1).toString(), q.value(0));
    }
    {
        FilasLeidas q = de1.consulta(QStringLiteral(
            "Select CodigoCiudad, DescripcionCiudad from ciudades order by DescripcionCiudad"));
        while (q.next())
            m_comboCiudad->addItem(q.value(1).toString(), q.value(0));
    }
    m_comboDocumento->setCurrentIndex(-1);
    m_comboCiudad->setCurrentIndex(-1);
    if (Numeros::NumeroInicial(LeerConfiguracion(de1, QStringLiteral("ChkNCiudades"))) == 1.0)
        m_cmdNCiudad->show();

    // A hand-off file that stays would be taken for this person's capture and stored as his: no
    // new person while one is left.
    if (!BorrarArchivosCaptura(m_entorno.estacion, &m_errorCarga)) {
        m_cargado = false;
        m_entorno.dialogos.aviso(parentWidget(), TextoSinCargar + m_errorCarga, Icono::Critico);
    }

    m_comboEstadoCivil->setCurrentIndex(0);
    m_txtDomicilio->setText(QStringLiteral("Sin Datos"));
    for (QLineEdit* t : {m_txtTelefono, m_txtCelular, m_txtEmail, m_txtOcupacion})
        t->setText(SinDatos);
    m_txtDocumento->setFocus();
}

void FrmNMPersona::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    PintarFondoDialogo(this, m_picFondo, m_picTemporal, AjustesFondo::FrmNMPersona);
}

void FrmNMPersona::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    m_txtDocumento->setFocus();
}

void FrmNMPersona::keyPressEvent(QKeyEvent* evento) {
    // Neither Enter nor Esc answers for the operator: the form is closed with its own commands.
    if (TeclaDeBotonPorDefecto(evento)) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool FrmNMPersona::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        if (auto* t = qobject_cast<QLineEdit*>(objeto)) {
            // Typing replaces a default such as "Sin datos". Qt selects on a Tab focus by itself
            // but moves the cursor after a mouse press: select once the press is over.
            QTimer::singleShot(0, t, [t] { t->setSelection(0, 40); });
        }
    } else if (evento->type() == QEvent::MouseButtonRelease) {
        const auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() == Qt::LeftButton) {
            const QString nombre = objeto->objectName();
            if (nombre == QLatin1String("ImgSalir"))
                reject();
            else if (nombre == QLatin1String("LblFoto"))
                obtenerFoto();
            else if (nombre == QLatin1String("Lblfirma"))
                obtenerFirma();
            else if (nombre == QLatin1String("LblHuella"))
                obtenerHuella();
            else
                return QDialog::eventFilter(objeto, evento);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmNMPersona::mostrarEdad() {
    // No age for a text that is no date: the last date's would be taken for the one shown.
    if (!m_dtNac->tieneFecha()) {
        m_lblEdad->setText(QStringLiteral("..."));
        return;
    }
    m_lblEdad->setText(QString::number(Edad(m_dtNac->date(), QDate::currentDate())) +
                       QStringLiteral(" años de edad."));
}

void FrmNMPersona::nuevaCiudad() {
    const std::optional<QString> respuesta =
        m_entorno.dialogos.pedirTexto(this, QStringLiteral("Ingrese el nombre de la nueva ciudad."),
                                      QStringLiteral("Nueva ciudad"), QString());
    const QString nombre = NombrePropio(respuesta.value_or(QString()));
    if (nombre.isEmpty())
        return;
    De1& de1 = m_entorno.de1;
    const auto fallo = [this](const ErrorBaseDatos& e) {
        // Answered here, not left to cross Qt's event delivery; the list stays as it was.
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo agregar la ciudad.\n") + e.mensaje(),
                                 Icono::Critico);
    };
    // As long as the catalog's column takes, which need not be the demo's width, and only letters
    // its code page has: a name stored with "?" would not be found again.
    ColumnaTexto::Encaje encaje;
    try {
        encaje = de1.cabeEnColumna(QStringLiteral("Ciudades"), QStringLiteral("DescripcionCiudad"), nombre);
    } catch (const ErrorBaseDatos& e) {
        fallo(e);
        return;
    }
    if (!encaje) {
        m_entorno.dialogos.aviso(this, QStringLiteral("El nombre de la ciudad %1.").arg(encaje.motivo()),
                                 Icono::Exclamacion);
        return;
    }
    // Looked up and added in one transaction, under the write lock: of two stations adding the same
    // city at once, the second waits and then finds the first one's row. Names compare without
    // regard to case for every letter ("Ñuñoa" is "ÑUÑOA"), which SQLite's own rule does only for A
    // to Z: the look-up compares the rows here, the same on both engines.
    Recordset rs(de1, QStringLiteral("Ciudades"));
    QVariant codigo;
    QString descripcion;
    try {
        de1.comenzarTransaccion();
        BuscarOAgregarConBloqueo(de1, rs, QStringLiteral("DescripcionCiudad"), nombre,
                                 {{QStringLiteral("Provincia"), 1}});
        codigo = rs.campo(QStringLiteral("CodigoCiudad"));
        descripcion = rs.campo(QStringLiteral("DescripcionCiudad")).toString();
        de1.confirmarTransaccion();
    } catch (const ErrorBaseDatos& e) {
        de1.deshacerTrasFallo();
        fallo(e);
        return;
    }
    // A city already listed is chosen by its code (its text may differ in case); one that was
    // added now, here or by another station after the list was filled, joins the list.
    int i = m_comboCiudad->findData(codigo);
    if (i < 0) {
        m_comboCiudad->addItem(descripcion, codigo);
        i = m_comboCiudad->count() - 1;
    }
    m_comboCiudad->setCurrentIndex(i);
}

void FrmNMPersona::mostrarArchivo(QLabel* destino, const QString& nombre) {
    const QString ruta = m_entorno.estacion.enPrograma(nombre);
    if (!ArchivoExterno::hay(ruta))
        return;
    // What is shown is what the save would store: a hand-off file is read as a file from outside,
    // and a link, a FIFO or anything else that is no picture there shows nothing (the save refuses
    // it).
    QImage imagen;
    ArchivoExterno::leerImagen(ruta, imagen);
    destino->setPixmap(QPixmap::fromImage(imagen));
}

void FrmNMPersona::obtenerFoto() {
    m_capturas.obtenerFoto(*this);
    mostrarArchivo(m_imgFoto, ArchivosCaptura::Foto);
}

void FrmNMPersona::obtenerFirma() {
    m_capturas.obtenerFirma(*this);
    mostrarArchivo(m_imgFirma, ArchivosCaptura::Firma);
}

void FrmNMPersona::obtenerHuella() {
    // An earlier print that stays would be stored as the one about to be taken.
    QString error;
    if (!BorrarArchivoCaptura(m_entorno.estacion, ArchivosCaptura::Huella, &error)) {
        m_entorno.dialogos.aviso(this, error, Icono::Critico);
        return;
    }
    // The print shown must be the one that will be stored: with its file gone, so is the picture.
    m_imgHuella->clear();
    m_capturas.obtenerHuella(*this);
    mostrarArchivo(m_imgHuella, ArchivosCaptura::Huella);
}

void FrmNMPersona::aceptar() {
    // Shown although it could not load: what the hand-off files hold may be an earlier person's.
    if (!m_cargado) {
        m_entorno.dialogos.aviso(this, TextoSinCargar + m_errorCarga, Icono::Critico);
        return;
    }
    // A birth date typed that is none is not traded for the last one the box held.
    if (!m_dtNac->tieneFecha()) {
        m_entorno.dialogos.aviso(this, m_dtNac->motivoRechazo(QStringLiteral("Fecha de Nacimiento")),
                                 Icono::Exclamacion);
        m_dtNac->setFocus();
        return;
    }
    if (!ValidarPersona() || !anchosRespetados())
        return;
    guardar();
}

bool FrmNMPersona::anchosRespetados() {
    const QVector<TextoPersona> textos{
        {QStringLiteral("Documento"), m_txtDocumento->text(), QStringLiteral("Tipo y número de documento"),
         QStringLiteral("TxtDocumento")},
        {QStringLiteral("NombrePersona"), m_txtNombre->text(), QStringLiteral("Apellidos y nombres"),
         QStringLiteral("TxtNombre")},
        {QStringLiteral("Sexo"), textoSexo(), QStringLiteral("Sexo"), QStringLiteral("ComboSexo")},
        {QStringLiteral("EstadoCivil"), m_comboEstadoCivil->currentText(), QStringLiteral("Estado civil"),
         QStringLiteral("ComboEstadoCivil")},
        {QStringLiteral("Sangre"), textoSangre(), QStringLiteral("Grupo sanguineo"),
         QStringLiteral("ComboSangre")},
        {QStringLiteral("Domicilio"), m_txtDomicilio->text(), QStringLiteral("Domicilio"),
         QStringLiteral("TxtDomicilio")},
        {QStringLiteral("Ciudad"), m_comboCiudad->currentText(), m_lblCiudad->text(),
         QStringLiteral("ComboCiudad")},
        {QStringLiteral("Ocupacion"), m_txtOcupacion->text(), QStringLiteral("Ocupación"),
         QStringLiteral("TxtOcupacion")},
        {QStringLiteral("Telefono"), m_txtTelefono->text(), QStringLiteral("Teléfono"),
         QStringLiteral("TxtTelefono")},
        {QStringLiteral("Anteojos"), m_comboAnteojos->currentText(), QStringLiteral("Usa anteojos"),
         QStringLiteral("ComboAnteojos")},
        {QStringLiteral("Celular"), m_txtCelular->text(), QStringLiteral("Teléfono celular"),
         QStringLiteral("TxtCelular")},
        {QStringLiteral("EMail"), m_txtEmail->text(), QStringLiteral("Correo electrónico"),
         QStringLiteral("TxtEmail")},
    };
    return TextosCabenEnTabla(m_entorno.de1, m_entorno.dialogos, this, Personas, textos,
                              QStringLiteral("No se pudo registrar la persona."));
}

QString FrmNMPersona::textoSexo() const {
    return m_comboSexo->currentText().left(1);
}

QString FrmNMPersona::textoSangre() const {
    return Numeros::QuitarBlancos(m_comboSangre->currentText()).left(LargoSangre);
}

bool FrmNMPersona::ValidarPersona() {
    DatosPersona d;
    d.tipoDocumento = m_comboDocumento->currentIndex();
    d.documento = m_txtDocumento->text();
    d.nombre = m_txtNombre->text();
    d.sexo = m_comboSexo->currentIndex();
    d.estadoCivil = m_comboEstadoCivil->currentIndex();
    d.domicilio = m_txtDomicilio->text();
    d.sangre = m_comboSangre->currentText();
    d.anteojos = m_comboAnteojos->currentIndex();
    d.ciudad = m_comboCiudad->currentIndex();

    const ArchivoIni& ini = m_entorno.ini;
    const Estacion& est = m_entorno.estacion;
    RequisitosPersona r;
    r.chkCifras = ini.LeerIni(QStringLiteral("Control"), QStringLiteral("ChkCifras"));
    r.txtCifras = ini.LeerIni(QStringLiteral("Control"), QStringLiteral("TxtCifras"));
    r.pais = ini.LeerIni(QStringLiteral("Control"), QStringLiteral("Pais"));
    // An unreadable setting is not an image left optional: the person is not saved without it.
    QString errorConfiguracion;
    for (auto [item, valor] : {std::pair{"ChkEFoto", &r.chkEFoto}, std::pair{"ChkEFirma", &r.chkEFirma},
                               std::pair{"ChkEHuella", &r.chkEHuella}}) {
        const std::optional<QString> leido =
            LeerConfiguracionComprobada(m_entorno.de1, QLatin1String(item), &errorConfiguracion);
        if (!leido) {
            m_entorno.dialogos.aviso(this,
                                     QStringLiteral("No se pudo registrar la persona: no se puede leer en la "
                                                    "configuración qué imágenes son obligatorias.\n") +
                                         errorConfiguracion,
                                     Icono::Critico);
            return false;
        }
        *valor = *leido;
    }
    // The same answer as the save's: a link or a FIFO there is a capture it refuses, saying why.
    r.hayFoto = ArchivoExterno::hay(est.enPrograma(ArchivosCaptura::Foto));
    r.hayFirma = ArchivoExterno::hay(est.enPrograma(ArchivosCaptura::Firma));
    r.hayHuella = ArchivoExterno::hay(est.enPrograma(ArchivosCaptura::Huella));
    r.anchoDocumento = m_anchoDocumento;

    const std::optional<FalloValidacion> fallo = ::ValidarPersona(d, r);
    // What the rules trimmed or normalised is shown back, also when a later rule failed.
    m_txtDocumento->setText(d.documento);
    m_txtNombre->setText(d.nombre);
    m_txtDomicilio->setText(d.domicilio);
    m_comboAnteojos->setCurrentIndex(d.anteojos);
    if (!fallo)
        return true;
    m_entorno.dialogos.aviso(this, fallo->mensaje, fallo->icono);
    if (!fallo->foco.isEmpty())
        if (QWidget* w = m_picFondo->findChild<QWidget*>(fallo->foco))
            w->setFocus();
    return false;
}

void FrmNMPersona::guardar() {
    De1& de1 = m_entorno.de1;
    qint32 codigo = 0;
    // The code was never committed, and a new code has no earlier files: whatever is stored under
    // it belongs to nobody. They go while the transaction still holds the lock: the embedded engine
    // hands the same code out again once it is rolled back, and another station's person may then
    // store his images under it.
    bool imagenesBorradas = false;
    const auto borrarImagenes = [&] {
        if (imagenesBorradas || codigo <= 0)
            return;
        imagenesBorradas = true;
        for (const TipoImagenPersona& tipo : ImagenesPersonas::Todos) {
            const QString ruta = RutaImagenPersona(RutaTemplates, tipo, codigo);
            if (!ruta.isEmpty())
                QFile::remove(QuitarAtributos(m_entorno.estacion.aLocal(ruta)));
        }
    };
    // The person and his images stand or fall together: the images are copied before the row is
    // committed, and a failure of either takes both back.
    de1.comenzarTransaccion();
    try {
        Recordset rs(de1, QStringLiteral("Personas"));
        rs.abrir(QStringLiteral("Select * From Personas Where 1 = 0"));
        rs.agregarNuevo();
        rs.fijar(QStringLiteral("TipoDocumento"), m_comboDocumento->currentData());
        rs.fijar(QStringLiteral("Documento"), m_txtDocumento->text());
        rs.fijar(QStringLiteral("NombrePersona"), m_txtNombre->text());
        rs.fijar(QStringLiteral("Sexo"), textoSexo());
        rs.fijar(QStringLiteral("EstadoCivil"), m_comboEstadoCivil->currentText());
        rs.fijar(QStringLiteral("FechaNac"), QDateTime(m_dtNac->date(), QTime(0, 0)));
        rs.fijar(QStringLiteral("Sangre"), textoSangre());
        rs.fijar(QStringLiteral("Domicilio"), m_txtDomicilio->text());
        rs.fijar(QStringLiteral("Ciudad"), m_comboCiudad->currentText());
        rs.fijar(QStringLiteral("Ocupacion"), m_txtOcupacion->text());
        rs.fijar(QStringLiteral("Telefono"), m_txtTelefono->text());
        rs.fijar(QStringLiteral("Anteojos"), m_comboAnteojos->currentText());
        rs.fijar(QStringLiteral("Celular"), m_txtCelular->text());
        rs.fijar(QStringLiteral("EMail"), m_txtEmail->text());
        rs.actualizar();
        // Without the code his images would be stored under nobody's.
        codigo = rs.claveAsignada(QStringLiteral("CodigoPersona")).toInt();
        QString error;
        if (!GuardarImagenesPersona(m_entorno.estacion, RutaTemplates, codigo, &error))
            throw ErrorBaseDatos(error);
        de1.confirmarTransaccion(borrarImagenes);
    } catch (const ErrorBaseDatos& e) {
        // After a failed commit they went already, and the lock with them: not again.
        borrarImagenes();
        de1.deshacerTrasFallo();
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo registrar la persona.\n") + e.mensaje(),
                                 Icono::Critico);
        return;
    }
    m_guardada = {codigo, m_txtNombre->text(), m_txtDocumento->text()};
    accept();
}
