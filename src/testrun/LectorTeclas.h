#pragma once

#include "ReceptorHid.h"

#include <QString>

class TablaTeclas;

// Reads the keys out of a receiver report during a run. Byte p + 1 of the report carries the
// character code of the key last pressed on the keypad of the candidate at list position p (from
// 1), 0 when that keypad sent nothing; so one report holds the keys of at most 54 candidates.
class LectorTeclas {
public:
    static constexpr int MaximoCandidatos = ReceptorHid::TamanoReporte - 2;

    // Stores every non-zero key of the report for the given question (from 0) into the table,
    // replacing what that candidate's cell held; a zero byte keeps the earlier key. Returns the
    // key notice of the last key stored ("Control" p-1 "Pregunta" q "Tecla" key, joined), or a
    // null text when the report stored nothing. A question below 0 (none shown yet) stores nothing.
    static QString aplicar(const ReceptorHid::Reporte& reporte, int candidatos, int pregunta,
                           TablaTeclas& tabla);
};
