#include "AbridorDialogosPrograma.h"

#include "FrmAddControles.h"
#include "FrmAddExamenes.h"
#include "FrmAddPersonas.h"
#include "FrmInteligencia.h"
#include "FrmNMGrupo.h"

#include "MenuPrincipal.h"

namespace {

void mostrarModal(MenuPrincipal& menu, QDialog& dialogo) {
    dialogo.exec();
    // The keyboard goes back to the menu: without a window manager (a kiosk session) nobody else
    // gives it back when the dialog's window goes.
    menu.activateWindow();
}

} // namespace

AbridorDialogosPrograma::AbridorDialogosPrograma(Entorno& entorno, ReceptorHid& receptor)
    : m_entorno(entorno), m_receptor(receptor), m_capturas(entorno) {}

void AbridorDialogosPrograma::abrirGrupo(MenuPrincipal& menu, const QString& modo, qint32 grupo) {
    FrmNMGrupo dialogo(m_entorno, menu.PicTemporal(), modo, grupo, &menu);
    // A group deleted meanwhile is not offered for editing (the dialog has said so).
    if (dialogo.cargado())
        mostrarModal(menu, dialogo);
}

void AbridorDialogosPrograma::abrirMiembrosGrupo(MenuPrincipal& menu, qint32 grupo) {
    FrmAddPersonas::Instantanea instantanea{[&menu] { return menu.PicTemporal(); },
                                            [&menu] { menu.tomarInstantanea(); }};
    FrmAddPersonas miembros(m_entorno, m_capturas, grupo, instantanea, &menu);
    mostrarModal(menu, miembros);
}

void AbridorDialogosPrograma::abrirAsignacionControles(MenuPrincipal& menu, qint32 grupo) {
    FrmAddControles asignacion(m_entorno, m_receptor, grupo, menu.PicTemporal(), &menu);
    mostrarModal(menu, asignacion);
}

void AbridorDialogosPrograma::abrirPrueba(MenuPrincipal& menu, const QVector<qint32>& candidatos,
                                          qint32 examen) {
    FrmInteligencia prueba(m_entorno, m_receptor, candidatos, examen, &menu);
    prueba.usarGrupo(menu.grupoSeleccionado());
    mostrarModal(menu, prueba);
}

void AbridorDialogosPrograma::abrirEditorExamenes(MenuPrincipal& menu, qint16 llamador, qint32 examen) {
    FrmAddExamenes editor(m_entorno, llamador, examen, menu.PicTemporal(), &menu);
    // An exam that could not be read is not offered for editing (the editor has said why).
    if (editor.cargado())
        mostrarModal(menu, editor);
}
