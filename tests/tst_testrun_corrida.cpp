#include "AbridorDialogosPrograma.h"
#include "BaseDemo.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmInteligencia.h"
#include "Globales.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "ModalGuionado.h"
#include "ReceptorSimulado.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"
#include "TextoEntero.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The test dialog driven end to end: a demo station, simulated keypads, the fake clock. Queued
// receiver notices are delivered with sendPostedEvents; the countdown is ticked by hand.
class TstTestrunCorrida : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pantallaComoSuDiseno();
    void corridaCompleta();
    void grupoDeMasDe54NoComienza();
    void controlesFueraDeLugarSeAvisan_data();
    void controlesFueraDeLugarSeAvisan();
    void escapeDuranteLaCorrida();
    void teclaTrasEscapeNoAbandona_data();
    void teclaTrasEscapeNoAbandona();
    void cincoRespuestasDentroDelPanel();
    void textosLargosEnterosEnSuLugar();
    void espacioRepetidoReiniciaLaCuenta();
    void receptorDesenchufadoAMitadDePregunta();
    void falloAlGuardarSeInformaYSeReintenta();
    void textosDeLaBaseSinFormato();

private:
    std::unique_ptr<FrmInteligencia> abrir(QVector<qint32> candidatos);
    void entregar() { QCoreApplication::sendPostedEvents(); }
    // Moves the clock and lets the countdown read it.
    void avanzar(FrmInteligencia& f, qint64 ms) {
        m_reloj->avanzar(ms);
        f.cuentaRegresiva().tick();
    }
    QList<QLabel*> respuestasVisibles(FrmInteligencia& f) {
        QList<QLabel*> r;
        for (QLabel* l : f.findChildren<QLabel*>(QStringLiteral("LblRespuesta")))
            if (l->property("Index").toInt() > 0 && l->isVisibleTo(&f))
                r << l;
        return r;
    }
    QString texto(FrmInteligencia& f, const char* nombre) {
        return f.findChild<QLabel*>(QLatin1String(nombre))->text();
    }

    std::unique_ptr<BaseDemo> m_base;
    std::unique_ptr<RelojFalso> m_reloj;
    std::unique_ptr<MensajesGuionados> m_mensajes;
    std::unique_ptr<SonidoFalso> m_sonido;
    std::unique_ptr<Entorno> m_entorno;
    std::unique_ptr<ReceptorSimulado> m_receptor;
    qint32 m_examen = 2;
};

void TstTestrunCorrida::init() {
    m_examen = 2;
    m_base = std::make_unique<BaseDemo>(BaseDemo::Contenido::Demo);
    BaseDemo& b = *m_base;
    EstacionTemporal& est = *b.estacionTemporal();
    // Exam 2: three questions and one practice question that the run skips. The first carries the
    // demo's bitmap, the second has no time stored, the third no picture and no answers marked.
    b.insertar("Examenes", {{"CodigoExamen", 2}, {"DescripcionExamen", "Prueba"}, {"TipoExamen", "T"}});
    b.ejecutarSql("insert into Preguntas (Valoracion, Pregunta, Ensayo, Tiempo, Orden, Foto) select 2, "
                  "'Primera', 0, 16, 1, Foto from Preguntas where CodigoPregunta = 3");
    const QVariant p1 = b.valor("select max(CodigoPregunta) from Preguntas");
    const QVariant p2 =
        b.insertar("Preguntas", {{"Valoracion", 2}, {"Pregunta", "Segunda"}, {"Ensayo", 0}, {"Orden", 2}});
    const QVariant ensayo =
        b.insertar("Preguntas",
                   {{"Valoracion", 2}, {"Pregunta", "Ensayo"}, {"Ensayo", 1}, {"Tiempo", 16}, {"Orden", 3}});
    const QVariant p3 =
        b.insertar("Preguntas",
                   {{"Valoracion", 2}, {"Pregunta", "Tercera"}, {"Ensayo", 0}, {"Tiempo", 10}, {"Orden", 4}});
    auto respuesta = [&](const QVariant& p, const char* texto, bool correcta, int orden) {
        b.insertar("Respuestas",
                   {{"Pregunta", p}, {"Respuesta", texto}, {"Correcta", correcta ? 1 : 0}, {"Orden", orden}});
    };
    respuesta(p1, "Uno", false, 1);
    respuesta(p1, "Dos", true, 2);
    respuesta(p1, "Tres", false, 3);
    respuesta(p2, "Si", true, 1);
    respuesta(p2, "No", false, 2);
    respuesta(ensayo, "Nada", true, 1);
    respuesta(p3, "A", true, 1);
    respuesta(p3, "B", false, 2);
    respuesta(p3, "C", true, 3);

    // "Pregunta.jpg" holds a bitmap, as the centre's often do.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray bmp;
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + "\\Pregunta.jpg", bmp));
    QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + "\\Bien.wav", "RIFF"));

    m_reloj = std::make_unique<RelojFalso>(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 50)));
    m_mensajes = std::make_unique<MensajesGuionados>();
    m_sonido = std::make_unique<SonidoFalso>();
    m_entorno.reset(new Entorno{est.estacion(), est.ini(), b.de1(), *m_mensajes, *m_reloj, *m_sonido});
    m_receptor = std::make_unique<ReceptorSimulado>();
    m_receptor->enchufar();
    ResponsableActual = 3;
}

