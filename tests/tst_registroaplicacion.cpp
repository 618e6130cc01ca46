// The register's dialogs as the program runs them: inside the application object, whose notify()
// shows a database failure that leaves a handler, each dialog opened by its own opener with exec()
// and worked from the keyboard where the operator would. What a failed save leaves behind (the
// message, the dialog still open, nothing half written) and what the dialogs refuse to start with.

#include "AbridorCapturasPrograma.h"
#include "AbridorDialogosPrograma.h"
#include "AlDeshacer.h"
#include "Aplicacion.h"
#include "CajaFecha.h"
#include "CompletarPersona.h"
#include "FrmAddControles.h"
#include "FrmAddExamenes.h"
#include "FrmAddPersonas.h"
#include "FrmNMGrupo.h"
#include "FrmNMPersona.h"
#include "Globales.h"
#include "Hijo.h"
#include "ImagenesPersonas.h"
#include "MenuPrincipal.h"
#include "ModalGuionado.h"
#include "PruebaConAplicacion.h"
#include "PuestoRegistro.h"
#include "ReceptorSimulado.h"
#include "RegistroGrupo.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <unistd.h>

namespace {

// The keyboard goes to the dialog, as the window system gives it to a window just shown.
bool activar(QWidget& dialogo) {
    dialogo.activateWindow();
    return QTest::qWaitForWindowActive(&dialogo);
}

// Tab until the focus is on `destino` (at most one round of the dialog's controls).
bool tabularHasta(QWidget& dialogo, QWidget* destino) {
    for (int i = 0; i < 20 && dialogo.focusWidget() != destino; ++i)
        QTest::keyClick(dialogo.focusWidget() ? dialogo.focusWidget() : &dialogo, Qt::Key_Tab);
    return dialogo.focusWidget() == destino;
}

// Fills every field the person dialog's rules need.
void completar(FrmNMPersona& p) {
    CompletarPersona(p, PersonaDelRegistro());
}

// What the window system sends a window on Alt+F4 (or its taskbar's close): true when the dialog
// is still open afterwards.
bool pedirCierre(QWidget& dialogo) {
    QCloseEvent pedido;
    QCoreApplication::sendEvent(dialogo.windowHandle(), &pedido);
    return dialogo.isVisible();
}

// Space on the control that has the focus: a button pressed from the keyboard.
void espacio(QWidget& dialogo) {
    QTest::keyClick(dialogo.focusWidget(), Qt::Key_Space);
}

} // namespace

class TstRegistroAplicacion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void grupoFallaAlGuardar();
    void grupoEscYEnterNoCierran();
    void grupoBorradoNoSeAbre();
    void grupoFechaTabSaleDelCampo();
    void fechaEscritaEntera_data();
    void fechaEscritaEntera();
    void fechaQueNoEsFechaSeRechaza_data();
    void fechaQueNoEsFechaSeRechaza();
    void fechaConElCalendario_data();
    void fechaConElCalendario();
    void menuRecargaFallida_data();
    void menuRecargaFallida();
    void miembrosFallanAlGuardar();
    void miembrosDeGrupoBorrado();
    void quitarYAgregarSoloLoSeleccionado();
    void quitarConDobleClicQuitaUno();
    void personaFallaAlGuardar_data();
    void personaFallaAlGuardar();
    void capturaAnteriorImpideNuevaPersona_data();
    void capturaAnteriorImpideNuevaPersona();
    void personaSinCargarNoAcepta();
    void ciudadFallaAlAgregar();
    void cierreDelSistemaNoCierraLosDialogos();

private:
    Aplicacion* app() { return static_cast<Aplicacion*>(qApp); }
    EstacionTemporal& est() { return *m_base->estacionTemporal(); }
    QString programa(QLatin1String nombre) { return est().estacion().enPrograma(nombre); }
    // Runs `accion` on the members dialog of group `grupo` opened by the program's opener; when
    // it returns the dialog is cancelled (unless the action closed it).
    void conMiembros(qint32 grupo, std::function<void(FrmAddPersonas&)> accion);
    // The person dialog opened from the members dialog's "Nueva persona".
    void conPersona(std::function<void(FrmNMPersona&)> accion);
    // The dialog that holds the date box `caja` ("DtFecha": a new group; "DtNac": a new person of
    // a group), opened by the program's openers with every other field filled.
    void conFecha(const QString& caja, std::function<void(QDialog&, CajaFecha&)> accion);
    // The date that dialog stored, as the database holds it; empty when nothing was stored.
    QString fechaGuardada(const QString& caja);

    std::unique_ptr<PuestoRegistro> m_puesto;
    BaseDemo* m_base = nullptr;
    MensajesGuionados* m_mensajes = nullptr;
    std::unique_ptr<ReceptorSimulado> m_receptor;
    std::unique_ptr<AbridorDialogosPrograma> m_abridor;
    std::unique_ptr<MenuPrincipal> m_menu;
};

void TstRegistroAplicacion::init() {
    m_puesto = std::make_unique<PuestoRegistro>();
    m_base = &m_puesto->base;
    m_mensajes = &m_puesto->mensajes;
    ResponsableActual = 1;
    m_receptor = std::make_unique<ReceptorSimulado>();
    m_abridor = std::make_unique<AbridorDialogosPrograma>(m_puesto->entorno, *m_receptor);
    m_menu = std::make_unique<MenuPrincipal>(m_puesto->entorno, *m_abridor);
    app()->fijarDialogos(m_mensajes);
}

