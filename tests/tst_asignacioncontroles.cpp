#include "AbridorDialogosPrograma.h"
#include "BaseDemo.h"
#include "BusquedaRemoto.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "Fondo.h"
#include "FrmAddControles.h"
#include "Globales.h"
#include "HIDDLLInterface.h"
#include "ImagenesPersonas.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "ReceptorSimulado.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using Reporte = ReceptorHid::Reporte;
using Orden = ReceptorSimulado::Orden;

namespace {

Reporte bytes(quint8 b1, quint8 b2, quint8 b3) {
    Reporte r{};
    r[1] = b1;
    r[2] = b2;
    r[3] = b3;
    return r;
}

QStringList columna(const QTreeWidget* lista, int c) {
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos << lista->topLevelItem(i)->text(c);
    return textos;
}

void clic(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

// The keypad assignment on the demo station and the simulated receiver. Receiver notices are
// posted events (delivered with sendPostedEvents); the poll and the chain's waits are stepped by
// hand against the fake clock, except in the one test that lets the real timers run.
class TstAsignacionControles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numeroRemoto_data();
    void numeroRemoto();
    void pantallaComoSuDiseno();
    void estadoDelReceptorAlAbrir();
    void sinReceptorNoComienzaLaBusqueda();
    void fotoDelSeleccionado();
    void eleccionDeFiltroGuardada_data();
    void eleccionDeFiltroGuardada();
    void busquedaProgramaLaFila_data();
    void busquedaProgramaLaFila();
    void estadosDelReceptor_data();
    void estadosDelReceptor();
    void unEstadoViejoNoNumeraAlSeleccionado();
    void elFiltroNoCambiaElNumero();
    void losNumerosHalladosSobrevivenAlFiltro();
    void laCadenaProgramaAUnSoloMiembro();
    void laConfirmacionEsDeSuSecuencia_data();
    void laConfirmacionEsDeSuSecuencia();
    void encontradoSinSeleccionEspera();
    void desenchufarDuranteLaBusqueda();
    void escrituraFallidaTerminaLaBusqueda_data();
    void escrituraFallidaTerminaLaBusqueda();
    void cerrarDuranteLaCadenaNoEnviaNada_data();
    void cerrarDuranteLaCadenaNoEnviaNada();
    void conTemporizadoresReales();
    void ordenDelFoco();
    void aceptarGuardaEnSuLugar();
    void aceptarSinBuscar_data();
    void aceptarSinBuscar();
    void limpiarYCancelarNoGuarda();
    void aceptarQueFallaNoDejaNada();
    void aceptarConMiembrosQuitadosPorOtroPuesto_data();
    void aceptarConMiembrosQuitadosPorOtroPuesto();
    void desdeElMenuMismoOrdenYNumeros();

private:
    std::unique_ptr<FrmAddControles> abrir(qint32 grupo);
    void entregar() { QCoreApplication::sendPostedEvents(); }
    // One wait of the chain: the clock moves 100 ms and the chain takes its next step.
    void paso(FrmAddControles& f) {
        m_reloj->avanzar(BusquedaRemoto::IntervaloMs);
        f.busqueda().continuar();
        entregar();
    }
    // A whole search for the selected member: search, found, R, M, C, data sent, stop.
    void buscarYProgramar(FrmAddControles& f);
    void seleccionar(FrmAddControles& f, int fila) {
        auto* lista = f.findChild<QTreeWidget*>("LvEvaluados");
        lista->setCurrentItem(lista->topLevelItem(fila));
    }
    QString texto(FrmAddControles& f, const char* nombre) {
        return f.findChild<QLabel*>(QLatin1String(nombre))->text();
    }
    QList<Reporte> escritos() const {
        QList<Reporte> r;
        for (const auto& e : m_receptor->escritos()) {
            if (e.vendorId != ReceptorHid::VendorId || e.productId != ReceptorHid::ProductId)
                r << Reporte{};
            else
                r << e.reporte;
        }
        return r;
    }
    // A group 3 of 54 members, persons 101 to 154, none with a number yet.
    void grupoGrande();
    // A stored value as the test compares it: "null", or its number.
    static QString texto(const QVariant& v) { return v.isNull() ? QStringLiteral("null") : v.toString(); }
    QVariant remotoGuardado(int codigoGrupoPersona) {
        return m_base->valor("select Remoto from GruposPersonas where CodigoGrupoPersona = ?",
                             {codigoGrupoPersona});
    }

    std::unique_ptr<BaseDemo> m_base;
    std::unique_ptr<RelojFalso> m_reloj;
    std::unique_ptr<MensajesGuionados> m_mensajes;
    std::unique_ptr<SonidoFalso> m_sonido;
    std::unique_ptr<Entorno> m_entorno;
    std::unique_ptr<ReceptorSimulado> m_receptor;
};

void TstAsignacionControles::init() {
    m_base = std::make_unique<BaseDemo>(BaseDemo::Contenido::DemoConGrupos);
    EstacionTemporal& est = *m_base->estacionTemporal();
    m_reloj = std::make_unique<RelojFalso>();
    m_mensajes = std::make_unique<MensajesGuionados>();
    m_sonido = std::make_unique<SonidoFalso>();
    m_entorno.reset(new Entorno{est.estacion(), est.ini(), m_base->de1(), *m_mensajes, *m_reloj, *m_sonido});
    m_receptor = std::make_unique<ReceptorSimulado>();
    m_receptor->enchufar();
    HidEventTarget = 0;
}

void TstAsignacionControles::cleanup() {
    QVERIFY(!HidLinkOpen());
    m_receptor.reset();
    m_entorno.reset();
    m_base.reset();
}

std::unique_ptr<FrmAddControles> TstAsignacionControles::abrir(qint32 grupo) {
    QImage escritorio(1024, 768, QImage::Format_RGB32);
    escritorio.fill(QColor(40, 90, 140));
    auto f = std::make_unique<FrmAddControles>(*m_entorno, *m_receptor, grupo, escritorio);
    f->show();
    entregar(); // the receiver's plugged and changed notices
    return f;
}

void TstAsignacionControles::grupoGrande() {
    m_base->ejecutarSql("insert into Grupos (CodigoGrupo, NroCurso, Responsable, Descripcion, Fecha) "
                        "values (3, 'C-103', 1, 'Grande', '2026-03-14');"
                        "insert into Personas (CodigoPersona, NombrePersona, Documento) "
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 54) "
                        "select 100 + i, printf('Persona %02d', i), 5000 + i from n;"
                        // Member codes in an order the person codes do not follow.
                        "insert into GruposPersonas (CodigoGrupoPersona, Grupo, Persona) "
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 54) "
                        "select 1000 + i, 3, 155 - i from n;");
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = ?", {3}), 54);
}