void TstTestrunCorrida::cleanup() {
    m_receptor.reset();
    m_entorno.reset();
    m_base.reset();
}

std::unique_ptr<FrmInteligencia> TstTestrunCorrida::abrir(QVector<qint32> candidatos) {
    auto f = std::make_unique<FrmInteligencia>(*m_entorno, *m_receptor, std::move(candidatos), m_examen);
    f->show();
    entregar(); // the receiver's plugged and changed notices
    return f;
}

void TstTestrunCorrida::pantallaComoSuDiseno() {
    // With the station file the name caption goes and the title takes its place.
    EstacionTemporal& est = *m_base->estacionTemporal();
    QVERIFY(est.escribir("C:\\ZunderKalo.ini", ""));
    auto f = abrir({1, 2, 3});
    QCOMPARE(HidEventTarget, qint16(2));
    QCOMPARE(f->objectName(), QStringLiteral("FrmInteligencia"));
    QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    QCOMPARE(f->palette().color(QPalette::Window), QColor(165, 165, 229));
    QVERIFY(f->conectado());
    QCOMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo conectado"));
    QVERIFY(!f->findChild<QLabel*>("Label2")->isVisibleTo(f.get()));
    QCOMPARE(f->findChild<QLabel*>("Label3")->pos(), QPoint(16, 6));
    QCOMPARE(texto(*f, "LblTitulo"), QStringLiteral("PRESIONE LA BARRA ESPACIADORA PARA COMENZAR"));
    QCOMPARE(f->findChild<QPushButton*>("Command4")->text(), QStringLiteral("Volver al menú"));
    QCOMPARE(f->findChild<QPushButton*>("Command3")->geometry(), QRect(4, 2, 109, 23));
    QWidget* fondo = f->findChild<QWidget*>("PicFondo");
    QCOMPARE(fondo->size(), QSize(793, 501));
    QCOMPARE(f->findChild<QLabel*>("LblPregunta")->geometry(), QRect(16, 46, 469, 243));
    QCOMPARE(f->findChild<QLabel*>("LblPregunta")->font().pointSizeF(), 21.75);
    QCOMPARE(f->findChild<QLabel*>("LblTiempo")->geometry(), QRect(752, 260, 33, 23));
    QVERIFY(!f->findChild<QLabel*>("LblTiempo")->isVisibleTo(f.get()));
    QCOMPARE(f->findChild<QLabel*>("lblEstado")->palette().color(QPalette::WindowText), QColor(192, 0, 0));

    // Resizing keeps the panel centred on the whole inner area (bars included) and the answer
    // template where it was.
    QLabel* plantilla = f->findChild<QLabel*>("LblRespuesta");
    const QRect antes = plantilla->geometry();
    for (int i = 0; i < 3; ++i)
        f->resize(1000 + 50 * i, 800 + 20 * i);
    QCOMPARE(plantilla->geometry(), antes);
    QCOMPARE(fondo->x(), f->width() / 2 - fondo->width() / 2);
    f->resize(1920, 1080);
    QCOMPARE(fondo->geometry(), QRect(564, 290, 793, 501));

    // A report before the run stores nothing; Esc before the run closes without writing.
    m_receptor->pulsarTecla(1, '1');
    entregar();
    QCOMPARE(f->tablaTeclas().candidatos(), 0);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(m_base->contar("Carpetas"), 0);
}

