#include "AbridorDialogosPrograma.h"
#include "Aplicacion.h"
#include "ArchivoPlantado.h"
#include "BaseDemo.h"
#include "Cuestionario.h"
#include "De1.h"
#include "Entorno.h"
#include "EstacionTemporal.h"
#include "FrmAddExamenes.h"
#include "FrmInteligencia.h"
#include "ImagenesPrueba.h"
#include "MensajesGuionados.h"
#include "MenuPrincipal.h"
#include "PruebaConAplicacion.h"
#include "ReceptorSimulado.h"
#include "RelojFalso.h"
#include "SonidoFalso.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

// The exam editor offscreen on a demo station (exam 1: five questions, the third with a picture,
// fifteen answers), every message answered by the scripted prompt.
class TstFrmAddExamenes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pantallaComoSuDiseno();
    void cargaTodasLasPreguntas();
    void examenIlegibleNoSeOfrece();
    void rechazos_data();
    void rechazos();
    void textosExactos();
    void quitarPreguntaNoPasaSusRespuestasAOtra();
    void seleccionarNoTocaCorrectaNiRespuesta();
    void fotoDeLaPregunta();
    void soloSusBotonesLoCierran();
    void aceptar();
    void falloAlGuardarQuedaAbiertoConLosCambios();
    void desdeElMenuYLuegoLaPrueba();
    void aceptarExigeRespuestaCorrecta();
    void aceptarRechazaDosCorrectas();
    void fotoEnteraEnLaCaja();
    void fotoDeCamaraGrande();
    void fotoDemasiadoGrande_data();
    void fotoDemasiadoGrande();
    void fotoQueNoEsArchivo_data();
    void fotoQueNoEsArchivo();
    void clicFueraDeLasPreguntasVaciaLasRespuestas();
    void guardarSinCambiosDesdeElMenu();
    void examenEditadoEnLaPrueba();
    void descripcionMasLargaQueSuColumna();

private:
    std::unique_ptr<FrmAddExamenes> abrir(qint16 llamador, qint32 examen = 0) {
        auto f = std::make_unique<FrmAddExamenes>(*m_entorno, llamador, examen, QImage());
        f->show();
        return f;
    }
    template <typename T> static T* control(QWidget& f, const char* nombre) {
        T* c = f.findChild<T*>(QLatin1String(nombre));
        if (!c)
            qFatal("no hay control %s", nombre);
        return c;
    }
    static void clic(QWidget& f, const char* boton) { control<QPushButton>(f, boton)->click(); }
    static void escribir(QWidget& f, const char* caja, const QString& texto) {
        control<QLineEdit>(f, caja)->setText(texto);
    }
    static void clicItem(QTreeWidget* lista, int fila) {
        QTreeWidgetItem* item = lista->topLevelItem(fila);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(item).center());
    }
    static QStringList textos(QTreeWidget* lista, int columna = 0) {
        QStringList t;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            t << lista->topLevelItem(i)->text(columna);
        return t;
    }
    // A Windows bitmap file of one colour.
    static QByteArray bitmap(const QColor& color, const QSize& tamano) {
        QImage img(tamano, QImage::Format_RGB32);
        img.fill(color);
        return bitmap(img);
    }
    static QByteArray bitmap(const QImage& img) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        return bytes;
    }
    void agregarPregunta(QWidget& f, const QString& texto) {
        escribir(f, "txtPregunta", texto);
        clic(f, "Command1");
    }
    void agregarRespuesta(QWidget& f, const QString& texto) {
        escribir(f, "txtRespuesta", texto);
        clic(f, "Command6");
    }
    void agregarRespuesta(QWidget& f, const QString& texto, bool correcta) {
        control<QCheckBox>(f, "Check1")->setChecked(correcta);
        agregarRespuesta(f, texto);
    }
    // Opens a dialog from the menu through the program's opener and runs enDialogo inside its
    // modal loop; false when no such dialog came up.
    template <typename D>
    static bool desdeElMenu(MenuPrincipal& menu, const char* comando,
                            const std::function<void(D&)>& enDialogo) {
        bool visto = false;
        QTimer::singleShot(0, &menu, [&] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d)
                return;
            visto = true;
            enDialogo(*d);
            // Whatever went wrong above, the modal loop must end.
            if (d->isVisible())
                d->done(QDialog::Rejected);
        });
        QLabel* etiqueta = menu.findChild<QLabel*>(QLatin1String(comando));
        if (!etiqueta)
            qFatal("no hay comando %s", comando);
        QTest::mouseClick(etiqueta, Qt::LeftButton, {}, etiqueta->rect().center());
        return visto;
    }

    // The main menu as the program shows it, its dialogs opened by the program's opener.
    struct MenuConAbridor {
        explicit MenuConAbridor(Entorno& entorno) : abridor(entorno, receptor), menu(entorno, abridor) {
            menu.show();
        }
        ReceptorSimulado receptor;
        AbridorDialogosPrograma abridor;
        MenuPrincipal menu;
    };

    std::unique_ptr<BaseDemo> m_base;
    std::unique_ptr<RelojFalso> m_reloj;
    std::unique_ptr<MensajesGuionados> m_mensajes;
    std::unique_ptr<SonidoFalso> m_sonido;
    std::unique_ptr<Entorno> m_entorno;
};

void TstFrmAddExamenes::init() {
    m_base = std::make_unique<BaseDemo>(BaseDemo::Contenido::DemoConGrupos);
    m_reloj = std::make_unique<RelojFalso>();
    m_mensajes = std::make_unique<MensajesGuionados>();
    m_sonido = std::make_unique<SonidoFalso>();
    EstacionTemporal& est = *m_base->estacionTemporal();
    m_entorno = std::make_unique<Entorno>(
        Entorno{est.estacion(), est.ini(), m_base->de1(), *m_mensajes, *m_reloj, *m_sonido});
    static_cast<Aplicacion*>(QCoreApplication::instance())->fijarDialogos(m_mensajes.get());
}

void TstFrmAddExamenes::cleanup() {
    static_cast<Aplicacion*>(QCoreApplication::instance())->fijarDialogos(nullptr);
    m_entorno.reset();
    m_base.reset();
}

