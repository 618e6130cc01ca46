/*
 * Reads one exam, with its questions and answers, into TablasExamen for the editor, and writes an
 * edited exam back inside one transaction. guardar first checks every text against its column
 * width. Then escribirExamen finds or creates the Examenes row, and escribirPreguntas deletes what
 * the editor removed and writes each kept question, followed through escribirRespuestas by that
 * question's answers. The three recordsets live on De1 and are reused from step to step, so each
 * helper closes a recordset before reopening it, and every exit closes all three. Pictures are not
 * fetched by leer; leerFoto reads one at a time.
 */
#include "BancoExamenes.h"

#include "De1.h"
#include "Dialecto.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Only trailing U+0020 spaces are dropped; a trailing tab stays. For example "Álgebra  " becomes
// "Álgebra".
QString sinBlancosFinales(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == u' ')
        --n;
    return texto.left(n);
}

// A text as the row is to hold it: one stored as NULL and never retyped stays NULL, and an empty one
// stays empty (the drivers bind a null QString as NULL, and a driver may read "" back as one).
QVariant texto(const QString& t, bool nulo) {
    if (nulo)
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(t.isNull() ? QString(QLatin1String("")) : t);
}

// Checking abierto lets callers close without tracking whether a recordset is open, including in
// the failure paths.
void cerrar(Recordset& rs) {
    if (rs.abierto())
        rs.cerrar();
}

// A stored row opened to be changed; one that vanished under the editor stops the save, so the
// edits are not written over someone else's deletion.
void abrirFila(De1& de1, Recordset& rs, const QString& sql, const QString& codigo, const QString& que) {
    // The recordset is reused from the previous row, so it is closed before this row is opened.
    cerrar(rs);
    rs.abrir(sql, {codigo.toInt()});
    if (rs.eof())
        de1.fallar(QStringLiteral("No se puede guardar %1 %2").arg(que, codigo),
                   QStringLiteral("ya no está en la base de datos"));
}

void abrirParaAgregar(Recordset& rs, const QString& tabla) {
    cerrar(rs);
    // An empty result: adding a row must not fetch the table (every picture of the bank).
    rs.abrir(QStringLiteral("select * from %1 where 1 = 0").arg(tabla));
    // The caller fills the new row with fijar and stores it with actualizar.
    rs.agregarNuevo();
}

// The Examenes row: the stored one of an edit, or a new one with the next code. Nothing is written
// when the result is not Guardado.
BancoExamenes::Resultado escribirExamen(De1& de1, const BancoExamenes::Datos& d, qint32& codigo) {
    Recordset& rsExamenes = de1.rsExamenes;
    cerrar(rsExamenes);
    // llamador 1 means a new exam; any other value is an edit, which still takes the new-exam path
    // when its stored row is gone (eof).
    bool nuevo = d.llamador == 1;
    if (!nuevo) {
        rsExamenes.abrir(QStringLiteral("Select * From Examenes where CodigoExamen = ?"), {d.codigoExamen});
        nuevo = rsExamenes.eof();
        // The edited code is kept here; the new-exam path overwrites it with the next free code.
        codigo = d.codigoExamen;
    }
    if (nuevo) {
        // The lock comes first: the description check and the greatest code must still hold when
        // the row is added, whatever another station is saving.
        const QStringList maximo = Dialecto::maximoConBloqueo(de1.motor(), QStringLiteral("Examenes"),
                                                              QStringLiteral("CodigoExamen"));
        // Every entry of the list but the last is run here, before the description check; the last
        // one is the query for the greatest code.
        for (qsizetype i = 0; i + 1 < maximo.size(); ++i)
            de1.ejecutar(maximo.at(i));
        // Returning here adds no row, and guardar rolls back any result other than Guardado.
        if (BancoExamenes::descripcionExiste(de1, d.descripcion))
            return BancoExamenes::Resultado::DescripcionExistente;
        const QVariant mayor = de1.valor(maximo.last());
        // An empty Examenes table gives NULL, so the first exam gets code 1.
        const qint64 codigoMayor = mayor.isNull() ? 0 : mayor.toLongLong();
        // If the greatest stored code is already 32767, the next one, 32768, would not fit in 16
        // bits.
        if (codigoMayor >= BancoExamenes::CodigoMaximo)
            return BancoExamenes::Resultado::CodigosAgotados;
        codigo = qint32(codigoMayor + 1);
        abrirParaAgregar(rsExamenes, QStringLiteral("Examenes"));
        rsExamenes.fijar(QStringLiteral("CodigoExamen"), codigo);
    }
    // These fields are set on new and edited rows alike. Ejecutable receives the description too,
    // which is why textoExcedido checks the description against both columns.
    rsExamenes.fijar(QStringLiteral("TipoExamen"), QStringLiteral("T"));
    rsExamenes.fijar(QStringLiteral("Disponible"), true);
    rsExamenes.fijar(QStringLiteral("Ejecutable"), d.descripcion);
    rsExamenes.fijar(QStringLiteral("DescripcionExamen"), d.descripcion);
    rsExamenes.actualizar();
    return BancoExamenes::Resultado::Guardado;
}