void TstTestrunCorrida::corridaCompleta() {
    auto f = abrir({1, 2, 3});
    QTest::keyClick(f.get(), Qt::Key_Space);
    QVERIFY(f->enCurso());
    QCOMPARE(f->preguntaActual(), 0);
    QCOMPARE(f->tablaTeclas().candidatos(), 3);
    QCOMPARE(f->tablaTeclas().preguntas(), 3);
    QCOMPARE(texto(*f, "LblPregunta"), QStringLiteral("Primera"));
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("17"));
    QVERIFY(!f->findChild<QLabel*>("ImgPregunta")->pixmap().isNull());
    QVERIFY(!QFile::exists(m_base->estacionTemporal()->estacion().carpetaActual() + "/Temp.jpg"));
    QList<QLabel*> r = respuestasVisibles(*f);
    QCOMPARE(r.size(), 3);
    QCOMPARE(r.at(0)->text(), QStringLiteral("Uno"));
    // The first label lies 20 twips below the template, which sits its height above its design
    // top: -330 + 510 + 20 = 200 twips, then 730.
    QCOMPARE(r.at(0)->geometry(), QRect(72, 13, 717, 34));
    QCOMPARE(r.at(1)->y(), 49);

    // Keys: the later key wins, a zero byte keeps the earlier one.
    m_receptor->pulsarTeclas({{1, '1'}, {2, '2'}});
    entregar();
    QCOMPARE(texto(*f, "LblTitulo"), QStringLiteral("Control1Pregunta0Tecla2"));
    avanzar(*f, 3000);
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("14"));
    m_receptor->pulsarTecla(1, '2');
    entregar();
    QCOMPARE(texto(*f, "LblTitulo"), QStringLiteral("Control0Pregunta0Tecla2"));
    // The question runs across midnight and still ends on time.
    avanzar(*f, 13000);
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("1"));
    QCOMPARE(f->preguntaActual(), 0);
    avanzar(*f, 1);
    QCOMPARE(m_sonido->reproducidos().size(), 1);
    QVERIFY(m_sonido->reproducidos().first().endsWith("/Bien.wav"));

    // Second question: no time stored, so the editor's 16 s; no picture, so "Pregunta.jpg".
    QCOMPARE(f->preguntaActual(), 1);
    QCOMPARE(texto(*f, "LblPregunta"), QStringLiteral("Segunda"));
    QCOMPARE(respuestasVisibles(*f).size(), 2);
    QCOMPARE(f->findChild<QLabel*>("ImgPregunta")->pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    avanzar(*f, 500);
    QTest::keyClick(f.get(), Qt::Key_Space); // within the first second: over again
    QCOMPARE(f->preguntaActual(), 1);
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("17"));
    m_receptor->pulsarTecla(3, '1');
    entregar();
    avanzar(*f, 15000);
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("2"));
    QTest::keyClick(f.get(), Qt::Key_Space); // later: the question ends
    QCOMPARE(m_sonido->reproducidos().size(), 2);

    // Third question (the practice one is skipped), 10 s; a non-digit key from candidate 2.
    QCOMPARE(f->preguntaActual(), 2);
    QCOMPARE(texto(*f, "LblPregunta"), QStringLiteral("Tercera"));
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("11"));
    m_receptor->pulsarTeclas({{1, '3'}, {2, '*'}});
    entregar();
    avanzar(*f, 10001);

    // Saved and closed.
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!f->enCurso());
    QVERIFY(m_mensajes->mensajes.isEmpty());
    const TablaTeclas& t = f->tablaTeclas();
    const QStringList esperado{"2", "", "3", "2", "", "*", "", "1", ""};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            QCOMPARE(t.celda(k, j), esperado.at(k * 3 + j));
    // Reports after the run store nothing.
    m_receptor->pulsarTecla(1, '1');
    entregar();
    QCOMPARE(t.celda(0, 2), QStringLiteral("3"));

    const QString ini =
        QString::fromLatin1(m_base->estacionTemporal()->leer("C:\\Zunderbalk\\ZunderbalkEVX.ini"));
    for (const char* linea : {"[Evaluado1]", "[Evaluado3]", "Pregunta3= 3", "Pregunta3= 0", "Pregunta1= 2"})
        QVERIFY2(ini.contains(QLatin1String(linea)), linea);
    QVERIFY(!ini.contains(QLatin1String("Pregunta4")));

    BaseDemo& b = *m_base;
    QCOMPARE(b.contar("Carpetas"), 3);
    QCOMPARE(b.contar("DetalleExamenes", "Examen = 2 and Responsable = 3"), 3);
    QCOMPARE(b.contar("Resultados"), 3);
    // The date is the one of the save: the run went past midnight.
    QCOMPARE(b.contar("Carpetas", "DescripcionCarpeta = 'Teorico 15/03/2026'"), 3);
    // Against 2, 1, 3 (two answers marked: the later counts): candidate 1 keyed 2, -, 3 -> 2 right;
    // candidate 2 keyed 2, -, * -> 1 right; candidate 3 keyed -, 1, - -> 1 right.
    const QString sql = QStringLiteral("select r.Valor || '/' || r.Percentil || ' ' || r.Resultado || ' ' || "
                                       "c.NumeroCarpetaCons from Resultados r "
                                       "join DetalleExamenes d on d.CodigoDetalleExamen = r.DetalleExamen "
                                       "join Carpetas c on c.CodigoCarpeta = "
                                       "d.Carpeta where c.Persona = ?");
    QCOMPARE(b.valor(sql, {1}).toString(), QStringLiteral("2/1 Aprobado A-00000001"));
    QCOMPARE(b.valor(sql, {2}).toString(), QStringLiteral("1/2 Reprobado A-00000002"));
    QCOMPARE(b.valor(sql, {3}).toString(), QStringLiteral("1/2 Reprobado A-00000003"));
    QCOMPARE(b.valor("select Valor from Configuracion where Item = 'TxtNroExamenCons'").toString(),
             QStringLiteral(" 3"));
}