void TstFrmAddExamenes::pantallaComoSuDiseno() {
    auto f = abrir(1);
    QCOMPARE(f->windowTitle(), QStringLiteral("Agregar examenes"));
    QWidget* panel = control<QWidget>(*f, "PicFondo");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->size(), QSize(975, 415));
    QCOMPARE(panel->geometry().center(), f->rect().center());
    QCOMPARE(control<QWidget>(*f, "LvPreguntas")->geometry(), QRect(8, 82, 387, 211));
    // The picture box's inside, where the picture shows, is the design's box.
    auto* picFoto = control<QLabel>(*f, "picFoto");
    QCOMPARE(picFoto->contentsRect().translated(picFoto->pos()), QRect(398, 82, 177, 177));
    QCOMPARE(control<QWidget>(*f, "CmdCancelar")->geometry(), QRect(848, 360, 115, 39));
    QCOMPARE(control<QLabel>(*f, "LblTitulo")->text(), QStringLiteral("Agregar personas al grupo"));
    QCOMPARE(control<QTreeWidget>(*f, "LvPreguntas")->topLevelItemCount(), 0);
    QCOMPARE(control<QTreeWidget>(*f, "LvRespuestas")->headerItem()->text(1), QStringLiteral("Correcta"));
    QCOMPARE(control<QTreeWidget>(*f, "LvRespuestas")->columnWidth(0), 250);
    QVERIFY(!control<QCheckBox>(*f, "Check1")->isChecked());
    // Everything shown but the title bar picture (wider than the panel by design) lies wholly inside
    // it; the hidden picture template reaches below it, as designed.
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->objectName() == QLatin1String("Image1") || !w->isVisibleTo(panel))
            continue;
        QVERIFY2(panel->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    for (QPushButton* b : f->findChildren<QPushButton*>())
        QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
}

// Every question of the exam, practice ones included, in Orden order; the last one selected with
// its answers.
void TstFrmAddExamenes::cargaTodasLasPreguntas() {
    m_base->ejecutarSql(
        QStringLiteral("update Preguntas set Ensayo = 1, Orden = 0 where CodigoPregunta = 4"));
    auto f = abrir(2, 1);
    QVERIFY(f->cargado());
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    QCOMPARE(control<QLineEdit>(*f, "TxtDescripcion")->text(), QStringLiteral("Examen teórico general"));
    QCOMPARE(preguntas->topLevelItemCount(), 5);
    QCOMPARE(preguntas->topLevelItem(0)->text(0), QStringLiteral("¿Quién tiene prioridad en una rotonda?"));
    QCOMPARE(preguntas->currentItem(), preguntas->topLevelItem(4));
    QCOMPARE(control<QLineEdit>(*f, "txtPregunta")->text(),
             QStringLiteral("¿Cuándo debe usarse el cinturón de seguridad?"));
    auto* respuestas = control<QTreeWidget>(*f, "LvRespuestas");
    QCOMPARE(textos(respuestas), (QStringList{"Sólo en ruta", "Sólo de noche",
                                              "Siempre, en todos los asientos", "Nunca en la ciudad"}));
    QCOMPARE(textos(respuestas, 1), (QStringList{"No", "No", "Si", "No"}));
    QCOMPARE(f->tablas().ultimaRespuesta(), 15);

    // The question with a stored picture shows it from the top left corner of the box, decoded in
    // memory: a file of the current folder named like the old temporary one is left alone.
    const QString temporal = m_base->estacionTemporal()->estacion().carpetaActual() + "/Temp.jpg";
    QVERIFY(m_base->estacionTemporal()->escribir(
        m_base->estacionTemporal()->estacion().carpetaProgramaWindows() + "\\Temp.jpg", "del operador"));
    clicItem(preguntas, 3);
    const QImage foto = control<QLabel>(*f, "picFoto")->pixmap().toImage();
    QCOMPARE(foto.size(), QSize(177, 177));
    QCOMPARE(foto.pixelColor(0, 0), QColor(200, 0, 0));
    QCOMPARE(textos(respuestas), (QStringList{"Contramano", "Prohibido estacionar", "Pare"}));
    QFile archivo(temporal);
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    QCOMPARE(archivo.readAll(), QByteArray("del operador"));
}

// A half-read exam must not be offered: saving it would renumber it without what was not read.
void TstFrmAddExamenes::examenIlegibleNoSeOfrece() {
    m_base->de1().ejecutar(QStringLiteral("drop table Respuestas"));
    FrmAddExamenes f(*m_entorno, 2, 1, QImage());
    QVERIFY(!f.cargado());
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY(m_mensajes->ultimoTexto().startsWith(QStringLiteral("No se pudo leer el examen: ")));
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Critico);
    QVERIFY(!m_base->de1().rsPreguntas.abierto() && !m_base->de1().rsExamenes.abierto());
}

void TstFrmAddExamenes::rechazos_data() {
    // Steps first: a question's text, "r:" and an answer's text, or "r-" to remove the chosen answer.
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("titulo");

    const QString np = QStringLiteral("Nueva Pregunta"), mp = QStringLiteral("Modificar Pregunta"),
                  ep = QStringLiteral("Eliminar Pregunta"), nr = QStringLiteral("Nueva Respuesta"),
                  mr = QStringLiteral("Modificar Respuesta"), er = QStringLiteral("Eliminar Respuesta");
    QTest::newRow("pregunta de blancos") << QStringList{} << "   "
                                         << ""
                                         << "Command1"
                                         << "ERROR: Debe ingresar una pregunta" << np;
    QTest::newRow("pregunta repetida") << QStringList{"Casa"} << "Casa"
                                       << ""
                                       << "Command1"
                                       << "ERROR: Pregunta duplicada" << np;
    QTest::newRow("corregir sin texto, antes que la lista vacía")
        << QStringList{} << ""
        << ""
        << "Command2"
        << "ERROR: Debe ingresar una pregunta" << mp;
    QTest::newRow("corregir con la lista vacía") << QStringList{} << "x"
                                                 << ""
                                                 << "Command2"
                                                 << "ERROR: No hay preguntas a modificar" << mp;
    QTest::newRow("corregir al texto de otra") << QStringList{"Casa", "Casita"} << "Casa"
                                               << ""
                                               << "Command2"
                                               << "ERROR: Pregunta duplicada" << mp;
    QTest::newRow("quitar con la lista vacía") << QStringList{} << ""
                                               << ""
                                               << "Command3"
                                               << "ERROR: No hay preguntas a eliminar" << ep;
    QTest::newRow("respuesta de blancos") << QStringList{"Casa"} << ""
                                          << " "
                                          << "Command6"
                                          << "ERROR: Debe ingresar una respuesta" << nr;
    // Tabs and spaces draw nothing on the test screen: the candidates would be offered an empty line.
    QTest::newRow("respuesta de tabulaciones y blancos") << QStringList{"Casa"} << ""
                                                         << "\t \t"
                                                         << "Command6"
                                                         << "ERROR: Debe ingresar una respuesta" << nr;
    QTest::newRow("corregir respuesta a una tabulación") << QStringList{"Casa", "r:Si"} << ""
                                                         << "\t"
                                                         << "Command5"
                                                         << "ERROR: Debe ingresar una respuesta" << mr;
    QTest::newRow("respuesta repetida en su pregunta") << QStringList{"Casa", "r:Si"} << ""
                                                       << "Si"
                                                       << "Command6"
                                                       << "ERROR: Respuesta duplicada" << nr;
    QTest::newRow("respuesta sin pregunta") << QStringList{} << ""
                                            << "Si"
                                            << "Command6"
                                            << "ERROR: Debe seleccionar una pregunta" << nr;
    QTest::newRow("sexta respuesta") << QStringList{"Casa", "r:1", "r:2", "r:3", "r:4", "r:5"} << ""
                                     << "6"
                                     << "Command6"
                                     << "ERROR: Una pregunta admite hasta 5 respuestas" << nr;
    QTest::newRow("corregir respuesta sin respuestas") << QStringList{"Casa"} << ""
                                                       << "x"
                                                       << "Command5"
                                                       << "ERROR: No hay respuestas a modificar" << mr;
    QTest::newRow("corregir respuesta tras quitar la elegida")
        << QStringList{"Casa", "r:Si", "r:No", "r-"} << ""
        << "x"
        << "Command5"
        << "ERROR: Debe seleccionar una respuesta" << mr;
    QTest::newRow("corregir respuesta al texto de otra") << QStringList{"Casa", "r:Si", "r:No"} << ""
                                                         << "Si"
                                                         << "Command5"
                                                         << "ERROR: Respuesta duplicada" << mr;
    QTest::newRow("quitar respuesta sin respuestas") << QStringList{"Casa"} << ""
                                                     << ""
                                                     << "Command4"
                                                     << "ERROR: No hay respuesta a eliminar" << er;
}

