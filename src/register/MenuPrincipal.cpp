#include "MenuPrincipal.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "AbridorDialogos.h"
#include "De1.h"
#include "Dialogos.h"
#include "Entorno.h"
#include "ErrorBaseDatos.h"
#include "Estacion.h"
#include "Fondo.h"
#include "FrmSecundario.h"
#include "Globales.h"
#include "MiembrosGrupo.h"
#include "Numeros.h"
#include "Pantalla.h"
#include "RecursosFormulario.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <cstdlib>

namespace {

// Design positions are in twips, 15 to the pixel.
QRect Twips(int l, int t, int w, int h) {
    return QRect(l / 15, t / 15, w / 15, h / 15);
}

QFont FuenteTitulo() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    return f;
}

// The date as the platform shows a date value: the short date, and the time only when there is one.
// Date and time are handled apart: a QDateTime in local time costs a time-zone lookup per row.
QString TextoFecha(const QVariant& valor, const QString& formatoFecha, const QString& formatoHora) {
    if (valor.isNull())
        return QString();
    QDate dia;
    QTime hora;
    if (valor.typeId() == QMetaType::QDateTime) {
        const QDateTime fecha = valor.toDateTime();
        dia = fecha.date();
        hora = fecha.time();
    } else if (valor.typeId() == QMetaType::QDate) {
        dia = valor.toDate();
    } else {
        // The embedded engine keeps dates as ISO text: "yyyy-MM-dd[ HH:mm:ss[.zzz]]".
        const QString texto = valor.toString();
        dia = QDate::fromString(texto.left(10), Qt::ISODate);
        if (!dia.isValid())
            return texto;
        if (texto.size() > 11)
            hora = QTime::fromString(texto.mid(11), Qt::ISODateWithMs);
    }
    QString texto = dia.toString(formatoFecha);
    if (hora.isValid() && hora != QTime(0, 0))
        texto += QLatin1Char(' ') + hora.toString(formatoHora);
    return texto;
}

const QString TextoListaGrupos = QStringLiteral("No se pudo actualizar la lista de grupos.");
const QString TextoListaEvaluados = QStringLiteral("No se pudo actualizar la lista de evaluados.");
const QString TextoListaExamenes = QStringLiteral("No se pudo actualizar la lista de exámenes.");