void TstAsignacionControles::buscarYProgramar(FrmAddControles& f) {
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    m_receptor->programarRespuesta(Orden::C, BusquedaRemoto::EstadoEnviado);
    clic(f.findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f.busqueda().tick(); // found
    paso(f);             // R
    paso(f);             // M
    paso(f);             // C, answered with data sent
    paso(f);             // the chain's last wait
    f.busqueda().tick(); // data sent: the cell, then the stop report
}

void TstAsignacionControles::numeroRemoto_data() {
    QTest::addColumn<int>("posicion");
    QTest::addColumn<int>("enviado");
    QTest::addColumn<int>("celda");
    QTest::newRow("1") << 1 << 3 << 3;
    QTest::newRow("7") << 7 << 9 << 9;
    QTest::newRow("8") << 8 << 10 << 10;
    QTest::newRow("14") << 14 << 16 << 16;
    QTest::newRow("15 skips 17") << 15 << 18 << 17;
    QTest::newRow("16") << 16 << 19 << 18;
    QTest::newRow("54") << 54 << 57 << 56;
    QTest::newRow("96") << 96 << 99 << 98;
    QTest::newRow("97 first two digits") << 97 << 10 << 99;
}

void TstAsignacionControles::numeroRemoto() {
    QFETCH(int, posicion);
    QFETCH(int, enviado);
    QFETCH(int, celda);
    QCOMPARE(NumeroRemoto(posicion), enviado);
    QCOMPARE(NumeroCelda(posicion), celda);
}

void TstAsignacionControles::pantallaComoSuDiseno() {
    auto f = abrir(1);
    QCOMPARE(HidEventTarget, qint16(1));
    QCOMPARE(f->objectName(), QStringLiteral("FrmAddControles"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Agregar personas al grupo"));
    QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    QCOMPARE(texto(*f, "LblTitulo"), QStringLiteral("Asignar  controles al grupo"));
    QCOMPARE(texto(*f, "LblGrupo"), QStringLiteral("Grupo Curso de manejo mañana"));

    QWidget* panel = f->findChild<QWidget*>("PicFondo");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->size(), QSize(701, 425));
    // Centred on the dialog by the backdrop.
    QCOMPARE(panel->pos(), CentrarPanel(f->size(), panel->size()).topLeft());
    struct Caso {
        const char* nombre;
        QRect donde;
    };
    const Caso casos[] = {{"LvEvaluados", {10, 70, 501, 185}}, {"ImgFoto", {516, 70, 177, 177}},
                          {"ComboFiltro", {66, 256, 143, 21}}, {"TxtFiltro", {214, 256, 181, 21}},
                          {"CmdAgregar", {14, 298, 227, 31}},  {"Command2", {14, 342, 229, 29}},
                          {"Command1", {462, 378, 117, 39}},   {"CmdCancelar", {582, 378, 115, 39}},
                          {"ImgSalir", {676, 2, 20, 20}},      {"LblGrupo", {10, 42, 387, 24}}};
    for (const Caso& c : casos)
        QCOMPARE(f->findChild<QWidget*>(QLatin1String(c.nombre))->geometry(), c.donde);
    QCOMPARE(f->findChild<QPushButton*>("Command2")->text(), QStringLiteral("Limpiar Asignacion"));
    QCOMPARE(f->findChild<QPushButton*>("CmdAgregar")->text(), QStringLiteral("Asignar control remoto"));
    QCOMPARE(f->findChild<QLabel*>("lblEstado2")->palette().color(QPalette::WindowText), QColor(192, 64, 0));

    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    QCOMPARE(lista->headerItem()->text(2), QStringLiteral("Remoto"));
    QCOMPARE(lista->columnWidth(0), 250);
    QCOMPARE(columna(lista, 0), QStringList({"Acosta Juan Carlos", "Benítez María Laura", "Castro Pablo",
                                             "Díaz Lucía", "Echeverría Tomás"}));
    QCOMPARE(columna(lista, 2), QStringList({"3", "4", "no asignado", "no asignado", "7"}));
    QCOMPARE(lista->currentItem(), lista->topLevelItem(0));

    // The longest caption of each status label still lies wholly on the panel.
    f->busqueda().estadoCambiado(BusquedaRemoto::textoEstado(4));
    f->OnUnplugged(m_receptor->handleReceptor());
    for (const char* nombre : {"lblEstado", "lblEstado2", "LblTitulo", "LblGrupo", "Label2"}) {
        QLabel* l = f->findChild<QLabel*>(QLatin1String(nombre));
        QVERIFY2(panel->rect().contains(l->geometry()), nombre);
        QVERIFY2(l->width() >= l->sizeHint().width(), nombre);
    }

    // Neither Esc nor Enter answers a button.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QTest::keyClick(f->findChild<QPushButton*>("Command1"), Qt::Key_Return);
    QVERIFY(f->isVisible());
    QVERIFY(remotoGuardado(3).isNull());
}

void TstAsignacionControles::estadoDelReceptorAlAbrir() {
    // Attached: "conectado" once its notices are in. Then closed, the receiver pulled out while
    // no dialog is open, and opened again: the new opening must not believe the old state.
    auto f = abrir(1);
    QVERIFY(f->conectado());
    QTRY_COMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo conectado"));
    f->reject();
    f.reset();
    m_receptor->desenchufar(m_receptor->handleReceptor());

    f = abrir(1);
    QVERIFY(!f->conectado());
    // The design caption until the state is known, never an empty label.
    QCOMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo conectado"));
    QTRY_COMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo desconectado"));
    QVERIFY(f->findChild<QPushButton*>("CmdAgregar")->isEnabled());
    f->reject();
}

void TstAsignacionControles::sinReceptorNoComienzaLaBusqueda() {
    // Nobody would ever answer: the search is not started, the command stays usable, and once the
    // receiver is back a search starts as usual.
    m_receptor->desenchufar(m_receptor->handleReceptor());
    auto f = abrir(1);
    auto* agregar = f->findChild<QPushButton*>("CmdAgregar");
    m_receptor->borrarEscritos();
    clic(agregar);
    QVERIFY(!f->busqueda().buscando());
    QVERIFY(agregar->isEnabled());
    QCOMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo desconectado"));
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Dispositivo desconectado"));
    QVERIFY(m_receptor->escritos().isEmpty());

    m_receptor->enchufar();
    entregar();
    QVERIFY(agregar->isEnabled());
    clic(agregar);
    QVERIFY(f->busqueda().buscando());
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Buscando Remoto..."));
    QCOMPARE(escritos(), QList<Reporte>{bytes(1, 1, 0)});
    f->reject();
}

void TstAsignacionControles::fotoDelSeleccionado() {
    // The second member has a stored photograph; the others show the program's stand-in.
    EstacionTemporal& est = *m_base->estacionTemporal();
    auto png = [](const QColor& color) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    };
    RutaTemplates = QStringLiteral("C:\\Zunderbalk\\Templates");
    QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + ArchivoAnonimo, png(Qt::blue)));
    QVERIFY(est.escribir(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Foto, 2), png(Qt::red)));
    auto f = abrir(1);
    auto* foto = f->findChild<QLabel*>("ImgFoto");
    auto color = [foto] { return foto->pixmap().toImage().pixelColor(0, 0); };
    QCOMPARE(color(), QColor(Qt::blue));
    seleccionar(*f, 1);
    QCOMPARE(color(), QColor(Qt::red));
    seleccionar(*f, 2);
    QCOMPARE(color(), QColor(Qt::blue));
    f->reject();
}