// Each refusal: its message with the critical icon and its title; lists and tables unchanged.
void TstFrmAddExamenes::rechazos() {
    QFETCH(QStringList, antes);
    QFETCH(QString, pregunta);
    QFETCH(QString, respuesta);
    QFETCH(QString, boton);
    QFETCH(QString, mensaje);
    QFETCH(QString, titulo);
    auto f = abrir(1);
    for (const QString& paso : antes) {
        if (paso == QLatin1String("r-")) {
            m_mensajes->respuestas << Dialogos::Respuesta::Aceptar;
            clic(*f, "Command4");
            m_mensajes->mensajes.clear();
        } else if (paso.startsWith(QLatin1String("r:")))
            agregarRespuesta(*f, paso.mid(2));
        else
            agregarPregunta(*f, paso);
    }
    QCOMPARE(m_mensajes->mensajes.size(), 0);
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    auto* respuestas = control<QTreeWidget>(*f, "LvRespuestas");
    const QStringList listaP = textos(preguntas), listaR = textos(respuestas);
    const int filasP = f->tablas().ultimaPregunta(), filasR = f->tablas().ultimaRespuesta();

    escribir(*f, "txtPregunta", pregunta);
    escribir(*f, "txtRespuesta", respuesta);
    clic(*f, qPrintable(boton));
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_mensajes->mensajes[0].texto, mensaje);
    QCOMPARE(m_mensajes->mensajes[0].titulo, titulo);
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Critico);
    QCOMPARE(m_mensajes->mensajes[0].botones, Dialogos::Botones::Aceptar);
    QCOMPARE(textos(preguntas), listaP);
    QCOMPARE(textos(respuestas), listaR);
    QCOMPARE(f->tablas().ultimaPregunta(), filasP);
    QCOMPARE(f->tablas().ultimaRespuesta(), filasR);
    for (int i = 1; i <= filasP; ++i)
        QVERIFY(!TablasExamen::eliminada(f->tablas().pregunta(i)));
}

// Case and blanks count; giving a question its own text again is a modification.
void TstFrmAddExamenes::textosExactos() {
    auto f = abrir(1);
    for (const char* t : {"Casa", "casa", "Casa ", " Casa"})
        agregarPregunta(*f, QLatin1String(t));
    QCOMPARE(m_mensajes->mensajes.size(), 0);
    QCOMPARE(textos(control<QTreeWidget>(*f, "LvPreguntas")),
             (QStringList{"Casa", "casa", "Casa ", " Casa"}));
    QCOMPARE(f->tablas().pregunta(4).texto, QStringLiteral(" Casa"));
    clic(*f, "Command2");
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("Pregunta modificada exitosamente"));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Informacion);
    QCOMPARE(m_mensajes->mensajes.last().titulo, QStringLiteral("Modificar Pregunta"));
}

// After a question goes, no other question is taken as chosen: an answer typed next is refused
// rather than attached to whatever question Qt made current, and the removed question's answers stay
// in view until another question is chosen.
void TstFrmAddExamenes::quitarPreguntaNoPasaSusRespuestasAOtra() {
    auto f = abrir(2, 1);
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    auto* respuestas = control<QTreeWidget>(*f, "LvRespuestas");
    clicItem(preguntas, 1);
    QCOMPARE(textos(respuestas), (QStringList{"40 km/h", "60 km/h", "80 km/h"}));

    // Cancelling (or an unscripted answer) keeps the question.
    clic(*f, "Command3");
    QCOMPARE(m_mensajes->mensajes.last().botones, Dialogos::Botones::AceptarCancelar);
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Pregunta);
    QCOMPARE(preguntas->topLevelItemCount(), 5);

    m_mensajes->respuestas << Dialogos::Respuesta::Aceptar;
    clic(*f, "Command3");
    QCOMPARE(preguntas->topLevelItemCount(), 4);
    QVERIFY(preguntas->selectedItems().isEmpty());
    QVERIFY(TablasExamen::eliminada(f->tablas().pregunta(2)));
    QCOMPARE(textos(respuestas), (QStringList{"40 km/h", "60 km/h", "80 km/h"}));

    m_mensajes->mensajes.clear();
    agregarRespuesta(*f, QStringLiteral("100 km/h"));
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("ERROR: Debe seleccionar una pregunta"));
    QCOMPARE(f->tablas().ultimaRespuesta(), 15);
    clic(*f, "Command7");
    QVERIFY(m_mensajes->titulosArchivo.isEmpty());

    // The question now second is row 3, with its own answers.
    clicItem(preguntas, 1);
    QCOMPARE(textos(respuestas), (QStringList{"Contramano", "Prohibido estacionar", "Pare"}));
    agregarRespuesta(*f, QStringLiteral("100 km/h"));
    QCOMPARE(f->tablas().respuesta(16).pregunta, QStringLiteral("K3"));
}

