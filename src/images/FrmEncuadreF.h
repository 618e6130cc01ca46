#pragma once

#include "EditorEncuadre.h"

// The signature's framing editor: the frame starts 100 twips in from the picture's corner with the
// preview's size and is not held to the picture's edges. Caption "Firma".
class FrmEncuadreF final : public EditorEncuadre {
    Q_OBJECT
public:
    FrmEncuadreF(Reloj& reloj, const QString& archivoLocal, QSizeF vistaTwips, QWidget* padre = nullptr);
};
