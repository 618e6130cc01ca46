/*
 * A borderless, maximized dialog that edits which people belong to one group. The left list shows
 * the register, filtered by the search text and the combo's choice, and the photograph of its
 * current person. The right list holds the members, read from the database at construction; adding
 * and removing change only that list. Nothing is written until "Aceptar", which works out
 * deletions against the members as loaded (m_cargados) and inserts in one transaction. "Nueva
 * persona" opens the person dialog on a fresh snapshot. Every way of closing passes through
 * done(), which ends the balloon and stores the filter choice.
 */
#include "FrmAddPersonas.h"

#include "ArchivoIni.h"
#include "De1.h"
#include "Dialecto.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "FiltroPersonas.h"
#include "Fondo.h"
#include "Formulario.h"
#include "FrmNMPersona.h"
#include "Globales.h"
#include "ImagenesPersonas.h"
#include "MiembrosGrupo.h"
#include "ModeloPersonas.h"
#include "MostrarGlobo.h"
#include "RegistroGrupo.h"
#include "SinCierreExterno.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Used for both lists, the person view on its model and the member tree widget: flat rows, one row
// selected at a time, never edited in place, columns fixed in place.
template <class Lista> void prepararLista(Lista* lista, const QString& nombre, const QRect& donde) {
    lista->setObjectName(nombre);
    lista->setGeometry(donde);
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setUniformRowHeights(true);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setIconSize(QSize(16, 16));
    lista->header()->setStretchLastSection(false);
    lista->header()->setSectionsMovable(false);
}

// The person code stored in column 0 under Qt::UserRole when a member item is made; an item
// without one reads as 0.
qint32 codigoDe(const QTreeWidgetItem* item) {
    return item->data(0, Qt::UserRole).toInt();
}

} // namespace

// Builds every widget first, then loads, because cargar() fills the labels and lists that
// construir() made. Either snapshot function may be empty; each use checks it first.
FrmAddPersonas::FrmAddPersonas(Entorno& entorno, AbridorCapturas& capturas, qint32 grupo,
                               Instantanea instantanea, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint), m_entorno(entorno), m_capturas(capturas),
      m_grupo(grupo), m_instantanea(std::move(instantanea)) {
    SinCierreExterno::instalar(this);
    construir();
    cargar();
}

// Also covers a dialog destroyed without going through done().
FrmAddPersonas::~FrmAddPersonas() {
    terminarGlobo();
}

