/*
 * Dialog where the operator gives each member of one group a keypad number. It lists the group's
 * members, filtered by a text and a combo choice, runs a BusquedaRemoto search whose confirmed
 * numbers land in the Remoto column, and writes them to GruposPersonas on Aceptar inside one
 * transaction. Each row carries the member's position from 1 in the unfiltered m_miembros; the
 * search asks for that position, and ponerNumero, limpiarAsignacion and aceptar use it to index
 * m_celdas. Receiver notices reach OnPlugged, OnUnplugged, OnChanged and OnRead through the link
 * opened in the constructor, and done closes that link and stops the search the first time the
 * dialog closes.
 */
#include "FrmAddControles.h"
#include "Formulario.h"

#include "De1.h"
#include "Dialecto.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "FiltroPersonas.h"
#include "Fondo.h"
#include "Globales.h"
#include "HIDDLLInterface.h"
#include "ImagenesPersonas.h"
#include "Numeros.h"
#include "RecursosFormulario.h"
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
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

namespace {

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QRect& r) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setGeometry(r);
    // Enter must not press a button: no button of this dialog answers it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Item data role that holds the member's position from 1 in m_miembros; Qt::UserRole holds the
// person code that mostrarFoto loads the photo by.
constexpr int RolPosicion = Qt::UserRole + 1;
const QString NoAsignado = QStringLiteral("no asignado");

} // namespace

// The search is built before the list exists. Its selection callback is only asked once a keypad
// is found, and by then construir has created m_lvEvaluados.
FrmAddControles::FrmAddControles(Entorno& entorno, ReceptorHid& receptor, qint32 grupo,
                                 const QImage& picTemporal, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint), m_entorno(entorno), m_receptor(receptor),
      m_grupo(grupo), m_picTemporal(picTemporal),
      m_busqueda(receptor, entorno.reloj, [this] { return posicionSeleccionada(); }) {
    SinCierreExterno::instalar(this);
    // Makes EnlaceHid route receiver notices to a window named "FrmAddControles", the objectName
    // construir gives this dialog.
    HidEventTarget = 1;
    construir();

    const QVariant descripcion =
        m_entorno.de1.valor(QStringLiteral("SELECT Descripcion FROM Grupos WHERE CodigoGrupo = ?"), {grupo});
    m_lblGrupo->setText(QStringLiteral("Grupo ") + descripcion.toString());
    m_miembros = CargarMiembrosGrupo(m_entorno.de1, grupo);
    // One cell per member, all empty, so every row shows its stored number until a search or a
    // clearing sets one.
    m_celdas.resize(m_miembros.size());

    // The filter choice is shared with the group-members list.
    {
        // Blocked so that restoring the saved choice does not trigger a filtering of its own; the
        // explicit call below builds the list once.
        const QSignalBlocker bloqueo(m_comboFiltro);
        m_comboFiltro->setCurrentIndex(FiltroPersonas::eleccionGuardada(m_entorno.ini));
    }
    FiltrarEvaluados();

    // Connected only after the first fill, so the initial setup does not rebuild the list again.
    connect(m_comboFiltro, &QComboBox::currentIndexChanged, this, &FrmAddControles::FiltrarEvaluados);
    connect(m_txtFiltro, &QLineEdit::textChanged, this, &FrmAddControles::FiltrarEvaluados);
    connect(m_lvEvaluados, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* actual, QTreeWidgetItem*) { mostrarFoto(actual); });
    connect(&m_busqueda, &BusquedaRemoto::comenzada, this, [this] { m_cmdAgregar->setEnabled(false); });
    connect(&m_busqueda, &BusquedaRemoto::terminada, this, [this] { m_cmdAgregar->setEnabled(true); });
    connect(&m_busqueda, &BusquedaRemoto::estadoCambiado, this, &FrmAddControles::mostrarEstado2);
    connect(&m_busqueda, &BusquedaRemoto::numeroConfirmado, this, &FrmAddControles::ponerNumero);
    mostrarFoto(m_lvEvaluados->currentItem());

    m_enlace.abrir(m_receptor, this);
    // A receiver already attached announces itself through the event queue right after the link
    // opens; the state is shown once those notices have had time to be handled.
    QTimer::singleShot(100, this, &FrmAddControles::mostrarEstado);
}

FrmAddControles::~FrmAddControles() {
    // Covers a dialog destroyed without passing through done, where both of these also run.
    m_busqueda.detener();
    m_enlace.cerrar();
}

