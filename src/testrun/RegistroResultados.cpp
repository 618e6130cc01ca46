#include "RegistroResultados.h"

#include "ArchivoIni.h"
#include "Cuestionario.h"
#include "De1.h"
#include "Dialecto.h"
#include "ErrorBaseDatos.h"
#include "Reloj.h"
#include "TablaTeclas.h"

#include <QSqlQuery>

namespace {

const QString ItemContador = QStringLiteral("TxtNroExamenCons");
const QString ItemPrefijo = QStringLiteral("PrefijoExamenCons");

} // namespace

RegistroResultados::RegistroResultados(De1& de1, ArchivoIni& ini, const Reloj& reloj, qint32 codigoExamen,
                                       qint32 responsable)
    : m_de1(de1), m_ini(ini), m_reloj(reloj), m_codigoExamen(codigoExamen), m_responsable(responsable) {}

void RegistroResultados::cargarExamen() {
    m_correctas.clear();
    for (const Cuestionario::Pregunta& p : Cuestionario::cargar(m_de1, m_codigoExamen))
        m_correctas << p.posicionCorrecta;
}

void RegistroResultados::calificar(const QVector<qint32>& candidatos, const TablaTeclas& teclas) {
    m_candidatos.clear();
    m_candidatos.reserve(candidatos.size());
    for (int i = 0; i < candidatos.size(); ++i) {
        QStringList claves;
        for (int q = 0; q < m_correctas.size(); ++q)
            claves << teclas.celda(i, q);
        Candidato c;
        c.codigoPersona = candidatos.at(i);
        c.resultado = Calificacion::calificar(m_correctas, claves);
        c.copiaIniPendiente = !c.resultado.valoresIni.isEmpty();
        m_candidatos << c;
    }
}

bool RegistroResultados::completo() const {
    for (const Candidato& c : m_candidatos)
        if (c.estado == Estado::Pendiente)
            return false;
    return true;
}

bool RegistroResultados::copiasIniEscritas() const {
    for (const Candidato& c : m_candidatos)
        if (c.copiaIniPendiente)
            return false;
    return true;
}

void RegistroResultados::escribirCopiasIni() {
    // Every copy not yet written in one write of the file, before any rows of this attempt. A copy
    // that failed stays pending even when its candidate's rows are saved meanwhile.
    QVector<ArchivoIni::Entrada> entradas;
    for (int i = 0; i < m_candidatos.size(); ++i) {
        const Candidato& c = m_candidatos.at(i);
        if (!c.copiaIniPendiente)
            continue;
        const QString seccion = QStringLiteral("Evaluado") + QString::number(i + 1);
        for (int q = 0; q < c.resultado.valoresIni.size(); ++q)
            entradas.append(
                {seccion, QStringLiteral("Pregunta") + QString::number(q + 1), c.resultado.valoresIni.at(q)});
    }
    if (entradas.isEmpty() || m_ini.EscribirIni(entradas))
        for (Candidato& c : m_candidatos)
            c.copiaIniPendiente = false;
}

bool RegistroResultados::guardarPendientes() {
    if (m_correctas.isEmpty())
        return true; // an exam without questions writes nothing
    const QDate hoy = m_reloj.hoy();
    escribirCopiasIni();
    const auto fallarPendientes = [this](const ErrorBaseDatos& e, qsizetype desde = 0) {
        for (qsizetype i = desde; i < m_candidatos.size(); ++i)
            if (m_candidatos[i].estado == Estado::Pendiente)
                m_candidatos[i].error = e.breve();
    };
    // A new connection for every attempt: one the server or a firewall cut while the test ran, or
    // since the last attempt, would fail the first command of the save.
    qint32 item = 0;
    try {
        m_de1.reconectar();
        // The item is looked up (and added when missing) outside the candidates' transactions: a
        // row added inside one that is then rolled back would stay in the kept lookup with a dead key.
        item = CodigoDeItem(m_de1, QString::fromLatin1(ItemPorcentaje));
    } catch (const ErrorBaseDatos& e) {
        fallarPendientes(e);
        return false;
    }
    for (qsizetype i = 0; i < m_candidatos.size(); ++i) {
        Candidato& c = m_candidatos[i];
        if (c.estado != Estado::Pendiente)
            continue;
        bool escribiendo = false, confirmando = false;
        try {
            if (!c.detalleIncierto.isNull() && confirmadoSinAviso(c)) {
                c.estado = Estado::Guardado;
            } else {
                c.carpetaIncierta = c.detalleIncierto = QVariant();
                escribiendo = true;
                m_de1.comenzarTransaccion();
                const Estado estado = guardarCandidato(c, hoy, item);
                confirmando = true;
                m_de1.confirmarTransaccion();
                c.estado = estado;
            }
            c.error.clear();
            c.carpetaIncierta = c.detalleIncierto = QVariant();
        } catch (const ErrorBaseDatos& e) {
            c.error = e.breve();
            m_de1.deshacerTrasFallo();
            // Only a commit cut off with the link leaves a doubt; any other failure of the writing
            // left nothing. A failed look for an earlier doubt keeps it.
            if (escribiendo && !(confirmando && e.enlacePerdido()))
                c.carpetaIncierta = c.detalleIncierto = QVariant();
            // Without a connection every other candidate would fail the same way, each after the
            // server's time-out: they wait for the next attempt.
            if (!m_de1.conectado()) {
                fallarPendientes(e, i + 1);
                i = m_candidatos.size();
            }
        }
        for (Recordset* rs :
             {&m_de1.rsPersonas, &m_de1.rsCarpetas, &m_de1.rsDetalleExamenes, &m_de1.rsResultados})
            if (rs->abierto())
                rs->cerrar();
    }
    return completo();
}

