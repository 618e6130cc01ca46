/*
 * Runs the exam editor dialog: a frameless, maximized panel with the description box, a question
 * list with its picture box, and an answer list. It loads a stored exam when Llamador is 2 and
 * saves through BancoExamenes::guardar on Aceptar. Edits go to m_tablas, keyed by each item's
 * RolClave, and to m_fotos, indexed by question row; the list items mirror them. m_sinSeleccion is
 * raised around changes the code makes to the lists, so the selection handlers ignore those
 * changes. The dialog closes only through its two buttons, and done empties the tables.
 */
#include "FrmAddExamenes.h"

#include "BancoExamenes.h"
#include "De1.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "Fondo.h"
#include "Formulario.h"
#include "RecursosFormulario.h"
#include "SinCierreExterno.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

// Design values are twips; the panel measures 15 to the pixel.
QRect tw(int izquierda, int arriba, int ancho, int alto) {
    // Integer division truncates each value: tw(5970, 1230, 2655, 2655) gives QRect(398, 82, 177,
    // 177).
    return QRect(izquierda / 15, arriba / 15, ancho / 15, alto / 15);
}

QFont arialNegrita(double puntos) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(puntos);
    f.setBold(true);
    return f;
}

const QString TituloPrograma = QStringLiteral("Test de trevimo");
const QString TituloNuevaPregunta = QStringLiteral("Nueva Pregunta");
const QString TituloModificarPregunta = QStringLiteral("Modificar Pregunta");
const QString TituloEliminarPregunta = QStringLiteral("Eliminar Pregunta");
const QString TituloNuevaRespuesta = QStringLiteral("Nueva Respuesta");
const QString TituloModificarRespuesta = QStringLiteral("Modificar Respuesta");
const QString TituloEliminarRespuesta = QStringLiteral("Eliminar Respuesta");
const QString TituloArchivoGrafico = QStringLiteral("Abrir archivo gráfico");
const QString Si = QStringLiteral("Si");
const QString No = QStringLiteral("No");

// Each item keeps its TablasExamen key in RolClave and its stored code, or Nueva, in RolEtiqueta,
// both on column 0.
constexpr int RolClave = Qt::UserRole;
constexpr int RolEtiqueta = Qt::UserRole + 1;

// Blank: nothing but spaces once trimmed (tabs and newlines are text).
bool esBlanco(const QString& texto) {
    // An empty text is blank as well, since the loop finds nothing to reject.
    for (const QChar c : texto)
        if (c != u' ')
            return false;
    return true;
}

// An answer of tabs and other white space alone: the candidates would see an empty line on the test
// screen and still be asked to choose it.
bool esRespuestaEnBlanco(const QString& texto) {
    // isSpace covers tabs, newlines and other Unicode white space, so this test is stricter than
    // esBlanco; an empty text is blank too.
    for (const QChar c : texto)
        if (!c.isSpace())
            return false;
    return true;
}

QString clave(const QTreeWidgetItem* item) {
    // A null item gives a null key.
    return item ? item->data(0, RolClave).toString() : QString();
}

// Another item of the list with exactly this text (case and blanks count).
bool hayOtroIgual(const QTreeWidget* lista, const QString& texto, const QTreeWidgetItem* salvo) {
    // The comparison is exact and case-sensitive over the shown texts. salvo lets a change keep
    // its own text: accepting "Capital" unchanged on its own item is not a duplicate.
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        if (item != salvo && item->text(0) == texto)
            return true;
    }
    return false;
}

QTreeWidget* crearLista(QWidget* padre, const char* nombre, const QRect& posicion) {
    auto* lista = new QTreeWidget(padre);
    lista->setObjectName(QLatin1String(nombre));
    lista->setGeometry(posicion);
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setUniformRowHeights(true);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting stays off, so items keep the order they were added in, which is the order the tables
    // hold them.
    lista->setSortingEnabled(false);
    lista->setIconSize(QSize(16, 16));
    lista->header()->setStretchLastSection(false);
    lista->header()->setSectionsMovable(false);
    return lista;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QRect& posicion) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setGeometry(posicion);
    // No default button: Enter must not save or change anything behind the operator's back.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

