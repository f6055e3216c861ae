/// The statements that take a fresh database back to the structure, versions, keys and
/// data an older shared database has (used by the upgrade tests and their benchmark).
#pragma once

#include <QString>

namespace q9::pruebas {

/// The statements that take a fresh database back to an older one.
inline QString SqlBaseAntigua()
{
    // The statements run in order. PostgreSQL converts a column's default along with its type and
    // USING does not cover the default, so the volume's default is dropped first and set to 0
    // afterwards; blank volumes become NULL. The copies are inserted after that change, so their
    // volumes are plain integers. Records go in before the tags, words and copies that name them
    // by idficha. Both copy sequences are set to 600, so the next ids drawn are 601, clear of
    // copies 500 to 503. Copy 502 belongs to records 9003 and 9001, but only the 9003 one has a
    // processing row.
    return QStringLiteral(R"SQL(
-- structure of steps 2, 6, 11, 12 and 22
ALTER TABLE analisis.enviosdpi DROP COLUMN frecibiobib, DROP COLUMN notas;
ALTER TABLE analisis.ejemplares DROP COLUMN esmatcomp, DROP COLUMN idmatcomp, DROP COLUMN idtipomaterial;
ALTER TABLE analisis.fichas DROP COLUMN esvisibleconsultas;
ALTER TABLE analisis.holdings DROP COLUMN numesp;
DROP TABLE analisis.depurados;
ALTER TABLE analisis.ejemplares ALTER COLUMN idescuela SET NOT NULL;
-- the copies' volume was a whole number
ALTER TABLE analisis.ejemplares ALTER COLUMN volumen DROP DEFAULT;
ALTER TABLE analisis.ejemplares ALTER COLUMN volumen TYPE integer USING NULLIF(volumen, '')::integer;
ALTER TABLE analisis.ejemplares ALTER COLUMN volumen SET DEFAULT 0;
-- versions
UPDATE config_quirva.tablaver SET version = v.version
  FROM (VALUES ('analisis', 'fichas', 2), ('analisis', 'enviosdpi', 1), ('config_quirva', 'configuracion', 3),
               ('analisis', 'holdings', 1), ('analisis', 'ejemplaresdetallesdpi', 0),
               ('analisis', 'etiquetasmarc', 3), ('analisis', 'ejemplares', 4)) AS v(esquema, tabla, version)
 WHERE tablaver.esquema = v.esquema AND tablaver.tabla = v.tabla;
DELETE FROM config_quirva.tablaver WHERE esquema = 'analisis' AND tabla = 'depurados';
-- upgrade keys, dictionary, material type 19, templates, capture formats
DELETE FROM config_quirva.configuracion
 WHERE descripcion IN ('ACTUALIZA_SOL', 'ANA_UPDATE_TAG773v2', 'ANA_VISIBILIDAD_FICHAS', 'UPDATE_TIPOS',
                       'NORMALIDBIBLIO', 'NORMALIDEJEMPLAR', 'ACTMATERIAL', 'ACT260', 'ANA_EJEMP_TPM',
                       'ANA_ENVIODPI_AUTO');
UPDATE config_quirva.configuracion SET valor = '5' WHERE descripcion = 'AYUDA_MARC3';
UPDATE config_quirva.configuracion
   SET valor = replace(replace(valor, 'Páginas o Volúmenes : Ilustraciones ; Dimensiones',
                               'Páginas o Vols. / Dimensiones'),
                       'Lugar : Editorial, fecha de publicación ', 'Lugar : Editorial ') || '<!-- v5 -->'
 WHERE descripcion = 'XMLETIQUETASLIBROS';
DELETE FROM catalogos.tiposmateriales WHERE idtipomaterial = 19;
UPDATE reportes.plantillas SET version = 1, plantilla = '<xsl:stylesheet version="1.0"/>'
 WHERE nombre IN ('FICHAC', 'FICHAWEB', 'FICHAWEB_TABLA', 'VISTAMARC');
UPDATE config_quirva.formatoscaptura SET etiquetas = '020,100,245,240,500,856,999' WHERE tipomaterial = 16;
UPDATE config_quirva.formatoscaptura SET etiquetas = '022,245,770,780,852' WHERE tipomaterial = 15;
-- records each data step changes: a book, a serial, an analytic
INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, titulo, autor, editorial)
VALUES (9001, 1, 6, 1, 'M', 'Uno dos', 'viejo', 'vieja'),
       (9002, 2, 2, 15, 'M', 'Revista', 'viejo', 'vieja'),
       (9003, 3, 2, 16, 'A', 'Artículo', 'viejo', 'vieja');
INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, subcampo, contenido, etiquetasinfo, tipo, posicion)
VALUES (9001, 8, '', rpad('000101s2001    mx', 39) || 'a#b#' || repeat(' ', 15), NULL, NULL, 1),
       (9001, 100, 'a', 'Pérez, Juan,', 'Pérez, Juan,', NULL, 1),
       (9001, 245, 'a', 'Uno dos', 'Uno[<ENTER>]dos', NULL, 1),
       (9001, 260, 'a', 'México', 'Mexico', NULL, 1),
       (9001, 260, 'b', 'Trillas', NULL, NULL, 2),
       (9002, 770, 'a', 'Anterior', 'Anterior', NULL, 1),
       (9002, 780, 'a', 'Precede', 'Precede', NULL, 1),
       (9003, 240, 'a', 'Vol. 1', 'Vol. 1', NULL, 1);
INSERT INTO indizados.palabras (idficha, ficha_no, idbiblioteca, palabra, campo, subcampo, tipo, tipomat, poscampo,
                               posficha)
VALUES (9001, 1, 6, 'ENTER', 245, 'a', 1, 1, 2, 2), (9001, 1, 6, 'UNO', 245, 'a', 1, 1, 1, 1);
INSERT INTO catalogos.autoridades (idautoridad, tabla, contenido) VALUES (9001, 'A', 'Autor[<ENTER>]uno');
SELECT setval('analisis.ejemplares_idejemplar_seq', 600);
SELECT setval('analisis.ejemplaresdetallesdpi_idejemplar_seq', 600);
-- copies: 502 shares its id between two records; 503 has no processing row
INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, idescuela, volumen)
VALUES (500, 9001, 1, 'A1', 6, 1, 2), (501, 9002, 2, 'B1', 2, 1, 0), (502, 9003, 3, 'C1', 2, 1, 0),
       (502, 9001, 1, 'C2', 2, 1, 0), (503, 9002, 2, 'D1', 2, 1, 0);
INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, idbiblioteca, idescuela,
                                           idfinanciamiento, tiposoldon)
VALUES (500, 'A1', 9001, 1, 6, NULL, 3, 'D'), (501, 'B1', 9002, 2, NULL, 1, 0, 'D'),
       (502, 'C1', 9003, 3, 2, 1, 0, 'D');
INSERT INTO analisis.holdings (idholding, idbiblioteca, idficha, anio, vol, num) VALUES (700, 2, 9002, 2001, 3, 2);
)SQL");
}

}  // namespace q9::pruebas