bool RegistroResultados::confirmadoSinAviso(const Candidato& c) {
    // A detail row's key is never handed out again, and its result row was written in the same
    // transaction: both there means the whole candidate was committed.
    return m_de1
               .valor(
                   QStringLiteral("Select Count(*) From DetalleExamenes d Join Resultados r On "
                                  "r.DetalleExamen = d.CodigoDetalleExamen Where d.CodigoDetalleExamen = ? "
                                  "And d.Carpeta = ? And d.Examen = ?"),
                   {c.detalleIncierto, c.carpetaIncierta, m_codigoExamen})
               .toInt() > 0;
}

QString RegistroResultados::leerConfiguracionActual(const QString& item) {
    return m_de1.valor(QStringLiteral("Select Valor From Configuracion Where Item = ?"), {item}).toString();
}

void RegistroResultados::guardarContador(const QString& valor) {
    if (m_de1.ejecutar(QStringLiteral("Update Configuracion Set Valor = ? Where Item = ?"),
                       {valor, ItemContador}) == 0)
        m_de1.ejecutar(QStringLiteral("Insert Into Configuracion (Item, Valor) Values (?, ?)"),
                       {ItemContador, valor});
}

RegistroResultados::Estado RegistroResultados::guardarCandidato(Candidato& c, const QDate& hoy, qint32 item) {
    // Take the counter's row lock first, before any read: the number is then read under the lock,
    // and a second station waits here until this candidate is committed (also while the counter's
    // row is still missing, so that two stations do not both add it).
    m_de1.ejecutar(
        Dialecto::bloqueoDeFila(m_de1.motor(), QStringLiteral("Configuracion"), QStringLiteral("Item")),
        {ItemContador});

    Recordset& rsPersonas = m_de1.rsPersonas;
    // Only the columns a save reads and writes: the rest of a wide row would be fetched and
    // converted for every candidate for nothing.
    rsPersonas.abrir(QStringLiteral("select CodigoPersona, FechaNac from personas where codigopersona = ?"),
                     {c.codigoPersona});
    if (rsPersonas.eof())
        return Estado::SinPersona;
    const QVariant persona = rsPersonas.campo(QStringLiteral("CodigoPersona"));
    const QVariant nacimiento = rsPersonas.campo(QStringLiteral("FechaNac"));

    const QString descripcion = Calificacion::descripcionCarpeta(hoy);
    Recordset& rsCarpetas = m_de1.rsCarpetas;
    rsCarpetas.abrir(
        QStringLiteral("select CodigoCarpeta, Persona, DescripcionCarpeta, FechaCarpeta, Bloq, "
                       "Resultado, EdadCarpeta, Lugar, Empresa, NroCurso, NroInforme, Observaciones, "
                       "TipoTramite, Factura, Licencia, TipoExamen, NumeroCarpetaCons from carpetas "
                       "where persona = ? and DescripcionCarpeta = ?"),
        {persona, descripcion});
    // The number is settled before the row is touched: a counter that cannot advance refuses the
    // candidate with nothing written.
    const bool nuevaCarpeta = rsCarpetas.eof();
    std::optional<qint64> numero;
    QString prefijo;
    if (nuevaCarpeta || rsCarpetas.esNulo(QStringLiteral("NumeroCarpetaCons"))) {
        prefijo = leerConfiguracionActual(ItemPrefijo);
        const QString contador = leerConfiguracionActual(ItemContador);
        numero = Calificacion::siguienteNumero(contador);
        if (!numero)
            throw ErrorBaseDatos(
                QStringLiteral("El contador de carpetas \"%1\" de la tabla Configuracion vale \"%2\": el "
                               "número siguiente pasa de %3 y no puede avanzar. No se guardó nada de este "
                               "evaluado; corrija el contador y vuelva a intentarlo.")
                    .arg(ItemContador, contador)
                    .arg(Calificacion::NumeroMaximo));
        // A prefix the column cannot hold with the number would make the server refuse the folder,
        // and so every candidate of the run, with its bare "would be truncated"; a letter its code
        // page lacks would be stored as "?".
        const QString numeroCarpeta = Calificacion::numeroCarpeta(prefijo, *numero);
        const ColumnaTexto::Encaje encaje = m_de1.cabeEnColumna(
            QStringLiteral("Carpetas"), QStringLiteral("NumeroCarpetaCons"), numeroCarpeta);
        if (encaje.falla == ColumnaTexto::Encaje::Falla::Largo)
            throw ErrorBaseDatos(
                QStringLiteral("El prefijo \"%1\" del ítem %2 de la tabla Configuracion tiene %3 caracteres; "
                               "el número de carpeta admite %4: el prefijo y sus 8 cifras. No se guardó nada "
                               "de este evaluado; acorte el prefijo y vuelva a intentarlo.")
                    .arg(prefijo, ItemPrefijo)
                    .arg(prefijo.size())
                    .arg(encaje.ancho));
        if (!encaje)
            throw ErrorBaseDatos(
                QStringLiteral(
                    "El prefijo \"%1\" del ítem %2 de la tabla Configuracion no sirve: el número de "
                    "carpeta %3. No se guardó nada de este evaluado; corrija el prefijo y vuelva a "
                    "intentarlo.")
                    .arg(prefijo, ItemPrefijo, encaje.motivo()));
    }
    if (nuevaCarpeta)
        rsCarpetas.agregarNuevo();
    const QString& resultado = c.resultado.texto;
    const std::optional<int> edad =
        nacimiento.isNull() ? std::nullopt : Calificacion::edad(nacimiento.toDate(), hoy);
    rsCarpetas.fijar(QStringLiteral("Persona"), persona);
    rsCarpetas.fijar(QStringLiteral("DescripcionCarpeta"), descripcion);
    rsCarpetas.fijar(QStringLiteral("FechaCarpeta"), hoy);
    rsCarpetas.fijar(QStringLiteral("Bloq"), false);
    rsCarpetas.fijar(QStringLiteral("Resultado"), resultado);
    rsCarpetas.fijar(QStringLiteral("EdadCarpeta"), edad ? QVariant(*edad) : QVariant());
    rsCarpetas.fijar(QStringLiteral("Lugar"), 1);
    rsCarpetas.fijar(QStringLiteral("Empresa"), 1);
    rsCarpetas.fijar(QStringLiteral("NroCurso"), QString(""));
    rsCarpetas.fijar(QStringLiteral("NroInforme"), 0);
    rsCarpetas.fijar(QStringLiteral("Observaciones"), QString(""));
    rsCarpetas.fijar(QStringLiteral("TipoTramite"), QStringLiteral("Sin datos"));
    rsCarpetas.fijar(QStringLiteral("Factura"), QString(""));
    rsCarpetas.fijar(QStringLiteral("Licencia"), QStringLiteral("N/A"));
    rsCarpetas.fijar(QStringLiteral("TipoExamen"), QStringLiteral("G"));

    if (numero) {
        rsCarpetas.fijar(QStringLiteral("NumeroCarpetaCons"), Calificacion::numeroCarpeta(prefijo, *numero));
        guardarContador(Calificacion::textoContador(*numero));
    }
    rsCarpetas.actualizar();
    // A detail row without its folder's code would be linked to nothing: the candidate fails whole.
    const QVariant carpeta = rsCarpetas.claveAsignada(QStringLiteral("CodigoCarpeta"));

    Recordset& rsDetalle = m_de1.rsDetalleExamenes;
    // Only the new row is needed: the table's existing rows are not fetched.
    rsDetalle.abrir(QStringLiteral("Select * From DetalleExamenes Where 1 = 0"));
    rsDetalle.agregarNuevo();
    rsDetalle.fijar(QStringLiteral("Carpeta"), carpeta);
    rsDetalle.fijar(QStringLiteral("Fecha"), hoy);
    rsDetalle.fijar(QStringLiteral("Examen"), m_codigoExamen);
    rsDetalle.fijar(QStringLiteral("Resultado"), resultado);
    rsDetalle.fijar(QStringLiteral("Responsable"), m_responsable);
    rsDetalle.actualizar();
    const QVariant detalle = rsDetalle.claveAsignada(QStringLiteral("CodigoDetalleExamen"));
    c.carpetaIncierta = carpeta;
    c.detalleIncierto = detalle;

    Recordset& rsResultados = m_de1.rsResultados;
    rsResultados.abrir(QStringLiteral("Select * From Resultados Where 1 = 0"));
    rsResultados.agregarNuevo();
    rsResultados.fijar(QStringLiteral("DetalleExamen"), detalle);
    rsResultados.fijar(QStringLiteral("Item"), item);
    rsResultados.fijar(QStringLiteral("Resultado"), resultado);
    rsResultados.fijar(QStringLiteral("Valor"), c.resultado.bien);
    rsResultados.fijar(QStringLiteral("Percentil"), c.resultado.mal);
    rsResultados.fijar(QStringLiteral("Orden"), 1);
    rsResultados.actualizar();
    return Estado::Guardado;
}
