/*
 * Passes only the photograph geometry type to the shared framing editor.
 */
#include "FrmEncuadre.h"

FrmEncuadre::FrmEncuadre(Reloj& reloj, const QString& archivoLocal, QSizeF vistaTwips, QWidget* padre)
    : EditorEncuadre(GeometriaEncuadre::Tipo::Foto, reloj, archivoLocal, vistaTwips, padre) {}