void TstTestrunCorrida::grupoDeMasDe54NoComienza() {
    QVector<qint32> muchos;
    for (int i = 1; i <= 55; ++i)
        muchos << i;
    auto f = abrir(muchos);
    QTest::keyClick(f.get(), Qt::Key_Space);
    QVERIFY(!f->enCurso());
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY(m_mensajes->ultimoTexto().contains(QStringLiteral("55")));
    QVERIFY(m_mensajes->ultimoTexto().contains(QStringLiteral("54")));
    QCOMPARE(texto(*f, "LblTitulo"), QStringLiteral("PRESIONE LA BARRA ESPACIADORA PARA COMENZAR"));
}

void TstTestrunCorrida::controlesFueraDeLugarSeAvisan_data() {
    QTest::addColumn<QString>("cambio");       // what was stored for group 2 since the demo data
    QTest::addColumn<QStringList>("avisados"); // the candidates the warning lists; none: no warning
    QTest::addColumn<bool>("si");              // the operator answers Yes to the warning
    QTest::newRow("as the demo stores them") << "" << QStringList() << false;
    QTest::newRow("none stored") << "update GruposPersonas set Remoto = null where Grupo = 2; "
                                    "update GruposPersonas set Remoto = 0 where CodigoGrupoPersona = 7"
                                 << QStringList() << false;
    QTest::newRow("another place's keypad, Esc")
        << "update GruposPersonas set Remoto = 3 where CodigoGrupoPersona = 7"
        << QStringList{"Gómez Ramiro: control guardado 3, responde en el control 4"} << false;
    QTest::newRow("two out of place, Yes")
        << "update GruposPersonas set Remoto = 3 where CodigoGrupoPersona in (7, 9)"
        << QStringList{"Gómez Ramiro: control guardado 3, responde en el control 4",
                       "Ibáñez José: control guardado 3, responde en el control 6"}
        << true;
}

void TstTestrunCorrida::controlesFueraDeLugarSeAvisan() {
    // Through the menu on the demo groups: the space bar asks before the first question when a
    // stored keypad number is not the one the candidate's place answers on. Only Yes starts.
    QFETCH(QString, cambio);
    QFETCH(QStringList, avisados);
    QFETCH(bool, si);
    ActualizarBase(m_base->de1());
    m_base->ejecutarArchivo("demo-grupos.sql");
    if (!cambio.isEmpty())
        m_base->ejecutarSql(cambio);
    const bool comienza = avisados.isEmpty() || si;
    if (!avisados.isEmpty() && si)
        m_mensajes->respuestas << Dialogos::Respuesta::Si;
    if (comienza)
        m_mensajes->respuestas << Dialogos::Respuesta::Si; // then leave the run with Esc

    AbridorDialogosPrograma abridor(*m_entorno, *m_receptor);
    MenuPrincipal menu(*m_entorno, abridor);
    menu.show();
    QCOMPARE(menu.grupoSeleccionado(), 2);
    bool visto = false;
    bool enCurso = false;
    QTimer::singleShot(0, this, [&] {
        auto* f = qobject_cast<FrmInteligencia*>(QApplication::activeModalWidget());
        QVERIFY(f);
        visto = true;
        entregar();
        QTest::keyClick(f, Qt::Key_Space);
        enCurso = f->enCurso();
        QTest::keyClick(f, Qt::Key_Escape);
        if (f->isVisible())
            f->findChild<QPushButton*>("Command4")->click();
    });
    auto* image6 = menu.findChild<QLabel*>("Image6");
    QTest::mouseClick(image6, Qt::LeftButton, {}, image6->rect().center());
    QVERIFY(visto);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(enCurso, comienza);

    QList<MensajesGuionados::Mensaje> avisos;
    for (const auto& m : m_mensajes->mensajes)
        if (m.icono == Dialogos::Icono::Exclamacion)
            avisos << m;
    QCOMPARE(avisos.size(), avisados.isEmpty() ? 0 : 1);
    if (!avisados.isEmpty()) {
        const MensajesGuionados::Mensaje& aviso = avisos.first();
        QCOMPARE(aviso.botones, Dialogos::Botones::SiNo);
        QCOMPARE(aviso.segura, std::optional(Dialogos::Respuesta::No));
        QCOMPARE(aviso.titulo, QStringLiteral("Advertencia!"));
        QStringList listados;
        for (const QString& linea : aviso.texto.split(QLatin1Char('\n')))
            if (linea.contains(QStringLiteral("control guardado")))
                listados << linea;
        QCOMPARE(listados, avisados);
    }
    // Whichever way the run ended, nothing was written.
    QCOMPARE(m_base->contar("Carpetas"), 0);
    QCOMPARE(m_base->contar("DetalleExamenes"), 0);
    QCOMPARE(m_entorno->ini.LeerIni("Evaluado1", "Pregunta1"), QStringLiteral("ERROR"));
}