// Choosing a question or an answer leaves "Correcta" alone; it also stays ticked after an add, and
// "Corregir" applies it.
void TstFrmAddExamenes::seleccionarNoTocaCorrectaNiRespuesta() {
    auto f = abrir(2, 1);
    auto* check = control<QCheckBox>(*f, "Check1");
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    auto* respuestas = control<QTreeWidget>(*f, "LvRespuestas");
    check->setChecked(true);
    escribir(*f, "txtRespuesta", QStringLiteral("a medio escribir"));
    clicItem(preguntas, 0);
    QVERIFY(check->isChecked());
    QCOMPARE(control<QLineEdit>(*f, "txtRespuesta")->text(), QStringLiteral("a medio escribir"));

    clicItem(respuestas, 1); // "Detenerse siempre", not correct
    QCOMPARE(control<QLineEdit>(*f, "txtRespuesta")->text(), QStringLiteral("Detenerse siempre"));
    QVERIFY(check->isChecked());
    clic(*f, "Command5");
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("Respuesta modificada exitosamente"));
    QCOMPARE(respuestas->topLevelItem(1)->text(1), QStringLiteral("Si"));
    QCOMPARE(f->tablas().respuesta(2).correcta, QStringLiteral("1"));

    agregarRespuesta(*f, QStringLiteral("Frenar"));
    QCOMPARE(respuestas->topLevelItem(3)->text(1), QStringLiteral("Si"));
    QCOMPARE(f->tablas().respuesta(16).correcta, QStringLiteral("1"));
    QVERIFY(check->isChecked());
}

void TstFrmAddExamenes::fotoDeLaPregunta() {
    EstacionTemporal& est = *m_base->estacionTemporal();
    // BMP bytes under a .jpg name still load: the content decides.
    const QByteArray bmp = bitmap(Qt::blue, QSize(40, 30));
    QVERIFY(est.escribir("C:\\Fotos\\azul.jpg", bmp));
    QVERIFY(est.escribir("C:\\Fotos\\roto.jpg", "no es una imagen"));

    auto f = abrir(1);
    clic(*f, "Command7"); // no question: nothing asked
    QVERIFY(m_mensajes->titulosArchivo.isEmpty());
    for (const char* t : {"Uno", "Dos", "Tres"})
        agregarPregunta(*f, QLatin1String(t));
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    clicItem(preguntas, 0);
    m_mensajes->respuestas << Dialogos::Respuesta::Aceptar;
    clic(*f, "Command3");
    clicItem(preguntas, 0); // "Dos", row 2

    m_mensajes->archivos << est.local("C:\\Fotos\\roto.jpg") << QString() << est.local("C:\\Fotos\\azul.jpg");
    clic(*f, "Command7");
    clic(*f, "Command7");
    QVERIFY(!f->foto(2).reemplazada());
    // The confirmation, then why the broken file was not taken; the cancelled choice says nothing.
    QCOMPARE(m_mensajes->mensajes.size(), 2);
    QCOMPARE(m_mensajes->ultimoTexto(),
             QStringLiteral("No se puede usar la imagen \"%1\": no es una imagen BMP, "
                            "JPEG o GIF que se pueda leer.")
                 .arg(est.local("C:\\Fotos\\roto.jpg")));
    clic(*f, "Command7");
    QCOMPARE(m_mensajes->titulosArchivo.size(), 3);
    QCOMPARE(m_mensajes->titulosArchivo.first(), QStringLiteral("Abrir archivo gráfico"));
    QVERIFY(f->foto(2).reemplazada());
    QVERIFY(!f->foto(1).reemplazada() && !f->foto(3).reemplazada());
    const QImage mostrada = control<QLabel>(*f, "picFoto")->pixmap().toImage();
    QCOMPARE(mostrada.size(), QSize(177, 177));
    QCOMPARE(mostrada.pixelColor(176, 176), QColor(Qt::blue)); // stretched over the whole box
}

// Enter, Esc, the close picture and a close request leave the editor open and the exam unsaved.
void TstFrmAddExamenes::soloSusBotonesLoCierran() {
    auto f = abrir(1);
    escribir(*f, "txtPregunta", QStringLiteral("Casa"));
    control<QWidget>(*f, "Command1")->setFocus();
    QTest::keyClick(control<QWidget>(*f, "Command1"), Qt::Key_Return);
    QTest::keyClick(f.get(), Qt::Key_Enter);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    QTest::mouseClick(control<QWidget>(*f, "ImgSalir"), Qt::LeftButton);
    f->close();
    QVERIFY(f->isVisible());
    QCOMPARE(f->tablas().ultimaPregunta(), 0);
    QCOMPARE(m_base->contar(QStringLiteral("Examenes")), 1);
    clic(*f, "CmdCancelar");
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(m_base->contar(QStringLiteral("Examenes")), 1);
}

// A repeated name keeps the editor open with everything typed; another name saves and closes.
void TstFrmAddExamenes::aceptar() {
    auto f = abrir(1);
    escribir(*f, "TxtDescripcion", QStringLiteral("EXAMEN TEÓRICO GENERAL"));
    agregarPregunta(*f, QStringLiteral("Uno"));
    agregarRespuesta(*f, QStringLiteral("Sí"), true);
    clic(*f, "CmdAceptar");
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("La descripcion del examen ya existe"));
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Ninguno);
    QCOMPARE(m_mensajes->mensajes[0].titulo, QStringLiteral("Test de trevimo"));
    QVERIFY(f->isVisible());
    QCOMPARE(f->tablas().ultimaRespuesta(), 1);

    escribir(*f, "TxtDescripcion", QStringLiteral("Nuevo"));
    clic(*f, "CmdAceptar");
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QCOMPARE(f->tablas().ultimaPregunta(), 0); // emptied on close
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas"), QStringLiteral("Respuesta = 'Sí'")), 1);
    // The pictures go to the database straight from memory: no bitmap left in the program folder.
    QVERIFY(!QFile::exists(m_base->estacionTemporal()->estacion().enPrograma(QStringLiteral("\\temp.bmp"))));
}

void TstFrmAddExamenes::falloAlGuardarQuedaAbiertoConLosCambios() {
    m_base->de1().ejecutar(
        QStringLiteral("create trigger rechazo before update on Preguntas when new.Pregunta = "
                       "'Falla' begin select raise(abort, 'pregunta rechazada'); end"));
    auto f = abrir(2, 1);
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    clicItem(preguntas, 0);
    m_mensajes->respuestas << Dialogos::Respuesta::Aceptar;
    clic(*f, "Command3");
    clicItem(preguntas, 3);
    escribir(*f, "txtPregunta", QStringLiteral("Falla"));
    clic(*f, "Command2");
    m_mensajes->mensajes.clear();
    clic(*f, "CmdAceptar");
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY(m_mensajes->ultimoTexto().contains(QStringLiteral("pregunta rechazada")));
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Critico);
    QVERIFY(f->isVisible());
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas")), 5);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas")), 15);
    QCOMPARE(textos(preguntas).size(), 4);
    QCOMPARE(f->tablas().pregunta(5).texto, QStringLiteral("Falla"));
}

