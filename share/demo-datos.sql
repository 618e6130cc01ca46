-- A small demonstration set for a station: document types, cities, users, responsible persons,
-- a dozen persons, one theory exam of five questions and the configuration items the program
-- reads. Applied on a database built from esquema-sqlite.sql. The groups come later, in
-- demo-grupos.sql, once the schema upgrade has created their tables.

INSERT INTO Documentos (CodigoDocumento, DescripcionDocumento) VALUES
    (1, 'DNI'), (2, 'Pasaporte'), (3, 'Cédula de identidad'), (4, 'Libreta cívica');

INSERT INTO Ciudades (CodigoCiudad, DescripcionCiudad, Provincia) VALUES
    (1, 'Córdoba', 1), (2, 'Rosario', 1), (3, 'Mendoza', 1), (4, 'San Miguel de Tucumán', 1),
    (5, 'La Plata', 1);

INSERT INTO Usuarios (NombreUsuario, Eliminado) VALUES
    ('Marta Giménez', 0), ('Raúl Peña', 0), ('Operador', 0), ('Antiguo Usuario', 1);

INSERT INTO Responsables (CodigoResponsable, NombreResponsable) VALUES
    (1, 'Marta Giménez'), (2, 'Raúl Peña');

INSERT INTO Personas (CodigoPersona, TipoDocumento, Documento, NombrePersona, Sexo, EstadoCivil, FechaNac,
                      Sangre, Domicilio, Ciudad, Ocupacion, Telefono, Celular, EMail, Anteojos, Huella) VALUES
    (1, 1, '28456123', 'Acosta Juan Carlos', 'M', 'Casado', '1980-04-12 00:00:00', '0 +', 'Belgrano 120', 'Córdoba', 'Empleado', '4223344', 'Sin datos', 'Sin datos', 'No', NULL),
    (2, 1, '30111222', 'Benítez María Laura', 'F', 'Soltero', '1983-09-30 00:00:00', 'A +', 'San Martín 455', 'Córdoba', 'Docente', 'Sin datos', '351555123', 'mlbenitez@correo.ar', 'Si', NULL),
    (3, 1, '35222333', 'Castro Pablo', 'M', 'Soltero', '1990-01-05 00:00:00', 'B +', 'Colón 1020', 'Rosario', 'Chofer', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL),
    (4, 1, '40333444', 'Díaz Lucía', 'F', 'Soltero', '1997-06-21 00:00:00', '0 -', 'Mitre 77', 'Mendoza', 'Estudiante', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL),
    (5, 2, 'AB123456', 'Echeverría Tomás', 'M', 'Casado', '1975-11-02 00:00:00', 'AB +', 'Sarmiento 9', 'La Plata', 'Comerciante', 'Sin datos', 'Sin datos', 'Sin datos', 'Si', NULL),
    (6, 1, '27444555', 'Fernández Ana', 'F', 'Divorciado', '1979-03-15 00:00:00', 'A -', 'Rivadavia 300', 'Córdoba', 'Enfermera', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL),
    (7, 1, '38555666', 'Gómez Ramiro', 'M', 'Soltero', '1994-12-24 00:00:00', '0 +', 'Independencia 12', 'San Miguel de Tucumán', 'Mecánico', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL),
    (8, 1, '42666777', 'Herrera Sofía', 'F', 'Soltero', '2000-02-29 00:00:00', 'B -', 'Tucumán 56', 'Rosario', 'Estudiante', 'Sin datos', 'Sin datos', 'Sin datos', 'Si', NULL),
    (9, 3, '15777888', 'Ibáñez José', 'M', 'Viudo', '1958-07-07 00:00:00', '0 +', 'Alvear 890', 'Mendoza', 'Jubilado', 'Sin datos', 'Sin datos', 'Sin datos', 'Si', NULL),
    (10, 1, '33888999', 'Juárez Carolina', 'F', 'Casado', '1988-10-10 00:00:00', 'A +', 'Lavalle 14', 'Córdoba', 'Abogada', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL),
    (11, 1, '44999000', 'López Martín', 'M', 'Soltero', '2003-05-18 00:00:00', 'AB -', 'Caseros 231', 'La Plata', 'Estudiante', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL),
    (12, 1, '29000111', 'Núñez Patricia', 'F', 'Otro', '1982-08-08 00:00:00', 'S/D', 'Maipú 600', 'Córdoba', 'Contadora', 'Sin datos', 'Sin datos', 'Sin datos', 'No', NULL);

INSERT INTO Examenes (CodigoExamen, DescripcionExamen, TipoExamen, Disponible, Ejecutable) VALUES
    (1, 'Examen teórico general', 'T', 1, 'Examen teórico general');

-- Five questions of 16 seconds; the third carries a small picture (a 4 x 4 bitmap).
INSERT INTO Preguntas (CodigoPregunta, Valoracion, Pregunta, Ensayo, Tiempo, Tipo, Orden, Foto) VALUES
    (1, 1, '¿Qué indica una luz amarilla intermitente?', 0, 16, 'T', 1, NULL),
    (2, 1, '¿Cuál es la velocidad máxima en zona urbana?', 0, 16, 'T', 2, NULL),
    (3, 1, '¿Qué significa esta señal?', 0, 16, 'T', 3, X'424D660000000000000036000000280000000400000004000000010018000000000030000000130B0000130B000000000000000000000000C80000C80000C80000C80000C8FFFFFFFFFFFF0000C80000C8FFFFFFFFFFFF0000C80000C80000C80000C80000C8'),
    (4, 1, '¿Quién tiene prioridad en una rotonda?', 0, 16, 'T', 4, NULL),
    (5, 1, '¿Cuándo debe usarse el cinturón de seguridad?', 0, 16, 'T', 5, NULL);

-- One correct answer per question; a keypad key names an answer by its position (Orden) 1..n.
INSERT INTO Respuestas (CodigoRespuesta, Pregunta, Respuesta, Correcta, Orden) VALUES
    (1, 1, 'Precaución: cruzar con cuidado', 1, 1),
    (2, 1, 'Detenerse siempre', 0, 2),
    (3, 1, 'Acelerar para pasar', 0, 3),
    (4, 2, '40 km/h', 1, 1),
    (5, 2, '60 km/h', 0, 2),
    (6, 2, '80 km/h', 0, 3),
    (7, 3, 'Contramano', 0, 1),
    (8, 3, 'Prohibido estacionar', 0, 2),
    (9, 3, 'Pare', 1, 3),
    (10, 4, 'El que entra a la rotonda', 0, 1),
    (11, 4, 'El que circula dentro de la rotonda', 1, 2),
    (12, 5, 'Sólo en ruta', 0, 1),
    (13, 5, 'Sólo de noche', 0, 2),
    (14, 5, 'Siempre, en todos los asientos', 1, 3),
    (15, 5, 'Nunca en la ciudad', 0, 4);

INSERT INTO Configuracion (Item, Valor) VALUES
    ('PrefijoExamenCons', 'A-'),
    ('TxtNroExamenCons', ' 0'),
    ('ChkNCiudades', '1'),
    ('ChkEFoto', '0'),
    ('ChkEFirma', '0'),
    ('ChkEHuella', '0');

INSERT INTO Items (CodigoItem, DescripcionItem) VALUES (1, 'Porcentaje de Respuestas');