void TstRegistroAplicacion::cleanup() {
    app()->fijarDialogos(nullptr);
    m_menu.reset();
    m_abridor.reset();
    m_receptor.reset();
    m_puesto.reset();
}

void TstRegistroAplicacion::conMiembros(qint32 grupo, std::function<void(FrmAddPersonas&)> accion) {
    bool corrio = false;
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        corrio = true;
        QVERIFY(activar(d));
        accion(d);
        if (d.isVisible())
            QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    m_abridor->abrirMiembrosGrupo(*m_menu, grupo);
    QVERIFY(corrio);
}

void TstRegistroAplicacion::conPersona(std::function<void(FrmNMPersona&)> accion) {
    bool corrio = false;
    conMiembros(2, [&](FrmAddPersonas& miembros) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& p) {
            corrio = true;
            QVERIFY(activar(p));
            accion(p);
            if (p.isVisible())
                QTest::mouseClick(hijo<QPushButton>(p, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(hijo<QLabel>(miembros, "LblNuevaPersona"), Qt::LeftButton);
    });
    QVERIFY(corrio);
}

void TstRegistroAplicacion::conFecha(const QString& caja, std::function<void(QDialog&, CajaFecha&)> accion) {
    if (caja == QLatin1String("DtNac")) {
        conPersona([&](FrmNMPersona& p) {
            completar(p);
            QVERIFY(EntregarFotoYFirma(est()));
            accion(p, *hijo<CajaFecha>(p, "DtNac"));
        });
        return;
    }
    bool corrio = false;
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
        corrio = true;
        QVERIFY(activar(d));
        QTest::keyClicks(hijo<QLineEdit>(d, "TxtDescripcion"), "Curso de fechas");
        accion(d, *hijo<CajaFecha>(d, "DtFecha"));
        if (d.isVisible())
            d.reject();
    });
    m_abridor->abrirGrupo(*m_menu, "N", 0);
    QVERIFY(corrio);
}

QString TstRegistroAplicacion::fechaGuardada(const QString& caja) {
    if (caja == QLatin1String("DtNac"))
        return m_base->valor("select FechaNac from Personas where Documento = '31222333'").toString();
    return m_base->valor("select Fecha from Grupos where Descripcion = 'Curso de fechas'").toString();
}

void TstRegistroAplicacion::grupoFallaAlGuardar() {
    // The group row cannot be written after the new responsible's row was: neither stays.
    m_base->de1().ejecutar("CREATE TRIGGER SinGrupos BEFORE INSERT ON Grupos "
                           "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const int grupos = m_base->contar("Grupos");
    const int responsables = m_base->contar("Responsables");
    bool abierto = false;
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
        QComboBox* responsable = hijo<QComboBox>(d, "ComboResponsable");
        responsable->setCurrentIndex(responsable->findText("Operador")); // no Responsables row yet
        QTest::keyClicks(hijo<QLineEdit>(d, "TxtDescripcion"), "Curso de noche");
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        abierto = d.isVisible();
        QCOMPARE(hijo<QLineEdit>(d, "TxtDescripcion")->text(), QStringLiteral("Curso de noche"));
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    m_abridor->abrirGrupo(*m_menu, "N", 0);
    QVERIFY(abierto);
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY2(m_mensajes->ultimoTexto().startsWith("No se pudo guardar el grupo.") &&
                 m_mensajes->ultimoTexto().contains("disco lleno"),
             qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    QCOMPARE(m_base->contar("Grupos"), grupos);
    QCOMPARE(m_base->contar("Responsables"), responsables);
    QVERIFY(!m_base->de1().enTransaccion());
}

void TstRegistroAplicacion::grupoEscYEnterNoCierran() {
    bool abierto = false;
    QString descripcion;
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
        QVERIFY(activar(d));
        QLineEdit* texto = hijo<QLineEdit>(d, "TxtDescripcion");
        QVERIFY(tabularHasta(d, texto));
        QTest::keyClicks(texto, "Curso de noche");
        QTest::keyClick(texto, Qt::Key_Escape);
        QTest::keyClick(texto, Qt::Key_Return);
        QTest::keyClick(texto, Qt::Key_Enter);
        abierto = d.isVisible();
        descripcion = texto->text();
        QVERIFY(tabularHasta(d, hijo<QPushButton>(d, "CmdCancelar")));
        espacio(d);
    });
    const int grupos = m_base->contar("Grupos");
    m_abridor->abrirGrupo(*m_menu, "N", 0);
    QVERIFY(abierto);
    QCOMPARE(descripcion, QStringLiteral("Curso de noche"));
    QCOMPARE(m_base->contar("Grupos"), grupos);
    QVERIFY(m_mensajes->mensajes.isEmpty());
}