// From the main menu's "Nuevo Examen" to a test run of the saved exam: its questions, answers and
// pictures as the editor left them.
void TstFrmAddExamenes::desdeElMenuYLuegoLaPrueba() {
    EstacionTemporal& est = *m_base->estacionTemporal();
    const QByteArray bmp = bitmap(Qt::green, QSize(60, 60));
    QVERIFY(est.escribir("C:\\Fotos\\verde.bmp", bmp));
    m_mensajes->archivos << est.local("C:\\Fotos\\verde.bmp");

    MenuConAbridor conAbridor(*m_entorno);
    ReceptorSimulado& receptor = conAbridor.receptor;
    MenuPrincipal& menu = conAbridor.menu;
    QTRY_VERIFY(!menu.PicTemporal().isNull());

    bool editado = false;
    QTimer::singleShot(0, this, [&] {
        auto* f = qobject_cast<FrmAddExamenes*>(QApplication::activeModalWidget());
        if (!f)
            return;
        QCOMPARE(f->Llamador, qint16(1));
        escribir(*f, "TxtDescripcion", QStringLiteral("Señales"));
        agregarPregunta(*f, QStringLiteral("¿Qué indica?"));
        clic(*f, "Command7");
        control<QCheckBox>(*f, "Check1")->setChecked(false);
        agregarRespuesta(*f, QStringLiteral("Nada"));
        control<QCheckBox>(*f, "Check1")->setChecked(true);
        agregarRespuesta(*f, QStringLiteral("Pare"));
        agregarPregunta(*f, QStringLiteral("Sin foto"));
        agregarRespuesta(*f, QStringLiteral("Única"));
        clic(*f, "CmdAceptar");
        editado = true;
    });
    QTest::mouseClick(control<QLabel>(menu, "Label7"), Qt::LeftButton);
    QVERIFY(editado);
    auto* examenes = control<QTreeWidget>(menu, "LvTiposExamenes");
    QCOMPARE(textos(examenes), (QStringList{"Examen teórico general", "Señales"}));
    const qint32 codigo = examenes->topLevelItem(1)->data(0, Qt::UserRole).toInt();
    QCOMPARE(codigo, 2);

    const QVector<Cuestionario::Pregunta> run = Cuestionario::cargar(m_base->de1(), codigo);
    QCOMPARE(run.size(), 2);
    QCOMPARE(run[0].texto, QStringLiteral("¿Qué indica?"));
    QCOMPARE(run[0].respuestas, (QStringList{"Nada", "Pare"}));
    QCOMPARE(run[0].posicionCorrecta, 2);
    QVERIFY(run[1].foto.isNull());

    FrmInteligencia prueba(*m_entorno, receptor, {1}, codigo);
    prueba.show();
    QCoreApplication::sendPostedEvents();
    QTest::keyClick(&prueba, Qt::Key_Space);
    QVERIFY(prueba.enCurso());
    QCOMPARE(control<QLabel>(prueba, "LblPregunta")->text(), QStringLiteral("¿Qué indica?"));
    const QImage mostrada = control<QLabel>(prueba, "ImgPregunta")->pixmap().toImage();
    QVERIFY(!mostrada.isNull());
    QCOMPARE(mostrada.pixelColor(mostrada.width() / 2, mostrada.height() / 2), QColor(Qt::green));
    prueba.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
}

// A question without a correct answer would count silence as right: "Aceptar" names it and writes
// nothing, and the editor keeps every edit so the operator can mend it.
void TstFrmAddExamenes::aceptarExigeRespuestaCorrecta() {
    auto f = abrir(1);
    escribir(*f, "TxtDescripcion", QStringLiteral("Nuevo"));
    agregarPregunta(*f, QStringLiteral("Uno"));
    agregarRespuesta(*f, QStringLiteral("a"), false);
    agregarRespuesta(*f, QStringLiteral("b"), false);
    agregarPregunta(*f, QStringLiteral("Dos"));
    agregarRespuesta(*f, QStringLiteral("c"), true);
    agregarPregunta(*f, QStringLiteral("Tres")); // no answer at all
    QVERIFY(m_mensajes->mensajes.isEmpty());
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    auto* respuestas = control<QTreeWidget>(*f, "LvRespuestas");

    clic(*f, "CmdAceptar");
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_mensajes->ultimoTexto(),
             QStringLiteral("ERROR: La pregunta 1 (\"Uno\") no tiene ninguna respuesta correcta"));
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Critico);
    QCOMPARE(m_mensajes->mensajes[0].titulo, QStringLiteral("Test de trevimo"));
    QVERIFY(f->isVisible());
    QCOMPARE(m_base->contar(QStringLiteral("Examenes")), 1);
    QCOMPARE(textos(preguntas), (QStringList{"Uno", "Dos", "Tres"}));
    QCOMPARE(f->tablas().ultimaRespuesta(), 3);

    // Marking one answer correct moves the refusal on to the question without answers.
    clicItem(preguntas, 0);
    clicItem(respuestas, 1);
    control<QCheckBox>(*f, "Check1")->setChecked(true);
    clic(*f, "Command5");
    m_mensajes->mensajes.clear();
    clic(*f, "CmdAceptar");
    QCOMPARE(m_mensajes->ultimoTexto(),
             QStringLiteral("ERROR: La pregunta 3 (\"Tres\") no tiene ninguna respuesta correcta"));
    QCOMPARE(m_base->contar(QStringLiteral("Examenes")), 1);

    // A removed question is not asked for.
    clicItem(preguntas, 2);
    m_mensajes->respuestas << Dialogos::Respuesta::Aceptar;
    clic(*f, "Command3");
    m_mensajes->mensajes.clear();
    clic(*f, "CmdAceptar");
    QVERIFY(m_mensajes->mensajes.isEmpty());
    QVERIFY(!f->isVisible());
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas"), QStringLiteral("Valoracion = 2")), 2);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas"), QStringLiteral("Correcta = 1 and Respuesta in "
                                                                         "('b', 'c')")),
             2);
}