void FrmAddPersonas::construir() {
    setObjectName(QStringLiteral("FrmAddPersonas"));
    setWindowTitle(QStringLiteral("Agregar personas al grupo"));
    // Integer division: 14745 x 9180 twips gives 983 x 612 pixels, which the screen's geometry and
    // the maximized state below then replace.
    resize(14745 / 15, 9180 / 15);
    // The form's own font, which its captions and boxes were laid out for.
    setFont(Fuente(QStringLiteral("Arial"), 8.25, false));
    // Without a window manager nobody maximizes the dialog: take the screen.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    const Estacion& est = m_entorno.estacion;
    const QCursor mano = CursorMano(est);
    m_iconoEvaluado = QIcon(RecursoFormulario(est, QStringLiteral("EVALUADO.png")));

    // The designed surface in twips. Every control is its child, and it stays hidden; resizeEvent
    // hands it to PintarFondoDialogo along with the snapshot.
    m_picFondo = new QWidget(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->resize(14625 / 15, 5655 / 15);
    m_picFondo->hide();
    QWidget* p = m_picFondo;

    BarraTitulo(p, QStringLiteral("Image1"), Twips(0, 0, 15360, 360));
    Etiqueta(p, "LblTitulo", Twips(4740, 30, 5055, 315), QStringLiteral("Agregar personas al grupo"),
             Fuente(QStringLiteral("Arial"), 11.25, true), Qt::white)
        ->setAlignment(Qt::AlignCenter);
    // eventFilter recognizes this image by the object name "ImgSalir"; releasing the left button
    // on it cancels the dialog.
    ImagenSalir(p, Twips(14250, 30, 300, 300), mano)->installEventFilter(this);

    const QFont grande = Fuente(QStringLiteral("Arial"), 15.75, true);
    Etiqueta(p, "Label1", Twips(2040, 660, 1440, 360), QStringLiteral("Personas"), grande, Qt::black);
    m_lblGrupo =
        Etiqueta(p, "LblGrupo", Twips(8670, 630, 5805, 360), QStringLiteral("Grupo"), grande, Qt::black);
    m_lblGrupo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_lvPersonas = new QTreeView(p);
    prepararLista(m_lvPersonas, QStringLiteral("LvPersonas"), Twips(120, 1050, 5805, 2655));
    m_modelo = new ModeloPersonas(this);
    m_modelo->ponerIcono(m_iconoEvaluado);
    m_lvPersonas->setModel(m_modelo);
    // 3750 and 1725 twips give 250 and 115 pixels; the member list below uses the same widths.
    m_lvPersonas->setColumnWidth(0, 3750 / 15);
    m_lvPersonas->setColumnWidth(1, 1725 / 15);

    m_imgFoto = new QLabel(p);
    m_imgFoto->setObjectName(QStringLiteral("ImgFoto"));
    m_imgFoto->setGeometry(Twips(5970, 1050, 2655, 2655));
    m_imgFoto->setFrameShape(QFrame::Box);
    m_imgFoto->setScaledContents(true);

    // The members as edited. Each item carries the person's code under Qt::UserRole, and the
    // database is untouched until aceptar().
    m_lvEvaluados = new QTreeWidget(p);
    prepararLista(m_lvEvaluados, QStringLiteral("LvEvaluados"), Twips(8670, 1050, 5805, 3465));
    m_lvEvaluados->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Documento")});
    m_lvEvaluados->setColumnWidth(0, 3750 / 15);
    m_lvEvaluados->setColumnWidth(1, 1725 / 15);

    Etiqueta(p, "Label2", Twips(150, 3870, 1215, 285), QStringLiteral("Buscar"),
             Fuente(QStringLiteral("Arial"), 11.25, true), Qt::black);
    m_comboFiltro = new QComboBox(p);
    m_comboFiltro->setObjectName(QStringLiteral("ComboFiltro"));
    m_comboFiltro->setGeometry(Twips(990, 3840, 2145, 315));
    m_txtFiltro = new QLineEdit(p);
    m_txtFiltro->setObjectName(QStringLiteral("TxtFiltro"));
    m_txtFiltro->setGeometry(Twips(3210, 3840, 2715, 315));
    m_cmdAgregar =
        Boton(p, "CmdAgregar", QStringLiteral("Agregar a grupo >>>"), Twips(5970, 3840, 2685, 315));
    m_cmdQuitar = Boton(p, "CmdQuitar", QStringLiteral("<<< Quitar del grupo"), Twips(5970, 4200, 2685, 315));

    auto* image5 = new QLabel(p);
    image5->setObjectName(QStringLiteral("Image5"));
    image5->setGeometry(Twips(1980, 4560, 240, 240));
    image5->setPixmap(QIcon(RecursoFormulario(est, QStringLiteral("nuevo.png"))).pixmap(16, 16));
    // A label, not a button: its click arrives through eventFilter under the name
    // "LblNuevaPersona".
    QLabel* nueva =
        Etiqueta(p, "LblNuevaPersona", Twips(2310, 4560, 1275, 240), QStringLiteral("Nueva persona"),
                 Fuente(QStringLiteral("Arial"), 9.75, false, true), Qt::blue);
    nueva->setCursor(mano);
    AjustarAlTexto(nueva);
    nueva->installEventFilter(this);

    m_cmdAceptar = Boton(p, "CmdAceptar", QStringLiteral("Aceptar"), Twips(10920, 4770, 1725, 585));
    m_cmdCancelar = Boton(p, "CmdCancelar", QStringLiteral("Cancelar"), Twips(12720, 4770, 1725, 585));

    // The icon the balloon shows when a person is already a member.
    m_picTool = new QLabel(this);
    m_picTool->setObjectName(QStringLiteral("PicTool"));
    m_picTool->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    m_picTool->hide();

    // Each pair is linked to the next, so 8 widgets give 7 links, from "Cancelar" through the
    // filter and both lists to "Quitar".
    QWidget* orden[] = {m_cmdCancelar, m_cmdAceptar,  m_txtFiltro,  m_comboFiltro,
                        m_lvPersonas,  m_lvEvaluados, m_cmdAgregar, m_cmdQuitar};
    for (std::size_t i = 0; i + 1 < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i], orden[i + 1]);

    // Every edit of the search text and every choice in the combo refills the person list.
    connect(m_txtFiltro, &QLineEdit::textChanged, this, &FrmAddPersonas::CargarPersonas);
    connect(m_comboFiltro, &QComboBox::activated, this, &FrmAddPersonas::CargarPersonas);
    // A click and a keyboard move both change the photograph; mostrarFotoSeleccionada ignores an
    // invalid index.
    connect(m_lvPersonas, &QTreeView::clicked, this, &FrmAddPersonas::mostrarFotoSeleccionada);
    connect(m_lvPersonas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmAddPersonas::mostrarFotoSeleccionada);
    connect(m_cmdAgregar, &QPushButton::clicked, this, &FrmAddPersonas::agregar);
    connect(m_cmdQuitar, &QPushButton::clicked, this, &FrmAddPersonas::quitar);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &FrmAddPersonas::aceptar);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmAddPersonas::reject);
}