void TstRegistroAplicacion::grupoBorradoNoSeAbre() {
    // The menu listed group 2; another station deleted it since.
    m_base->ejecutarSql(
        "delete from GruposPersonas where Grupo = 2; delete from Grupos where CodigoGrupo = 2");
    bool abierto = false;
    AlAbrirseModal<FrmNMGrupo>(
        [&](FrmNMGrupo& d) {
            abierto = true;
            d.reject();
        },
        1);
    m_abridor->abrirGrupo(*m_menu, "M", 2);
    QVERIFY(!abierto);
    QCOMPARE(m_mensajes->ultimoTexto(), RegistroGrupo::TextoGrupoBorrado());
    QCOMPARE(m_base->contar("Grupos"), 1);
}

void TstRegistroAplicacion::grupoFechaTabSaleDelCampo() {
    // Keyboard only: the date has the focus when the dialog opens.
    QDate hoy;
    bool cerrado = false;
    // Stops at the first check that fails; the dialog is cancelled then.
    auto pasos = [&](FrmNMGrupo& d) {
        QVERIFY(activar(d));
        QDateEdit* fecha = hijo<QDateEdit>(d, "DtFecha");
        QLineEdit* curso = hijo<QLineEdit>(d, "TxtCurso");
        QCOMPARE(d.focusWidget(), fecha);
        hoy = fecha->date();
        // The arrow keys still move between the date's parts, and step the part they are in.
        QTest::keyClick(fecha, Qt::Key_Home);
        for (int i = 0; i < 5 && fecha->currentSection() != QDateTimeEdit::MonthSection; ++i)
            QTest::keyClick(fecha, Qt::Key_Right);
        QCOMPARE(fecha->currentSection(), QDateTimeEdit::MonthSection);
        QTest::keyClick(fecha, Qt::Key_Up);
        QCOMPARE(fecha->date(), hoy.addMonths(1));
        QTest::keyClick(fecha, Qt::Key_Down);
        QCOMPARE(fecha->date(), hoy);
        // One Tab, and what is typed is the course.
        QTest::keyClick(fecha, Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), curso);
        QTest::keyClicks(curso, "C-12");
        // Shift+Tab comes back to the date and, once more, leaves it backwards.
        QTest::keyClick(curso, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(d.focusWidget(), fecha);
        QTest::keyClick(fecha, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(d.focusWidget() != fecha);
        QLineEdit* descripcion = hijo<QLineEdit>(d, "TxtDescripcion");
        QVERIFY(tabularHasta(d, descripcion));
        QTest::keyClicks(descripcion, "Curso de noche");
        QVERIFY(tabularHasta(d, hijo<QPushButton>(d, "CmdAceptar")));
        espacio(d);
        cerrado = !d.isVisible();
    };
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
        pasos(d);
        if (d.isVisible())
            d.reject();
    });
    m_abridor->abrirGrupo(*m_menu, "N", 0);
    QVERIFY2(cerrado, qPrintable(m_mensajes->ultimoTexto()));
    const qint32 grupo = m_base->valor("select max(CodigoGrupo) from Grupos").toInt();
    QCOMPARE(m_base->valor("select NroCurso from Grupos where CodigoGrupo = ?", {grupo}).toString(),
             QStringLiteral("C-12"));
    const QString fecha = m_base->valor("select Fecha from Grupos where CodigoGrupo = ?", {grupo}).toString();
    QVERIFY2(fecha.startsWith(hoy.toString(Qt::ISODate)), qPrintable(fecha));
}

void TstRegistroAplicacion::fechaEscritaEntera_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<bool>("raton"); // into the box and out of it with the mouse, else with Tab
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha");
    for (const char* caja : {"DtFecha", "DtNac"}) {
        const QByteArray c(caja);
        QTest::newRow(c + " barras") << caja << false << "15/06/1987" << QDate(1987, 6, 15);
        QTest::newRow(c + " barras, con el ratón") << caja << true << "15/06/1987" << QDate(1987, 6, 15);
        QTest::newRow(c + " ocho cifras, 29 de febrero") << caja << true << "29021988" << QDate(1988, 2, 29);
        QTest::newRow(c + " guiones, una cifra") << caja << false << "1-2-2003" << QDate(2003, 2, 1);
        QTest::newRow(c + " día de una cifra") << caja << false << "3/11/1975" << QDate(1975, 11, 3);
    }
}

void TstRegistroAplicacion::fechaEscritaEntera() {
    // As people type a date: whole, with the separators they use, never part by part.
    QFETCH(QString, caja);
    QFETCH(bool, raton);
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    bool cerrado = false;
    conFecha(caja, [&](QDialog& d, CajaFecha& c) {
        // Where the operator goes next from the date: the next field in the form's order, or
        // another field he clicks.
        QWidget* siguiente = caja == QLatin1String("DtNac") ? hijo<QWidget>(d, "ComboEstadoCivil")
                                                            : hijo<QWidget>(d, "TxtCurso");
        QWidget* otro = caja == QLatin1String("DtNac") ? hijo<QWidget>(d, "TxtDomicilio")
                                                       : hijo<QWidget>(d, "TxtDescripcion");
        if (raton) {
            auto* editor = c.findChild<QLineEdit*>();
            QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
        } else {
            QVERIFY(tabularHasta(d, &c));
        }
        QCOMPARE(d.focusWidget(), &c);
        QTest::keyClicks(&c, texto);
        QCOMPARE(c.date(), fecha);
        QCOMPARE(c.text(), fecha.toString("dd/MM/yyyy"));
        if (raton) {
            QTest::mouseClick(otro, Qt::LeftButton, {}, QPoint(2, otro->height() / 2));
            QCOMPARE(d.focusWidget(), otro);
        } else {
            QTest::keyClick(&c, Qt::Key_Tab);
            QCOMPARE(d.focusWidget(), siguiente);
        }
        QCOMPARE(c.date(), fecha);
        if (caja == QLatin1String("DtNac"))
            QCOMPARE(hijo<QLabel>(d, "LblEdad")->text(),
                     QString::number(FrmNMPersona::Edad(fecha, QDate::currentDate())) + " años de edad.");
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        cerrado = !d.isVisible();
    });
    QVERIFY2(cerrado, qPrintable(m_mensajes->ultimoTexto()));
    const QString guardada = fechaGuardada(caja);
    QVERIFY2(guardada.startsWith(fecha.toString(Qt::ISODate)), qPrintable(guardada));
}