qint32 Etiqueta(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidget* CrearLista(QWidget* padre, const QString& nombre, const QRect& posicion) {
    auto* lista = new QTreeWidget(padre);
    lista->setObjectName(nombre);
    lista->setGeometry(posicion);
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setUniformRowHeights(true);
    lista->setAllColumnsShowFocus(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setIconSize(QSize(16, 16));
    lista->header()->setStretchLastSection(false);
    lista->header()->setSectionsMovable(false);
    return lista;
}

struct Columna {
    const char16_t* titulo;
    int anchoTwips;
    bool centrada;
};

void PonerColumnas(QTreeWidget* lista, std::initializer_list<Columna> columnas) {
    lista->setColumnCount(int(columnas.size()));
    auto* cabecera = new QTreeWidgetItem;
    int i = 0;
    for (const Columna& c : columnas) {
        cabecera->setText(i, QString::fromUtf16(c.titulo));
        cabecera->setTextAlignment(i, c.centrada ? Qt::Alignment(Qt::AlignCenter)
                                                 : Qt::AlignLeft | Qt::AlignVCenter);
        ++i;
    }
    lista->setHeaderItem(cabecera);
    i = 0;
    for (const Columna& c : columnas)
        lista->setColumnWidth(i++, c.anchoTwips / 15);
}

} // namespace

MenuPrincipal::MenuPrincipal(Entorno& entorno, AbridorDialogos& abridor, QWidget* padre)
    : QWidget(padre, Qt::Window | Qt::FramelessWindowHint), m_entorno(entorno), m_abridor(abridor) {
    setObjectName(QStringLiteral("MenuPrincipal"));
    setWindowTitle(QStringLiteral("Test de trevimo"));
    resize(18780 / 15, 10230 / 15);
    // Without a window manager (a kiosk session) nobody maximizes the window: take the screen.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    const Estacion& estacion = m_entorno.estacion;
    m_arte = CargarImagen(RecursoFormulario(estacion, QStringLiteral("panel.png")));
    m_iconoGrupo = QIcon(RecursoFormulario(estacion, QStringLiteral("GRUPO.png")));
    m_iconoEvaluado = QIcon(RecursoFormulario(estacion, QStringLiteral("EVALUADO.png")));
    m_cursorMano = CursorMano(estacion);
    // The snapshot that ends a painting waits until an expose or an update request has put the
    // painted menu on the screen: a grab taken straight after the painting shows the screen
    // without it.
    m_temporizadorInstantanea.setSingleShot(true);
    m_temporizadorInstantanea.setInterval(0);
    connect(&m_temporizadorInstantanea, &QTimer::timeout, this, &MenuPrincipal::tomarInstantanea);

    crearControles();

    // Loading the menu: the second window first, then the lists, then the search choice.
    m_secundario = std::make_unique<FrmSecundario>(m_entorno.estacion);
    m_secundario->cargar();
    CargarGrupos();
    CargarExamenes();
    m_comboBuscarGrupo->setCurrentIndex(1);
}

MenuPrincipal::~MenuPrincipal() = default;

void MenuPrincipal::crearControles() {
    m_picFondo = new QWidget(this);
    m_picFondo->setObjectName(QStringLiteral("PicFondo"));
    m_picFondo->setGeometry(Twips(0, 0, 15060, 9000));
    m_picFondo->hide(); // until its first painting

    m_lvGrupos = CrearLista(m_picFondo, QStringLiteral("LvGrupos"), Twips(720, 1260, 6915, 4545));
    PonerColumnas(m_lvGrupos, {{u"", 300, false},
                               {u"Curso", 825, true},
                               {u"Fecha", 1050, true},
                               {u"Descripción", 2100, false},
                               {u"Responsable", 2250, false}});
    // One group at a time: every command acts on the group the operator sees selected, and the
    // member list shows its members (none when no group is selected).
    m_lvGrupos->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_lvGrupos, &QTreeWidget::itemSelectionChanged, this,
            [this] { LvGrupos_ItemClick(grupoElegido()); });

    m_lvEvaluados = CrearLista(m_picFondo, QStringLiteral("LvEvaluados"), Twips(8400, 1230, 6135, 2895));
    PonerColumnas(m_lvEvaluados, {{u"", 375, false},
                                  {u"Nombre", 2550, false},
                                  {u"Documento", 1650, false},
                                  {u"Control", 1200, false}});
    m_lvEvaluados->setSelectionMode(QAbstractItemView::SingleSelection);

    m_lvTiposExamenes =
        CrearLista(m_picFondo, QStringLiteral("LvTiposExamenes"), Twips(660, 7320, 8085, 1065));
    PonerColumnas(m_lvTiposExamenes, {{u"", 7500, false}});
    m_lvTiposExamenes->setSelectionMode(QAbstractItemView::SingleSelection);

    auto titulo = [this](const QString& nombre, const QString& texto, const QRect& r) {
        auto* l = new QLabel(texto, m_picFondo);
        l->setObjectName(nombre);
        l->setGeometry(r);
        l->setFont(FuenteTitulo());
        return l;
    };
    titulo(QStringLiteral("Label1"), QStringLiteral("Grupos"), Twips(1740, 930, 4275, 285));
    // Counts the members listed (CargarEvaluados keeps it up to date).
    m_label4 = titulo(QStringLiteral("Label4"), QStringLiteral("Evaluados en el grupo (0 personas)"),
                      Twips(8370, 930, 6195, 285));
    QLabel* label2 = titulo(QStringLiteral("Label2"), QStringLiteral("Buscar"), Twips(720, 5970, 1215, 285));
    QPalette blanco = label2->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    label2->setPalette(blanco);

    m_comboBuscarGrupo = new QComboBox(m_picFondo);
    m_comboBuscarGrupo->setObjectName(QStringLiteral("ComboBuscarGrupo"));
    m_comboBuscarGrupo->setGeometry(Twips(1560, 5940, 2145, 315));
    m_comboBuscarGrupo->addItems({QStringLiteral("Curso"), QStringLiteral("Descripcion")});

    m_txtBuscarGrupo = new QLineEdit(m_picFondo);
    m_txtBuscarGrupo->setObjectName(QStringLiteral("TxtBuscarGrupo"));
    m_txtBuscarGrupo->setGeometry(Twips(3780, 5940, 2715, 315));

    m_cmdBuscarGrupo = new QPushButton(QStringLiteral("Buscar"), m_picFondo);
    m_cmdBuscarGrupo->setObjectName(QStringLiteral("CmdBuscarGrupo"));
    m_cmdBuscarGrupo->setGeometry(Twips(6570, 5940, 1065, 315));
    connect(m_cmdBuscarGrupo, &QPushButton::clicked, this, &MenuPrincipal::buscarGrupo);

    crearComando(QStringLiteral("LblNGrupo"), QStringLiteral("Nuevo Grupo"), 1140, 6600, 1110, 240,
                 QStringLiteral("nuevo.png"), &MenuPrincipal::nuevoGrupo);
    crearComando(QStringLiteral("LblModificarGrupo"), QStringLiteral("Modificar grupo"), 3000, 6600, 1320,
                 240, QStringLiteral("modificar.png"), &MenuPrincipal::modificarGrupo);
    crearComando(QStringLiteral("LblEliminarGrupo"), QStringLiteral("Eliminar grupo"), 5040, 6600, 1245, 240,
                 QStringLiteral("eliminar.png"), &MenuPrincipal::eliminarGrupo);
    crearComando(QStringLiteral("LblAgregarPersonas"), QStringLiteral("Agregar personas al grupo"), 8970,
                 4290, 2280, 240, QStringLiteral("agregar_personas.png"), &MenuPrincipal::agregarPersonas);
    crearComando(QStringLiteral("Label7"), QStringLiteral("Nuevo Examen"), 1500, 8400, 1305, 240,
                 QStringLiteral("nuevo_examen.png"), &MenuPrincipal::nuevoExamen);
    crearComando(QStringLiteral("Label6"), QStringLiteral("Modificar Examen"), 3360, 8400, 1560, 240,
                 QStringLiteral("modificar_examen.png"), &MenuPrincipal::modificarExamen);

    crearArea(QStringLiteral("Image4"), 8970, 7320, 5025, 555, &MenuPrincipal::asignarControles);
    crearArea(QStringLiteral("Image6"), 8970, 8040, 5025, 555, &MenuPrincipal::tomarTest);
    crearArea(QStringLiteral("ImgSalir"), 14340, 0, 555, 585, &MenuPrincipal::salir);
}

