#pragma once

#include "ColumnaTexto.h"
#include "FotoPregunta.h"
#include "TablasExamen.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

class De1;

// The exam bank as the exam editor sees it: one exam read into the exam tables, and the edited
// exam written back.
//
// The save writes the Examenes row, then the questions in row order with their answers, numbering
// Orden from 1 over what is kept, and deleting what was deleted in the editor. Everything runs in
// one transaction: the bank ends up either with the whole exam as edited or exactly as it was.
class BancoExamenes {
public:
    // An exam as read for editing.
    struct Examen {
        bool existe = false; // the Examenes row was found
        QString descripcion;
        TablasExamen tablas;
        QVector<FotoPregunta> fotos{FotoPregunta()}; // by question row; element 0 the blank template
    };

    // Every question of the exam (practice ones included: they are saved back with the rest) in
    // Orden order, each followed in the answer table by its answers in Orden order, texts and flags
    // as stored (a NULL one is marked so, and saved back as NULL while unchanged). Pictures are not
    // read (FotoPregunta::porLeer; leerFoto reads one when it is shown). An exam code that is not
    // stored gives an empty exam. Throws ErrorBaseDatos.
    static Examen leer(De1& de1, qint32 codigoExamen);
    // The stored Foto bytes of a question (null when it has none). Throws ErrorBaseDatos.
    static QByteArray leerFoto(De1& de1, qint32 codigoPregunta);

    enum class Resultado {
        Guardado,
        DescripcionExistente, // a new exam named like a stored one; nothing written
        CodigosAgotados,      // no 16-bit code left for a new exam; nothing written
        TextoDemasiadoLargo,  // a text its column cannot hold (see Exceso); nothing written
    };

    // The catalog's columns of the editor's texts. The description goes to both DescripcionExamen
    // and Ejecutable, so it must fit both. Throws ErrorBaseDatos.
    struct Anchos {
        ColumnaTexto descripcionExamen;
        ColumnaTexto ejecutable;
        ColumnaTexto pregunta;
        ColumnaTexto respuesta;
    };
    static Anchos anchos(De1& de1);

    // The first text of the exam that its column cannot hold, in the order the save writes them.
    struct Exceso {
        enum class Campo { Descripcion, Pregunta, Respuesta };
        Campo campo = Campo::Descripcion;
        int pregunta = 0;  // the question's position among those kept (Pregunta, Respuesta)
        int respuesta = 0; // the answer's position among its question's kept answers (Respuesta)
        ColumnaTexto::Encaje encaje; // why it does not fit
    };

    struct Datos {
        qint16 llamador = 1;     // 1 a new exam; anything else an edit of codigoExamen
        qint32 codigoExamen = 0; // the exam edited
        QString descripcion;     // as typed
        const TablasExamen* tablas = nullptr;
        // The picture of each question row, by row number (element 0 unused).
        const QVector<FotoPregunta>* fotos = nullptr;
    };

    // Throws ErrorBaseDatos when the catalog cannot be read.
    static std::optional<Exceso> textoExcedido(De1& de1, const Datos& datos);

    // Exam codes are 16-bit: the greatest one a new exam may take.
    static constexpr qint32 CodigoMaximo = 32767;

    // An edit whose exam row is no longer stored (the menu opens the editor with code 0 when no
    // exam is listed) is saved as a new exam, under the same checks. codigo, when given, receives
    // the exam's code; exceso, the text refused by TextoDemasiadoLargo. A database failure rolls
    // everything back and throws ErrorBaseDatos.
    static Resultado guardar(De1& de1, const Datos& datos, qint32* codigo = nullptr,
                             Exceso* exceso = nullptr);

    // Whether a stored exam has this description the way the server compares it: any letter's case
    // ignored, accents significant, trailing blanks ignored.
    static bool descripcionExiste(De1& de1, const QString& descripcion);
};