void TstAsignacionControles::eleccionDeFiltroGuardada_data() {
    QTest::addColumn<QString>("guardado"); // null: no key
    QTest::addColumn<int>("eleccion");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("missing") << QString() << 1 << "1";
    QTest::newRow("0") << "0" << 0 << "0";
    QTest::newRow("0.5 to even") << "0.5" << 0 << "0";
    QTest::newRow("7 out of range") << "7" << 1 << "1";
    QTest::newRow("-3 out of range") << "-3" << 0 << "0";
}

void TstAsignacionControles::eleccionDeFiltroGuardada() {
    QFETCH(QString, guardado);
    QFETCH(int, eleccion);
    QFETCH(QString, escrito);
    ArchivoIni& ini = m_entorno->ini;
    if (!guardado.isNull())
        ini.EscribirIni("VantorDesk", "Filtro", guardado);
    auto f = abrir(1);
    QCOMPARE(f->findChild<QComboBox*>("ComboFiltro")->currentIndex(), eleccion);
    QCOMPARE(f->findChild<QTreeWidget*>("LvEvaluados")->topLevelItemCount(), 5);
    f->reject();
    QCOMPARE(ini.LeerIni("VantorDesk", "Filtro"), escrito);
}

void TstAsignacionControles::busquedaProgramaLaFila_data() {
    QTest::addColumn<int>("fila"); // position in the list, from 1
    QTest::newRow("1") << 1;
    QTest::newRow("14") << 14;
    QTest::newRow("15") << 15;
    QTest::newRow("54") << 54;
}