void FrmAddControles::construir() {
    setObjectName(QStringLiteral("FrmAddControles"));
    setWindowTitle(QStringLiteral("Agregar personas al grupo"));
    resize(11025 / 15, 9180 / 15);
    // Without a window manager nobody maximizes the dialog: take the screen.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_picFondo = new QWidget(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->setGeometry(Twips(0, 0, 10515, 6375));
    QPalette gris = m_picFondo->palette();
    gris.setColor(QPalette::Window, QColor(224, 224, 224));
    m_picFondo->setPalette(gris);
    m_picFondo->setAutoFillBackground(true);
    m_picFondo->hide(); // until the backdrop shows it

    auto* image1 = new QLabel(m_picFondo);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(Twips(0, 0, 15360, 360));
    image1->setPixmap(QPixmap::fromImage(BarraTituloDialogo()));

    QLabel* titulo = Etiqueta(m_picFondo, "LblTitulo", Twips(1740, 30, 5055, 315),
                              QStringLiteral("Asignar  controles al grupo"),
                              Fuente(QStringLiteral("Arial"), 11.25, true), Qt::white);
    titulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* imgSalir = new QLabel(m_picFondo);
    imgSalir->setObjectName(QStringLiteral("ImgSalir"));
    imgSalir->setGeometry(Twips(10140, 30, 300, 300));
    imgSalir->setPixmap(QPixmap::fromImage(MarcaCerrar()));
    imgSalir->setCursor(CursorMano(m_entorno.estacion));
    // The exit mark is a label, not a button, so its clicks reach eventFilter.
    imgSalir->installEventFilter(this);

    m_lblGrupo = Etiqueta(m_picFondo, "LblGrupo", Twips(150, 630, 5805, 360), QStringLiteral("Grupo"),
                          Fuente(QStringLiteral("Arial"), 15.75, true), Qt::black);
    m_lblGrupo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_lvEvaluados = new QTreeWidget(m_picFondo);
    m_lvEvaluados->setObjectName(QStringLiteral("LvEvaluados"));
    m_lvEvaluados->setGeometry(Twips(150, 1050, 7515, 2775));
    m_lvEvaluados->setRootIsDecorated(false);
    m_lvEvaluados->setItemsExpandable(false);
    m_lvEvaluados->setUniformRowHeights(true);
    m_lvEvaluados->setAllColumnsShowFocus(true);
    m_lvEvaluados->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvEvaluados->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvEvaluados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvEvaluados->setIconSize(QSize(16, 16));
    m_lvEvaluados->header()->setStretchLastSection(false);
    m_lvEvaluados->header()->setSectionsMovable(false);
    m_lvEvaluados->setHeaderLabels(
        {QStringLiteral("Nombre"), QStringLiteral("Documento"), QStringLiteral("Remoto")});
    m_lvEvaluados->setColumnWidth(0, 3750 / 15);
    m_lvEvaluados->setColumnWidth(1, 1725 / 15);
    m_lvEvaluados->setColumnWidth(2, 1200 / 15);

    m_imgFoto = new QLabel(m_picFondo);
    m_imgFoto->setObjectName(QStringLiteral("ImgFoto"));
    m_imgFoto->setGeometry(Twips(7740, 1050, 2655, 2655));
    m_imgFoto->setScaledContents(true);
    m_imgFoto->setFrameShape(QFrame::Box);
    m_imgFoto->setLineWidth(1);

    Etiqueta(m_picFondo, "Label2", Twips(150, 3870, 1215, 285), QStringLiteral("Buscar"),
             Fuente(QStringLiteral("Arial"), 11.25, true), Qt::black);

    m_comboFiltro = new QComboBox(m_picFondo);
    m_comboFiltro->setObjectName(QStringLiteral("ComboFiltro"));
    m_comboFiltro->setGeometry(Twips(990, 3840, 2145, 315));
    m_comboFiltro->addItems(FiltroPersonas::opciones());

    m_txtFiltro = new QLineEdit(m_picFondo);
    m_txtFiltro->setObjectName(QStringLiteral("TxtFiltro"));
    m_txtFiltro->setGeometry(Twips(3210, 3840, 2715, 315));

    const QFont estado = Fuente(QStringLiteral("MS Sans Serif"), 12, true);
    // The design caption stands until the receiver's state is known.
    m_lblEstado = Etiqueta(m_picFondo, "lblEstado", Twips(3720, 4200, 2655, 300),
                           QStringLiteral("Dispositivo conectado"), estado, QColor(255, 0, 0));

    m_cmdAgregar = boton(m_picFondo, "CmdAgregar", QStringLiteral("Asignar control remoto"),
                         Twips(210, 4470, 3405, 465));
    connect(m_cmdAgregar, &QPushButton::clicked, this, &FrmAddControles::comenzarBusqueda);

    m_lblEstado2 =
        Etiqueta(m_picFondo, "lblEstado2", Twips(3720, 4590, 0, 300), QString(), estado, QColor(192, 64, 0));

    m_command2 =
        boton(m_picFondo, "Command2", QStringLiteral("Limpiar Asignacion"), Twips(210, 5130, 3435, 435));
    connect(m_command2, &QPushButton::clicked, this, &FrmAddControles::limpiarAsignacion);
    m_command1 = boton(m_picFondo, "Command1", QStringLiteral("Aceptar"), Twips(6930, 5670, 1755, 585));
    connect(m_command1, &QPushButton::clicked, this, &FrmAddControles::aceptar);
    m_cmdCancelar =
        boton(m_picFondo, "CmdCancelar", QStringLiteral("Cancelar"), Twips(8730, 5670, 1725, 585));
    connect(m_cmdCancelar, &QPushButton::clicked, this, &FrmAddControles::reject);

    QWidget::setTabOrder(m_cmdCancelar, m_txtFiltro);
    QWidget::setTabOrder(m_txtFiltro, m_comboFiltro);
    QWidget::setTabOrder(m_comboFiltro, m_lvEvaluados);
    QWidget::setTabOrder(m_lvEvaluados, m_cmdAgregar);
    QWidget::setTabOrder(m_cmdAgregar, m_command1);
    QWidget::setTabOrder(m_command1, m_command2);
}