QLabel* MenuPrincipal::crearComando(const QString& nombre, const QString& texto, int l, int t, int w, int h,
                                    const QString& icono, Comando comando) {
    QLabel* etiqueta = crearArea(nombre, l, t, w, h, comando);
    etiqueta->setText(texto);
    // The design widths fit the original's narrower font: never cut a command's text.
    etiqueta->resize(std::max(etiqueta->width(), etiqueta->sizeHint().width()), etiqueta->height());
    QPalette azul = etiqueta->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 255));
    etiqueta->setPalette(azul);

    // The command's icon sits just left of it.
    auto* imagen = new QLabel(m_picFondo);
    imagen->setObjectName(QStringLiteral("Icono") + nombre);
    imagen->setGeometry(Twips(l - 315, t, 240, 240));
    imagen->setPixmap(QPixmap(RecursoFormulario(m_entorno.estacion, icono)));
    return etiqueta;
}

QLabel* MenuPrincipal::crearArea(const QString& nombre, int l, int t, int w, int h, Comando comando) {
    auto* area = new QLabel(m_picFondo);
    area->setObjectName(nombre);
    area->setGeometry(Twips(l, t, w, h));
    area->setCursor(m_cursorMano);
    area->installEventFilter(this);
    m_comandos.insert(area, comando);
    return area;
}

bool MenuPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == windowHandle() && evento->type() == QEvent::Expose) {
        // The exposed window is painted and flushed while this event is handled: snapshot after it.
        if (m_instantaneaPendiente && windowHandle()->isExposed())
            m_temporizadorInstantanea.start();
        return false;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
        const auto it = m_comandos.constFind(objeto);
        auto* raton = static_cast<QMouseEvent*>(evento);
        auto* control = qobject_cast<QWidget*>(objeto);
        // A click: released with the left button over the control it was pressed on.
        if (it != m_comandos.constEnd() && raton->button() == Qt::LeftButton && control &&
            control->rect().contains(raton->position().toPoint())) {
            (this->*it.value())();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void MenuPrincipal::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    pintarFondo();
}

void MenuPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Without a window manager nothing gives the new window the keyboard: the operator's first
    // keys would go nowhere.
    activateWindow();
    if (QWindow* ventana = windowHandle()) {
        ventana->removeEventFilter(this);
        ventana->installEventFilter(this);
    }
}