void TstTestrunCorrida::escapeDuranteLaCorrida() {
    auto f = abrir({1, 2, 3});
    QTest::keyClick(f.get(), Qt::Key_Space);
    avanzar(*f, 4000);
    // The window system's close request (Alt+F4; the dialog has no close box) neither asks nor
    // ends the run.
    QCloseEvent pedido;
    QCoreApplication::sendEvent(f->windowHandle(), &pedido);
    QVERIFY(f->isVisible());
    QVERIFY(f->enCurso());
    QVERIFY(m_mensajes->mensajes.isEmpty());
    // Esc asks first; No carries on where the countdown was.
    m_mensajes->respuestas = {Dialogos::Respuesta::No, Dialogos::Respuesta::Si};
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_mensajes->mensajes.first().botones, Dialogos::Botones::SiNo);
    QVERIFY(f->isVisible());
    QVERIFY(f->enCurso());
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("13"));
    // Command4: Yes ends the run, nothing is written.
    f->findChild<QPushButton*>("Command4")->click();
    QVERIFY(!f->isVisible());
    QVERIFY(!f->enCurso());
    QVERIFY(!f->cuentaRegresiva().activa());
    QCOMPARE(m_base->contar("Carpetas"), 0);
    QCOMPARE(m_base->estacionTemporal()->ini().LeerIni("Evaluado1", "Pregunta1"), QStringLiteral("ERROR"));
    QCOMPARE(m_sonido->reproducidos().size(), 0);
}

void TstTestrunCorrida::teclaTrasEscapeNoAbandona_data() {
    QTest::addColumn<int>("tecla");
    QTest::newRow("espacio") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
}

// The real message box: Esc asks, and the key the operator presses next out of habit keeps the run.
void TstTestrunCorrida::teclaTrasEscapeNoAbandona() {
    QFETCH(int, tecla);
    DialogosQt dialogos;
    Entorno entorno{m_entorno->estacion, m_entorno->ini,   m_entorno->de1, dialogos,
                    m_entorno->reloj,    m_entorno->sonido};
    FrmInteligencia f(entorno, *m_receptor, {1, 2, 3}, m_examen);
    f.show();
    entregar();
    QTest::keyClick(&f, Qt::Key_Space);
    avanzar(f, 4000);

    QString pregunta;
    bool cerrada = false;
    QTimer::singleShot(0, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja)
            return;
        pregunta = caja->text();
        QWidget* foco = caja->focusWidget() ? caja->focusWidget() : caja;
        QTest::keyClick(foco, Qt::Key(tecla));
        cerrada = !caja->isVisible();
        if (!cerrada)
            caja->reject(); // the key did nothing: close it so the test can report that
    });
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY2(pregunta.contains(QStringLiteral("¿Desea abandonar el examen?")), qPrintable(pregunta));
    QVERIFY(cerrada);
    QVERIFY(f.isVisible());
    QVERIFY(f.enCurso());
    QCOMPARE(f.preguntaActual(), 0);
    QCOMPARE(texto(f, "LblTiempo"), QStringLiteral("13"));
    avanzar(f, 1000);
    QCOMPARE(texto(f, "LblTiempo"), QStringLiteral("12"));
    QCOMPARE(m_base->contar("Carpetas"), 0);
}