void escribirRespuestas(De1& de1, const TablasExamen& tablas, const QString& clavePregunta,
                        qint32 codigoPregunta) {
    Recordset& rsRespuestas = de1.rsRespuestas;
    // Orden is renumbered from 1 in the order respuestasDe lists the answers. For example, answers
    // kept at stored Orden 1, 3 and 4 are written as 1, 2 and 3.
    int orden = 0;
    for (const int fila : tablas.respuestasDe(clavePregunta)) {
        const TablasExamen::Respuesta& r = tablas.respuesta(fila);
        // New answers are inserted, and stored ones are reopened by code; a stored answer gone
        // from the table stops the save through abrirFila.
        if (TablasExamen::esNueva(r.codigo))
            abrirParaAgregar(rsRespuestas, QStringLiteral("Respuestas"));
        else
            abrirFila(de1, rsRespuestas, QStringLiteral("select * from Respuestas where CodigoRespuesta = ?"),
                      r.codigo, QStringLiteral("la respuesta"));
        rsRespuestas.fijar(QStringLiteral("Respuesta"), texto(r.texto, r.textoNulo));
        // The question code is the one the caller read back from the question row just written;
        // for a new question it is only known after actualizar.
        rsRespuestas.fijar(QStringLiteral("Pregunta"), codigoPregunta);
        rsRespuestas.fijar(QStringLiteral("Orden"), ++orden);
        // A flag stored as NULL (not correct, to the test) stays NULL until the operator sets one.
        if (!r.correctaNula)
            rsRespuestas.fijar(QStringLiteral("Correcta"), TablasExamen::esCorrecta(r));
        rsRespuestas.actualizar();
    }
    cerrar(rsRespuestas);
}

void escribirPreguntas(De1& de1, const BancoExamenes::Datos& d, qint32 codigoExamen) {
    const TablasExamen& tablas = *d.tablas;
    // Answers deleted in the editor, whichever question they belonged to.
    for (int fila = 1; fila <= tablas.ultimaRespuesta(); ++fila) {
        const TablasExamen::Respuesta& r = tablas.respuesta(fila);
        // A deleted answer that was never stored has no row, so only stored codes are deleted.
        if (TablasExamen::eliminada(r) && !TablasExamen::esNueva(r.codigo))
            de1.ejecutar(QStringLiteral("Delete from Respuestas where CodigoRespuesta = ?"),
                         {r.codigo.toInt()});
    }

    Recordset& rsPreguntas = de1.rsPreguntas;
    int orden = 0;
    // Table row order becomes the new Orden. Deleted rows are skipped and do not advance the
    // count.
    for (int fila = 1; fila <= tablas.ultimaPregunta(); ++fila) {
        const TablasExamen::Pregunta& p = tablas.pregunta(fila);
        if (TablasExamen::eliminada(p)) {
            // A question added and removed again was never stored.
            if (!TablasExamen::esNueva(p.codigo)) {
                const int codigo = p.codigo.toInt();
                // Answers are deleted before their question, so no answer row is left pointing at
                // a deleted question code.
                de1.ejecutar(QStringLiteral("Delete from Respuestas where Pregunta = ?"), {codigo});
                de1.ejecutar(QStringLiteral("Delete from Preguntas where CodigoPregunta = ?"), {codigo});
            }
            continue;
        }
        // Without a picture list every question counts as untouched, so no Foto is written.
        const FotoPregunta foto = d.fotos ? d.fotos->value(fila) : FotoPregunta();
        if (TablasExamen::esNueva(p.codigo)) {
            abrirParaAgregar(rsPreguntas, QStringLiteral("Preguntas"));
        } else {
            // The stored picture is neither read nor written unless the operator replaced it.
            QString columnas =
                QStringLiteral("CodigoPregunta, Valoracion, Pregunta, Ensayo, Tiempo, Tipo, Orden");
            if (foto.reemplazada())
                columnas += QStringLiteral(", Foto");
            abrirFila(de1, rsPreguntas,
                      QStringLiteral("select %1 from Preguntas where CodigoPregunta = ?").arg(columnas),
                      p.codigo, QStringLiteral("la pregunta"));
        }
        rsPreguntas.fijar(QStringLiteral("Pregunta"), texto(p.texto, p.textoNulo));
        rsPreguntas.fijar(QStringLiteral("Ensayo"), false);
        rsPreguntas.fijar(QStringLiteral("Tiempo"), 16);
        rsPreguntas.fijar(QStringLiteral("Tipo"), QStringLiteral("T"));
        // Valoracion holds the exam's code; leer finds an exam's questions by it.
        rsPreguntas.fijar(QStringLiteral("Valoracion"), codigoExamen);
        rsPreguntas.fijar(QStringLiteral("Orden"), ++orden);
        // A new question without a picture keeps a null Foto: the test then shows its stock picture.
        if (foto.reemplazada())
            rsPreguntas.fijar(QStringLiteral("Foto"), foto.bitmapReemplazo());
        rsPreguntas.actualizar();
        // CodigoPregunta is not set for a new row, so it is read back from the stored row after
        // actualizar.
        const qint32 codigoPregunta = rsPreguntas.campo(QStringLiteral("CodigoPregunta")).toInt();
        cerrar(rsPreguntas);
        escribirRespuestas(de1, tablas, p.clave, codigoPregunta);
    }
}

} // namespace