bool MenuPrincipal::event(QEvent* evento) {
    const bool resultado = QWidget::event(evento);
    // An update request repaints the window and flushes it to the screen before it returns.
    if (evento->type() == QEvent::UpdateRequest && m_instantaneaPendiente && windowHandle() &&
        windowHandle()->isExposed())
        m_temporizadorInstantanea.start();
    return resultado;
}

void MenuPrincipal::pintarFondo() {
    // The form's picture is read anew at each painting, as the form's own loader did.
    const QImage wap = CargarImagen(m_entorno.estacion.enPrograma(QStringLiteral("\\wap.bin")));
    PintarFondoMenu(this, m_picFondo, wap, m_arte);
    m_instantaneaPendiente = true;
    update();
}

void MenuPrincipal::tomarInstantanea() {
    m_temporizadorInstantanea.stop();
    m_instantaneaPendiente = false;
    m_picTemporal = CapturarEscritorio(true, this);
}

void MenuPrincipal::closeEvent(QCloseEvent* evento) {
    // A window manager's close ends the program like the exit picture: nothing may stay behind.
    evento->accept();
    if (m_secundario)
        m_secundario->close();
    QCoreApplication::quit();
}

QTreeWidgetItem* MenuPrincipal::grupoElegido() const {
    const QList<QTreeWidgetItem*> elegidos = m_lvGrupos->selectedItems();
    return elegidos.isEmpty() ? nullptr : elegidos.first();
}

qint32 MenuPrincipal::grupoSeleccionado() const {
    return Etiqueta(grupoElegido());
}

qint32 MenuPrincipal::examenSeleccionado() const {
    return Etiqueta(m_lvTiposExamenes->currentItem());
}

QVector<qint32> MenuPrincipal::evaluados() const {
    QVector<qint32> codigos;
    codigos.reserve(m_lvEvaluados->topLevelItemCount());
    for (int i = 0; i < m_lvEvaluados->topLevelItemCount(); ++i)
        codigos.append(Etiqueta(m_lvEvaluados->topLevelItem(i)));
    return codigos;
}

void MenuPrincipal::CargarGrupos() {
    m_lvGrupos->clear();

    FilasLeidas rs =
        m_entorno.de1.consulta(QStringLiteral("SELECT Grupos.CodigoGrupo, Grupos.NroCurso, Grupos.Fecha, "
                                              "Grupos.Descripcion, Responsables.NombreResponsable "
                                              "FROM Grupos INNER JOIN Responsables "
                                              "ON Grupos.Responsable = Responsables.CodigoResponsable "
                                              "ORDER BY Grupos.CodigoGrupo DESC"));
    const QLocale local;
    const QString formatoFecha = local.dateFormat(QLocale::ShortFormat);
    const QString formatoHora = local.timeFormat(QLocale::LongFormat);
    QList<QTreeWidgetItem*> items;
    while (rs.next()) {
        auto* item = new QTreeWidgetItem;
        item->setIcon(0, m_iconoGrupo);
        item->setData(0, Qt::UserRole, rs.value(0).toInt());
        item->setText(1, rs.value(1).toString());
        item->setText(2, TextoFecha(rs.value(2), formatoFecha, formatoHora));
        item->setText(3, rs.value(3).toString());
        item->setText(4, rs.value(4).toString());
        item->setTextAlignment(1, Qt::AlignCenter);
        item->setTextAlignment(2, Qt::AlignCenter);
        items.append(item);
    }
    m_lvGrupos->addTopLevelItems(items);

    // A list being filled selects its first item, which loads its members; none, no members.
    if (!items.isEmpty())
        m_lvGrupos->setCurrentItem(items.first());
    else
        LvGrupos_ItemClick(nullptr);
}

void MenuPrincipal::LvGrupos_ItemClick(QTreeWidgetItem* item) {
    if (item)
        CargarEvaluados(Etiqueta(item));
    else
        mostrarEvaluados({});
}

