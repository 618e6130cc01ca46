#include "FrmNMGrupo.h"

#include "CajaFecha.h"
#include "De1.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "Fondo.h"
#include "Formulario.h"
#include "Globales.h"
#include "Numeros.h"
#include "RecursosFormulario.h"
#include "RegistroGrupo.h"
#include "Reloj.h"
#include "SinCierreExterno.h"
#include "ValidacionPersona.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// A caption in the dialog's own font and colour, with the room its text needs.
QLabel* Rotulo(QWidget* panel, const char* nombre, const QString& texto, const QRect& donde) {
    QLabel* l =
        Etiqueta(panel, nombre, donde, texto, panel->font(), panel->palette().color(QPalette::WindowText));
    AjustarAlTexto(l);
    return l;
}

} // namespace

FrmNMGrupo::FrmNMGrupo(Entorno& entorno, const QImage& picTemporal, const QString& modo, qint32 grupo,
                       QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint), m_entorno(entorno), m_picTemporal(picTemporal),
      m_modificar(modo == QLatin1String("M")), m_grupo(grupo) {
    SinCierreExterno::instalar(this);
    construir();
    cargar();
}

void FrmNMGrupo::construir() {
    setObjectName(QStringLiteral("FrmNMGrupo"));
    setWindowTitle(QStringLiteral("Grupo"));
    resize(Twips(0, 0, 14670, 9660).size());
    // Without a window manager (a kiosk session) nobody maximizes the dialog: take the screen, or
    // its backdrop would not lie over what it copies.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_picFondo = new QWidget(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->resize(Twips(0, 0, 7485, 2355).size());
    m_picFondo->hide(); // until the backdrop shows it

    BarraTitulo(m_picFondo, QStringLiteral("Image1"), Twips(0, 0, 15360, 360));

    m_lblTitulo = Etiqueta(m_picFondo, "LblTitulo", Twips(2310, 30, 3495, 315), QStringLiteral("Nuevo grupo"),
                           Fuente(QStringLiteral("Arial"), 11.25, true), Qt::white);
    m_lblTitulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_imgSalir = ImagenSalir(m_picFondo, Twips(7080, 30, 300, 300), CursorMano(m_entorno.estacion));
    m_imgSalir->installEventFilter(this);

    Rotulo(m_picFondo, "Label1", QStringLiteral("Fecha"), Twips(690, 750, 450, 195));
    m_dtFecha = new CajaFecha(m_picFondo);
    m_dtFecha->setObjectName(QStringLiteral("DtFecha"));
    m_dtFecha->setGeometry(Twips(1770, 690, 1395, 315));
    // The shared database's dates start in 1753: an earlier one could not be saved.
    m_dtFecha->setDateRange(RegistroGrupo::FechaMinima, QDate(9999, 12, 31));

    Rotulo(m_picFondo, "Label2", QStringLiteral("Curso"), Twips(690, 1080, 405, 195));
    m_txtCurso = new QLineEdit(m_picFondo);
    m_txtCurso->setObjectName(QStringLiteral("TxtCurso"));
    m_txtCurso->setGeometry(Twips(1770, 1020, 1395, 315));

    Rotulo(m_picFondo, "Label3", QStringLiteral("Responsable"), Twips(690, 1410, 930, 195));
    m_comboResponsable = new QComboBox(m_picFondo);
    m_comboResponsable->setObjectName(QStringLiteral("ComboResponsable"));
    m_comboResponsable->setGeometry(Twips(1770, 1350, 3105, 315));

    Rotulo(m_picFondo, "Label4", QStringLiteral("Descripción"), Twips(690, 1710, 840, 195));
    m_txtDescripcion = new QLineEdit(m_picFondo);
    m_txtDescripcion->setObjectName(QStringLiteral("TxtDescripcion"));
    m_txtDescripcion->setGeometry(Twips(1770, 1680, 3135, 315));

    // Neither button answers Enter: a description typed and confirmed with Enter must not save.
    m_cmdAceptar = Boton(m_picFondo, "CmdAceptar", QStringLiteral("Aceptar"), Twips(5550, 1110, 1515, 405));
    m_cmdCancelar =
        Boton(m_picFondo, "CmdCancelar", QStringLiteral("Cancelar"), Twips(5550, 1560, 1515, 405));
    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmNMGrupo::aceptar);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_dtFecha, m_txtCurso);
    setTabOrder(m_txtCurso, m_comboResponsable);
    setTabOrder(m_comboResponsable, m_txtDescripcion);
    setTabOrder(m_txtDescripcion, m_cmdAceptar);
    setTabOrder(m_cmdAceptar, m_cmdCancelar);
    m_dtFecha->setFocus();
}

namespace {

const QString Grupos = QStringLiteral("Grupos");

} // namespace

