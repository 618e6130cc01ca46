#pragma once

#include "Calificacion.h"

#include <QString>
#include <QVariant>
#include <QVector>

class ArchivoIni;
class De1;
class Reloj;
class TablaTeclas;

// The result records of a test run: every candidate is scored against the exam's answer keys, his
// keys are copied into the settings file, and his folder of the day (Carpetas), detail row
// (DetalleExamenes) and result row (Resultados) are written.
//
// Each candidate's rows and the advance of the folder counter stand or fall together: they are
// written in one transaction, and the counter is read inside it, after its row has been locked, so
// two stations saving at once never hand out one folder number twice. A candidate whose save fails
// is left pending with the database's message; guardarPendientes() can be called again for the
// pending ones, and a candidate already saved is never written twice.
//
// Every attempt starts on a new connection. When the server cannot be reached (the link is lost,
// or it cannot be opened) the attempt stops there: the candidates not yet tried keep that failure.
// A candidate whose commit was cut off with the link may have been committed by the server: the
// next attempt looks for the rows it wrote before it writes anything, so he is saved once.
class RegistroResultados {
public:
    enum class Estado { Pendiente, Guardado, SinPersona };
    struct Candidato {
        qint32 codigoPersona = 0;
        Estado estado = Estado::Pendiente;
        Calificacion::Resultado resultado;
        QString error; // the last failure, empty when none (without the text of any statement)
        // His keys not yet copied into the settings file: each save attempt tries again, whatever
        // became of his database rows.
        bool copiaIniPendiente = true;
        // The keys of the folder and detail rows of a commit whose answer was lost with the link;
        // null when there is no such doubt.
        QVariant carpetaIncierta, detalleIncierto;
    };

    static constexpr const char* ItemPorcentaje = "Porcentaje de Respuestas";

    RegistroResultados(De1& de1, ArchivoIni& ini, const Reloj& reloj, qint32 codigoExamen,
                       qint32 responsable);

    // The exam's questions (Ensayo 0, in Orden order) with the position of each one's last correct
    // answer, read once. Throws ErrorBaseDatos.
    void cargarExamen();
    // Or the positions of the questions as a run showed them (see Cuestionario).
    void usarExamen(QVector<int> posicionesCorrectas) { m_correctas = std::move(posicionesCorrectas); }
    int preguntas() const { return int(m_correctas.size()); }
    const QVector<int>& posicionesCorrectas() const { return m_correctas; }

    // Scores the candidates (CodigoPersona in list order) from the run's keys; all pending.
    void calificar(const QVector<qint32>& candidatos, const TablaTeclas& teclas);

    // Writes every pending candidate, one after the other, each in his own transaction, on a
    // connection opened for this attempt. Returns true when none is left pending. Never throws: a
    // failure stays in the candidate's error.
    bool guardarPendientes();

    const QVector<Candidato>& candidatos() const { return m_candidatos; }
    bool completo() const;
    // False while some candidate's settings-file copy has not been written by any attempt (the
    // database rows are not affected).
    bool copiasIniEscritas() const;

private:
    void escribirCopiasIni();
    // Throws ErrorBaseDatos; the caller rolls back. The keys of the folder and detail rows go to c
    // as they are written, for a commit whose answer may be lost.
    Estado guardarCandidato(Candidato& c, const QDate& hoy, qint32 item);
    // Whether the rows of c's uncertain commit are in the database.
    bool confirmadoSinAviso(const Candidato& c);
    QString leerConfiguracionActual(const QString& item);
    void guardarContador(const QString& valor);

    De1& m_de1;
    ArchivoIni& m_ini;
    const Reloj& m_reloj;
    qint32 m_codigoExamen;
    qint32 m_responsable;
    QVector<int> m_correctas;
    QVector<Candidato> m_candidatos;
};
