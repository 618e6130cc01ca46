#include "FrmEncuadre.h"

FrmEncuadre::FrmEncuadre(const QString& archivoLocal, QSizeF vistaTwips, QWidget* padre)
    : EditorEncuadre(GeometriaEncuadre::Tipo::Foto, archivoLocal, vistaTwips, padre) {}