void TstRegistroAplicacion::fechaQueNoEsFechaSeRechaza_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("motivo"); // a piece of the message
    QTest::newRow("31 de febrero") << "DtFecha"
                                   << "31/02/1990"
                                   << "no es válida";
    QTest::newRow("29 de febrero de un año común") << "DtNac"
                                                   << "29021989"
                                                   << "no es válida";
    QTest::newRow("mes 13") << "DtNac"
                            << "15/13/1987"
                            << "no es válida";
    QTest::newRow("año de dos cifras") << "DtFecha"
                                       << "15/06/87"
                                       << "no es válida";
    QTest::newRow("solo el año") << "DtNac"
                                 << "1987"
                                 << "no es válida";
    QTest::newRow("palabras") << "DtFecha"
                              << "ayer"
                              << "no es válida";
    QTest::newRow("antes de 1753") << "DtNac"
                                   << "01/01/1700"
                                   << "fuera de las fechas admitidas";
    QTest::newRow("antes de 1753, grupo") << "DtFecha"
                                          << "31-12-1752"
                                          << "fuera de las fechas admitidas";
}

void TstRegistroAplicacion::fechaQueNoEsFechaSeRechaza() {
    // Shown as typed, refused at "Aceptar" with the field named, never traded for another date;
    // mended in place, it is stored.
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QString, motivo);
    const QString campo =
        caja == QLatin1String("DtNac") ? QStringLiteral("Fecha de Nacimiento") : QStringLiteral("Fecha");
    bool cerrado = false;
    conFecha(caja, [&](QDialog& d, CajaFecha& c) {
        QVERIFY(tabularHasta(d, &c));
        const QDate antes = c.date();
        QTest::keyClicks(&c, texto);
        QTest::keyClick(&c, Qt::Key_Tab);
        QVERIFY(d.focusWidget() != &c);
        QCOMPARE(c.text(), texto);
        QCOMPARE(c.date(), antes);
        QVERIFY(!c.tieneFecha());
        if (caja == QLatin1String("DtNac"))
            QCOMPARE(hijo<QLabel>(d, "LblEdad")->text(), QStringLiteral("..."));

        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(m_mensajes->mensajes.size(), 1);
        const QString mensaje = m_mensajes->ultimoTexto();
        QVERIFY2(mensaje.contains("\"" + campo + "\"") && mensaje.contains(motivo) && mensaje.contains(texto),
                 qPrintable(mensaje));
        QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Exclamacion);
        QTRY_COMPARE(d.focusWidget(), &c);
        QCOMPARE(c.text(), texto);
        QVERIFY(fechaGuardada(caja).isEmpty());

        // Erased and typed again, it is stored.
        QTest::keyClick(&c, Qt::Key_End);
        for (int i = 0; i < texto.size(); ++i)
            QTest::keyClick(&c, Qt::Key_Backspace);
        QCOMPARE(c.text(), QString());
        QTest::keyClicks(&c, "15/06/1987");
        QCOMPARE(c.date(), QDate(1987, 6, 15));
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        cerrado = !d.isVisible();
    });
    QVERIFY2(cerrado, qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY2(fechaGuardada(caja).startsWith("1987-06-15"), qPrintable(fechaGuardada(caja)));
}

void TstRegistroAplicacion::fechaConElCalendario_data() {
    QTest::addColumn<QString>("caja");
    QTest::newRow("grupo") << "DtFecha";
    QTest::newRow("persona") << "DtNac";
}

void TstRegistroAplicacion::fechaConElCalendario() {
    // Halfway through typing, the operator picks the date from the calendar instead.
    QFETCH(QString, caja);
    QDate elegida;
    bool cerrado = false;
    conFecha(caja, [&](QDialog& d, CajaFecha& c) {
        QVERIFY(tabularHasta(d, &c));
        const QDate antes = c.date();
        QTest::keyClicks(&c, "15/13");
        QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(c.width() - 4, c.height() / 2));
        QCalendarWidget* calendario = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* cal = w->findChild<QCalendarWidget*>(); cal && cal->isVisible())
                    calendario = cal;
            return calendario != nullptr;
        }());
        QCOMPARE(calendario->selectedDate(), antes);
        auto* dias = calendario->findChild<QAbstractItemView*>();
        QVERIFY(dias);
        QTest::keyClick(dias, Qt::Key_Down); // a week later
        QTest::keyClick(dias, Qt::Key_Return);
        QTRY_VERIFY(!calendario->isVisible());
        elegida = antes.addDays(7);
        QCOMPARE(c.date(), elegida);
        QCOMPARE(c.text(), elegida.toString("dd/MM/yyyy"));
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        cerrado = !d.isVisible();
    });
    QVERIFY2(cerrado, qPrintable(m_mensajes->ultimoTexto()));
    QVERIFY2(fechaGuardada(caja).startsWith(elegida.toString(Qt::ISODate)), qPrintable(fechaGuardada(caja)));
}

