#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class MenuPrincipal;

// How the main menu opens its dialogs. Each call shows one dialog modally over `menu` and returns
// after it has closed; the dialog writes to the database itself and returns nothing. Before each
// call the menu has taken a fresh snapshot into its PicTemporal (the dialogs' backdrops read it)
// and set the shared variables the dialog reads (Modo for the group dialog).
//
// Codes are database codes read from the menu's list tags; 0 means that no such row is selected.
class AbridorDialogos {
public:
    virtual ~AbridorDialogos() = default;

    // The group dialog: modo "N" a new group (grupo 0), "M" modify group `grupo`.
    virtual void abrirGrupo(MenuPrincipal& menu, const QString& modo, qint32 grupo) = 0;
    // The group-members dialog for group `grupo`.
    virtual void abrirMiembrosGrupo(MenuPrincipal& menu, qint32 grupo) = 0;
    // The keypad assignment for group `grupo`.
    virtual void abrirAsignacionControles(MenuPrincipal& menu, qint32 grupo) = 0;
    // The test of exam `examen` for the candidates, CodigoPersona in the member list's order (the
    // position in it decides which keypad answers for whom).
    virtual void abrirPrueba(MenuPrincipal& menu, const QVector<qint32>& candidatos, qint32 examen) = 0;
    // The exam editor: llamador 1 a new exam, 2 modify exam `examen` (0 when none is listed).
    virtual void abrirEditorExamenes(MenuPrincipal& menu, qint16 llamador, qint32 examen) = 0;
};
