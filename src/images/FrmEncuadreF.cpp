#include "FrmEncuadreF.h"

FrmEncuadreF::FrmEncuadreF(const QString& archivoLocal, QSizeF vistaTwips, QWidget* padre)
    : EditorEncuadre(GeometriaEncuadre::Tipo::Firma, archivoLocal, vistaTwips, padre) {}
