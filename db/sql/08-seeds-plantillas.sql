-- Stored templates and report definitions. Their text lives once, as files
-- under share/plantillas (the shared folder the program installs); psql reads them
-- here. :plantillas is that folder, set by create-database.sh.

\set q9_fichac `cat :'plantillas'/vistas/fichaC.xsl`
\set q9_fichaweb `cat :'plantillas'/vistas/fichaWeb.xsl`
\set q9_fichaweb_tabla `cat :'plantillas'/vistas/fichaWeb_Tabla.xsl`
\set q9_vistamarc `cat :'plantillas'/vistas/vistaMARC.xsl`
\set q9_esquemarep `cat :'plantillas'/config/esquemarep.xsd`
\set q9_rep_fichas `cat :'plantillas'/reportes/reporteador/Análisis/Acervo/FichasPorBibliotecaYTipo.xml`
\set q9_rep_colecciones `cat :'plantillas'/reportes/reporteador/Análisis/Acervo/EjemplaresPorColeccion.xml`
\set q9_rep_pendientes `cat :'plantillas'/reportes/reporteador/'Análisis/Procesamiento técnico'/PendientesPorAnalista.xml`
\set q9_rep_capturadas `cat :'plantillas'/reportes/reporteador/Análisis/Acervo/FichasCapturadas.xml`
\set q9_rep_agrupados `cat :'plantillas'/reportes/reporteador/Análisis/Acervo/EjemplaresAgrupados.xml`
\set q9_rep_perdidos `cat :'plantillas'/reportes/reporteador/Inventario/'Inventario actual'/EjemplaresPerdidos.xml`
\set q9_rep_totalfichas `cat :'plantillas'/reportes/reporteador/Inventario/'Inventario actual'/TotalDeFichas.xml`

-- The four record views at version 2 (nothing left for the start-up to replace
-- from files) and the report schema.
INSERT INTO reportes.plantillas (idmodulo, nombre, plantilla, version)
SELECT 5, v.nombre, v.plantilla, v.version
  FROM (VALUES (1, 'FICHAC', :'q9_fichac', 2),
               (2, 'FICHAWEB', :'q9_fichaweb', 2),
               (3, 'FICHAWEB_TABLA', :'q9_fichaweb_tabla', 2),
               (4, 'VISTAMARC', :'q9_vistamarc', 2),
               (5, 'ESQUEMAREP', :'q9_esquemarep', 1)) AS v(orden, nombre, plantilla, version)
 WHERE NOT EXISTS (SELECT 1 FROM reportes.plantillas p WHERE p.nombre = v.nombre)
 ORDER BY v.orden;

-- Report catalogue used when there is no shared folder.
INSERT INTO reportes.reporte (nombre, reporte, idseccion)
SELECT v.nombre, v.reporte, v.idseccion
  FROM (VALUES (1, 'FichasPorBibliotecaYTipo', :'q9_rep_fichas', 1),
               (2, 'EjemplaresPorColeccion', :'q9_rep_colecciones', 1),
               (3, 'PendientesPorAnalista', :'q9_rep_pendientes', 2),
               (4, 'FichasCapturadas', :'q9_rep_capturadas', 1),
               (5, 'EjemplaresAgrupados', :'q9_rep_agrupados', 1),
               (6, 'EjemplaresPerdidos', :'q9_rep_perdidos', 3),
               (7, 'TotalDeFichas', :'q9_rep_totalfichas', 3)) AS v(orden, nombre, reporte, idseccion)
 WHERE NOT EXISTS (SELECT 1 FROM reportes.reporte r WHERE r.nombre = v.nombre)
 ORDER BY v.orden;

\unset q9_fichac
\unset q9_fichaweb
\unset q9_fichaweb_tabla
\unset q9_vistamarc
\unset q9_esquemarep
\unset q9_rep_fichas
\unset q9_rep_colecciones
\unset q9_rep_pendientes
\unset q9_rep_capturadas
\unset q9_rep_agrupados
\unset q9_rep_perdidos
\unset q9_rep_totalfichas