void MenuPrincipal::CargarEvaluados(qint32 grupo) {
    // Emptied with its caption before the query: a load that fails leaves no count of the last
    // group over an empty list.
    mostrarEvaluados({});
    mostrarEvaluados(CargarMiembrosGrupo(m_entorno.de1, grupo));
}

void MenuPrincipal::mostrarEvaluados(const QVector<MiembroGrupo>& miembros) {
    m_lvEvaluados->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(miembros.size());
    for (const MiembroGrupo& m : miembros) {
        auto* item = new QTreeWidgetItem;
        item->setIcon(0, m_iconoEvaluado);
        item->setData(0, Qt::UserRole, m.codigoPersona);
        item->setText(1, m.nombrePersona);
        item->setText(2, m.documento);
        item->setText(3, TextoRemoto(m.remoto));
        items.append(item);
    }
    m_lvEvaluados->addTopLevelItems(items);
    // The caption counts the members listed: a fixed "(0 personas)" over a full list misleads.
    m_label4->setText(miembros.size() == 1
                          ? QStringLiteral("Evaluados en el grupo (1 persona)")
                          : QStringLiteral("Evaluados en el grupo (%1 personas)").arg(miembros.size()));
}

void MenuPrincipal::CargarExamenes() {
    m_lvTiposExamenes->clear();
    FilasLeidas rs = m_entorno.de1.consulta(
        QStringLiteral("SELECT CodigoExamen, DescripcionExamen FROM Examenes WHERE TipoExamen = ?"),
        {QStringLiteral("T")});
    QList<QTreeWidgetItem*> items;
    while (rs.next()) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, rs.value(1).toString());
        item->setIcon(0, m_iconoGrupo);
        item->setData(0, Qt::UserRole, rs.value(0).toInt());
        items.append(item);
    }
    m_lvTiposExamenes->addTopLevelItems(items);
    if (!items.isEmpty())
        m_lvTiposExamenes->setCurrentItem(items.first());
}

void MenuPrincipal::recargar(const QString& texto, const std::function<void()>& carga) {
    // Answered here, not left to cross Qt's event delivery, which is not built to be unwound.
    try {
        carga();
    } catch (const ErrorBaseDatos& e) {
        m_entorno.dialogos.aviso(this, texto + QLatin1Char('\n') + e.mensaje(), Dialogos::Icono::Critico);
    }
}

void MenuPrincipal::buscarGrupo() {
    const QString texto = m_txtBuscarGrupo->text();
    if (Numeros::QuitarBlancos(texto).isEmpty()) {
        m_entorno.dialogos.aviso(this, QStringLiteral("Debe ingresar el texto a buscar"),
                                 Dialogos::Icono::Informacion);
        m_txtBuscarGrupo->setFocus();
        return;
    }
    // Each match marked in turn, one group at a time, leaves the last one selected, with its
    // members shown: the group the next command acts on is the one found. No match changes
    // nothing.
    const int columna = m_comboBuscarGrupo->currentIndex() == 0 ? 1 : 3;
    const QString buscado = texto.toUpper();
    QTreeWidgetItem* encontrado = nullptr;
    for (int i = 0; i < m_lvGrupos->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_lvGrupos->topLevelItem(i);
        if (item->text(columna).toUpper().contains(buscado))
            encontrado = item;
    }
    if (encontrado) {
        m_lvGrupos->setCurrentItem(encontrado);
        m_lvGrupos->scrollToItem(encontrado);
    }
}

void MenuPrincipal::nuevoGrupo() {
    tomarInstantanea();
    Modo = QStringLiteral("N");
    m_abridor.abrirGrupo(*this, Modo, 0);
    recargar(TextoListaGrupos, [this] { CargarGrupos(); });
}

void MenuPrincipal::modificarGrupo() {
    const qint32 grupo = grupoSeleccionado();
    if (m_lvGrupos->topLevelItemCount() == 0 || grupo == 0)
        return;
    tomarInstantanea();
    Modo = QStringLiteral("M");
    m_abridor.abrirGrupo(*this, Modo, grupo);
    recargar(TextoListaGrupos, [this, grupo] {
        CargarGrupos();
        // Back on the group just modified, its members with it.
        for (int i = 0; i < m_lvGrupos->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_lvGrupos->topLevelItem(i);
            if (Etiqueta(item) == grupo) {
                m_lvGrupos->setCurrentItem(item);
                break;
            }
        }
    });
}