// The test scores a question against its last answer marked correct: a new question with two marked
// is refused at "Aceptar" as one with none is, nothing written, until only one is left marked.
void TstFrmAddExamenes::aceptarRechazaDosCorrectas() {
    MenuConAbridor conAbridor(*m_entorno);
    MenuPrincipal& menu = conAbridor.menu;
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    QStringList pasos;
    QVERIFY(desdeElMenu<FrmAddExamenes>(menu, "Label7", [&](FrmAddExamenes& f) {
        escribir(f, "TxtDescripcion", QStringLiteral("Nuevo"));
        agregarPregunta(f, QStringLiteral("Uno"));
        agregarRespuesta(f, QStringLiteral("a"), true);
        agregarPregunta(f, QStringLiteral("Dos"));
        agregarRespuesta(f, QStringLiteral("b"), true);
        agregarRespuesta(f, QStringLiteral("c"), false);
        agregarRespuesta(f, QStringLiteral("d"), true);
        clic(f, "CmdAceptar");
        pasos << (f.isVisible() ? m_mensajes->ultimoTexto() : QStringLiteral("guardado"));
        clicItem(control<QTreeWidget>(f, "LvRespuestas"), 0);
        control<QCheckBox>(f, "Check1")->setChecked(false);
        clic(f, "Command5");
        clic(f, "CmdAceptar");
        pasos << (f.isVisible() ? QStringLiteral("abierto") : QStringLiteral("guardado"));
    }));
    QCOMPARE(pasos,
             (QStringList{"ERROR: La pregunta 2 (\"Dos\") tiene 2 respuestas correctas; solo una puede ser "
                          "correcta",
                          "guardado"}));
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Critico);
    QCOMPARE(m_mensajes->mensajes[0].titulo, QStringLiteral("Test de trevimo"));
    QCOMPARE(m_mensajes->mensajes[0].botones, Dialogos::Botones::Aceptar);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas r join Preguntas p on p.CodigoPregunta = r.Pregunta"),
                            QStringLiteral("p.Valoracion = 2 and r.Correcta = 1")),
             2);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas"), QStringLiteral("Respuesta = 'd' and Correcta = 1")),
             1);
}

// The chosen picture fills the 177 x 177 box to its last row and column: no frame is drawn over it.
void TstFrmAddExamenes::fotoEnteraEnLaCaja() {
    EstacionTemporal& est = *m_base->estacionTemporal();
    QImage borde(177, 177, QImage::Format_RGB32);
    borde.fill(Qt::blue);
    for (int i = 0; i < 177; ++i) {
        borde.setPixelColor(i, 0, Qt::green);
        borde.setPixelColor(0, i, Qt::green);
        borde.setPixelColor(i, 176, Qt::red);
        borde.setPixelColor(176, i, Qt::red);
    }
    QVERIFY(est.escribir("C:\\Fotos\\borde.bmp", bitmap(borde)));

    auto f = abrir(1);
    agregarPregunta(*f, QStringLiteral("Uno"));
    m_mensajes->archivos << est.local("C:\\Fotos\\borde.bmp");
    clic(*f, "Command7");
    QVERIFY(f->foto(1).reemplazada());
    // What the panel shows where the design puts the box.
    QWidget* panel = control<QWidget>(*f, "PicFondo");
    const QImage vista =
        panel->grab(QRect(398, 82, 177, 177)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(vista.size(), borde.size());
    QCOMPARE(vista, borde);
}

// A camera's 27-megapixel photograph is taken, decoded at about the box's size, and fills the box.
void TstFrmAddExamenes::fotoDeCamaraGrande() {
    EstacionTemporal& est = *m_base->estacionTemporal();
    QVERIFY(est.escribir("C:\\Fotos\\camara.jpg", jpegMitades(6000, 4500)));
    auto f = abrir(1);
    agregarPregunta(*f, QStringLiteral("Uno"));
    m_mensajes->archivos << est.local("C:\\Fotos\\camara.jpg");
    clic(*f, "Command7");
    QVERIFY2(m_mensajes->mensajes.isEmpty(), qPrintable(m_mensajes->ultimoTexto()));
    QVERIFY(f->foto(1).reemplazada());
    const QImage mostrada = control<QLabel>(*f, "picFoto")->pixmap().toImage();
    QCOMPARE(mostrada.size(), QSize(177, 177));
    // Left half red, right half blue, from top to bottom: the whole photograph, stretched.
    for (int y : {1, 88, 175}) {
        QVERIFY(qRed(mostrada.pixel(5, y)) > 200 && qBlue(mostrada.pixel(5, y)) < 60);
        QVERIFY(qBlue(mostrada.pixel(171, y)) > 200 && qRed(mostrada.pixel(171, y)) < 60);
    }
}

void TstFrmAddExamenes::fotoDemasiadoGrande_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("dice");

    // A bitmap is decoded whole before it is reduced.
    QTest::newRow("12000 x 12000 píxeles")
        << bitmapEnorme(12000, 12000)
        << QStringLiteral("la imagen tiene 12000 × 12000 píxeles, más de los 24 millones que se admiten");

    // A small picture followed by junk up to 65 MB: the file alone is too much to read.
    QByteArray grande = bitmap(Qt::yellow, QSize(10, 10));
    grande.append(65 * 1024 * 1024 - grande.size(), 'x');
    QTest::newRow("archivo de 65 MB") << grande << QStringLiteral("el archivo pesa más de 64 MB");
}

// A file or an image far beyond a question picture is refused with a message before it is read
// whole or decoded; the question keeps its picture.
void TstFrmAddExamenes::fotoDemasiadoGrande() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, dice);
    EstacionTemporal& est = *m_base->estacionTemporal();
    QVERIFY(est.escribir("C:\\Fotos\\grande.bmp", contenido));
    auto f = abrir(2, 1);
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    clicItem(preguntas, 2);
    const QImage antes = control<QLabel>(*f, "picFoto")->pixmap().toImage();
    m_mensajes->archivos << est.local("C:\\Fotos\\grande.bmp");
    clic(*f, "Command7");
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("No se puede usar la imagen \"%1\": %2.")
                                            .arg(est.local("C:\\Fotos\\grande.bmp"), dice));
    QCOMPARE(m_mensajes->mensajes[0].icono, Dialogos::Icono::Critico);
    QCOMPARE(m_mensajes->mensajes[0].titulo, QStringLiteral("Abrir archivo gráfico"));
    QVERIFY(!f->foto(3).reemplazada());
    QCOMPARE(control<QLabel>(*f, "picFoto")->pixmap().toImage(), antes);
}

void TstFrmAddExamenes::fotoQueNoEsArchivo_data() {
    filasEnlaceYFifo();
}