// Runs once, from the constructor.
void FrmAddPersonas::cargar() {
    De1& de1 = m_entorno.de1;
    const QVariant descripcion =
        de1.valor(QStringLiteral("Select Descripcion From Grupos Where CodigoGrupo = ?"), {m_grupo});
    m_lblGrupo->setText(QStringLiteral("Grupo ") + descripcion.toString());

    // The whole register goes into the model here; CargarPersonas only applies a filter to it.
    m_modelo->cargar(de1);
    m_comboFiltro->addItems(FiltroPersonas::opciones());
    m_comboFiltro->setCurrentIndex(FiltroPersonas::eleccionGuardada(m_entorno.ini));
    // Setting the index by code runs the same refill as the operator's choice.
    CargarPersonas();

    // m_cargados keeps the members as loaded, so aceptar() can delete the ones no longer listed.
    // Later additions go only into the list, not into this set.
    for (const MiembroGrupo& m : CargarMiembrosGrupo(de1, m_grupo)) {
        auto* item = new QTreeWidgetItem(m_lvEvaluados, {m.nombrePersona, m.documento});
        item->setIcon(0, m_iconoEvaluado);
        item->setData(0, Qt::UserRole, m.codigoPersona);
        m_cargados.insert(m.codigoPersona);
    }
    // "Quitar" is enabled only while there is a member to remove.
    m_cmdQuitar->setEnabled(m_lvEvaluados->topLevelItemCount() > 0);
}

// The filter takes the search text and the combo's index together. With no match, "Agregar" is
// disabled and the photograph stays as it was.
void FrmAddPersonas::CargarPersonas() {
    const FiltroPersonas filtro(m_txtFiltro->text(), m_comboFiltro->currentIndex());
    m_modelo->filtrar(filtro);
    const bool hay = m_modelo->rowCount() > 0;
    // After a fill the first person is the selected one, and his photograph shows.
    if (hay)
        m_lvPersonas->setCurrentIndex(m_modelo->index(0, 0));
    m_cmdAgregar->setEnabled(hay);
}

void FrmAddPersonas::mostrarFotoSeleccionada() {
    const QModelIndex actual = m_lvPersonas->currentIndex();
    if (!actual.isValid())
        return;
    // The photograph is looked up by the person's code under RutaTemplates.
    CargarFotoPersona(m_imgFoto, m_entorno.estacion, RutaTemplates, m_modelo->persona(actual.row()).codigo);
}