// The recordsets are closed first so no earlier cursor is reused. They are closed again on
// success, and on failure before the exception is rethrown.
BancoExamenes::Examen BancoExamenes::leer(De1& de1, qint32 codigoExamen) {
    Recordset& rsExamenes = de1.rsExamenes;
    Recordset& rsPreguntas = de1.rsPreguntas;
    Recordset& rsRespuestas = de1.rsRespuestas;
    Examen examen;
    try {
        for (Recordset* rs : {&rsExamenes, &rsPreguntas, &rsRespuestas})
            cerrar(*rs);
        rsExamenes.abrir(QStringLiteral("Select * From Examenes where CodigoExamen = ?"), {codigoExamen});
        // An unknown code leaves existe false, with empty tables and only the blank picture
        // template in fotos.
        examen.existe = !rsExamenes.eof();
        if (examen.existe) {
            examen.descripcion = rsExamenes.campo(QStringLiteral("DescripcionExamen")).toString();
            // Not the pictures themselves: each is read when it is first shown.
            rsPreguntas.abrir(
                QStringLiteral("select CodigoPregunta, Pregunta, Orden, case when Foto is null then 0 "
                               "else 1 end as ConFoto from Preguntas where Valoracion = ? order by "
                               "Orden"),
                {codigoExamen});
            for (; !rsPreguntas.eof(); rsPreguntas.moverSiguiente()) {
                const QVariant codigo = rsPreguntas.campo(QStringLiteral("CodigoPregunta"));
                const QString clave = examen.tablas.agregarPreguntaGuardada(
                    rsPreguntas.campo(QStringLiteral("Pregunta")), codigo.toString());
                // Pictures are appended in the same order as agregarPreguntaGuardada adds
                // questions, so the first question read is row 1 and fotos[1]. ConFoto tells
                // whether a picture exists without transferring it.
                examen.fotos.append(rsPreguntas.campo(QStringLiteral("ConFoto")).toInt() != 0
                                        ? FotoPregunta::porLeer(codigo.toInt())
                                        : FotoPregunta());
                // Each question's answers are read right after it, so they can be attached to the
                // clave just returned.
                rsRespuestas.abrir(
                    QStringLiteral("select * from Respuestas where Pregunta = ? order by Orden"), {codigo});
                for (; !rsRespuestas.eof(); rsRespuestas.moverSiguiente())
                    examen.tablas.agregarRespuestaGuardada(
                        rsRespuestas.campo(QStringLiteral("Respuesta")),
                        rsRespuestas.campo(QStringLiteral("CodigoRespuesta")).toString(),
                        rsRespuestas.campo(QStringLiteral("Correcta")), clave);
                rsRespuestas.cerrar();
            }
        }
    } catch (...) {
        for (Recordset* rs : {&rsExamenes, &rsPreguntas, &rsRespuestas})
            cerrar(*rs);
        throw;
    }
    for (Recordset* rs : {&rsExamenes, &rsPreguntas, &rsRespuestas})
        cerrar(*rs);
    return examen;
}

