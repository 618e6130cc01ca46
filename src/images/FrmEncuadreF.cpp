/*
 * Passes only the signature geometry type to the shared framing editor.
 */
#include "FrmEncuadreF.h"

FrmEncuadreF::FrmEncuadreF(Reloj& reloj, const QString& archivoLocal, QSizeF vistaTwips, QWidget* padre)
    : EditorEncuadre(GeometriaEncuadre::Tipo::Firma, reloj, archivoLocal, vistaTwips, padre) {}