FrmAddExamenes::FrmAddExamenes(Entorno& entorno, qint16 llamador, qint32 codigoExamen, QImage picTemporal,
                               QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint), Llamador(llamador), m_entorno(entorno),
      m_picTemporal(std::move(picTemporal)), m_codigoExamen(codigoExamen) {
    SinCierreExterno::instalar(this);
    // Starts with empty tables and a picture list that holds only the row-0 template, so question
    // rows begin at 1 in both.
    m_tablas.vaciar();
    m_fotos = {FotoPregunta()};
    m_iconoEvaluado = QIcon(RecursoFormulario(m_entorno.estacion, QStringLiteral("EVALUADO.png")));
    construir();
    // Limits are set before the load, which is why cargar uses MostrarEntero to show a description
    // longer than the limit.
    limitarCajas();
    // Llamador 2 loads the exam; any other value opens the editor empty.
    if (Llamador == 2)
        cargar(codigoExamen);
    // Shows the question the load left current. With no questions, seleccionarPregunta(nullptr)
    // only clears the answer list.
    seleccionarPregunta(preguntaSeleccionada());
}

FrmAddExamenes::~FrmAddExamenes() {
    // The tables are emptied here as well as in done.
    m_tablas.vaciar();
}

void FrmAddExamenes::construir() {
    setObjectName(QStringLiteral("FrmAddExamenes"));
    setWindowTitle(QStringLiteral("Agregar examenes"));
    // The design size is only a fallback; when there is a primary screen, the dialog takes its
    // available area.
    resize(15240 / 15, 7215 / 15);
    // Without a window manager nobody maximizes the dialog: take the screen.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_picFondo = new QFrame(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->resize(14625 / 15, 6225 / 15);
    QPalette gris = m_picFondo->palette();
    gris.setColor(QPalette::Window, QColor(192, 192, 192));
    m_picFondo->setPalette(gris);
    m_picFondo->setAutoFillBackground(true);
    // Shown by the backdrop, once there is something behind it.
    m_picFondo->hide();
    QWidget* panel = m_picFondo;

    auto* image1 = new QLabel(panel);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(tw(0, 0, 15360, 360));
    image1->setPixmap(QPixmap::fromImage(BarraTituloDialogo()));

    // The group-members dialog's title: the design never changed it for this one.
    auto* lblTitulo = new QLabel(QStringLiteral("Agregar personas al grupo"), panel);
    lblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    lblTitulo->setGeometry(tw(4740, 30, 5055, 315));
    lblTitulo->setFont(arialNegrita(11.25));
    lblTitulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette blanco = lblTitulo->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    lblTitulo->setPalette(blanco);

    auto* imgSalir = new QLabel(panel);
    imgSalir->setObjectName(QStringLiteral("ImgSalir"));
    imgSalir->setGeometry(tw(14250, 30, 300, 300));
    imgSalir->setPixmap(QPixmap::fromImage(MarcaCerrar()));
    imgSalir->setCursor(CursorMano(m_entorno.estacion));

    auto* label2 = new QLabel(QStringLiteral("Descripcion del examen:"), panel);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(tw(60, 480, 3015, 285));
    label2->setFont(arialNegrita(11.25));
    QPalette negro = label2->palette();
    negro.setColor(QPalette::WindowText, Qt::black);
    label2->setPalette(negro);

    m_txtDescripcion = new QLineEdit(panel);
    m_txtDescripcion->setObjectName(QStringLiteral("TxtDescripcion"));
    m_txtDescripcion->setGeometry(tw(2730, 420, 3195, 315));

    auto* label1 = new QLabel(QStringLiteral("Preguntas"), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(tw(2040, 840, 1560, 360));
    label1->setFont(arialNegrita(15.75));

    auto* lblGrupo = new QLabel(QStringLiteral("Respuestas"), panel);
    lblGrupo->setObjectName(QStringLiteral("LblGrupo"));
    lblGrupo->setGeometry(tw(8670, 810, 5805, 360));
    lblGrupo->setFont(arialNegrita(15.75));
    lblGrupo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_lvPreguntas = crearLista(panel, "LvPreguntas", tw(120, 1230, 5805, 3165));
    m_lvPreguntas->setHeaderLabels({QStringLiteral("Pregunta")});
    // Column widths are set in pixels, not twips.
    m_lvPreguntas->setColumnWidth(0, 350);

    m_picFoto = new QLabel(panel);
    m_picFoto->setObjectName(QStringLiteral("picFoto"));
    m_picFoto->setFrameShape(QFrame::Panel);
    m_picFoto->setFrameShadow(QFrame::Sunken);
    m_picFoto->setLineWidth(1);
    // The frame goes around the design's box, not over it: a question picture is as big as the box,
    // and a frame inside would hide its last rows and columns.
    m_picFoto->setGeometry(tw(5970, 1230, 2655, 2655).adjusted(-1, -1, 1, 1));
    m_picFoto->setAutoFillBackground(true);
    m_picFoto->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_lvRespuestas = crearLista(panel, "LvRespuestas", tw(8670, 1230, 5805, 3165));
    m_lvRespuestas->setHeaderLabels({QStringLiteral("Respuesta"), QStringLiteral("Correcta")});
    m_lvRespuestas->setColumnWidth(0, 250);
    m_lvRespuestas->setColumnWidth(1, 115);

    auto* command7 = boton(panel, "Command7", QStringLiteral("..."), tw(7650, 3900, 975, 315));

    m_txtPregunta = new QLineEdit(panel);
    m_txtPregunta->setObjectName(QStringLiteral("txtPregunta"));
    m_txtPregunta->setGeometry(tw(120, 4410, 5745, 375));
    m_txtRespuesta = new QLineEdit(panel);
    m_txtRespuesta->setObjectName(QStringLiteral("txtRespuesta"));
    m_txtRespuesta->setGeometry(tw(8670, 4410, 4425, 375));

    m_check1 = new QCheckBox(QStringLiteral("Correcta"), panel);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(tw(13260, 4440, 1155, 315));

    // The template of the question pictures: its size is every picture's size; never shown.
    m_picImagenPregunta = new QWidget(panel);
    m_picImagenPregunta->setObjectName(QStringLiteral("picImagenPregunta"));
    m_picImagenPregunta->setGeometry(tw(5910, 4740, 2655, 2655));
    m_picImagenPregunta->hide();

    const QString anadir = QStringLiteral("Añadir a la lista");
    const QString corregir = QStringLiteral("Corregir");
    const QString quitar = QStringLiteral("Quitar");
    auto* command1 = boton(panel, "Command1", anadir, tw(120, 4800, 1545, 285));
    auto* command2 = boton(panel, "Command2", corregir, tw(2220, 4830, 1545, 285));
    auto* command3 = boton(panel, "Command3", quitar, tw(4320, 4800, 1545, 285));
    auto* command6 = boton(panel, "Command6", anadir, tw(8670, 4800, 1545, 285));
    auto* command5 = boton(panel, "Command5", corregir, tw(10770, 4800, 1545, 285));
    auto* command4 = boton(panel, "Command4", quitar, tw(12870, 4800, 1545, 285));
    auto* cmdAceptar = boton(panel, "CmdAceptar", QStringLiteral("Aceptar"), tw(10950, 5400, 1725, 585));
    auto* cmdCancelar = boton(panel, "CmdCancelar", QStringLiteral("Cancelar"), tw(12720, 5400, 1725, 585));

    // The picture box takes Tab focus so it can end the tab chain.
    m_picFoto->setFocusPolicy(Qt::TabFocus);
    const QList<QWidget*> orden{m_txtDescripcion, cmdAceptar,    cmdCancelar, m_lvPreguntas,
                                m_lvRespuestas,   m_txtPregunta, command1,    command2,
                                command3,         command4,      command5,    command6,
                                m_txtRespuesta,   m_check1,      command7,    m_picFoto};
    // Each widget is chained to the next: description, Aceptar, Cancelar, both lists, question
    // controls, answer controls, picture button, picture.
    for (qsizetype i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden.at(i), orden.at(i + 1));

    connect(command1, &QPushButton::clicked, this, &FrmAddExamenes::nuevaPregunta);
    connect(command2, &QPushButton::clicked, this, &FrmAddExamenes::modificarPregunta);
    connect(command3, &QPushButton::clicked, this, &FrmAddExamenes::eliminarPregunta);
    connect(command6, &QPushButton::clicked, this, &FrmAddExamenes::nuevaRespuesta);
    connect(command5, &QPushButton::clicked, this, &FrmAddExamenes::modificarRespuesta);
    connect(command4, &QPushButton::clicked, this, &FrmAddExamenes::eliminarRespuesta);
    connect(command7, &QPushButton::clicked, this, &FrmAddExamenes::elegirFoto);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmAddExamenes::aceptar);
    // Cancelar calls done directly, because reject is emptied and Esc or a close request does
    // nothing.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // Selection, not the current item, drives the lists: Qt moves the current item by itself (on
    // focus, or when an item goes) without the operator choosing anything.
    connect(m_lvPreguntas, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Changes made by the code raise m_sinSeleccion and are ignored here.
        if (m_sinSeleccion)
            return;
        if (QTreeWidgetItem* item = preguntaSeleccionada())
            seleccionarPregunta(item);
        else
            // The operator cleared the choice (a click on the list's empty part, Ctrl+Space): the
            // answer commands now refuse, so the answer side must not show a question's answers.
            vaciarLadoRespuestas();
    });
    // A click shows a question again even when it was already selected, which itemSelectionChanged
    // would not report.
    connect(m_lvPreguntas, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { seleccionarPregunta(item); });
    connect(m_lvRespuestas, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The guard keeps clearing or refilling the answer list from copying a vanished answer
        // into the answer box.
        if (!m_sinSeleccion)
            seleccionarRespuesta(respuestaSeleccionada());
    });
    connect(m_lvRespuestas, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { seleccionarRespuesta(item); });
}