void TstAsignacionControles::busquedaProgramaLaFila() {
    QFETCH(int, fila);
    grupoGrande();
    auto f = abrir(3);
    seleccionar(*f, fila - 1);
    m_receptor->borrarEscritos();
    auto* agregar = f->findChild<QPushButton*>("CmdAgregar");

    buscarYProgramar(*f);

    const quint8 numero = quint8(NumeroRemoto(fila));
    // Bytes 4 to 55 are never written; byte 3 of the search and stop reports keeps what was there.
    const QList<Reporte> esperados = {bytes(1, 1, 0), bytes(0, 0x52, numero), bytes(0, 0x4D, numero),
                                      bytes(1, 0x43, 128), bytes(0, 0x53, 128)};
    QCOMPARE(escritos(), esperados);
    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    QCOMPARE(lista->topLevelItem(fila - 1)->text(2), QString::number(fila + 2));
    QCOMPARE(columna(lista, 2).count(QStringLiteral("no asignado")), 53);
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Datos enviados exitosamente"));
    QVERIFY(!f->busqueda().buscando());
    QVERIFY(agregar->isEnabled());

    // A second search in the same opening starts from the bytes the first one left.
    m_receptor->borrarEscritos();
    clic(agregar);
    QCOMPARE(escritos(), QList<Reporte>{bytes(1, 1, 128)});
    f->reject();
}

void TstAsignacionControles::estadosDelReceptor_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<bool>("termina");
    for (int v = 1; v <= 9; ++v)
        QTest::addRow("%d", v) << v << BusquedaRemoto::textoEstado(v) << true;
    QTest::newRow("11 unknown") << 11 << "Buscando Remoto..." << false;
    QTest::newRow("0 nothing yet") << 0 << "Buscando Remoto..." << false;
    // Spelling as the receiver's captions have always read.
    QCOMPARE(BusquedaRemoto::textoEstado(5), QStringLiteral("Valo no permitido"));
    QCOMPARE(BusquedaRemoto::textoEstado(1), QStringLiteral("El control no responde"));
    QCOMPARE(BusquedaRemoto::textoEstado(2), QStringLiteral("Datos enviados exitosamente"));
    QCOMPARE(BusquedaRemoto::textoEstado(3), QStringLiteral("Valor fuera de rango"));
    QCOMPARE(BusquedaRemoto::textoEstado(4), QStringLiteral("La frecuencia no esta disponible"));
    QCOMPARE(BusquedaRemoto::textoEstado(6), QStringLiteral("Activacion de buzzer"));
    QCOMPARE(BusquedaRemoto::textoEstado(7), QStringLiteral("Desactivacion de buzzer"));
    QCOMPARE(BusquedaRemoto::textoEstado(8), QStringLiteral("Error de comando"));
    QCOMPARE(BusquedaRemoto::textoEstado(9), QStringLiteral("Error inesperado"));
}

void TstAsignacionControles::estadosDelReceptor() {
    QFETCH(int, estado);
    QFETCH(QString, rotulo);
    QFETCH(bool, termina);
    auto f = abrir(1);
    const QStringList antes = columna(f->findChild<QTreeWidget*>("LvEvaluados"), 2);
    if (estado != 0)
        m_receptor->programarRespuesta(Orden::Busqueda, quint8(estado));
    m_receptor->borrarEscritos();
    auto* agregar = f->findChild<QPushButton*>("CmdAgregar");
    clic(agregar);
    QVERIFY(!agregar->isEnabled());
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Buscando Remoto..."));
    entregar();
    f->busqueda().tick();

    QCOMPARE(texto(*f, "lblEstado2"), rotulo);
    QCOMPARE(f->busqueda().buscando(), !termina);
    QCOMPARE(agregar->isEnabled(), termina);
    QCOMPARE(escritos().size(), termina ? 2 : 1);
    if (termina)
        QCOMPARE(escritos().last(), bytes(0, 0x53, 0));
    // No keypad was programmed in this search: no cell changes, "data sent" included.
    QCOMPARE(columna(f->findChild<QTreeWidget*>("LvEvaluados"), 2), antes);
    f->reject();
}

