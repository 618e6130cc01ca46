-- The two demonstration groups and their members. Grupos and GruposPersonas exist only after the
-- schema upgrade: apply this after it, on a database that holds demo-datos.sql.
INSERT INTO Grupos (CodigoGrupo, NroCurso, Responsable, Descripcion, Fecha) VALUES
    (1, 'C-101', 1, 'Curso de manejo mañana', '2024-03-04 00:00:00'),
    (2, 'C-102', 2, 'Curso de manejo tarde', '2024-03-05 00:00:00');

-- Remoto: the keypad number; null or 0 when none was assigned.
INSERT INTO GruposPersonas (CodigoGrupoPersona, Grupo, Persona, Remoto) VALUES
    (1, 1, 1, 2),
    (2, 1, 2, 3),
    (3, 1, 3, NULL),
    (4, 1, 4, 0),
    (5, 1, 5, 6),
    (6, 2, 6, NULL),
    (7, 2, 7, 2),
    (8, 2, 8, 3),
    (9, 2, 9, 0);