void FrmAddExamenes::limitarCajas() {
    BancoExamenes::Anchos anchos;
    try {
        anchos = BancoExamenes::anchos(m_entorno.de1);
    } catch (const ErrorBaseDatos&) {
        // The boxes stay open-ended; "Aceptar" reads the widths again and refuses what does not fit.
        return;
    }
    // The description is written to both columns, so its box is limited by both widths.
    LimitarCaja(m_txtDescripcion, anchos.descripcionExamen.ancho());
    LimitarCaja(m_txtDescripcion, anchos.ejecutable.ancho());
    LimitarCaja(m_txtPregunta, anchos.pregunta.ancho());
    LimitarCaja(m_txtRespuesta, anchos.respuesta.ancho());
}

void FrmAddExamenes::cargar(qint32 codigoExamen) {
    BancoExamenes::Examen examen;
    try {
        examen = BancoExamenes::leer(m_entorno.de1, codigoExamen);
    } catch (const ErrorBaseDatos& e) {
        // The dialog stays open and empty. The warning goes to the parent because cargar runs in
        // the constructor, before this dialog is shown.
        m_cargado = false;
        m_entorno.dialogos.aviso(parentWidget(), QStringLiteral("No se pudo leer el examen: ") + e.mensaje(),
                                 Dialogos::Icono::Critico, TituloPrograma);
        return;
    }
    // An exam code that is no longer stored leaves the editor empty, and the save then creates a
    // new exam.
    if (!examen.existe)
        return;
    // A description longer than the box takes (stored by another program where Ejecutable is the
    // narrower column) is shown whole, not cut: the save then says it does not fit.
    MostrarEntero(m_txtDescripcion, examen.descripcion);
    m_tablas = std::move(examen.tablas);
    m_fotos = std::move(examen.fotos);
    // Items are added with the guard up, so each setCurrentItem lists no answers; the last
    // question ends current, and the constructor shows it.
    m_sinSeleccion = true;
    for (int fila = 1; fila <= m_tablas.ultimaPregunta(); ++fila) {
        const TablasExamen::Pregunta& p = m_tablas.pregunta(fila);
        m_lvPreguntas->setCurrentItem(agregarItemPregunta(p.clave, p.texto, p.codigo));
    }
    m_sinSeleccion = false;
}