void TstTestrunCorrida::cincoRespuestasDentroDelPanel() {
    BaseDemo& b = *m_base;
    b.insertar("Examenes", {{"CodigoExamen", 3}, {"DescripcionExamen", "Cinco"}, {"TipoExamen", "T"}});
    const QVariant p = b.insertar(
        "Preguntas", {{"Valoracion", 3}, {"Pregunta", "Cinco"}, {"Ensayo", 0}, {"Tiempo", 16}, {"Orden", 1}});
    for (int i = 1; i <= 5; ++i)
        b.insertar("Respuestas", {{"Pregunta", p},
                                  {"Respuesta", QStringLiteral("Respuesta número %1 de cinco").arg(i)},
                                  {"Correcta", i == 5 ? 1 : 0},
                                  {"Orden", i}});
    m_examen = 3;
    auto f = abrir({1});
    QTest::keyClick(f.get(), Qt::Key_Space);
    const QList<QLabel*> r = respuestasVisibles(*f);
    QCOMPARE(r.size(), 5);
    QWidget* panel = f->findChild<QWidget*>("PicRespuestas");
    QWidget* fondo = f->findChild<QWidget*>("PicFondo");
    // The part of the answers panel that its frame shows.
    const QRect visible = panel->rect().intersected(
        QRect(panel->mapFrom(fondo, QPoint(0, 0)), fondo->size()).adjusted(1, 1, -1, -1));
    for (int i = 0; i < r.size(); ++i) {
        QVERIFY2(visible.contains(r.at(i)->geometry()), qPrintable(QStringLiteral("answer %1").arg(i + 1)));
        if (i > 0)
            QVERIFY(r.at(i)->y() >= r.at(i - 1)->y() + r.at(i - 1)->height());
    }
}

// A question of 255 characters with five answers of 60, as the editor takes them, run from the main
// menu: each text shown whole in its label at the label's font, never below the floor, the answers
// inside the panel's visible part and clear of the picture frame. The next, short question is laid
// out exactly as the screen's design.
void TstTestrunCorrida::textosLargosEnterosEnSuLugar() {
    const QString larga = QStringLiteral(
        "¿Qué debe hacer un conductor que llega a una intersección sin semáforos ni señales en la que "
        "otro vehículo se aproxima por su derecha, un peatón ya comenzó a cruzar la calzada y detrás "
        "de él se oye la sirena de una ambulancia que todavía no se ve en el espejo retrovisor, todo "
        "al mismo tiempo?");
    const QStringList respuestas{
        QStringLiteral("Detenerse, dejar cruzar al peatón y luego ceder el paso a la"),
        QStringLiteral("Acelerar y despejar el cruce, antes de que llegue la sirena."),
        QStringLiteral("Ceder el paso al vehículo de la derecha y esperar la sirena."),
        QStringLiteral("Orillarse a la derecha, parar y dejar pasar a la ambulancia."),
        QStringLiteral("Tocar la bocina, advertir al peatón, y seguir con la marcha."),
    };
    QCOMPARE(larga.left(255).size(), 255);
    BaseDemo& b = *m_base;
    // The menu's group: the group tables come with the schema upgrade.
    ActualizarBase(b.de1());
    b.insertar("Grupos",
               {{"CodigoGrupo", 1}, {"NroCurso", "C-1"}, {"Responsable", 1}, {"Descripcion", "Uno"}});
    b.insertar("GruposPersonas", {{"Grupo", 1}, {"Persona", 1}, {"Remoto", 3}});
    b.insertar("Examenes", {{"CodigoExamen", 3}, {"DescripcionExamen", "Largas"}, {"TipoExamen", "T"}});
    const QVariant p1 = b.insertar(
        "Preguntas",
        {{"Valoracion", 3}, {"Pregunta", larga.left(255)}, {"Ensayo", 0}, {"Tiempo", 16}, {"Orden", 1}});
    const QVariant p2 = b.insertar(
        "Preguntas",
        {{"Valoracion", 3}, {"Pregunta", "¿Qué indica?"}, {"Ensayo", 0}, {"Tiempo", 16}, {"Orden", 2}});
    for (int i = 0; i < respuestas.size(); ++i) {
        QCOMPARE(respuestas.at(i).size(), 60);
        b.insertar("Respuestas", {{"Pregunta", p1},
                                  {"Respuesta", respuestas.at(i)},
                                  {"Correcta", i == 3 ? 1 : 0},
                                  {"Orden", i + 1}});
    }
    b.insertar("Respuestas", {{"Pregunta", p2}, {"Respuesta", "Pare"}, {"Correcta", 1}, {"Orden", 1}});
    b.insertar("Respuestas", {{"Pregunta", p2}, {"Respuesta", "Siga"}, {"Correcta", 0}, {"Orden", 2}});

    AbridorDialogosPrograma abridor(*m_entorno, *m_receptor);
    MenuPrincipal menu(*m_entorno, abridor);
    menu.show();
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    auto* examenes = menu.findChild<QTreeWidget*>(QStringLiteral("LvTiposExamenes"));
    for (int i = 0; i < examenes->topLevelItemCount(); ++i)
        if (examenes->topLevelItem(i)->text(0) == QLatin1String("Largas"))
            examenes->setCurrentItem(examenes->topLevelItem(i));
    QCOMPARE(examenes->currentItem()->text(0), QStringLiteral("Largas"));

    QStringList fallas;
    auto comprobar = [&fallas](bool bien, const QString& que) {
        if (!bien)
            fallas << que;
    };
    bool visto = false;
    QFont fuenteCorta;
    QList<QRect> lugaresCortas;
    AlAbrirseModal<FrmInteligencia>([&](FrmInteligencia& f) {
        visto = true;
        entregar();
        QTest::keyClick(&f, Qt::Key_Space);
        auto* pregunta = f.findChild<QLabel*>(QStringLiteral("LblPregunta"));
        comprobar(pregunta->text() == larga.left(255), "el texto de la pregunta");
        comprobar(pregunta->geometry() == QRect(16, 46, 469, 243), "el lugar de la pregunta");
        comprobar(TextoEntero(*pregunta), "la pregunta entera");
        comprobar(pregunta->font().pointSizeF() >= 12, "la pregunta legible");

        QWidget* fondo = f.findChild<QWidget*>(QStringLiteral("PicFondo"));
        QWidget* panel = f.findChild<QWidget*>(QStringLiteral("PicRespuestas"));
        const QRect marco = f.findChild<QWidget*>(QStringLiteral("Shape2"))->geometry();
        // The part of the answers panel that the question panel's border leaves in view.
        const QRect visible = panel->rect().intersected(
            QRect(panel->mapFrom(fondo, QPoint(0, 0)), fondo->size()).adjusted(1, 1, -1, -1));
        const QList<QLabel*> r = respuestasVisibles(f);
        comprobar(r.size() == 5, "cinco respuestas");
        for (int i = 0; i < r.size(); ++i) {
            const QString n = QStringLiteral("respuesta %1: ").arg(i + 1);
            comprobar(r.at(i)->text() == respuestas.value(i), n + "su texto");
            comprobar(TextoEntero(*r.at(i)), n + "entera");
            comprobar(r.at(i)->font().pointSizeF() >= 12, n + "legible");
            comprobar(visible.contains(r.at(i)->geometry()), n + "dentro del panel");
            comprobar(r.at(i)->geometry().right() < marco.left(), n + "fuera del marco de la imagen");
            comprobar(i == 0 || r.at(i)->y() > r.at(i - 1)->geometry().bottom(), n + "bajo la anterior");
        }

        avanzar(f, 16001);
        comprobar(f.preguntaActual() == 1, "la segunda pregunta");
        comprobar(pregunta->font().pointSizeF() == 21.75, "la pregunta corta en su fuente");
        comprobar(pregunta->geometry() == QRect(16, 46, 469, 243), "la pregunta corta en su lugar");
        for (QLabel* l : respuestasVisibles(f)) {
            fuenteCorta = l->font();
            lugaresCortas << l->geometry();
            comprobar(!l->wordWrap(), "una respuesta corta en una línea");
        }
        f.done(QDialog::Rejected);
    });
    QLabel* comando = menu.findChild<QLabel*>(QStringLiteral("Image6"));
    QTest::mouseClick(comando, Qt::LeftButton, {}, comando->rect().center());
    QVERIFY(visto);
    QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QStringLiteral("; "))));
    QCOMPARE(fuenteCorta.pointSizeF(), 21.75);
    QCOMPARE(lugaresCortas, (QList<QRect>{QRect(72, 13, 717, 34), QRect(72, 49, 717, 34)}));
}

