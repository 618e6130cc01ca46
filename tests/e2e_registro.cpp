// The register on a real X display, worked from the main menu as an operator works it, by mouse
// and keyboard: dates typed whole into the group and person dialogs, a group found and deleted,
// a member removed with a double click.

#include "AbridorDialogosPrograma.h"
#include "Aplicacion.h"
#include "CajaFecha.h"
#include "CompletarPersona.h"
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

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

void Clic(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// No window manager: the window asks for the keyboard itself, and has it once the X server has
// given it the focus (a dialog counts as active as soon as its parent is, before that).
bool Activar(QWidget& ventana) {
    ventana.activateWindow();
    return QTest::qWaitFor([&ventana] { return QApplication::activeWindow() == &ventana; }, 5000);
}

} // namespace

class E2eRegistro : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fechasEscritas_data();
    void fechasEscritas();
    void buscarEliminarYQuitar();

private:
    Aplicacion* app() { return static_cast<Aplicacion*>(qApp); }
    // A date typed into `caja` from the keyboard (tabbing to it) or after a click on it, then
    // left the same way: Tab, or a click on `otro`.
    void escribirFecha(QWidget& d, CajaFecha& caja, bool raton, const QString& texto, QWidget* otro);

    std::unique_ptr<PuestoRegistro> m_puesto;
    std::unique_ptr<ReceptorSimulado> m_receptor;
    std::unique_ptr<AbridorDialogosPrograma> m_abridor;
    std::unique_ptr<MenuPrincipal> m_menu;
};

void E2eRegistro::init() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_puesto = std::make_unique<PuestoRegistro>();
    ResponsableActual = 1;
    m_receptor = std::make_unique<ReceptorSimulado>();
    m_abridor = std::make_unique<AbridorDialogosPrograma>(m_puesto->entorno, *m_receptor);
    m_menu = std::make_unique<MenuPrincipal>(m_puesto->entorno, *m_abridor);
    app()->fijarDialogos(&m_puesto->mensajes);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_menu.get()));
    QVERIFY(Activar(*m_menu));
}

void E2eRegistro::cleanup() {
    app()->fijarDialogos(nullptr);
    m_menu.reset();
    m_abridor.reset();
    m_receptor.reset();
    m_puesto.reset();
}

void E2eRegistro::escribirFecha(QWidget& d, CajaFecha& caja, bool raton, const QString& texto,
                                QWidget* otro) {
    if (raton) {
        auto* editor = caja.findChild<QLineEdit*>();
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    } else {
        for (int i = 0; i < 20 && d.focusWidget() != &caja; ++i)
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), &caja);
    QTest::keyClicks(&caja, texto);
    if (raton)
        QTest::mouseClick(otro, Qt::LeftButton, {}, QPoint(2, otro->height() / 2));
    else
        QTest::keyClick(&caja, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != &caja);
}

void E2eRegistro::fechasEscritas_data() {
    QTest::addColumn<bool>("persona"); // the birth date, else the group's date
    QTest::addColumn<bool>("raton");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("grupo, teclado, ocho cifras") << false << false << "29021988" << QDate(1988, 2, 29);
    QTest::newRow("grupo, ratón, barras") << false << true << "15/06/1987" << QDate(1987, 6, 15);
    QTest::newRow("persona, ratón, barras") << true << true << "15/06/1987" << QDate(1987, 6, 15);
    QTest::newRow("persona, teclado, guiones") << true << false << "1-2-2003" << QDate(2003, 2, 1);
}

void E2eRegistro::fechasEscritas() {
    QFETCH(bool, persona);
    QFETCH(bool, raton);
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    BaseDemo& base = m_puesto->base;
    bool guardado = false;
    if (!persona) {
        AlAbrirseModal<FrmNMGrupo>([&](FrmNMGrupo& d) {
            // Stops at the first check that fails; the dialog is cancelled then.
            auto pasos = [&] {
                QVERIFY(Activar(d));
                QTest::keyClicks(hijo<QLineEdit>(d, "TxtDescripcion"), "Curso de fechas");
                escribirFecha(d, *hijo<CajaFecha>(d, "DtFecha"), raton, texto,
                              hijo<QLineEdit>(d, "TxtCurso"));
                if (QTest::currentTestFailed())
                    return;
                Clic(hijo<QPushButton>(d, "CmdAceptar"));
                guardado = !d.isVisible();
            };
            pasos();
            if (d.isVisible())
                d.reject();
        });
        Clic(hijo<QLabel>(*m_menu, "LblNGrupo"));
        QVERIFY2(guardado, qPrintable(m_puesto->mensajes.ultimoTexto()));
        const QString fechaGuardada =
            base.valor("select Fecha from Grupos where Descripcion = 'Curso de fechas'").toString();
        QVERIFY2(fechaGuardada.startsWith(fecha.toString(Qt::ISODate)), qPrintable(fechaGuardada));
        return;
    }
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& miembros) {
        AlAbrirseModal<FrmNMPersona>([&](FrmNMPersona& p) {
            auto pasos = [&] {
                QVERIFY(Activar(p));
                CompletarPersona(p, PersonaDelRegistro());
                QVERIFY(EntregarFotoYFirma(m_puesto->est()));
                escribirFecha(p, *hijo<CajaFecha>(p, "DtNac"), raton, texto,
                              hijo<QLineEdit>(p, "TxtDomicilio"));
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(hijo<QLabel>(p, "LblEdad")->text(),
                         QString::number(FrmNMPersona::Edad(fecha, QDate::currentDate())) + " años de edad.");
                Clic(hijo<QPushButton>(p, "CmdAceptar"));
                guardado = !p.isVisible();
            };
            pasos();
            if (p.isVisible())
                p.reject();
        });
        if (Activar(miembros))
            Clic(hijo<QLabel>(miembros, "LblNuevaPersona"));
        miembros.reject();
    });
    Clic(hijo<QLabel>(*m_menu, "LblAgregarPersonas"));
    QVERIFY2(guardado, qPrintable(m_puesto->mensajes.ultimoTexto()));
    const QString fechaGuardada =
        base.valor("select FechaNac from Personas where Documento = '31222333'").toString();
    QVERIFY2(fechaGuardada.startsWith(fecha.toString(Qt::ISODate)), qPrintable(fechaGuardada));
}