void TstRegistroAplicacion::menuRecargaFallida_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("nuevo grupo") << "LblNGrupo"
                                 << "FrmNMGrupo"
                                 << "Responsables"
                                 << "No se pudo actualizar la lista de grupos.";
    QTest::newRow("integrantes") << "LblAgregarPersonas"
                                 << "FrmAddPersonas"
                                 << "GruposPersonas"
                                 << "No se pudo actualizar la lista de evaluados.";
    QTest::newRow("nuevo examen") << "Label7"
                                  << "FrmAddExamenes"
                                  << "Examenes"
                                  << "No se pudo actualizar la lista de exámenes.";
}

// A list the menu cannot reload after a dialog closed is the menu's to report: the failure does
// not cross Qt's event delivery, and the menu goes on working.
void TstRegistroAplicacion::menuRecargaFallida() {
    QFETCH(QString, comando);
    QFETCH(QString, dialogo);
    QFETCH(QString, tabla);
    QFETCH(QString, mensaje);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
    QLabel* orden = m_menu->findChild<QLabel*>(comando);
    QVERIFY(orden);
    auto abrirYCancelar = [&](bool romper) {
        bool abierto = false;
        AlAbrirseModal<QDialog>([&](QDialog& d) {
            abierto = d.objectName() == dialogo;
            // Another program takes the table away while the dialog is open.
            if (romper)
                m_base->ejecutarSql(QStringLiteral("alter table %1 rename to %1Ausente").arg(tabla));
            QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(orden, Qt::LeftButton);
        return abierto;
    };
    QVERIFY(abrirYCancelar(true));
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY2(m_mensajes->ultimoTexto().startsWith(mensaje + u'\n') &&
                 m_mensajes->ultimoTexto().contains(tabla),
             qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    QCOMPARE(m_mensajes->mensajes.last().titulo, QString());

    // With the table back, the same command opens and reloads again.
    m_base->ejecutarSql(QStringLiteral("alter table %1Ausente rename to %1").arg(tabla));
    QVERIFY(abrirYCancelar(false));
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    QVERIFY(m_menu->findChild<QTreeWidget*>("LvGrupos")->topLevelItemCount() > 0);
}

void TstRegistroAplicacion::miembrosFallanAlGuardar() {
    // Castro is taken out and Núñez put in; the insert fails after the delete went through.
    m_base->de1().ejecutar("CREATE TRIGGER SinMiembros BEFORE INSERT ON GruposPersonas "
                           "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    conMiembros(1, [&](FrmAddPersonas& d) {
        QTreeWidget* evaluados = hijo<QTreeWidget>(d, "LvEvaluados");
        evaluados->setCurrentItem(evaluados->topLevelItem(2));
        QTest::mouseClick(hijo<QPushButton>(d, "CmdQuitar"), Qt::LeftButton);
        hijo<QComboBox>(d, "ComboFiltro")->setCurrentIndex(0);
        hijo<QLineEdit>(d, "TxtFiltro")->setText(QStringLiteral("Núñez"));
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAgregar"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(evaluados->topLevelItemCount(), 5); // the edited list stays for another try
        QVERIFY(m_mensajes->ultimoTexto().startsWith("No se pudieron guardar los integrantes del grupo."));
        QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    });
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1"), 5);
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1 And Persona = 3"), 1);
    QVERIFY(!m_base->de1().enTransaccion());
}

void TstRegistroAplicacion::miembrosDeGrupoBorrado() {
    conMiembros(2, [&](FrmAddPersonas& d) {
        // Another station deletes the group while its members are being edited.
        m_base->ejecutarSql(
            "delete from GruposPersonas where Grupo = 2; delete from Grupos where CodigoGrupo = 2");
        hijo<QComboBox>(d, "ComboFiltro")->setCurrentIndex(0);
        QTest::keyClicks(hijo<QLineEdit>(d, "TxtFiltro"), "Acosta");
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAgregar"), Qt::LeftButton);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(m_mensajes->ultimoTexto(), RegistroGrupo::TextoGrupoBorrado());
    });
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 2"), 0);
    QVERIFY(!m_base->de1().enTransaccion());
}

void TstRegistroAplicacion::quitarYAgregarSoloLoSeleccionado() {
    // Keyboard only: tabbing into a list makes its first row current, which chooses nobody.
    conMiembros(1, [&](FrmAddPersonas& d) {
        QTreeWidget* evaluados = hijo<QTreeWidget>(d, "LvEvaluados");
        QTreeView* personas = hijo<QTreeView>(d, "LvPersonas");
        QVERIFY(tabularHasta(d, evaluados));
        QVERIFY(evaluados->currentItem());
        QVERIFY(evaluados->selectedItems().isEmpty());
        QVERIFY(tabularHasta(d, hijo<QPushButton>(d, "CmdQuitar")));
        espacio(d);
        QCOMPARE(evaluados->topLevelItemCount(), 5);

        // The person list: Ctrl+Space takes the selection off its current row.
        hijo<QComboBox>(d, "ComboFiltro")->setCurrentIndex(0);
        hijo<QLineEdit>(d, "TxtFiltro")->setText(QStringLiteral("Núñez"));
        QVERIFY(tabularHasta(d, personas));
        QTest::keyClick(personas, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(personas->selectionModel()->selectedRows().isEmpty());
        QVERIFY(tabularHasta(d, hijo<QPushButton>(d, "CmdAgregar")));
        espacio(d);
        QCOMPARE(evaluados->topLevelItemCount(), 5);

        // Chosen with Space, the member goes.
        QVERIFY(tabularHasta(d, evaluados));
        QTest::keyClick(evaluados, Qt::Key_Down);
        QTest::keyClick(evaluados, Qt::Key_Space);
        QCOMPARE(evaluados->selectedItems().size(), 1);
        const QString elegido = evaluados->selectedItems().first()->text(0);
        QVERIFY(tabularHasta(d, hijo<QPushButton>(d, "CmdQuitar")));
        espacio(d);
        QCOMPARE(evaluados->topLevelItemCount(), 4);
        QVERIFY(evaluados->findItems(elegido, Qt::MatchExactly).isEmpty());
        QVERIFY(tabularHasta(d, hijo<QPushButton>(d, "CmdAceptar")));
        espacio(d);
        QVERIFY(!d.isVisible());
    });
    // Only the chosen member's row went; the first member keeps his row and keypad.
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1"), 4);
    QCOMPARE(m_base->valor("select Remoto from GruposPersonas where Grupo = 1 and Persona = 1").toInt(), 3);
}

void TstRegistroAplicacion::quitarConDobleClicQuitaUno() {
    // Group 1 has five members; the second is chosen with the mouse.
    QString elegido;
    conMiembros(1, [&](FrmAddPersonas& d) {
        QTreeWidget* evaluados = hijo<QTreeWidget>(d, "LvEvaluados");
        QPushButton* quitar = hijo<QPushButton>(d, "CmdQuitar");
        QCOMPARE(evaluados->topLevelItemCount(), 5);
        QTreeWidgetItem* item = evaluados->topLevelItem(1);
        elegido = item->text(0);
        QTest::mouseClick(evaluados->viewport(), Qt::LeftButton, {},
                          evaluados->visualItemRect(item).center());
        QCOMPARE(evaluados->selectedItems(), QList<QTreeWidgetItem*>{item});
        // A double click as the window system gives it: a click, then a double click and its release.
        QTest::mouseClick(quitar, Qt::LeftButton);
        QTest::mouseDClick(quitar, Qt::LeftButton);
        QTest::mouseRelease(quitar, Qt::LeftButton);
        QCOMPARE(evaluados->topLevelItemCount(), 4);
        QVERIFY(evaluados->findItems(elegido, Qt::MatchExactly).isEmpty());
        QVERIFY(evaluados->selectedItems().isEmpty());
        // With nobody chosen the command removes nobody.
        QTest::mouseClick(quitar, Qt::LeftButton);
        QCOMPARE(evaluados->topLevelItemCount(), 4);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdAceptar"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(m_base->contar("GruposPersonas", "Grupo = 1"), 4);
    QCOMPARE(m_base->contar("GruposPersonas g join Personas p on p.CodigoPersona = g.Persona",
                            "g.Grupo = 1 and p.NombrePersona = ?", {elegido}),
             0);
}

void TstRegistroAplicacion::personaFallaAlGuardar_data() {
    QTest::addColumn<bool>("enLaConfirmacion");
    // The signature cannot be put in the store once the photograph already is.
    QTest::newRow("tras guardar la foto") << false;
    // Both images are stored, then the database refuses to commit the person.
    QTest::newRow("al confirmar") << true;
}

void TstRegistroAplicacion::personaFallaAlGuardar() {
    QFETCH(bool, enLaConfirmacion);
    De1& de1 = m_base->de1();
    const qint32 siguiente =
        std::max(m_base->valor("select seq from sqlite_sequence where name = 'Personas'").toInt(),
                 m_base->valor("select max(CodigoPersona) from Personas").toInt()) +
        1;
    if (enLaConfirmacion) {
        // A reference checked only at the commit, to a row that never exists.
        de1.ejecutar("PRAGMA foreign_keys = ON");
        de1.ejecutar("CREATE TABLE Ausente (Codigo INTEGER PRIMARY KEY)");
        de1.ejecutar("CREATE TABLE Vigia (Persona INTEGER REFERENCES Ausente (Codigo) "
                     "DEFERRABLE INITIALLY DEFERRED)");
        de1.ejecutar("CREATE TRIGGER VigiaPersonas AFTER INSERT ON Personas "
                     "BEGIN INSERT INTO Vigia VALUES (NEW.CodigoPersona); END");
    } else {
        // A folder where the signature's file must go: no rename replaces it, root's included.
        const QString firma =
            est().local(RutaImagenPersona(RutaTemplates, ImagenesPersonas::Firma, siguiente));
        QVERIFY(QDir().mkpath(firma + "/ocupado"));
    }
    const int personas = m_base->contar("Personas");
    // Another station that gets the lock as soon as the save is rolled back is handed the same code
    // and stores its person's photograph under it.
    auto enElAlmacen = [&](const TipoImagenPersona& t) {
        return est().local(RutaImagenPersona(RutaTemplates, t, siguiente));
    };
    QStringList quedabanAlDeshacer;
    bool otraGuardo = false;
    AlDeshacer alDeshacer(de1, [&] {
        for (const TipoImagenPersona& t : ImagenesPersonas::Todos)
            if (QFileInfo(enElAlmacen(t)).isFile())
                quedabanAlDeshacer << enElAlmacen(t);
        if (!otraGuardo) {
            QFile foto(enElAlmacen(ImagenesPersonas::Foto));
            otraGuardo = foto.open(QIODevice::WriteOnly) && foto.write(JpegDeColor(Qt::blue)) > 0;
        }
    });
    QVERIFY(alDeshacer.enganchado());
    conPersona([&](FrmNMPersona& p) {
        completar(p);
        QVERIFY(EntregarFotoYFirma(est()));
        QTest::mouseClick(hijo<QPushButton>(p, "CmdAceptar"), Qt::LeftButton);
        QVERIFY(p.isVisible());
        QVERIFY2(m_mensajes->ultimoTexto().startsWith("No se pudo registrar la persona."),
                 qPrintable(m_mensajes->ultimoTexto()));
        QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
        QCOMPARE(hijo<QLineEdit>(p, "TxtNombre")->text(), QStringLiteral("Ruiz Ana"));
    });
    QCOMPARE(m_base->contar("Personas"), personas);
    QVERIFY(!de1.enTransaccion());
    // Whatever reached the store under the code that was never committed was gone before the
    // rollback let the other station in, and what that station stored then stays.
    QVERIFY(otraGuardo);
    QVERIFY2(quedabanAlDeshacer.isEmpty(), qPrintable(quedabanAlDeshacer.join(u',')));
    QFile otra(enElAlmacen(ImagenesPersonas::Foto));
    QVERIFY(otra.open(QIODevice::ReadOnly));
    QCOMPARE(otra.readAll(), JpegDeColor(Qt::blue));
    QVERIFY(!QFileInfo(enElAlmacen(ImagenesPersonas::Huella)).isFile());
    // The embedded engine does hand the code out again.
    if (enLaConfirmacion)
        de1.ejecutar("DROP TRIGGER VigiaPersonas");
    QCOMPARE(m_base->insertar("Personas", {{"NombrePersona", "Otra Estación"}}).toInt(), siguiente);
    // The hand-off files stay for another try.
    QVERIFY(QFileInfo(programa(ArchivosCaptura::Foto)).isFile());
}

void TstRegistroAplicacion::capturaAnteriorImpideNuevaPersona_data() {
    QTest::addColumn<bool>("carpetaSoloLectura");
    // As the program's ordinary user: a photograph left in a program folder he cannot write.
    QTest::newRow("carpeta de solo lectura") << true;
    // A folder under the photograph's name, which no deletion takes away (root's neither).
    QTest::newRow("carpeta con el nombre") << false;
}

void TstRegistroAplicacion::capturaAnteriorImpideNuevaPersona() {
    QFETCH(bool, carpetaSoloLectura);
    const QString carpeta = est().estacion().carpetaPrograma();
    const QString foto = programa(ArchivosCaptura::Foto);
    if (carpetaSoloLectura) {
        if (geteuid() == 0)
            QSKIP("root deletes from a read-only folder; run as an ordinary user");
        QVERIFY(est().escribir(est().estacion().carpetaProgramaWindows() + ArchivosCaptura::Foto,
                               JpegDeColor(Qt::red)));
        QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QVERIFY(QDir().mkpath(foto + "/anterior"));
    }
    bool abierta = false;
    conMiembros(2, [&](FrmAddPersonas& d) {
        AlAbrirseModal<FrmNMPersona>(
            [&](FrmNMPersona& p) {
                abierta = true;
                p.reject();
            },
            1);
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QVERIFY(d.isVisible());
    });
    if (carpetaSoloLectura)
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!abierta);
    QVERIFY2(m_mensajes->ultimoTexto().contains(QDir::toNativeSeparators(foto)),
             qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
}

void TstRegistroAplicacion::personaSinCargarNoAcepta() {
    // A folder under the fingerprint's hand-off name, which no deletion takes away: the dialog
    // cannot load. Shown anyway, it stores nothing.
    QVERIFY(QDir().mkpath(programa(ArchivosCaptura::Huella) + "/anterior"));
    AbridorCapturasPrograma capturas(m_puesto->entorno);
    FrmNMPersona persona(m_puesto->entorno, capturas, QImage(), m_menu.get());
    QVERIFY(!persona.cargado());
    QCOMPARE(m_mensajes->mensajes.size(), 1);
    const int personas = m_base->contar("Personas");
    // A photograph nobody took for this person.
    QVERIFY(est().escribir(est().estacion().carpetaProgramaWindows() + ArchivosCaptura::Foto,
                           JpegDeColor(Qt::red)));
    bool abierta = false;
    AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& p) {
        completar(p);
        QTest::mouseClick(hijo<QPushButton>(p, "CmdAceptar"), Qt::LeftButton);
        abierta = p.isVisible();
        QTest::mouseClick(hijo<QPushButton>(p, "CmdCancelar"), Qt::LeftButton);
    });
    QCOMPARE(persona.exec(), int(QDialog::Rejected));
    QVERIFY(abierta);
    QCOMPARE(m_mensajes->mensajes.size(), 2);
    QVERIFY2(
        m_mensajes->ultimoTexto().startsWith("No se puede registrar una persona nueva.\n") &&
            m_mensajes->ultimoTexto().contains(QDir::toNativeSeparators(programa(ArchivosCaptura::Huella))),
        qPrintable(m_mensajes->ultimoTexto()));
    QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
    QCOMPARE(m_base->contar("Personas"), personas);
    QVERIFY(QDir(est().local(RutaTemplates + ImagenesPersonas::Foto.carpeta))
                .entryList(QDir::Files | QDir::Hidden)
                .isEmpty());
}

void TstRegistroAplicacion::ciudadFallaAlAgregar() {
    m_base->de1().ejecutar("CREATE TRIGGER SinCiudades BEFORE INSERT ON Ciudades "
                           "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const int ciudades = m_base->contar("Ciudades");
    conPersona([&](FrmNMPersona& p) {
        QComboBox* ciudad = hijo<QComboBox>(p, "ComboCiudad");
        ciudad->setCurrentIndex(1);
        const int items = ciudad->count();
        // From the keyboard: Tab to the new-city button, Space, the name typed in the prompt.
        m_mensajes->textos << QStringLiteral("villa maría");
        QVERIFY(tabularHasta(p, hijo<QPushButton>(p, "CmdNCiudad")));
        espacio(p);
        QVERIFY(p.isVisible());
        QCOMPARE(m_mensajes->mensajes.size(), 1);
        QVERIFY2(m_mensajes->ultimoTexto().startsWith("No se pudo agregar la ciudad.\n") &&
                     m_mensajes->ultimoTexto().contains("disco lleno"),
                 qPrintable(m_mensajes->ultimoTexto()));
        QCOMPARE(m_mensajes->mensajes.last().icono, Dialogos::Icono::Critico);
        QCOMPARE(ciudad->count(), items);
        QCOMPARE(ciudad->currentIndex(), 1);
        QVERIFY(!m_base->de1().enTransaccion());
        // The dialog goes on: a city already there is chosen.
        m_mensajes->textos << QStringLiteral("rosario");
        espacio(p);
        QCOMPARE(ciudad->currentText(), QStringLiteral("Rosario"));
        QCOMPARE(m_mensajes->mensajes.size(), 1);
    });
    QCOMPARE(m_base->contar("Ciudades"), ciudades);
}

// The borderless dialogs have no close box: a close request from the window system leaves each
// open with what was typed, and its own "Cancelar" still closes it.
void TstRegistroAplicacion::cierreDelSistemaNoCierraLosDialogos() {
    bool grupo = false;
    AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
        QVERIFY(activar(d));
        QLineEdit* texto = hijo<QLineEdit>(d, "TxtDescripcion");
        QVERIFY(tabularHasta(d, texto));
        QTest::keyClicks(texto, "Curso de noche");
        grupo = pedirCierre(d) && texto->text() == QStringLiteral("Curso de noche");
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    m_abridor->abrirGrupo(*m_menu, "N", 0);
    QVERIFY(grupo);

    bool miembros = false;
    bool persona = false;
    conMiembros(2, [&](FrmAddPersonas& d) {
        miembros = pedirCierre(d);
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& p) {
            QVERIFY(activar(p));
            completar(p);
            persona = pedirCierre(p) && hijo<QLineEdit>(p, "TxtNombre")->text() == QStringLiteral("ruiz ana");
            QTest::mouseClick(hijo<QPushButton>(p, "CmdCancelar"), Qt::LeftButton);
        });
        QTest::mouseClick(hijo<QLabel>(d, "LblNuevaPersona"), Qt::LeftButton);
        QVERIFY(d.isVisible());
    });
    QVERIFY(miembros);
    QVERIFY(persona);

    bool examenes = false;
    AlAbrirseModal<FrmAddExamenes>([&](FrmAddExamenes& d) {
        examenes = pedirCierre(d);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    m_abridor->abrirEditorExamenes(*m_menu, 1, 0);
    QVERIFY(examenes);

    bool controles = false;
    AlAbrirseModal<FrmAddControles>([&](FrmAddControles& d) {
        controles = pedirCierre(d);
        QTest::mouseClick(hijo<QPushButton>(d, "CmdCancelar"), Qt::LeftButton);
    });
    m_abridor->abrirAsignacionControles(*m_menu, 2);
    QVERIFY(controles);
    QVERIFY(m_mensajes->mensajes.isEmpty());
}

TREVIMO_MAIN_CON_APLICACION(TstRegistroAplicacion)

#include "tst_registroaplicacion.moc"