void FrmAddPersonas::agregar() {
    // The selected person, not the current one: tabbing into the list makes a row current without
    // selecting it, and nobody chose him.
    const QModelIndexList elegidos = m_lvPersonas->selectionModel()->selectedRows();
    if (elegidos.isEmpty())
        return;
    const ModeloPersonas::Persona persona = m_modelo->persona(elegidos.first().row());
    // A linear search by code. A person already listed becomes the current member and the balloon
    // tells so; nothing is added.
    for (int i = 0; i < m_lvEvaluados->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_lvEvaluados->topLevelItem(i);
        if (codigoDe(item) == persona.codigo) {
            m_lvEvaluados->setCurrentItem(item);
            mostrarGlobo();
            return;
        }
    }
    // Appended at the end of the list; it is inserted in aceptar() unless the database already has
    // the pair.
    auto* item = new QTreeWidgetItem(m_lvEvaluados, {persona.nombre, persona.documento});
    item->setIcon(0, m_iconoEvaluado);
    item->setData(0, Qt::UserRole, persona.codigo);
    m_cmdQuitar->setEnabled(true);
}

void FrmAddPersonas::quitar() {
    // The selected member, none when none is: a row made current by tabbing in is not chosen.
    const QList<QTreeWidgetItem*> elegidos = m_lvEvaluados->selectedItems();
    if (m_lvEvaluados->topLevelItemCount() > 0 && !elegidos.isEmpty()) {
        // Deleting a tree widget item also takes it out of the list.
        delete elegidos.first();
        // The list would select the next member by itself, and a second click (a double click)
        // would remove him too: after a removal nobody is chosen.
        m_lvEvaluados->clearSelection();
    }
    m_cmdQuitar->setEnabled(m_lvEvaluados->topLevelItemCount() > 0);
}

// Sets the shared Modo to "Z" before the person dialog is built.
void FrmAddPersonas::nuevaPersona() {
    Modo = QStringLiteral("Z");
    // A fresh snapshot is taken first, so the image handed to the person dialog is the screen as
    // it is now; with no snapshot functions it gets an empty image.
    if (m_instantanea.tomar)
        m_instantanea.tomar();
    FrmNMPersona persona(m_entorno, m_capturas, m_instantanea.actual ? m_instantanea.actual() : QImage(),
                         this);
    // It has said why it cannot take a new person.
    if (!persona.cargado())
        return;
    if (persona.exec() == QDialog::Accepted) {
        const FrmNMPersona::PersonaGuardada& p = persona.personaGuardada();
        // A new row of the register: listed from the next refill on.
        m_modelo->agregar({p.codigo, p.nombre, p.documento});
    }
    // Whether or not a person was saved, the keyboard comes back to this dialog once the person
    // dialog closes.
    activateWindow();
}