QTreeWidgetItem* FrmAddExamenes::agregarItemPregunta(const QString& k, const QString& texto,
                                                     const QString& etiqueta) {
    auto* item = new QTreeWidgetItem(m_lvPreguntas, {texto});
    item->setIcon(0, m_iconoEvaluado);
    item->setData(0, RolClave, k);
    item->setData(0, RolEtiqueta, etiqueta);
    return item;
}

QTreeWidgetItem* FrmAddExamenes::agregarItemRespuesta(const QString& k, const QString& texto, bool correcta,
                                                      const QString& etiqueta) {
    auto* item = new QTreeWidgetItem(m_lvRespuestas, {texto, correcta ? Si : No});
    item->setIcon(0, m_iconoEvaluado);
    item->setData(0, RolClave, k);
    item->setData(0, RolEtiqueta, etiqueta);
    return item;
}

QTreeWidgetItem* FrmAddExamenes::preguntaSeleccionada() const {
    QTreeWidgetItem* item = m_lvPreguntas->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

QTreeWidgetItem* FrmAddExamenes::respuestaSeleccionada() const {
    QTreeWidgetItem* item = m_lvRespuestas->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Lists the question's answers and shows its picture; the answer box and "Correcta" keep what the
// operator left in them.
void FrmAddExamenes::seleccionarPregunta(QTreeWidgetItem* item) {
    // The clear is guarded so removing items does not fire seleccionarRespuesta.
    m_sinSeleccion = true;
    m_lvRespuestas->clear();
    m_sinSeleccion = false;
    // With no item the answer list stays empty, while the question box and the picture keep what
    // they showed.
    if (m_lvPreguntas->topLevelItemCount() == 0 || !item)
        return;
    m_txtPregunta->setText(item->text(0));
    // filaPregunta turns the key into the row that indexes m_fotos.
    mostrarFoto(m_tablas.filaPregunta(clave(item)));
    m_sinSeleccion = true;
    for (const int fila : m_tablas.respuestasDe(clave(item))) {
        const TablasExamen::Respuesta& r = m_tablas.respuesta(fila);
        // correcta is compared with the integer 1, so a NULL or any other value shows No.
        agregarItemRespuesta(r.clave, r.texto, r.correcta.toInt() == 1, r.codigo);
    }
    // No answer is current after the refill, so the answer commands need a fresh choice.
    m_lvRespuestas->setCurrentItem(nullptr);
    m_sinSeleccion = false;
}

void FrmAddExamenes::vaciarLadoRespuestas() {
    m_sinSeleccion = true;
    m_lvRespuestas->clear();
    m_sinSeleccion = false;
    // A default FotoPregunta shows only the box's background colour.
    m_picFoto->setPixmap(
        QPixmap::fromImage(FotoPregunta().imagen(m_picFoto->palette().color(QPalette::Window))));
}

void FrmAddExamenes::seleccionarRespuesta(QTreeWidgetItem* item) {
    // Copies the answer's text into the answer box; Correcta is not touched.
    if (item && m_lvRespuestas->topLevelItemCount() > 0)
        m_txtRespuesta->setText(item->text(0));
}

void FrmAddExamenes::mostrarFoto(int fila) {
    // Rows outside 1 to m_fotos.size() - 1 leave the picture as it was; row 0 is the template.
    if (fila <= 0 || fila >= m_fotos.size())
        return;
    FotoPregunta& foto = m_fotos[fila];
    // The first display fetches the stored bytes, and fijarGuardados clears pendiente so they are
    // not fetched again.
    if (foto.pendiente()) {
        try {
            foto.fijarGuardados(BancoExamenes::leerFoto(m_entorno.de1, foto.codigoPorLeer()));
        } catch (const ErrorBaseDatos&) {
            // Shown blank for now and read again next time; the save never touches it.
        }
    }
    m_picFoto->setPixmap(QPixmap::fromImage(foto.imagen(m_picFoto->palette().color(QPalette::Window))));
}

void FrmAddExamenes::quitarItem(QTreeWidget* lista, QTreeWidgetItem* item) {
    m_sinSeleccion = true;
    // Deleting the item removes it from its list, with the guard raised so no handler runs.
    delete item;
    // Qt would make a neighbour current; an answer added next must not land on a question the
    // operator never chose.
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
    m_sinSeleccion = false;
}

bool FrmAddExamenes::rechazar(const QString& texto, const QString& titulo) {
    m_entorno.dialogos.aviso(this, texto, Dialogos::Icono::Critico, titulo);
    return false;
}

void FrmAddExamenes::nuevaPregunta() {
    const QString texto = m_txtPregunta->text();
    // Only spaces count as blank here; a question made of a tab is accepted.
    if (esBlanco(texto)) {
        rechazar(QStringLiteral("ERROR: Debe ingresar una pregunta"), TituloNuevaPregunta);
        return;
    }
    if (hayOtroIgual(m_lvPreguntas, texto, nullptr)) {
        rechazar(QStringLiteral("ERROR: Pregunta duplicada"), TituloNuevaPregunta);
        return;
    }
    // The question is added to the tables first, and the returned key ties the list item to its
    // row.
    const QString k = m_tablas.agregarPregunta(texto, TablasExamen::Nueva);
    // A picture is appended for each question added, so the new question's row indexes its own
    // FotoPregunta.
    m_fotos.append(FotoPregunta());
    m_sinSeleccion = true;
    QTreeWidgetItem* item = agregarItemPregunta(k, texto, TablasExamen::Nueva);
    m_lvPreguntas->setCurrentItem(item);
    m_sinSeleccion = false;
    // Shows the new question, whose answer list starts empty and whose picture is blank.
    seleccionarPregunta(item);
}

void FrmAddExamenes::modificarPregunta() {
    const QString texto = m_txtPregunta->text();
    if (esBlanco(texto)) {
        rechazar(QStringLiteral("ERROR: Debe ingresar una pregunta"), TituloModificarPregunta);
        return;
    }
    if (m_lvPreguntas->topLevelItemCount() == 0) {
        rechazar(QStringLiteral("ERROR: No hay preguntas a modificar"), TituloModificarPregunta);
        return;
    }
    QTreeWidgetItem* item = preguntaSeleccionada();
    if (!item) {
        rechazar(QStringLiteral("ERROR: Debe seleccionar una pregunta"), TituloModificarPregunta);
        return;
    }
    if (hayOtroIgual(m_lvPreguntas, texto, item)) {
        rechazar(QStringLiteral("ERROR: Pregunta duplicada"), TituloModificarPregunta);
        return;
    }
    // Only the text changes; the answers and the picture stay with the question's key.
    item->setText(0, texto);
    m_tablas.modificarPregunta(clave(item), texto);
    m_entorno.dialogos.aviso(this, QStringLiteral("Pregunta modificada exitosamente"),
                             Dialogos::Icono::Informacion, TituloModificarPregunta);
}

void FrmAddExamenes::eliminarPregunta() {
    if (m_lvPreguntas->topLevelItemCount() == 0) {
        rechazar(QStringLiteral("ERROR: No hay preguntas a eliminar"), TituloEliminarPregunta);
        return;
    }
    QTreeWidgetItem* item = preguntaSeleccionada();
    if (!item) {
        rechazar(QStringLiteral("ERROR: Debe seleccionar una pregunta"), TituloEliminarPregunta);
        return;
    }
    if (m_entorno.dialogos.mensaje(this,
                                   QStringLiteral("Esta seguro que desea eliminar la pregunta seleccionada?"),
                                   Dialogos::Botones::AceptarCancelar, Dialogos::Icono::Pregunta,
                                   TituloEliminarPregunta) != Dialogos::Respuesta::Aceptar)
        return;
    // The question is removed from the tables before its item goes, while clave(item) can still be
    // read.
    m_tablas.eliminarPregunta(clave(item));
    // The answers, the text and the picture of the removed question stay in view until another
    // question is chosen (the answer commands refuse meanwhile: no question is chosen).
    quitarItem(m_lvPreguntas, item);
}

void FrmAddExamenes::nuevaRespuesta() {
    const QString texto = m_txtRespuesta->text();
    if (esRespuestaEnBlanco(texto)) {
        rechazar(QStringLiteral("ERROR: Debe ingresar una respuesta"), TituloNuevaRespuesta);
        return;
    }
    // Duplicates are checked only against the answers listed, which belong to the question shown.
    if (hayOtroIgual(m_lvRespuestas, texto, nullptr)) {
        rechazar(QStringLiteral("ERROR: Respuesta duplicada"), TituloNuevaRespuesta);
        return;
    }
    const QTreeWidgetItem* pregunta = preguntaSeleccionada();
    if (!pregunta) {
        rechazar(QStringLiteral("ERROR: Debe seleccionar una pregunta"), TituloNuevaRespuesta);
        return;
    }
    // The test shows five answers in its panel; a sixth would fall out of sight.
    if (m_lvRespuestas->topLevelItemCount() >= TablasExamen::MaximoRespuestas) {
        rechazar(QStringLiteral("ERROR: Una pregunta admite hasta %1 respuestas")
                     .arg(TablasExamen::MaximoRespuestas),
                 TituloNuevaRespuesta);
        return;
    }
    // Correcta takes the checkbox state at the moment of the click.
    const bool correcta = m_check1->isChecked();
    const QString k = m_tablas.agregarRespuesta(texto, TablasExamen::Nueva, correcta, clave(pregunta));
    m_sinSeleccion = true;
    // The new answer becomes current with the guard up, so the answer box keeps what was typed.
    m_lvRespuestas->setCurrentItem(agregarItemRespuesta(k, texto, correcta, TablasExamen::Nueva));
    m_sinSeleccion = false;
}

void FrmAddExamenes::modificarRespuesta() {
    const QString texto = m_txtRespuesta->text();
    if (esRespuestaEnBlanco(texto)) {
        rechazar(QStringLiteral("ERROR: Debe ingresar una respuesta"), TituloModificarRespuesta);
        return;
    }
    if (m_lvRespuestas->topLevelItemCount() == 0) {
        rechazar(QStringLiteral("ERROR: No hay respuestas a modificar"), TituloModificarRespuesta);
        return;
    }
    QTreeWidgetItem* item = respuestaSeleccionada();
    if (!item) {
        rechazar(QStringLiteral("ERROR: Debe seleccionar una respuesta"), TituloModificarRespuesta);
        return;
    }
    if (hayOtroIgual(m_lvRespuestas, texto, item)) {
        rechazar(QStringLiteral("ERROR: Respuesta duplicada"), TituloModificarRespuesta);
        return;
    }
    const bool correcta = m_check1->isChecked();
    item->setText(0, texto);
    // The Correcta column and the tables are updated together with the text.
    item->setText(1, correcta ? Si : No);
    m_tablas.modificarRespuesta(clave(item), texto, correcta);
    m_entorno.dialogos.aviso(this, QStringLiteral("Respuesta modificada exitosamente"),
                             Dialogos::Icono::Informacion, TituloModificarRespuesta);
}

void FrmAddExamenes::eliminarRespuesta() {
    if (m_lvRespuestas->topLevelItemCount() == 0) {
        rechazar(QStringLiteral("ERROR: No hay respuesta a eliminar"), TituloEliminarRespuesta);
        return;
    }
    QTreeWidgetItem* item = respuestaSeleccionada();
    if (!item) {
        rechazar(QStringLiteral("ERROR: Debe seleccionar una respuesta"), TituloEliminarRespuesta);
        return;
    }
    if (m_entorno.dialogos.mensaje(
            this, QStringLiteral("Esta seguro que desea eliminar la respuesta seleccionada?"),
            Dialogos::Botones::AceptarCancelar, Dialogos::Icono::Pregunta,
            TituloEliminarRespuesta) != Dialogos::Respuesta::Aceptar)
        return;
    // The answer is removed from the tables before its item is deleted, while its key can still be
    // read.
    m_tablas.eliminarRespuesta(clave(item));
    quitarItem(m_lvRespuestas, item);
}

void FrmAddExamenes::elegirFoto() {
    const QTreeWidgetItem* item = preguntaSeleccionada();
    // Without a chosen question the button does nothing and shows no message.
    if (m_lvPreguntas->topLevelItemCount() == 0 || !item)
        return;
    const QString archivo =
        m_entorno.dialogos.elegirArchivo(this, TituloArchivoGrafico, m_entorno.estacion.carpetaPrograma(),
                                         QStringLiteral("Archivos de imágenes (*.jpg *.gif *.bmp)"));
    // Cancelling, or a file that is not taken, leaves the question's picture as it was; the latter
    // says why.
    if (archivo.isEmpty())
        return;
    QImage imagen;
    QString motivo;
    // Any result other than Leida is reported with ArchivoExterno's message and leaves the picture
    // untouched.
    if (FotoPregunta::leerArchivo(archivo, imagen, &motivo) != FotoPregunta::Lectura::Leida) {
        rechazar(ArchivoExterno::mensajeImagenRechazada(archivo, motivo), TituloArchivoGrafico);
        return;
    }
    // The row is looked up again from the item's key after the file dialog closes.
    const int fila = m_tablas.filaPregunta(clave(item));
    if (fila <= 0 || fila >= m_fotos.size())
        return;
    // Marks the picture as replaced; the save then writes its bitmap to Foto.
    m_fotos[fila].reemplazar(imagen);
    mostrarFoto(fila);
}

void FrmAddExamenes::aceptar() {
    // The test scores a question against one answer: with none marked silence would count as right,
    // with two a candidate choosing the first would be marked wrong. Only the questions worked on in
    // this opening are held to it: one stored so by another program saves as it is, or its exam
    // could not be saved at all.
    if (const int fila = m_tablas.preguntaSinUnaCorrecta()) {
        int posicion = 0;
        // Turns the table row into the position the operator sees by counting rows not deleted:
        // row 4, with row 2 deleted, is question 3.
        for (int i = 1; i <= fila; ++i)
            posicion += TablasExamen::eliminada(m_tablas.pregunta(i)) ? 0 : 1;
        const TablasExamen::Pregunta& p = m_tablas.pregunta(fila);
        // The count of correct answers chooses the message: none, or how many more than one.
        const int correctas = m_tablas.correctasDe(p.clave);
        const QString falta =
            correctas == 0
                ? QStringLiteral("no tiene ninguna respuesta correcta")
                : QStringLiteral("tiene %1 respuestas correctas; solo una puede ser correcta").arg(correctas);
        m_entorno.dialogos.aviso(this,
                                 QStringLiteral("ERROR: La pregunta %1 (\"%2\") %3")
                                     .arg(QString::number(posicion), p.texto, falta),
                                 Dialogos::Icono::Critico, TituloPrograma);
        return;
    }
    BancoExamenes::Datos datos;
    datos.llamador = Llamador;
    datos.codigoExamen = m_codigoExamen;
    datos.descripcion = m_txtDescripcion->text();
    datos.tablas = &m_tablas;
    datos.fotos = &m_fotos;
    BancoExamenes::Resultado r;
    BancoExamenes::Exceso exceso;
    try {
        // guardar checks text widths before writing and fills exceso with the first text that does
        // not fit.
        r = BancoExamenes::guardar(m_entorno.de1, datos, nullptr, &exceso);
    } catch (const ErrorBaseDatos& e) {
        // guardar rolls back before it throws, so the bank is unchanged and m_tablas still holds
        // the edits.
        m_entorno.dialogos.aviso(
            this,
            QStringLiteral("No se pudo guardar el examen; el banco de exámenes quedó como "
                           "estaba y los cambios siguen en pantalla.\n\n") +
                e.mensaje(),
            Dialogos::Icono::Critico, TituloPrograma);
        return;
    }
    switch (r) {
    case BancoExamenes::Resultado::DescripcionExistente:
        m_entorno.dialogos.aviso(this, QStringLiteral("La descripcion del examen ya existe"),
                                 Dialogos::Icono::Ninguno, TituloPrograma);
        return;
    case BancoExamenes::Resultado::CodigosAgotados:
        m_entorno.dialogos.aviso(
            this,
            QStringLiteral("No se puede crear el examen: los códigos de examen llegaron a "
                           "%1, el mayor posible.")
                .arg(BancoExamenes::CodigoMaximo),
            Dialogos::Icono::Critico, TituloPrograma);
        return;
    case BancoExamenes::Resultado::TextoDemasiadoLargo:
        rechazarTextoLargo(exceso);
        return;
    case BancoExamenes::Resultado::Guardado:
        break;
    }
    // Only a saved exam closes the dialog; every refusal keeps the edits on screen.
    done(QDialog::Accepted);
}

void FrmAddExamenes::rechazarTextoLargo(const BancoExamenes::Exceso& exceso) {
    QString texto;
    switch (exceso.campo) {
    case BancoExamenes::Exceso::Campo::Descripcion:
        texto = QStringLiteral("ERROR: La descripcion del examen ");
        // Only the description has its own box to focus; questions and answers are named by
        // position in the message.
        m_txtDescripcion->setFocus();
        break;
    case BancoExamenes::Exceso::Campo::Pregunta:
        texto = QStringLiteral("ERROR: La pregunta %1 ").arg(exceso.pregunta);
        break;
    case BancoExamenes::Exceso::Campo::Respuesta:
        texto = QStringLiteral("ERROR: La respuesta %1 de la pregunta %2 ")
                    .arg(exceso.respuesta)
                    .arg(exceso.pregunta);
        break;
    }
    m_entorno.dialogos.aviso(this, texto + exceso.encaje.motivo(), Dialogos::Icono::Critico, TituloPrograma);
}

void FrmAddExamenes::done(int resultado) {
    // The tables are emptied on every close, accepted or not.
    m_tablas.vaciar();
    QDialog::done(resultado);
}

void FrmAddExamenes::reject() {
    // Esc and the window's close request: the exam is left only through its two buttons.
}

void FrmAddExamenes::keyPressEvent(QKeyEvent* evento) {
    // Esc is accepted here and goes no further, so QDialog never turns it into a reject.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmAddExamenes::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    // The base handler runs first, so the backdrop is painted for the new size.
    PintarFondoDialogo(this, m_picFondo, m_picTemporal, AjustesFondo::FrmAddExamenes);
}
