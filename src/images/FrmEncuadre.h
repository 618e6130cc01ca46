#pragma once

#include "EditorEncuadre.h"

// The photograph's framing editor: the frame starts at the picture's top-left corner with the
// preview's size, and held commands stop at the picture's edges. No caption.
class FrmEncuadre final : public EditorEncuadre {
    Q_OBJECT
public:
    FrmEncuadre(Reloj& reloj, const QString& archivoLocal, QSizeF vistaTwips, QWidget* padre = nullptr);
};