void TstTestrunCorrida::espacioRepetidoReiniciaLaCuenta() {
    // A held bar repeats the key: each repeat is a press, so within the first second it only starts
    // the countdown over, and later it ends the question like any press.
    auto f = abrir({1});
    auto repetido = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(f.get(), &e);
    };
    QTest::keyClick(f.get(), Qt::Key_Space);
    avanzar(*f, 500);
    repetido();
    QCOMPARE(f->preguntaActual(), 0);
    QCOMPARE(texto(*f, "LblTiempo"), QStringLiteral("17"));
    avanzar(*f, 3000);
    repetido();
    QCOMPARE(f->preguntaActual(), 1);
}

void TstTestrunCorrida::receptorDesenchufadoAMitadDePregunta() {
    auto f = abrir({1, 2});
    QTest::keyClick(f.get(), Qt::Key_Space);
    avanzar(*f, 2000);
    // A key reaches the receiver and then its cable is pulled before the dialog has read it.
    const qint32 h = m_receptor->handleReceptor();
    m_receptor->pulsarTecla(1, '2');
    m_receptor->desenchufar(h);
    entregar();
    QCOMPARE(f->tablaTeclas().celda(0, 0), QStringLiteral("2"));
    QVERIFY(!f->conectado());
    QCOMPARE(texto(*f, "lblEstado"), QStringLiteral("Dispositivo desconectado"));
    // The run goes on; plugged in again, the keypads are read again.
    QVERIFY(f->enCurso());
    m_receptor->enchufar();
    entregar();
    QVERIFY(f->conectado());
    m_receptor->pulsarTecla(2, '3');
    entregar();
    QCOMPARE(f->tablaTeclas().celda(1, 0), QStringLiteral("3"));
    QCOMPARE(f->preguntaActual(), 0);
}