// A picture chosen for a question is read only from a regular file under the chosen name: a link
// or a FIFO is refused saying why, without waiting for a writer, the question's picture kept. The
// editor is opened from the menu, as the program does.
void TstFrmAddExamenes::fotoQueNoEsArchivo() {
    QFETCH(bool, fifo);
    EstacionTemporal& est = *m_base->estacionTemporal();
    QVERIFY(est.escribir("C:\\Privado\\senal.bmp", bitmap(Qt::red, QSize(20, 20))));
    const QString ajeno = est.local("C:\\Privado\\senal.bmp");
    QVERIFY(QDir().mkpath(est.local("C:\\Fotos")));
    const QString elegida = est.local("C:\\Fotos\\senal.bmp");
    QVERIFY(plantar(elegida, fifo, ajeno));
    m_mensajes->archivos << elegida;

    MenuConAbridor conAbridor(*m_entorno);
    MenuPrincipal& menu = conAbridor.menu;
    QTRY_VERIFY(!menu.PicTemporal().isNull());

    bool libre = false, reemplazada = true;
    QImage antes, despues;
    QVERIFY(desdeElMenu<FrmAddExamenes>(menu, "Label7", [&](FrmAddExamenes& f) {
        agregarPregunta(f, QStringLiteral("¿Qué indica la señal?"));
        antes = control<QLabel>(f, "picFoto")->pixmap().toImage();
        VigiaFifo vigia(elegida);
        clic(f, "Command7");
        libre = !vigia.terminar();
        reemplazada = f.foto(1).reemplazada();
        despues = control<QLabel>(f, "picFoto")->pixmap().toImage();
        clic(f, "CmdCancelar");
    }));
    QVERIFY2(libre, "la elección esperó a quien escribiera en la FIFO");
    QCOMPARE(m_mensajes->titulosArchivo.size(), 1);
    QVERIFY(!reemplazada);
    QCOMPARE(despues, antes);
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_mensajes->ultimoTexto(), QStringLiteral("No se puede usar la imagen \"%1\": %2.")
                                            .arg(elegida, fifo ? QStringLiteral("no es un archivo común")
                                                               : QStringLiteral("es un enlace simbólico")));
}

// With no question chosen the answer side is empty: what it shows is what its commands act on.
void TstFrmAddExamenes::clicFueraDeLasPreguntasVaciaLasRespuestas() {
    auto f = abrir(2, 1);
    auto* preguntas = control<QTreeWidget>(*f, "LvPreguntas");
    auto* respuestas = control<QTreeWidget>(*f, "LvRespuestas");
    clicItem(preguntas, 2);
    QCOMPARE(textos(respuestas), (QStringList{"Contramano", "Prohibido estacionar", "Pare"}));
    QCOMPARE(control<QLabel>(*f, "picFoto")->pixmap().toImage().pixelColor(0, 0), QColor(200, 0, 0));
    escribir(*f, "txtRespuesta", QStringLiteral("a medio escribir"));

    const QRect ultimo = preguntas->visualItemRect(preguntas->topLevelItem(4));
    const QPoint vacio(ultimo.center().x(), ultimo.bottom() + 3 * ultimo.height());
    QVERIFY(preguntas->viewport()->rect().contains(vacio));
    QVERIFY(!preguntas->itemAt(vacio));
    QTest::mouseClick(preguntas->viewport(), Qt::LeftButton, {}, vacio);
    QVERIFY(preguntas->selectedItems().isEmpty());
    QCOMPARE(respuestas->topLevelItemCount(), 0);
    const QImage foto = control<QLabel>(*f, "picFoto")->pixmap().toImage();
    QVERIFY(foto.isNull() || foto.pixelColor(0, 0) != QColor(200, 0, 0));
    // What was typed stays.
    QCOMPARE(control<QLineEdit>(*f, "txtRespuesta")->text(), QStringLiteral("a medio escribir"));
    QVERIFY(m_mensajes->mensajes.isEmpty());

    // Choosing a question again shows its side again.
    clicItem(preguntas, 2);
    QCOMPARE(respuestas->topLevelItemCount(), 3);
}

// Rows another program wrote (an empty question, questions and answers without text, an answer
// without a flag, a question with two answers marked correct) come back from an unchanged edit
// exactly as they were.
void TstFrmAddExamenes::guardarSinCambiosDesdeElMenu() {
    m_base->ejecutarSql(QStringLiteral("update Preguntas set Pregunta = '' where CodigoPregunta = 2;"
                                       "update Respuestas set Correcta = 1 where CodigoRespuesta = 10;"
                                       "update Preguntas set Pregunta = null where CodigoPregunta = 4;"
                                       "update Respuestas set Respuesta = null where CodigoRespuesta = 8;"
                                       "update Respuestas set Correcta = null where CodigoRespuesta = 13;"));
    const QByteArray foto =
        m_base->valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3")).toByteArray();
    MenuConAbridor conAbridor(*m_entorno);
    MenuPrincipal& menu = conAbridor.menu;
    QTRY_VERIFY(!menu.PicTemporal().isNull());

    int preguntasVistas = -1;
    QVERIFY(desdeElMenu<FrmAddExamenes>(menu, "Label6", [&](FrmAddExamenes& f) {
        preguntasVistas = control<QTreeWidget>(f, "LvPreguntas")->topLevelItemCount();
        clic(f, "CmdAceptar");
    }));
    QCOMPARE(preguntasVistas, 5);
    QVERIFY(m_mensajes->mensajes.isEmpty());
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas"), QStringLiteral("Valoracion = 1")), 5);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas")), 15);
    // Each row as it was: texts, NULLs, flags, and the correct answer still third.
    const QList<std::pair<const char*, const char*>> filas{
        {"Preguntas", "CodigoPregunta = 2 and Pregunta = ''"},
        {"Preguntas", "CodigoPregunta = 4 and Pregunta is null"},
        {"Respuestas", "CodigoRespuesta = 8 and Respuesta is null and Orden = 2"},
        {"Respuestas", "CodigoRespuesta = 9 and Correcta = 1 and Orden = 3"},
        {"Respuestas", "CodigoRespuesta = 13 and Correcta is null"},
        {"Respuestas", "CodigoRespuesta = 10 and Correcta = 1 and Orden = 1"},
        {"Respuestas", "CodigoRespuesta = 11 and Correcta = 1 and Orden = 2"},
    };
    for (const auto& [tabla, condicion] : filas)
        QVERIFY2(m_base->contar(QLatin1String(tabla), QLatin1String(condicion)) == 1, condicion);
    QCOMPARE(
        m_base->valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3")).toByteArray(),
        foto);
}