bool FrmAddControles::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease && objeto->objectName() == QLatin1String("ImgSalir")) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        auto* control = static_cast<QWidget*>(objeto);
        // The click counts only when the left button is released inside the mark, so pressing and
        // then dragging off it closes nothing.
        if (raton->button() == Qt::LeftButton && control->rect().contains(raton->position().toPoint())) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmAddControles::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // The backdrop is repainted on each resize and on show, so it follows the maximized geometry
    // set in construir.
    PintarFondoDialogo(this, m_picFondo, m_picTemporal, AjustesFondo::FrmAddControles);
}

void FrmAddControles::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    PintarFondoDialogo(this, m_picFondo, m_picTemporal, AjustesFondo::FrmAddControles);
    // Focus starts on Cancelar, the first control of the tab order set in construir.
    m_cmdCancelar->setFocus();
}

void FrmAddControles::keyPressEvent(QKeyEvent* evento) {
    // Esc answers no button here: the numbers found must not go with a slip of the finger.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmAddControles::FiltrarEvaluados() {
    const FiltroPersonas filtro(m_txtFiltro->text(), m_comboFiltro->currentIndex());
    // The items are rebuilt from m_miembros on each filter change. Numbers found in this opening
    // survive because they live in m_celdas, not in the items.
    m_lvEvaluados->clear();
    const QIcon icono(RecursoFormulario(m_entorno.estacion, QStringLiteral("EVALUADO.png")));
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_miembros.size(); ++i) {
        const MiembroGrupo& m = m_miembros.at(i);
        if (!filtro.coincide(m.nombrePersona, m.documento))
            continue;
        auto* item = new QTreeWidgetItem;
        item->setIcon(0, icono);
        item->setText(0, m.nombrePersona);
        item->setData(0, Qt::UserRole, m.codigoPersona);
        // The position in the unfiltered list: the third member keeps 3 even when the filter shows
        // him first.
        item->setData(0, RolPosicion, i + 1);
        item->setText(1, m.documento);
        item->setText(2, textoCelda(i));
        items.append(item);
    }
    m_lvEvaluados->addTopLevelItems(items);
    // The first row becomes current, so a filter change also changes the photo and the member a
    // found keypad would be programmed for.
    if (!items.isEmpty())
        m_lvEvaluados->setCurrentItem(items.first());
}

int FrmAddControles::posicionSeleccionada() const {
    const QTreeWidgetItem* item = m_lvEvaluados->currentItem();
    // A current item that is not selected counts as no selection; 0 leaves a found keypad waiting
    // for a selection.
    return item && item->isSelected() ? item->data(0, RolPosicion).toInt() : 0;
}