void E2eRegistro::buscarEliminarYQuitar() {
    BaseDemo& base = m_puesto->base;
    auto* grupos = hijo<QTreeWidget>(*m_menu, "LvGrupos");
    // The newest group first: C-102 is selected when the menu opens.
    QCOMPARE(m_menu->grupoSeleccionado(), 2);

    // "mañana" finds C-101, which is then the one selected, and the one deleted.
    auto* buscado = hijo<QLineEdit>(*m_menu, "TxtBuscarGrupo");
    Clic(buscado);
    QTest::keyClicks(buscado, "ma");
    QTest::sendKeyEvent(QTest::Click, buscado, Qt::Key_Ntilde, QStringLiteral("ñ"), Qt::NoModifier);
    QTest::keyClicks(buscado, "ana");
    QCOMPARE(buscado->text(), QStringLiteral("mañana"));
    Clic(hijo<QPushButton>(*m_menu, "CmdBuscarGrupo"));
    QCOMPARE(grupos->selectedItems().size(), 1);
    QCOMPARE(grupos->selectedItems().first()->text(1), QStringLiteral("C-101"));
    QCOMPARE(m_menu->grupoSeleccionado(), 1);
    QCOMPARE(m_menu->evaluados(), (QVector<qint32>{1, 2, 3, 4, 5}));
    m_puesto->mensajes.respuestas << Dialogos::Respuesta::Si;
    Clic(hijo<QLabel>(*m_menu, "LblEliminarGrupo"));
    QVERIFY2(m_puesto->mensajes.ultimoTexto().contains("Curso: C-101") &&
                 m_puesto->mensajes.ultimoTexto().contains("Descripción: Curso de manejo mañana"),
             qPrintable(m_puesto->mensajes.ultimoTexto()));
    QCOMPARE(base.contar("Grupos", "CodigoGrupo = 1"), 0);
    QCOMPARE(base.contar("GruposPersonas", "Grupo = 1"), 0);
    QCOMPARE(base.contar("GruposPersonas", "Grupo = 2"), 4);
    QCOMPARE(m_menu->grupoSeleccionado(), 2);

    // A double click on "<<< Quitar del grupo" removes the one member chosen.
    AlAbrirseModal<FrmAddPersonas>([&](FrmAddPersonas& d) {
        auto pasos = [&] {
            QVERIFY(Activar(d));
            auto* evaluados = hijo<QTreeWidget>(d, "LvEvaluados");
            auto* quitar = hijo<QPushButton>(d, "CmdQuitar");
            QTreeWidgetItem* item = evaluados->topLevelItem(0);
            QTest::mouseClick(evaluados->viewport(), Qt::LeftButton, {},
                              evaluados->visualItemRect(item).center());
            // As the window system gives a double click: a click, then a double click and its release.
            QTest::mouseClick(quitar, Qt::LeftButton);
            QTest::mouseDClick(quitar, Qt::LeftButton);
            QTest::mouseRelease(quitar, Qt::LeftButton);
            QCOMPARE(evaluados->topLevelItemCount(), 3);
            QVERIFY(evaluados->selectedItems().isEmpty());
            Clic(hijo<QPushButton>(d, "CmdAceptar"));
        };
        pasos();
        if (d.isVisible())
            d.reject();
    });
    Clic(hijo<QLabel>(*m_menu, "LblAgregarPersonas"));
    QCOMPARE(base.contar("GruposPersonas", "Grupo = 2"), 3);
    QCOMPARE(m_menu->evaluados().size(), 3);
}

TREVIMO_MAIN_CON_APLICACION(E2eRegistro)
#include "e2e_registro.moc"