// An exam edited from the menu (its first question removed, a question without a picture added)
// and then run from the menu: the rest renumbered, the stored picture kept, the stock picture for
// questions without one, every candidate scored against the answers as saved.
void TstFrmAddExamenes::examenEditadoEnLaPrueba() {
    EstacionTemporal& est = *m_base->estacionTemporal();
    QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + "\\Pregunta.jpg",
                         bitmap(Qt::yellow, QSize(8, 8))));
    QVERIFY(est.escribir(est.estacion().carpetaProgramaWindows() + "\\Bien.wav", "RIFF"));
    const QByteArray foto =
        m_base->valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3")).toByteArray();

    MenuConAbridor conAbridor(*m_entorno);
    ReceptorSimulado& receptor = conAbridor.receptor;
    receptor.enchufar();
    MenuPrincipal& menu = conAbridor.menu;
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    auto* examenes = control<QTreeWidget>(menu, "LvTiposExamenes");
    examenes->setCurrentItem(examenes->topLevelItem(0));

    QVERIFY(desdeElMenu<FrmAddExamenes>(menu, "Label6", [&](FrmAddExamenes& f) {
        auto* preguntas = control<QTreeWidget>(f, "LvPreguntas");
        clicItem(preguntas, 0);
        m_mensajes->respuestas << Dialogos::Respuesta::Aceptar;
        clic(f, "Command3");
        agregarPregunta(f, QStringLiteral("Sin foto"));
        agregarRespuesta(f, QStringLiteral("Izquierda"), false);
        agregarRespuesta(f, QStringLiteral("Derecha"), true);
        agregarRespuesta(f, QStringLiteral("Ninguna"), false);
        clic(f, "CmdAceptar");
    }));
    QCOMPARE(m_mensajes->mensajes.size(), 1); // the confirmation only
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas"), QStringLiteral("CodigoPregunta = 1")), 0);
    QCOMPARE(m_base->contar(QStringLiteral("Respuestas"), QStringLiteral("Pregunta = 1")), 0);
    QCOMPARE(m_base->contar(QStringLiteral("Preguntas"),
                            QStringLiteral("Valoracion = 1 and Orden = 5 and Pregunta = 'Sin foto' and "
                                           "Foto is null")),
             1);
    QCOMPARE(
        m_base->valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = 3 and Orden = 2"))
            .toByteArray(),
        foto);

    // Keys per question, by list position: the first candidate right every time, the second once,
    // the third three times, the rest silent.
    const QList<QList<std::pair<int, char>>> teclas{
        {{1, '1'}, {2, '1'}, {3, '1'}}, // 40 km/h
        {{1, '3'}, {2, '1'}, {3, '3'}}, // Pare
        {{1, '2'}, {2, '1'}, {3, '1'}}, // within the roundabout
        {{1, '3'}, {3, '3'}},           // always
        {{1, '2'}, {2, '3'}},           // Derecha
    };
    QStringList textosVistos;
    QList<QColor> fotosVistas;
    QVERIFY(desdeElMenu<FrmInteligencia>(menu, "Image6", [&](FrmInteligencia& prueba) {
        QCoreApplication::sendPostedEvents();
        QTest::keyClick(&prueba, Qt::Key_Space);
        for (const auto& pregunta : teclas) {
            if (!prueba.enCurso())
                return;
            textosVistos << control<QLabel>(prueba, "LblPregunta")->text();
            fotosVistas << control<QLabel>(prueba, "ImgPregunta")->pixmap().toImage().pixelColor(0, 0);
            receptor.pulsarTeclas(pregunta);
            QCoreApplication::sendPostedEvents();
            m_reloj->avanzar(16001);
            prueba.cuentaRegresiva().tick();
        }
    }));
    QCOMPARE(textosVistos,
             (QStringList{"¿Cuál es la velocidad máxima en zona urbana?", "¿Qué significa esta señal?",
                          "¿Quién tiene prioridad en una rotonda?",
                          "¿Cuándo debe usarse el cinturón de seguridad?", "Sin foto"}));
    const QColor amarillo(Qt::yellow);
    QCOMPARE(fotosVistas, (QList<QColor>{amarillo, QColor(200, 0, 0), amarillo, amarillo, amarillo}));

    // Right and wrong answers and the result of each candidate in list order; the silent ones get
    // every question wrong.
    const QVector<qint32> candidatos = menu.evaluados();
    QVERIFY(candidatos.size() > 3);
    const QList<std::tuple<int, int, const char*>> esperado{
        {5, 0, "Aprobado"}, {1, 4, "Reprobado"}, {3, 2, "Aprobado"}};
    for (int i = 0; i < candidatos.size(); ++i) {
        const auto [valor, percentil, resultado] =
            esperado.value(i, std::tuple<int, int, const char*>{0, 5, "Reprobado"});
        QCOMPARE(m_base->contar(
                     QStringLiteral("Resultados r join DetalleExamenes d on d.CodigoDetalleExamen = "
                                    "r.DetalleExamen join Carpetas c on c.CodigoCarpeta = d.Carpeta"),
                     QStringLiteral("c.Persona = ? and d.Examen = 1 and r.Valor = ? and r.Percentil = ? "
                                    "and r.Resultado = ?"),
                     {candidatos.at(i), valor, percentil, QString::fromLatin1(resultado)}),
                 1);
    }
}

// The program's own application object: a database failure inside a handler is shown, not fatal.
// A catalog whose Ejecutable is narrower than the stored description: the box shows it whole, and
// "Aceptar" refuses it naming the description, writing nothing, until it fits.
void TstFrmAddExamenes::descripcionMasLargaQueSuColumna() {
    m_base->declararColumna(QStringLiteral("Examenes"), QStringLiteral("Ejecutable"),
                            QStringLiteral("nVarChar(15)"));
    MenuConAbridor conAbridor(*m_entorno);
    MenuPrincipal& menu = conAbridor.menu;
    QTRY_VERIFY(!menu.PicTemporal().isNull());
    QStringList pasos;
    QVERIFY(desdeElMenu<FrmAddExamenes>(menu, "Label6", [&](FrmAddExamenes& f) {
        auto* descripcion = control<QLineEdit>(f, "TxtDescripcion");
        pasos << descripcion->text();
        clic(f, "CmdAceptar");
        pasos << (f.isVisible() ? m_mensajes->ultimoTexto() : QStringLiteral("guardado"));
        descripcion->selectAll();
        QTest::keyClicks(descripcion, QStringLiteral("Teorico general"));
        pasos << descripcion->text();
        clic(f, "CmdAceptar");
        pasos << (f.isVisible() ? QStringLiteral("abierto") : QStringLiteral("guardado"));
    }));
    QCOMPARE(pasos, (QStringList{"Examen teórico general",
                                 "ERROR: La descripcion del examen admite hasta 15 caracteres",
                                 "Teorico general", "guardado"}));
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QCOMPARE(m_base->valor(QStringLiteral("select DescripcionExamen || '|' || Ejecutable from Examenes"))
                 .toString(),
             QStringLiteral("Teorico general|Teorico general"));
}

TREVIMO_MAIN_CON_APLICACION(TstFrmAddExamenes)
#include "tst_frmaddexamenes.moc"