QString FrmAddControles::textoCelda(int indice) const {
    const std::optional<int>& celda = m_celdas.at(indice);
    if (!celda)
        return TextoRemoto(m_miembros.at(indice).remoto);
    // Empty cell: the stored value as TextoRemoto shows it. 0: "no asignado". Otherwise the
    // number, e.g. 7 shows "7".
    return *celda == 0 ? NoAsignado : QString::number(*celda);
}

void FrmAddControles::ponerNumero(int posicion, int numero) {
    // The position comes from the search, which fixed it when the sequence began; one outside the
    // current list is ignored.
    if (posicion < 1 || posicion > m_celdas.size())
        return;
    // Kept for the member even while the filter hides him: his keypad holds the number now.
    m_celdas[posicion - 1] = numero;
    // When the filter hides the member, no row matches and only m_celdas changes.
    for (int i = 0; i < m_lvEvaluados->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_lvEvaluados->topLevelItem(i);
        if (item->data(0, RolPosicion).toInt() == posicion) {
            item->setText(2, textoCelda(posicion - 1));
            return;
        }
    }
}

void FrmAddControles::limpiarAsignacion() {
    // Only the rows shown are cleared; a member hidden by the filter keeps his cell as it was.
    for (int i = 0; i < m_lvEvaluados->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_lvEvaluados->topLevelItem(i);
        m_celdas[item->data(0, RolPosicion).toInt() - 1] = 0;
        item->setText(2, NoAsignado);
    }
}

void FrmAddControles::comenzarBusqueda() {
    // Without a receiver no status ever comes: the search would wait for ever, its command off.
    if (!m_conectado) {
        mostrarEstado();
        mostrarEstado2(QStringLiteral("Dispositivo desconectado"));
        return;
    }
    m_busqueda.comenzar();
}

void FrmAddControles::aceptar() {
    // Each row keeps its CodigoGrupoPersona, which orders every member list: rewriting the rows
    // would move members and hand their keypads to others. A member hidden by the filter keeps
    // his stored number unless this opening set one for him.
    QVector<bool> listado(m_miembros.size(), false);
    for (int i = 0; i < m_lvEvaluados->topLevelItemCount(); ++i)
        listado[m_lvEvaluados->topLevelItem(i)->data(0, RolPosicion).toInt() - 1] = true;

    De1& de1 = m_entorno.de1;
    bool intactos = true;
    try {
        de1.comenzarTransaccion();
        for (int i = 0; i < m_miembros.size(); ++i) {
            // E.g. with four members, rows 1 and 3 shown and member 2 numbered while hidden, rows
            // 1, 2 and 3 are updated and member 4 is left alone.
            if (!listado.at(i) && !m_celdas.at(i))
                continue;
            // The number is taken from the cell's text; when it yields no 32-bit value, as with
            // "no asignado", 0 is written.
            const qint32 remoto = Numeros::A32(Numeros::NumeroInicial(textoCelda(i))).value_or(0);
            const int filas = de1.ejecutar(
                QStringLiteral("UPDATE GruposPersonas SET Remoto = ? WHERE CodigoGrupoPersona = ?"),
                {remoto, m_miembros.at(i).codigoGrupoPersona});
            // -1: the engine did not say (a server set to count no rows); the check below decides.
            if (filas == 0)
                intactos = false;
        }
        // Any update that touched no row, or any member missing now, rolls back every update of
        // this click.
        intactos = intactos && miembrosIntactos();
        if (intactos)
            de1.confirmarTransaccion();
        else
            de1.deshacerTransaccion();
    } catch (const ErrorBaseDatos& e) {
        // The dialog stays open with its cells as they were, so Aceptar can be tried again.
        de1.deshacerTrasFallo();
        m_entorno.dialogos.aviso(
            this, QStringLiteral("No se pudieron guardar los controles asignados.\n") + e.mensaje(),
            Dialogos::Icono::Critico);
        return;
    }
    if (!intactos) {
        m_entorno.dialogos.aviso(
            this,
            QStringLiteral("Otro puesto quitó miembros de este grupo, o el grupo, mientras se asignaban "
                           "los controles. No se guardó ningún control.\n\n"
                           "La lista se volvió a leer. Los lugares de los evaluados pueden haber cambiado: "
                           "asigne de nuevo los controles."),
            Dialogos::Icono::Exclamacion);
        // The list is read again and all numbers found in this opening are dropped, because the
        // positions they were tied to may now name other members.
        recargar();
        return;
    }
    accept();
}

