-- Material types and the minimal installation catalogue (one library, one school,
-- one collection). Real values are set per installation through the catalogue window.

-- Ids 1..19 without gaps: several windows take the list position as the id.
INSERT INTO catalogos.tiposmateriales (idtipomaterial, nombre)
SELECT v.id, v.nombre
  FROM (VALUES (1,  $v$LIBROS$v$),
               (2,  $v$Tesis$v$),
               (3,  $v$Mapas$v$),
               (4,  $v$Video$v$),
               (5,  $v$CD-ROM, DVD$v$),
               (6,  $v$Fotografías$v$),
               (7,  $v$Diapositivas$v$),
               (8,  $v$Disquetes$v$),
               (9,  $v$Música$v$),
               (10, $v$Microfilm$v$),
               (11, $v$Archivos de computadora$v$),
               (12, $v$Pintura$v$),
               (13, $v$Escultura$v$),
               (14, $v$Otro$v$),
               (15, $v$Recursos Continuos$v$),
               (16, $v$Analíticas$v$),
               (17, $v$Guía$v$),
               (18, $v$Folleto$v$),
               (19, $v$Recursos electrónicos$v$)) AS v(id, nombre)
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.tiposmateriales t WHERE t.idtipomaterial = v.id)
 ORDER BY v.id;

INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre, nombrecorto, director, telefono, correo)
SELECT 1, $v$Biblioteca Central$v$, $v$CENTRAL$v$, '', '', ''
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.bibliotecas);

INSERT INTO catalogos.escuelas (idescuela, nombre, nombrecorto, responsable, correo, idbiblioteca)
SELECT 1, $v$General$v$, $v$GENERAL$v$, '', '', 1
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.escuelas)
   AND EXISTS (SELECT 1 FROM catalogos.bibliotecas WHERE idbiblioteca = 1);

INSERT INTO catalogos.colecciones (idcoleccion, nombre, ubicacion, descripcion)
SELECT 1, $v$General$v$, '', ''
 WHERE NOT EXISTS (SELECT 1 FROM catalogos.colecciones);

-- Report catalogue: the analysis module with two sections and the inventory module
-- with one (definitions in 08-seeds-plantillas.sql).
INSERT INTO reportes.modulos (idmodulo, modulo)
SELECT v.id, v.modulo
  FROM (VALUES (5, $v$Análisis$v$), (6, $v$Inventario$v$)) AS v(id, modulo)
 WHERE NOT EXISTS (SELECT 1 FROM reportes.modulos m WHERE m.idmodulo = v.id)
 ORDER BY v.id;

INSERT INTO reportes.seccion (idseccion, seccion, idmodulo)
SELECT v.id, v.seccion, v.idmodulo
  FROM (VALUES (1, $v$Acervo$v$, 5), (2, $v$Procesamiento técnico$v$, 5),
               (3, $v$Inventario actual$v$, 6)) AS v(id, seccion, idmodulo)
 WHERE NOT EXISTS (SELECT 1 FROM reportes.seccion s WHERE s.idseccion = v.id)
 ORDER BY v.id;