void FrmNMGrupo::cargar() {
    De1& de1 = m_entorno.de1;
    // The boxes take what the catalog's columns take (a centre's may be wider than ours).
    LimitarCaja(m_txtCurso, de1.anchoColumna(Grupos, QStringLiteral("NroCurso")));
    LimitarCaja(m_txtDescripcion, de1.anchoColumna(Grupos, QStringLiteral("Descripcion")));
    m_dtFecha->setDate(m_entorno.reloj.hoy());
    m_comboResponsable->addItems(RegistroGrupo::UsuariosActivos(de1));
    // A filled combo shows its first item; nobody is proposed until a name says so.
    m_comboResponsable->setCurrentIndex(-1);
    seleccionarResponsable(RegistroGrupo::NombreResponsable(de1, ResponsableActual));

    if (!m_modificar)
        return;
    m_lblTitulo->setText(QStringLiteral("Modificar grupo"));
    const std::optional<RegistroGrupo::Grupo> grupo = RegistroGrupo::LeerGrupo(de1, m_grupo);
    if (!grupo) {
        // Deleted by another station since the menu listed it: nothing to modify.
        m_cargado = false;
        m_entorno.dialogos.aviso(parentWidget(), RegistroGrupo::TextoGrupoBorrado(),
                                 Dialogos::Icono::Critico);
        return;
    }
    // A row without a date the calendar can show keeps today's.
    if (grupo->fecha.isValid()) {
        m_dtFecha->setDate(grupo->fecha);
        m_hora = grupo->hora;
    }
    // Shown whole, never cut: an "Aceptar" without an edit must not shorten what is stored. What
    // its column cannot hold is refused at the save.
    MostrarEntero(m_txtCurso, grupo->nroCurso);
    MostrarEntero(m_txtDescripcion, grupo->descripcion);
    m_comboResponsable->setCurrentIndex(-1);
    seleccionarResponsable(grupo->nombreResponsable);
    if (m_comboResponsable->currentIndex() < 0) {
        // Shown greyed, not as a choice: the list holds the active users only.
        m_responsableNoListado = true;
        m_comboResponsable->setPlaceholderText(grupo->nombreResponsable);
    }
}

void FrmNMGrupo::seleccionarResponsable(const QString& nombre) {
    if (nombre.isNull())
        return;
    // Names compare as the server compares them, without regard to case.
    const int i = m_comboResponsable->findText(nombre, Qt::MatchFixedString);
    if (i >= 0)
        m_comboResponsable->setCurrentIndex(i);
}

void FrmNMGrupo::aceptar() {
    // A date typed that is none is not traded for the last one the box held.
    if (!m_dtFecha->tieneFecha()) {
        m_entorno.dialogos.aviso(this, m_dtFecha->motivoRechazo(QStringLiteral("Fecha")),
                                 Dialogos::Icono::Exclamacion);
        m_dtFecha->setFocus();
        return;
    }
    // Only an exactly empty course becomes "-"; it stays "-" after a refusal below.
    if (m_txtCurso->text().isEmpty())
        m_txtCurso->setText(QStringLiteral("-"));
    if (Numeros::QuitarBlancos(m_txtDescripcion->text()).isEmpty()) {
        m_entorno.dialogos.aviso(this, QStringLiteral("Debe ingresar la descripcion del grupo"),
                                 Dialogos::Icono::Exclamacion);
        m_txtDescripcion->setFocus();
        return;
    }

    const QVector<TextoPersona> textos{
        {QStringLiteral("NroCurso"), m_txtCurso->text(), QStringLiteral("Curso"), QStringLiteral("TxtCurso")},
        {QStringLiteral("Descripcion"), m_txtDescripcion->text(), QStringLiteral("Descripción"),
         QStringLiteral("TxtDescripcion")},
    };
    if (!TextosCabenEnTabla(m_entorno.de1, m_entorno.dialogos, this, Grupos, textos,
                            QStringLiteral("No se pudo guardar el grupo.")))
        return;

    RegistroGrupo::Cambios cambios;
    cambios.fecha = QDateTime(m_dtFecha->date(), m_hora);
    cambios.nroCurso = m_txtCurso->text();
    cambios.descripcion = m_txtDescripcion->text();
    if (!(m_responsableNoListado && m_comboResponsable->currentIndex() < 0))
        cambios.responsable = m_comboResponsable->currentText();
    // The failure is answered here, not left to cross Qt's event delivery, which is not built to be
    // unwound (what it was delivering would be lost with it).
    try {
        m_grupoGuardado = RegistroGrupo::GuardarGrupo(m_entorno.de1, m_modificar ? m_grupo : 0, cambios);
    } catch (const ErrorBaseDatos& e) {
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo guardar el grupo.\n") + e.mensaje(),
                                 Dialogos::Icono::Critico);
        return;
    }
    accept();
}

void FrmNMGrupo::pintarFondo() {
    PintarFondoDialogo(this, m_picFondo, m_picTemporal, AjustesFondo::FrmNMGrupo);
}

void FrmNMGrupo::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    pintarFondo();
}

void FrmNMGrupo::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    pintarFondo();
}

void FrmNMGrupo::keyPressEvent(QKeyEvent* evento) {
    // Neither Enter nor Esc answers for the operator: the form is closed with its own commands, and
    // what was typed is not lost to a stray key.
    if (TeclaDeBotonPorDefecto(evento)) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool FrmNMGrupo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_imgSalir && evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        reject();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