// Fetches one question's Foto when the editor first shows it; the caller hands the bytes to
// FotoPregunta::fijarGuardados.
QByteArray BancoExamenes::leerFoto(De1& de1, qint32 codigoPregunta) {
    return de1.valor(QStringLiteral("select Foto from Preguntas where CodigoPregunta = ?"), {codigoPregunta})
        .toByteArray();
}

// Every stored description is compared in the client rather than filtered in SQL, so the rules are
// sinBlancosFinales plus Qt::CaseInsensitive. For example, a typed "Historia " matches a stored
// "HISTORIA".
bool BancoExamenes::descripcionExiste(De1& de1, const QString& descripcion) {
    const QString buscada = sinBlancosFinales(descripcion);
    FilasLeidas q = de1.consulta(QStringLiteral("select DescripcionExamen from Examenes"));
    while (q.next()) {
        if (buscada.compare(sinBlancosFinales(q.value(0).toString()), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

BancoExamenes::Anchos BancoExamenes::anchos(De1& de1) {
    const QString examenes = QStringLiteral("Examenes");
    Anchos a;
    a.descripcionExamen = de1.columnaTexto(examenes, QStringLiteral("DescripcionExamen"));
    a.ejecutable = de1.columnaTexto(examenes, QStringLiteral("Ejecutable"));
    a.pregunta = de1.columnaTexto(QStringLiteral("Preguntas"), QStringLiteral("Pregunta"));
    a.respuesta = de1.columnaTexto(QStringLiteral("Respuestas"), QStringLiteral("Respuesta"));
    return a;
}

// Checks texts in the order guardar writes them and returns the first one that does not fit.
// Positions count only kept questions and answers: with question row 2 deleted, row 3 is reported
// as pregunta 2.
std::optional<BancoExamenes::Exceso> BancoExamenes::textoExcedido(De1& de1, const Datos& datos) {
    const Anchos a = anchos(de1);
    using Campo = Exceso::Campo;
    for (const ColumnaTexto& columna : {a.descripcionExamen, a.ejecutable})
        if (const ColumnaTexto::Encaje e = columna.encaje(datos.descripcion); !e)
            return Exceso{Campo::Descripcion, 0, 0, e};
    // With no tables, only the description is checked.
    if (!datos.tablas)
        return std::nullopt;
    const TablasExamen& tablas = *datos.tablas;
    int posicion = 0;
    for (int fila = 1; fila <= tablas.ultimaPregunta(); ++fila) {
        const TablasExamen::Pregunta& p = tablas.pregunta(fila);
        if (TablasExamen::eliminada(p))
            continue;
        ++posicion;
        if (const ColumnaTexto::Encaje e = a.pregunta.encaje(p.texto); !e)
            return Exceso{Campo::Pregunta, posicion, 0, e};
        int respuesta = 0;
        for (const int r : tablas.respuestasDe(p.clave)) {
            ++respuesta;
            if (const ColumnaTexto::Encaje e = a.respuesta.encaje(tablas.respuesta(r).texto); !e)
                return Exceso{Campo::Respuesta, posicion, respuesta, e};
        }
    }
    return std::nullopt;
}

BancoExamenes::Resultado BancoExamenes::guardar(De1& de1, const Datos& datos, qint32* codigo,
                                                Exceso* exceso) {
    // Before anything is written: the server would refuse the text only halfway through the save.
    if (const std::optional<Exceso> e = textoExcedido(de1, datos)) {
        if (exceso)
            *exceso = *e;
        return Resultado::TextoDemasiadoLargo;
    }
    auto cerrarTodo = [&de1] {
        cerrar(de1.rsExamenes);
        cerrar(de1.rsPreguntas);
        cerrar(de1.rsRespuestas);
    };
    // From here on every path ends the transaction: commit only for Guardado, rollback for every
    // other result or exception.
    de1.comenzarTransaccion();
    try {
        qint32 codigoExamen = 0;
        const Resultado r = escribirExamen(de1, datos, codigoExamen);
        if (r == Resultado::Guardado)
            escribirPreguntas(de1, datos, codigoExamen);
        // The recordsets are closed before the transaction is committed or rolled back.
        cerrarTodo();
        if (r == Resultado::Guardado)
            de1.confirmarTransaccion();
        else
            de1.deshacerTransaccion();
        // After a refusal, codigo holds 0 for a new exam, or the edited code when that edit's row
        // was gone.
        if (codigo)
            *codigo = codigoExamen;
        return r;
    } catch (...) {
        try {
            de1.deshacerTransaccion();
        } catch (...) {
            // The first failure is the one worth telling.
        }
        // In the failure path the recordsets are closed only after the rollback attempt, and then
        // the original exception propagates.
        cerrarTodo();
        throw;
    }
}