void TstAsignacionControles::unEstadoViejoNoNumeraAlSeleccionado() {
    auto f = abrir(1);
    buscarYProgramar(*f);
    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    QCOMPARE(lista->topLevelItem(0)->text(2), QStringLiteral("3"));

    // The last report still holds "data sent"; the receiver says nothing to the new search.
    seleccionar(*f, 2);
    clic(f->findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f->busqueda().tick();
    f->busqueda().tick();
    QCOMPARE(lista->topLevelItem(2)->text(2), QStringLiteral("no asignado"));
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Buscando Remoto..."));
    QVERIFY(f->busqueda().buscando());
    f->reject();
}

void TstAsignacionControles::elFiltroNoCambiaElNumero() {
    // Only the fifth member is listed: he is programmed as the fifth of the group, the position
    // the test reads his key from, not as the first row shown.
    auto f = abrir(1);
    f->findChild<QComboBox*>("ComboFiltro")->setCurrentIndex(1);
    f->findChild<QLineEdit*>("TxtFiltro")->setText("ab12");
    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    QCOMPARE(columna(lista, 0), QStringList{"Echeverría Tomás"});
    m_receptor->borrarEscritos();
    buscarYProgramar(*f);
    QCOMPARE(escritos().at(1), bytes(0, 0x52, 7));
    QCOMPARE(lista->topLevelItem(0)->text(2), QStringLiteral("7"));
    f->reject();
}

void TstAsignacionControles::losNumerosHalladosSobrevivenAlFiltro() {
    // A number found stays with its member through any refill of the list, also one confirmed
    // while the filter hides him, and "Aceptar" stores them with the filter still hiding both.
    auto f = abrir(1);
    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    auto* filtro = f->findChild<QLineEdit*>("TxtFiltro");
    f->findChild<QComboBox*>("ComboFiltro")->setCurrentIndex(0);
    seleccionar(*f, 2); // Castro, nothing stored
    buscarYProgramar(*f);
    QCOMPARE(lista->topLevelItem(2)->text(2), QStringLiteral("5"));
    filtro->setText("A");
    filtro->setText("Acosta");
    QCOMPARE(columna(lista, 0), QStringList{"Acosta Juan Carlos"});
    filtro->clear();
    QCOMPARE(columna(lista, 2), QStringList({"3", "4", "5", "no asignado", "7"}));

    // Díaz's keypad is confirmed after the filter has hidden him.
    seleccionar(*f, 3);
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    m_receptor->programarRespuesta(Orden::C, BusquedaRemoto::EstadoEnviado);
    clic(f->findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f->busqueda().tick();
    paso(*f); // R for Díaz
    filtro->setText("Acosta");
    paso(*f);
    paso(*f);
    paso(*f);
    f->busqueda().tick();
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Datos enviados exitosamente"));
    QCOMPARE(columna(lista, 2), QStringList{"3"});
    filtro->setText("Acost");
    filtro->clear();
    QCOMPARE(columna(lista, 2), QStringList({"3", "4", "5", "6", "7"}));

    filtro->setText("Acosta");
    clic(f->findChild<QPushButton*>("Command1"));
    QVERIFY(!f->isVisible());
    QCOMPARE(remotoGuardado(3).toInt(), 5);
    QCOMPARE(remotoGuardado(4).toInt(), 6);
    QCOMPARE(remotoGuardado(2).toInt(), 4);
    QCOMPARE(remotoGuardado(5).toInt(), 7);
}

void TstAsignacionControles::laCadenaProgramaAUnSoloMiembro() {
    // Another row selected between R and M: the keypad still gets one member's number, and that
    // member's row is the one numbered.
    auto f = abrir(1);
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    m_receptor->programarRespuesta(Orden::C, BusquedaRemoto::EstadoEnviado);
    m_receptor->borrarEscritos();
    clic(f->findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f->busqueda().tick();
    paso(*f); // R for the first member
    seleccionar(*f, 3);
    // The poll does not run a sequence inside the one waiting.
    f->busqueda().tick();
    paso(*f); // M
    paso(*f); // C
    paso(*f);
    f->busqueda().tick();
    QCOMPARE(escritos(), QList<Reporte>({bytes(1, 1, 0), bytes(0, 0x52, 3), bytes(0, 0x4D, 3),
                                         bytes(1, 0x43, 128), bytes(0, 0x53, 128)}));
    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    QCOMPARE(columna(lista, 2), QStringList({"3", "4", "no asignado", "no asignado", "7"}));
    f->reject();
}

void TstAsignacionControles::laConfirmacionEsDeSuSecuencia_data() {
    QTest::addColumn<bool>("tarde"); // the data-sent report comes before the second C, not after
    QTest::addColumn<QStringList>("celdas");
    QTest::newRow("late answer to the first") << true << QStringList({"3", "4", "5", "no asignado", "7"});
    QTest::newRow("answer to the second") << false << QStringList({"3", "4", "no asignado", "6", "7"});
}

void TstAsignacionControles::laConfirmacionEsDeSuSecuencia() {
    // The receiver keeps saying "found": the poll runs the whole sequence again, now for the
    // member selected meanwhile. A data-sent status numbers the member of the sequence it answers.
    QFETCH(bool, tarde);
    QFETCH(QStringList, celdas);
    auto f = abrir(1);
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    seleccionar(*f, 2); // Castro: place 3, keypad 5
    m_receptor->borrarEscritos();
    clic(f->findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f->busqueda().tick();
    paso(*f); // R
    paso(*f); // M
    paso(*f); // C, no answer yet
    paso(*f);
    seleccionar(*f, 3); // Díaz: place 4, keypad 6
    f->busqueda().tick();
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Control remoto encontrado"));
    paso(*f); // R again, for Díaz
    if (tarde) {
        m_receptor->recibirReporte(ReceptorSimulado::reporteDeEstado(BusquedaRemoto::EstadoEnviado));
        entregar();
    }
    paso(*f); // M
    paso(*f); // C
    if (!tarde) {
        m_receptor->recibirReporte(ReceptorSimulado::reporteDeEstado(BusquedaRemoto::EstadoEnviado));
        entregar();
    }
    paso(*f);
    f->busqueda().tick();
    const QList<Reporte> esperados = {bytes(1, 1, 0),      bytes(0, 0x52, 5),  bytes(0, 0x4D, 5),
                                      bytes(1, 0x43, 128), bytes(0, 0x52, 6),  bytes(0, 0x4D, 6),
                                      bytes(1, 0x43, 128), bytes(0, 0x53, 128)};
    QCOMPARE(escritos(), esperados);
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Datos enviados exitosamente"));
    QVERIFY(!f->busqueda().buscando());
    QCOMPARE(columna(f->findChild<QTreeWidget*>("LvEvaluados"), 2), celdas);
    f->reject();
}

void TstAsignacionControles::encontradoSinSeleccionEspera() {
    // A filter that lists nobody: the keypad found waits, unprogrammed, until a member is listed
    // and selected; the next poll programs him.
    auto f = abrir(1);
    auto* filtro = f->findChild<QLineEdit*>("TxtFiltro");
    filtro->setText("zzz");
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    m_receptor->borrarEscritos();
    clic(f->findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f->busqueda().tick();
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("Control remoto encontrado"));
    paso(*f);
    QCOMPARE(escritos().size(), 1);
    QVERIFY(f->busqueda().buscando());

    filtro->clear();
    seleccionar(*f, 1);
    f->busqueda().tick();
    paso(*f);
    QCOMPARE(escritos().last(), bytes(0, 0x52, 4));
    f->reject();
}

void TstAsignacionControles::desenchufarDuranteLaBusqueda() {
    auto f = abrir(1);
    auto* agregar = f->findChild<QPushButton*>("CmdAgregar");
    m_receptor->borrarEscritos();
    clic(agregar);
    const qint32 receptor = m_receptor->handleReceptor();
    m_receptor->desenchufar(receptor);
    entregar();
    QVERIFY(!agregar->isEnabled());
    QCOMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo desconectado"));
    QVERIFY(f->busqueda().buscando());
    // A status read before the receiver went ("not responding") ends the search and makes the
    // button usable again.
    f->busqueda().inputReport()[3] = 1;
    f->busqueda().tick();
    QVERIFY(agregar->isEnabled());
    QCOMPARE(texto(*f, "lblEstado2"), QStringLiteral("El control no responde"));
    f->reject();
}

void TstAsignacionControles::escrituraFallidaTerminaLaBusqueda_data() {
    QTest::addColumn<int>("fallida"); // the order whose report the receiver does not take
    QTest::addColumn<QList<int>>("enviadas");
    QTest::addColumn<bool>("numerado");
    const int B = int(Orden::Busqueda), R = int(Orden::R), M = int(Orden::M), C = int(Orden::C),
              S = int(Orden::Parada);
    QTest::newRow("búsqueda") << B << QList<int>{B, S} << false;
    QTest::newRow("R") << R << QList<int>{B, R, S} << false;
    QTest::newRow("M") << M << QList<int>{B, R, M, S} << false;
    QTest::newRow("C") << C << QList<int>{B, R, M, C, S} << false;
    // The search has ended with the receiver's own answer, which stays shown.
    QTest::newRow("parada tras datos enviados") << S << QList<int>{B, R, M, C, S} << true;
}

// A report the receiver does not take ends the search at once with the reason in lblEstado2,
// instead of polling for an answer that cannot come: the stop report is still tried, nothing else
// goes out, and "Asignar control remoto" is usable again. Opened from the menu, as the program does.
void TstAsignacionControles::escrituraFallidaTerminaLaBusqueda() {
    QFETCH(int, fallida);
    QFETCH(QList<int>, enviadas);
    QFETCH(bool, numerado);
    AbridorDialogosPrograma abridor(*m_entorno, *m_receptor);
    MenuPrincipal menu(*m_entorno, abridor);
    menu.show();
    bool visto = false, buscando = true, habilitado = false, temporizador = true;
    QString rotulo, celda;
    QList<int> ordenes;
    QTimer::singleShot(0, this, [&] {
        auto* f = qobject_cast<FrmAddControles*>(QApplication::activeModalWidget());
        if (!f)
            return;
        visto = true;
        entregar();
        seleccionar(*f, 0); // no number stored
        m_receptor->borrarEscritos();
        m_receptor->fallarEscrituras(Orden(fallida));
        buscarYProgramar(*f);
        // However long it is left, nothing more happens.
        for (int i = 0; i < 5; ++i) {
            m_reloj->avanzar(BusquedaRemoto::IntervaloMs);
            f->busqueda().tick();
            f->busqueda().continuar();
            entregar();
        }
        buscando = f->busqueda().buscando() || f->busqueda().enCadena();
        temporizador = f->busqueda().timer2().isActive();
        habilitado = f->findChild<QPushButton*>("CmdAgregar")->isEnabled();
        rotulo = texto(*f, "lblEstado2");
        celda = f->findChild<QTreeWidget*>("LvEvaluados")->topLevelItem(0)->text(2);
        for (const auto& e : m_receptor->escritos())
            ordenes << int(ReceptorSimulado::ordenDe(e.reporte));
        clic(f->findChild<QPushButton*>("CmdCancelar"));
    });
    QTest::mouseClick(menu.findChild<QLabel*>("Image4"), Qt::LeftButton);
    QVERIFY(visto);
    QVERIFY(!buscando);
    QVERIFY(!temporizador);
    QVERIFY(habilitado);
    QCOMPARE(rotulo, numerado ? QStringLiteral("Datos enviados exitosamente")
                              : QStringLiteral("Error al enviar datos al receptor"));
    QCOMPARE(ordenes, enviadas);
    QCOMPARE(celda, numerado ? QStringLiteral("3") : QStringLiteral("no asignado"));
}

void TstAsignacionControles::cerrarDuranteLaCadenaNoEnviaNada_data() {
    QTest::addColumn<QString>("boton");
    QTest::newRow("Cancelar") << "CmdCancelar";
    QTest::newRow("Aceptar") << "Command1";
}

void TstAsignacionControles::cerrarDuranteLaCadenaNoEnviaNada() {
    QFETCH(QString, boton);
    auto f = abrir(1);
    seleccionar(*f, 2); // Castro, nothing stored
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    clic(f->findChild<QPushButton*>("CmdAgregar"));
    entregar();
    f->busqueda().tick();
    paso(*f); // R
    const int antes = m_receptor->escritos().size();
    clic(f->findChild<QPushButton*>(boton));
    QVERIFY(!f->isVisible());
    // "Aceptar" stores what the cells show: the keypad being programmed was never confirmed.
    QCOMPARE(texto(remotoGuardado(3)), QString(boton == QLatin1String("Command1") ? "0" : "null"));
    QVERIFY(!HidLinkOpen());
    QVERIFY(!f->busqueda().enCadena());
    QVERIFY(!f->busqueda().buscando());
    // Even a late timer would find nothing left to send.
    m_reloj->avanzar(1000);
    f->busqueda().continuar();
    f->busqueda().tick();
    QCOMPARE(m_receptor->escritos().size(), antes);
}

void TstAsignacionControles::conTemporizadoresReales() {
    // The poll and the chain on their own timers and the real clock: row 3 is numbered.
    RelojSistema reloj;
    Entorno entorno{m_entorno->estacion, m_entorno->ini, m_entorno->de1,
                    m_entorno->dialogos, reloj,          m_entorno->sonido};
    FrmAddControles f(entorno, *m_receptor, 1, QImage());
    f.show();
    entregar();
    QCOMPARE(f.busqueda().timer2().interval(), 100);
    seleccionar(f, 2);
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    m_receptor->programarRespuesta(Orden::C, BusquedaRemoto::EstadoEnviado);
    clic(f.findChild<QPushButton*>("CmdAgregar"));
    QVERIFY(f.busqueda().timer2().isActive());
    auto* lista = f.findChild<QTreeWidget*>("LvEvaluados");
    QTRY_COMPARE(lista->topLevelItem(2)->text(2), QStringLiteral("5"));
    QTRY_VERIFY(!f.busqueda().buscando());
    f.reject();
}

void TstAsignacionControles::ordenDelFoco() {
    // The keyboard alone: Tab walks the design's order from "Cancelar"; a member chosen with the
    // arrows is the one Space on "Asignar control remoto" programs.
    auto f = abrir(1);
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CmdCancelar"));
    QStringList orden;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        orden << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(orden, QStringList({"TxtFiltro", "ComboFiltro", "LvEvaluados", "CmdAgregar", "Command1",
                                 "Command2", "CmdCancelar"}));

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("LvEvaluados"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CmdAgregar"));
    m_receptor->programarRespuesta(Orden::Busqueda, BusquedaRemoto::EstadoEncontrado);
    m_receptor->borrarEscritos();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    entregar();
    f->busqueda().tick();
    paso(*f);
    QCOMPARE(escritos().last(), bytes(0, 0x52, 4));
    f->reject();
}

void TstAsignacionControles::aceptarGuardaEnSuLugar() {
    auto f = abrir(1);
    auto* lista = f->findChild<QTreeWidget*>("LvEvaluados");
    // The second member hidden by the filter; the third numbered.
    f->findChild<QComboBox*>("ComboFiltro")->setCurrentIndex(0);
    f->findChild<QLineEdit*>("TxtFiltro")->setText("c");
    QCOMPARE(columna(lista, 0),
             QStringList({"Acosta Juan Carlos", "Castro Pablo", "Díaz Lucía", "Echeverría Tomás"}));
    seleccionar(*f, 1);
    buscarYProgramar(*f);
    QCOMPARE(columna(lista, 2), QStringList({"3", "5", "no asignado", "7"}));
    clic(f->findChild<QPushButton*>("Command1"));
    QVERIFY(!f->isVisible());
    // Updated in place: the same rows under the same codes, so every list keeps its order.
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = ?", {1}), 5);
    for (int codigo = 1; codigo <= 5; ++codigo)
        QCOMPARE(m_base->valor("select Persona from GruposPersonas where CodigoGrupoPersona = ?", {codigo})
                     .toInt(),
                 codigo);
    QCOMPARE(remotoGuardado(1).toInt(), 3);
    QCOMPARE(remotoGuardado(2).toInt(), 4); // hidden: as stored
    QCOMPARE(remotoGuardado(3).toInt(), 5);
    QVERIFY(!remotoGuardado(4).isNull()); // "no asignado" stored as 0
    QCOMPARE(remotoGuardado(4).toInt(), 0);
    QCOMPARE(remotoGuardado(5).toInt(), 7);
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = ?", {2}), 4);
    QCOMPARE(m_entorno->ini.LeerIni("VantorDesk", "Filtro"), QStringLiteral("0"));
}

void TstAsignacionControles::aceptarSinBuscar_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("castro"); // Remoto stored for the third member, null before
    QTest::newRow("listed: null becomes 0") << ""
                                            << "0";
    QTest::newRow("hidden: stays as stored") << "Acosta"
                                             << "null";
}

void TstAsignacionControles::aceptarSinBuscar() {
    QFETCH(QString, filtro);
    QFETCH(QString, castro);
    QVERIFY(remotoGuardado(3).isNull());
    auto f = abrir(1);
    f->findChild<QComboBox*>("ComboFiltro")->setCurrentIndex(0);
    f->findChild<QLineEdit*>("TxtFiltro")->setText(filtro);
    clic(f->findChild<QPushButton*>("Command1"));
    QVERIFY(!f->isVisible());
    QCOMPARE(texto(remotoGuardado(3)), castro);
    QCOMPARE(texto(remotoGuardado(1)), QStringLiteral("3"));
    QCOMPARE(texto(remotoGuardado(4)), QStringLiteral("0"));
}

void TstAsignacionControles::limpiarYCancelarNoGuarda() {
    auto f = abrir(1);
    clic(f->findChild<QPushButton*>("Command2"));
    QCOMPARE(columna(f->findChild<QTreeWidget*>("LvEvaluados"), 2),
             QStringList(5, QStringLiteral("no asignado")));
    QTest::mouseClick(f->findChild<QLabel*>("ImgSalir"), Qt::LeftButton);
    QVERIFY(!f->isVisible());
    QCOMPARE(remotoGuardado(1).toInt(), 3);
    QCOMPARE(remotoGuardado(5).toInt(), 7);
    QCOMPARE(m_entorno->ini.LeerIni("VantorDesk", "Filtro"), QStringLiteral("1"));
}

void TstAsignacionControles::aceptarQueFallaNoDejaNada() {
    // The fourth update fails: the three before it are undone, the operator is told, and the
    // dialog stays open with the numbers shown.
    QSqlQuery disparador(m_base->de1().C1());
    QVERIFY(disparador.exec("create trigger falla before update on GruposPersonas "
                            "when old.CodigoGrupoPersona = 4 begin select raise(abort, 'disco lleno'); end"));
    auto f = abrir(1);
    clic(f->findChild<QPushButton*>("Command2"));
    clic(f->findChild<QPushButton*>("Command1"));
    QVERIFY(f->isVisible());
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY(m_mensajes->ultimoTexto().startsWith("No se pudieron guardar los controles asignados."));
    QCOMPARE(m_mensajes->mensajes.first().icono, Dialogos::Icono::Critico);
    QVERIFY(!m_base->de1().enTransaccion());
    QCOMPARE(remotoGuardado(1).toInt(), 3);
    QCOMPARE(remotoGuardado(2).toInt(), 4);
    QVERIFY(remotoGuardado(3).isNull());
    QCOMPARE(columna(f->findChild<QTreeWidget*>("LvEvaluados"), 2),
             QStringList(5, QStringLiteral("no asignado")));
    f->reject();
}

void TstAsignacionControles::aceptarConMiembrosQuitadosPorOtroPuesto_data() {
    QTest::addColumn<QString>("borrado"); // what another station deletes while the dialog is open
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("recargados"); // the "Remoto" cells after the reload
    QTest::newRow("the member numbered") << "delete from GruposPersonas where CodigoGrupoPersona = 3"
                                         << "" << QStringList({"3", "4", "no asignado", "7"});
    QTest::newRow("a member the filter hides")
        << "delete from GruposPersonas where CodigoGrupoPersona = 2"
        << "c" << QStringList({"3", "no asignado", "no asignado", "7"});
    QTest::newRow("the group") << "delete from GruposPersonas where Grupo = 1; delete from Grupos where "
                                  "CodigoGrupo = 1"
                               << "" << QStringList();
}

void TstAsignacionControles::aceptarConMiembrosQuitadosPorOtroPuesto() {
    // The places have moved under the numbers found: nothing is stored, the operator is told and
    // the list is read again, the dialog still open.
    QFETCH(QString, borrado);
    QFETCH(QString, filtro);
    QFETCH(QStringList, recargados);
    auto f = abrir(1);
    f->findChild<QComboBox*>("ComboFiltro")->setCurrentIndex(0);
    seleccionar(*f, 2); // Castro
    buscarYProgramar(*f);
    f->findChild<QLineEdit*>("TxtFiltro")->setText(filtro);
    m_base->ejecutarSql(borrado);
    clic(f->findChild<QPushButton*>("Command1"));
    QVERIFY(f->isVisible());
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY(m_mensajes->ultimoTexto().contains("No se guardó ningún control."));
    QCOMPARE(m_mensajes->mensajes.first().icono, Dialogos::Icono::Exclamacion);
    QVERIFY(!m_base->de1().enTransaccion());
    QVERIFY(remotoGuardado(3).isNull());
    QCOMPARE(texto(remotoGuardado(1)), QString(recargados.isEmpty() ? "null" : "3"));
    QCOMPARE(columna(f->findChild<QTreeWidget*>("LvEvaluados"), 2), recargados);
    f->reject();
}

void TstAsignacionControles::desdeElMenuMismoOrdenYNumeros() {
    // Through the menu's command on its first group (group 2): the dialog numbers the fourth
    // member, "Aceptar", and the menu's list shows the same members in the same order with the
    // numbers stored.
    AbridorDialogosPrograma abridor(*m_entorno, *m_receptor);
    MenuPrincipal menu(*m_entorno, abridor);
    menu.show();
    auto* evaluados = menu.findChild<QTreeWidget*>("LvEvaluados");
    const QStringList nombres = columna(evaluados, 1);
    bool visto = false;
    QTimer::singleShot(0, this, [&] {
        auto* f = qobject_cast<FrmAddControles*>(QApplication::activeModalWidget());
        QVERIFY(f);
        visto = true;
        entregar();
        seleccionar(*f, 3);
        buscarYProgramar(*f);
        clic(f->findChild<QPushButton*>("Command1"));
    });
    QTest::mouseClick(menu.findChild<QLabel*>("Image4"), Qt::LeftButton);
    QVERIFY(visto);
    QCOMPARE(columna(evaluados, 1), nombres);
    QCOMPARE(columna(evaluados, 3), QStringList({"no asignado", "4", "5", "6"}));
    QCOMPARE(remotoGuardado(9).toInt(), 6);
}

QTEST_MAIN(TstAsignacionControles)
#include "tst_asignacioncontroles.moc"