// Members listed twice count once, in their first position: list codes 5, 7, 5 give listados 5, 7,
// and enLista holds {5, 7}.
void FrmAddPersonas::aceptar() {
    QVector<qint32> listados;
    QSet<qint32> enLista;
    for (int i = 0; i < m_lvEvaluados->topLevelItemCount(); ++i) {
        const qint32 codigo = codigoDe(m_lvEvaluados->topLevelItem(i));
        if (!enLista.contains(codigo))
            listados << codigo;
        enLista.insert(codigo);
    }
    De1& de1 = m_entorno.de1;
    // From here every path ends the transaction: it is committed, rolled back when the group is
    // gone, or undone by deshacerTrasFallo on an error.
    de1.comenzarTransaccion();
    try {
        // Members of a group that no longer exists would belong to nobody.
        // Read under the lock, so a station deleting the group now waits for this save.
        if (de1.valor(QStringLiteral("Select Count(*) From %1 Where CodigoGrupo = ?")
                          .arg(Dialecto::tablaBloqueada(de1.motor(), QStringLiteral("Grupos"))),
                      {m_grupo})
                .toInt() == 0) {
            // The dialog stays open with its list unchanged, after the message.
            de1.deshacerTransaccion();
            m_entorno.dialogos.aviso(this, RegistroGrupo::TextoGrupoBorrado(), Dialogos::Icono::Critico);
            return;
        }
        // Only loaded members are deleted. Loaded {3, 5} and listed {5, 9} delete 3, then check 5
        // and 9 and insert each one missing.
        for (qint32 codigo : std::as_const(m_cargados))
            if (!enLista.contains(codigo))
                de1.ejecutar(QStringLiteral("Delete From GruposPersonas Where Persona = ? And Grupo = ?"),
                             {codigo, m_grupo});
        // Every listed member is written, a kept one too: another station may have taken him out
        // meanwhile, and the list accepted here shows him.
        for (qint32 codigo : std::as_const(listados)) {
            // Another station may have added him meanwhile: one row per member. The count holds
            // its lock until the commit, so a station saving the same group now waits for it.
            const QVariant ya = de1.valor(
                QStringLiteral("Select Count(*) From %1 Where Grupo = ? And Persona = ?")
                    .arg(Dialecto::tablaBloqueada(de1.motor(), QStringLiteral("GruposPersonas"))),
                {m_grupo, codigo});
            // A count other than zero means the pair already exists, and it is left as it is.
            if (ya.toInt() == 0)
                de1.ejecutar(QStringLiteral("Insert Into GruposPersonas (Grupo, Persona) Values (?, ?)"),
                             {m_grupo, codigo});
        }
        de1.confirmarTransaccion();
    } catch (const ErrorBaseDatos& e) {
        // The dialog stays open, and m_cargados is unchanged, so a second "Aceptar" works from the
        // same load.
        de1.deshacerTrasFallo();
        m_entorno.dialogos.aviso(
            this, QStringLiteral("No se pudieron guardar los integrantes del grupo.\n") + e.mensaje(),
            Dialogos::Icono::Critico);
        return;
    }
    // The dialog closes as accepted only after the commit.
    accept();
}

// accept(), reject(), "Cancelar" and the exit image all end here, so the balloon is ended and the
// combo's choice is written to the ini file on each of them.
void FrmAddPersonas::done(int resultado) {
    terminarGlobo();
    FiltroPersonas::guardarEleccion(m_entorno.ini, m_comboFiltro->currentIndex());
    QDialog::done(resultado);
}

// Repaints the backdrop at each new size, from the current snapshot, or from an empty image when
// there is no snapshot function.
void FrmAddPersonas::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    PintarFondoDialogo(this, m_picFondo, m_instantanea.actual ? m_instantanea.actual() : QImage(),
                       AjustesFondo::FrmAddPersonas);
}

void FrmAddPersonas::keyPressEvent(QKeyEvent* evento) {
    // Neither Enter nor Esc answers for the operator: the form is closed with its own commands.
    if (TeclaDeBotonPorDefecto(evento)) {
        evento->accept();
        return;
    }
    // Every other key goes on to QDialog.
    QDialog::keyPressEvent(evento);
}

// Only a left-button release counts, and the target is told apart by object name; every other
// event goes on to QDialog.
bool FrmAddPersonas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        if (objeto->objectName() == QLatin1String("ImgSalir")) {
            reject();
            return true;
        }
        if (objeto->objectName() == QLatin1String("LblNuevaPersona")) {
            nuevaPersona();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmAddPersonas::mostrarGlobo() {
    // The balloon points at "Agregar" and shows the information icon kept in m_picTool; the
    // environment's clock is passed in with it.
    MostrarGlobo(m_cmdAgregar, QStringLiteral("La persona ya está en el grupo"),
                 QStringLiteral("La persona que intenta cargar ya se encuentra en el grupo."),
                 m_picTool->pixmap(), 100, m_entorno.reloj);
}

void FrmAddPersonas::terminarGlobo() {
    // Only this dialog shows the notice; it must not outlive the dialog.
    if (GloboActual())
        TerminarGlobo();
}