bool FrmAddControles::miembrosIntactos() {
    // Read after the updates, under the write lock (the transaction's on the embedded engine, the
    // read's own range lock on a server), so no station removes a member, hidden ones included,
    // between this check and the commit.
    De1& de1 = m_entorno.de1;
    // Dialecto::tablaBloqueada names the table in the form the engine needs for the lock described
    // above.
    FilasLeidas consulta =
        de1.consulta(QStringLiteral("SELECT CodigoGrupoPersona FROM %1 WHERE Grupo = ?")
                         .arg(Dialecto::tablaBloqueada(de1.motor(), QStringLiteral("GruposPersonas"))),
                     {m_grupo});
    QSet<qint32> presentes;
    while (consulta.next())
        presentes.insert(consulta.value(0).toInt());
    // Only removals fail the check; members added meanwhile by another station are not in
    // m_miembros and are ignored.
    for (const MiembroGrupo& m : m_miembros)
        if (!presentes.contains(m.codigoGrupoPersona))
            return false;
    return true;
}

void FrmAddControles::recargar() {
    // The positions have moved: a search still under way would number the member now in the place
    // it began with.
    if (m_busqueda.buscando() || m_busqueda.enCadena()) {
        // detener emits no terminada, so the command is re-enabled here, and only while a receiver
        // is attached.
        m_busqueda.detener();
        m_cmdAgregar->setEnabled(m_conectado);
    }
    try {
        m_miembros = CargarMiembrosGrupo(m_entorno.de1, m_grupo);
    } catch (const ErrorBaseDatos& e) {
        // On a failed read the list is left empty rather than showing members whose positions may
        // be stale.
        m_miembros.clear();
        m_entorno.dialogos.aviso(this, QStringLiteral("No se pudo leer el grupo.\n") + e.mensaje(),
                                 Dialogos::Icono::Critico);
    }
    // Every cell goes back to empty, showing the stored numbers of the list just read.
    m_celdas = QVector<std::optional<int>>(m_miembros.size());
    FiltrarEvaluados();
    mostrarFoto(m_lvEvaluados->currentItem());
}

void FrmAddControles::done(int resultado) {
    // done may be reached more than once; stopping the search, closing the link and saving the
    // filter choice happen only the first time.
    if (!m_cerrado) {
        m_cerrado = true;
        // A sequence still waiting would write to a receiver the dialog no longer owns.
        m_busqueda.detener();
        m_enlace.cerrar();
        // The choice saved here is the one the next opening restores, and the group-members list
        // shares it.
        FiltroPersonas::guardarEleccion(m_entorno.ini, m_comboFiltro->currentIndex());
    }
    QDialog::done(resultado);
}

void FrmAddControles::mostrarEstado() {
    m_lblEstado->setText(m_conectado ? QStringLiteral("Dispositivo conectado")
                                     : QStringLiteral("Dispositivo desconectado"));
    // The label is resized to its caption, since its design width does not fit both captions.
    m_lblEstado->adjustSize();
}

void FrmAddControles::mostrarEstado2(const QString& texto) {
    m_lblEstado2->setText(texto);
    m_lblEstado2->adjustSize();
}

void FrmAddControles::mostrarFoto(QTreeWidgetItem* item) {
    if (item)
        CargarFotoPersona(m_imgFoto, m_entorno.estacion, RutaTemplates, item->data(0, Qt::UserRole).toInt());
}

void FrmAddControles::OnPlugged(qint32 pHandle) {
    // Notices about other HID devices are ignored.
    if (!m_receptor.esReceptor(pHandle))
        return;
    m_conectado = true;
    mostrarEstado();
    // A search can be started only once the receiver is attached; OnUnplugged turns the command
    // off again.
    m_cmdAgregar->setEnabled(true);
}

void FrmAddControles::OnUnplugged(qint32 pHandle) {
    if (!m_receptor.esReceptor(pHandle))
        return;
    // A search under way goes on: the receiver may come back before it answers.
    m_conectado = false;
    mostrarEstado();
    m_cmdAgregar->setEnabled(false);
}

void FrmAddControles::OnChanged() {
    // Read notification is turned on for the handle found by the receiver's IDs, so its reports
    // come in as OnRead.
    m_receptor.SetReadNotify(m_receptor.GetHandle(ReceptorHid::VendorId, ReceptorHid::ProductId), true);
}

void FrmAddControles::OnRead(qint32 pHandle) {
    // Whether a report came decides which programming sequence a status answers.
    if (m_receptor.Read(pHandle, m_busqueda.inputReport()))
        m_busqueda.reporteLeido();
}
