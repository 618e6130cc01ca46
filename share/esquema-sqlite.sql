-- The centre's shared tables as an embedded SQLite database: the station's stand-in for the
-- shared SQL Server catalog. Grupos and GruposPersonas are not here: the program's schema upgrade
-- creates them.
--
-- Text columns compare without regard to case (COLLATE NOCASE), as the server does. SQLite folds
-- only the letters A-Z that way; accented capitals compare as different letters.
-- Dates are kept as text 'yyyy-MM-dd HH:mm:ss' in DATETIME columns, flags as 0/1 in BIT columns;
-- the program converts both by the declared type.

CREATE TABLE Documentos (
    CodigoDocumento INTEGER PRIMARY KEY AUTOINCREMENT,
    DescripcionDocumento nVarChar(50) COLLATE NOCASE
);

CREATE TABLE Ciudades (
    CodigoCiudad INTEGER PRIMARY KEY AUTOINCREMENT,
    DescripcionCiudad nVarChar(50) COLLATE NOCASE,
    Provincia Int
);

CREATE TABLE Usuarios (
    NombreUsuario nVarChar(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Eliminado BIT NOT NULL DEFAULT 0
);

CREATE TABLE Responsables (
    CodigoResponsable INTEGER PRIMARY KEY AUTOINCREMENT,
    NombreResponsable nVarChar(50) COLLATE NOCASE
);

CREATE TABLE Personas (
    CodigoPersona INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoDocumento Int,
    Documento nVarChar(20) COLLATE NOCASE,
    NombrePersona nVarChar(100) COLLATE NOCASE,
    Sexo nVarChar(1) COLLATE NOCASE,
    EstadoCivil nVarChar(20) COLLATE NOCASE,
    FechaNac DATETIME,
    Sangre nVarChar(5) COLLATE NOCASE,
    Domicilio nVarChar(100) COLLATE NOCASE,
    Ciudad nVarChar(50) COLLATE NOCASE,
    Ocupacion nVarChar(40) COLLATE NOCASE,
    Telefono nVarChar(50) COLLATE NOCASE,
    Celular nVarChar(50) COLLATE NOCASE,
    EMail nVarChar(100) COLLATE NOCASE,
    Anteojos nVarChar(2) COLLATE NOCASE,
    Huella BLOB
);

-- CodigoExamen is computed by the exam-bank save (greatest code plus 1), not by the database.
CREATE TABLE Examenes (
    CodigoExamen Int NOT NULL PRIMARY KEY,
    DescripcionExamen nVarChar(100) COLLATE NOCASE,
    TipoExamen nVarChar(1) COLLATE NOCASE,
    Disponible BIT,
    Ejecutable nVarChar(100) COLLATE NOCASE
);

CREATE TABLE Preguntas (
    CodigoPregunta INTEGER PRIMARY KEY AUTOINCREMENT,
    Valoracion Int,
    Pregunta nVarChar(255) COLLATE NOCASE,
    Ensayo BIT,
    Tiempo Int,
    Tipo nVarChar(1) COLLATE NOCASE,
    Orden Int,
    Foto BLOB
);

CREATE TABLE Respuestas (
    CodigoRespuesta INTEGER PRIMARY KEY AUTOINCREMENT,
    Pregunta Int,
    Respuesta nVarChar(255) COLLATE NOCASE,
    Correcta BIT,
    Orden Int
);

CREATE TABLE Carpetas (
    CodigoCarpeta INTEGER PRIMARY KEY AUTOINCREMENT,
    Persona Int,
    DescripcionCarpeta nVarChar(50) COLLATE NOCASE,
    FechaCarpeta DATETIME,
    Bloq BIT,
    Resultado nVarChar(20) COLLATE NOCASE,
    EdadCarpeta Int,
    Lugar Int,
    Empresa Int,
    NroCurso nVarChar(20) COLLATE NOCASE,
    NroInforme Int,
    Observaciones nVarChar(255) COLLATE NOCASE,
    TipoTramite nVarChar(50) COLLATE NOCASE,
    Factura nVarChar(50) COLLATE NOCASE,
    Licencia nVarChar(20) COLLATE NOCASE,
    TipoExamen nVarChar(1) COLLATE NOCASE,
    NumeroCarpetaCons nVarChar(30) COLLATE NOCASE
);

CREATE TABLE DetalleExamenes (
    CodigoDetalleExamen INTEGER PRIMARY KEY AUTOINCREMENT,
    Carpeta Int,
    Fecha DATETIME,
    Examen Int,
    Resultado nVarChar(20) COLLATE NOCASE,
    Responsable Int
);

-- One row per detail row; the shared catalog gives it no key of its own.
CREATE TABLE Resultados (
    DetalleExamen Int,
    Item Int,
    Resultado nVarChar(20) COLLATE NOCASE,
    Valor Int,
    Percentil Int,
    Orden Int
);

CREATE TABLE Configuracion (
    Item nVarChar(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Valor nVarChar(255) COLLATE NOCASE
);

CREATE TABLE Items (
    CodigoItem INTEGER PRIMARY KEY AUTOINCREMENT,
    DescripcionItem nVarChar(100) COLLATE NOCASE
);
