-- Tag dictionary of the capture worksheet (configuration key XMLETIQUETASLIBROS),
-- stored at dictionary version 6 (AYUDA_MARC3, seeded in 08-seeds-configuracion.sql)
-- as the start-up would store it: the program's master (its one data file,
-- :diccionario, set by create-database.sh), lines joined by CR LF, the local-use
-- entries 900 to 909 generated after it, the start-up's caption patch applied and
-- one blank after the document.

\set q9_diccionario `cat :'diccionario'`

INSERT INTO config_quirva.configuracion (descripcion, valor)
SELECT 'XMLETIQUETASLIBROS',
       replace(replace(d.texto, 'Páginas o Vols. / Dimensiones', 'Páginas o Volúmenes : Ilustraciones ; Dimensiones'),
               'Lugar : Editorial ', 'Lugar : Editorial, fecha de publicación ') || ' '
  FROM (SELECT replace(rtrim(:'q9_diccionario', chr(13) || chr(10)) || chr(10), chr(10), chr(13) || chr(10))
               || (SELECT string_agg('<captura> <numero>' || n || '</numero><mensaje>Datos de uso local</mensaje>'
                                     || '<ayuda><b>' || n || '</b> </ayuda> ' || chr(13) || chr(10)
                                     || '<ejemplo></ejemplo> <lineas>1 </lineas> </captura> ' || chr(13) || chr(10),
                                     '' ORDER BY n)
                     FROM generate_series(900, 909) AS n)
               || '</etiquetas> ' || chr(13) || chr(10) || '</marc> ' AS texto) AS d
 WHERE NOT EXISTS (SELECT 1 FROM config_quirva.configuracion c WHERE c.descripcion = 'XMLETIQUETASLIBROS');