void MenuPrincipal::eliminarGrupo() {
    const QTreeWidgetItem* elegido = grupoElegido();
    const qint32 grupo = Etiqueta(elegido);
    if (grupo == 0)
        return;
    // The group is named under the question, as the list shows it: the operator confirms the
    // group he means.
    const QString nombrado = QStringLiteral("\n\nCurso: %1\nFecha: %2\nDescripción: %3")
                                 .arg(elegido->text(1), elegido->text(2), elegido->text(3));
    // Enter or Esc out of habit keeps the group.
    const Dialogos::Respuesta r = m_entorno.dialogos.preguntar(
        this,
        QStringLiteral("¿Está seguro de eliminar este grupo?") + QLatin1Char('\n') +
            QStringLiteral("Esta acción no eliminará las personas, solo desaparecerá el grupo") + nombrado,
        Dialogos::Botones::SiNo, Dialogos::Icono::Critico, QStringLiteral("Advertencia!"),
        Dialogos::Respuesta::No);
    if (r != Dialogos::Respuesta::Si)
        return;
    De1& de1 = m_entorno.de1;
    try {
        de1.comenzarTransaccion();
        de1.ejecutar(QStringLiteral("DELETE FROM GruposPersonas WHERE Grupo = ?"), {grupo});
        de1.ejecutar(QStringLiteral("DELETE FROM Grupos WHERE CodigoGrupo = ?"), {grupo});
        de1.confirmarTransaccion();
    } catch (const ErrorBaseDatos& e) {
        de1.deshacerTrasFallo();
        m_entorno.dialogos.aviso(
            this, QStringLiteral("No se pudo eliminar el grupo.") + QLatin1Char('\n') + e.mensaje(),
            Dialogos::Icono::Critico);
        return;
    }
    recargar(TextoListaGrupos, [this] { CargarGrupos(); });
}

void MenuPrincipal::agregarPersonas() {
    const qint32 grupo = grupoSeleccionado();
    if (m_lvGrupos->topLevelItemCount() == 0 || grupo == 0) {
        m_entorno.dialogos.aviso(this, QStringLiteral("Debe seleccionar un grupo para agregar personas."),
                                 Dialogos::Icono::Informacion);
        return;
    }
    tomarInstantanea();
    m_abridor.abrirMiembrosGrupo(*this, grupo);
    recargar(TextoListaEvaluados, [this] { LvGrupos_ItemClick(grupoElegido()); });
}

void MenuPrincipal::asignarControles() {
    if (m_lvEvaluados->topLevelItemCount() == 0) {
        m_entorno.dialogos.aviso(this, QStringLiteral("No hay Evaluados para la asignacion de controles."),
                                 Dialogos::Icono::Informacion);
        return;
    }
    tomarInstantanea();
    m_abridor.abrirAsignacionControles(*this, grupoSeleccionado());
    recargar(TextoListaEvaluados, [this] { LvGrupos_ItemClick(grupoElegido()); });
}

void MenuPrincipal::tomarTest() {
    if (m_lvEvaluados->topLevelItemCount() == 0 || m_lvTiposExamenes->topLevelItemCount() == 0 ||
        examenSeleccionado() == 0) {
        m_entorno.dialogos.aviso(this, QStringLiteral("Debe seleccionar un test."),
                                 Dialogos::Icono::Informacion);
        return;
    }
    tomarInstantanea();
    m_abridor.abrirPrueba(*this, evaluados(), examenSeleccionado());
}

void MenuPrincipal::nuevoExamen() {
    tomarInstantanea();
    m_abridor.abrirEditorExamenes(*this, 1, 0);
    recargar(TextoListaExamenes, [this] { CargarExamenes(); });
}

void MenuPrincipal::modificarExamen() {
    // Opens even with no exam listed: the editor then has nothing to load.
    tomarInstantanea();
    m_abridor.abrirEditorExamenes(*this, 2, examenSeleccionado());
    recargar(TextoListaExamenes, [this] { CargarExamenes(); });
}

void MenuPrincipal::salir() {
    // The process ends here and now: no window is unloaded, nothing is saved.
    std::_Exit(0);
}