void TstTestrunCorrida::falloAlGuardarSeInformaYSeReintenta() {
    m_base->de1().ejecutar(
        "create trigger falla before insert on Resultados when (select count(*) from Resultados) "
        ">= 1 begin select raise(abort, 'disco lleno'); end");
    m_mensajes->respuestas = {Dialogos::Respuesta::Si, Dialogos::Respuesta::No};
    auto f = abrir({1, 2, 3});
    QTest::keyClick(f.get(), Qt::Key_Space);
    const QList<std::pair<int, char>> teclas{{2, '2'}, {3, '1'}, {2, '*'}};
    for (const auto& tecla : teclas) {
        m_receptor->pulsarTecla(tecla.first, tecla.second);
        entregar();
        avanzar(*f, 17000);
    }
    // Asked twice (once after the first try, once after the retry), then given up: what was not
    // saved is shown to be noted down.
    QCOMPARE(m_mensajes->mensajes.size(), 3);
    const QString aviso = m_mensajes->mensajes.at(1).texto;
    QVERIFY2(aviso.contains(QStringLiteral("Evaluado 2")) && aviso.contains(QStringLiteral("Evaluado 3")) &&
                 aviso.contains(QStringLiteral("disco lleno")),
             qPrintable(aviso));
    // One failure, named once, for both.
    QCOMPARE(aviso.count(QStringLiteral("disco lleno")), 1);
    QVERIFY2(aviso.contains(QStringLiteral("Guardados: Evaluado 1")), qPrintable(aviso));
    QVERIFY2(aviso.contains(QStringLiteral("no quedarán en la base de datos")), qPrintable(aviso));
    QCOMPARE(m_mensajes->mensajes.at(1).icono, Dialogos::Icono::Critico);
    const MensajesGuionados::Mensaje& final = m_mensajes->mensajes.last();
    QCOMPARE(final.icono, Dialogos::Icono::Exclamacion);
    QCOMPARE(final.titulo, QStringLiteral("Guardar resultados"));
    // Candidates 2 and 3 keyed 2, -, * and -, 1, - against 2, 1, 3.
    QVERIFY2(final.texto.contains(QStringLiteral(
                 "Evaluado 2 (código 2): Reprobado, 1 correcta(s) y 2 incorrecta(s); teclas 2 - *.")),
             qPrintable(final.texto));
    QVERIFY2(final.texto.contains(QStringLiteral(
                 "Evaluado 3 (código 3): Reprobado, 1 correcta(s) y 2 incorrecta(s); teclas - 1 -.")),
             qPrintable(final.texto));
    QVERIFY2(!final.texto.contains(QStringLiteral("Evaluado 1")), qPrintable(final.texto));
    QVERIFY2(final.texto.contains(QStringLiteral("archivo de configuración")), qPrintable(final.texto));
    QVERIFY(!f->isVisible());
    QCOMPARE(m_base->contar("Carpetas"), 1);
    QCOMPARE(m_base->contar("DetalleExamenes"), 1);
}

void TstTestrunCorrida::textosDeLaBaseSinFormato() {
    // Question and answer texts come from the shared database: markup in them is shown as typed,
    // never followed (an <img> would load a file of this machine).
    const QString pregunta = QStringLiteral("<img src=\"/etc/hostname\">Primera");
    m_base->ejecutarSql(
        QStringLiteral("update Preguntas set Pregunta = '%1' where Pregunta = 'Primera'").arg(pregunta));
    m_base->ejecutarSql("update Respuestas set Respuesta = '<b>Uno</b>' where Respuesta = 'Uno'");
    auto f = abrir({1});
    QTest::keyClick(f.get(), Qt::Key_Space);
    QLabel* lbl = f->findChild<QLabel*>("LblPregunta");
    QCOMPARE(lbl->text(), pregunta);
    QCOMPARE(lbl->textFormat(), Qt::PlainText);
    const QList<QLabel*> r = respuestasVisibles(*f);
    QCOMPARE(r.size(), 3);
    QCOMPARE(r.at(0)->text(), QStringLiteral("<b>Uno</b>"));
    for (QLabel* l : r)
        QCOMPARE(l->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TstTestrunCorrida)
#include "tst_testrun_corrida.moc"
