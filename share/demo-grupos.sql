-- The two demonstration groups and their members. Grupos and GruposPersonas exist only after the
-- schema upgrade: apply this after it, on a database that holds demo-datos.sql.
INSERT INTO Grupos (CodigoGrupo, NroCurso, Responsable, Descripcion, Fecha) VALUES
    (1, 'C-101', 1, 'Curso de manejo mañana', '2024-03-04 00:00:00'),
    (2, 'C-102', 2, 'Curso de manejo tarde', '2024-03-05 00:00:00');

-- Remoto: the keypad number; null or 0 when none was assigned. The member at place p of his group
-- (in CodigoGrupoPersona order) has the number the keypad assignment gives that place, p + 2, so
-- that a run meets no keypad stored for another place until someone changes the group.
INSERT INTO GruposPersonas (CodigoGrupoPersona, Grupo, Persona, Remoto) VALUES
    (1, 1, 1, 3),
    (2, 1, 2, 4),
    (3, 1, 3, NULL),
    (4, 1, 4, 0),
    (5, 1, 5, 7),
    (6, 2, 6, NULL),
    (7, 2, 7, 4),
    (8, 2, 8, 5),
    (9, 2, 9, 0);
