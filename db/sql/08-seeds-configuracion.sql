-- Table versions, default capture formats and configuration keys: the state in
-- which the module's start-up finds nothing to upgrade.
-- Texts are dollar-quoted so that they store the same bytes whatever
-- standard_conforming_strings says. Every insert only adds what is missing.
-- q9.usuario (set by create-database.sh) is the login recorded as author.

-- Table versions
INSERT INTO config_quirva.tablaver (esquema, tabla, fecha, usuario, version)
SELECT v.esquema, v.tabla, current_date, left(current_setting('q9.usuario'), 10), v.version
  FROM (VALUES (1, 'analisis', 'fichas', 3),
               (2, 'analisis', 'enviosdpi', 2),
               (3, 'config_quirva', 'configuracion', 4),
               (4, 'analisis', 'holdings', 2),
               (5, 'analisis', 'depurados', 1),
               (6, 'analisis', 'ejemplaresdetallesdpi', 1),
               (7, 'analisis', 'etiquetasmarc', 4),
               (8, 'analisis', 'ejemplares', 5)) AS v(orden, esquema, tabla, version)
 WHERE NOT EXISTS (SELECT 1 FROM config_quirva.tablaver t
                    WHERE t.esquema = v.esquema AND t.tabla = v.tabla)
 ORDER BY v.orden;

-- Default capture formats, one per material type (idformato = material type).
-- LIBROS is the active one; analytics carry 773, serials 362.
INSERT INTO config_quirva.formatoscaptura
       (idformato, clave, descripcion, etiquetas, modulo, tipomaterial, tipoformato,
        upropietario, fechacreacion, umodifica, fechamod)
SELECT v.id, v.clave, v.descripcion, v.etiquetas, v.modulo, v.id, 'D',
       left(current_setting('q9.usuario'), 10), date_trunc('second', localtimestamp), v.umodifica, NULL
  FROM (VALUES
    (1, $v$LIBROS$v$, $v$Libros (formato predeterminado)$v$, 'A', $v$F_ACTIVADO$v$,
        $v$020,040,041,050,082,090,100,110,111,130,240,245,246,250,260,300,336,337,338,490,500,502,504,505,520,546,600,610,611,630,650,651,653,700,710,711,740,830,856$v$),
    (2, $v$TESIS$v$, $v$Tesis (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,041,082,090,100,245,246,250,260,300,336,337,338,500,502,504,520,546,600,650,651,653,700,710,856$v$),
    (3, $v$MAPAS$v$, $v$Mapas (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,043,050,090,100,110,245,246,250,260,300,336,337,338,500,520,650,651,653,700,710,856$v$),
    (4, $v$VIDEO$v$, $v$Video (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,041,090,100,110,130,245,246,250,260,300,306,336,337,338,500,508,511,520,521,538,546,650,653,700,710,856$v$),
    (5, $v$CDDVD$v$, $v$CD-ROM, DVD (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,041,090,100,110,245,246,250,260,300,336,337,338,500,520,538,650,653,700,710,856$v$),
    (6, $v$FOTOS$v$, $v$Fotografías (formato predeterminado)$v$, 'A', NULL,
        $v$040,090,100,245,246,260,300,336,337,338,500,520,600,650,651,653,700,856$v$),
    (7, $v$DIAPOS$v$, $v$Diapositivas (formato predeterminado)$v$, 'A', NULL,
        $v$040,090,100,245,246,260,300,336,337,338,500,520,600,650,651,653,700,856$v$),
    (8, $v$DISQUE$v$, $v$Disquetes (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,090,100,110,245,250,260,300,336,337,338,500,520,538,650,653,700,856$v$),
    (9, $v$MUSICA$v$, $v$Música (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,041,090,100,110,130,240,245,246,250,260,300,306,336,337,338,500,505,508,511,518,520,546,650,700,710,856$v$),
    (10, $v$MICROF$v$, $v$Microfilm (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,090,100,110,245,250,260,300,336,337,338,500,533,650,700,856$v$),
    (11, $v$ARCHCO$v$, $v$Archivos de computadora (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,090,100,110,245,250,260,300,336,337,338,500,520,538,650,653,700,856$v$),
    (12, $v$PINTUR$v$, $v$Pintura (formato predeterminado)$v$, 'A', NULL,
        $v$040,090,100,245,246,260,300,336,337,338,500,520,600,650,651,653,700$v$),
    (13, $v$ESCULT$v$, $v$Escultura (formato predeterminado)$v$, 'A', NULL,
        $v$040,090,100,245,246,260,300,336,337,338,500,520,600,650,651,653,700$v$),
    (14, $v$OTRO$v$, $v$Otro material (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,090,100,110,245,246,250,260,300,336,337,338,500,520,650,653,700,710,856$v$),
    (15, $v$REVIST$v$, $v$Recursos Continuos (formato predeterminado)$v$, 'R', NULL,
        $v$022,040,041,050,082,090,110,130,210,222,245,246,260,300,310,321,336,337,338,362,490,500,520,525,530,546,650,651,653,710,780,850,852,856$v$),
    (16, $v$ANALIT$v$, $v$Analíticas (formato predeterminado)$v$, 'R', NULL,
        $v$100,110,111,245,246,300,500,520,600,610,650,651,653,700,710,773,856$v$),
    (17, $v$GUIA$v$, $v$Guías (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,050,082,090,100,110,245,246,250,260,300,336,337,338,490,500,504,520,650,651,700,710,856$v$),
    (18, $v$FOLLET$v$, $v$Folletos (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,082,090,100,110,245,250,260,300,336,337,338,490,500,520,650,651,653,700,710$v$),
    (19, $v$RECELE$v$, $v$Recursos electrónicos (formato predeterminado)$v$, 'A', NULL,
        $v$020,040,041,082,090,100,110,245,246,250,260,300,336,337,338,490,500,504,505,506,520,530,538,546,650,651,653,700,710,856$v$)
  ) AS v(id, clave, descripcion, modulo, umodifica, etiquetas)
 WHERE NOT EXISTS (SELECT 1 FROM config_quirva.formatoscaptura f WHERE f.idformato = v.id)
 ORDER BY v.id;

-- Configuration keys, one row each. XMLETIQUETASLIBROS is seeded by
-- 08-seed-diccionario.sql. ARCHIVOSCOMPARTIDOS is left out on purpose: without
-- it the templates and reports are taken from the reportes tables.
INSERT INTO config_quirva.configuracion (descripcion, valor)
SELECT v.descripcion, v.valor
  FROM (VALUES
    -- versions (the tools date selects the second scrambling key)
    (1,  $v$VER_ANALISIS$v$,           $v$R1.01 - 2019/09/27$v$),
    (2,  $v$VER_Q9TOOLS$v$,            $v$R1.00 - 2019/09/27$v$),
    -- the configuration load stops on a missing or malformed font
    (3,  $v$WORD_FUENTE$v$,            $v$Arial/10$v$),
    -- upgrade marks
    (4,  $v$AYUDA_MARC3$v$,            $v$6$v$),
    (5,  $v$ACTUALIZA_SOL$v$,          $v$1$v$),
    (6,  $v$ANA_UPDATE_TAG773v2$v$,    $v$1$v$),
    (7,  $v$ANA_VISIBILIDAD_FICHAS$v$, $v$1$v$),
    (8,  $v$ANA_FULLTEXTSEARCH$v$,     $v$1$v$),
    (9,  $v$UPDATE_TIPOS$v$,           $v$1$v$),
    (10, $v$NORMALIDBIBLIO$v$,         $v$1$v$),
    (11, $v$NORMALIDEJEMPLAR$v$,       $v$1$v$),
    (12, $v$ACTMATERIAL$v$,            $v$1$v$),
    (13, $v$ACT260$v$,                 $v$1$v$),
    (14, $v$ANA_EJEMP_TPM$v$,          $v$1$v$),
    (15, $v$ANA_ENVIODPI_AUTO$v$,      $v$0$v$),
    (16, $v$ANA_VISIB_RETRO$v$,        $v$1$v$),
    (17, $v$COLECCION_GLOBAL$v$,       $v$500 - Colección$v$),
    -- backups configured: no warning at login
    (18, $v$RESPALDOCONFIG$v$,         $v$1$v$),
    (19, $v$RESPALDOOK$v$,             $v$1$v$),
    -- active capture format; CATALOGOLIBROSDEFAULT follows below
    (20, $v$CATALOGOLIBROS$v$,         $v$[001]LIBROS$v$),
    (21, $v$SERVERZ_IP_PORT$v$,        $v$127.0.0.1:210/default  <Servidor Z39.50 predeterminado>5#\#$v$),
    (22, $v$AUTO_UPDATE$v$,            $v$0$v$),
    (23, $v$BETA_UPDATE$v$,            $v$0$v$),
    (24, $v$SECUENCIA_FICHAS$v$,       $v$0$v$),
    (25, $v$MARC_ASSIST_OFF$v$,        $v$$v$),
    (26, $v$INSTITUCION$v$,            $v$Sistema de Bibliotecas$v$),
    (27, $v$BIBLIOTECA$v$,             $v$Biblioteca Central$v$),
    (28, $v$DEPARTAMENTO$v$,           $v$Biblioteca$v$),
    (29, $v$CVEUSUARIO$v$,             $v$LOCAL$v$),
    (30, $v$SABADOS$v$,                $v$0$v$),
    (31, $v$DOMINGOS$v$,               $v$0$v$),
    (32, $v$WORD$v$,                   $v$0$v$),
    (33, $v$WORD_REPORTE$v$,           $v$0$v$),
    (34, $v$BIOMETRICS$v$,             $v$0$v$),
    -- home site: network prefix and institution code, empty so that no home-site branch runs
    (35, $v$SEDE_PREFIJO_RED$v$,       $v$$v$),
    (36, $v$SEDE_CVEUSUARIO$v$,        $v$$v$)
  ) AS v(orden, descripcion, valor)
 WHERE NOT EXISTS (SELECT 1 FROM config_quirva.configuracion c WHERE c.descripcion = v.descripcion)
 ORDER BY v.orden;

-- The tag list of the active format, character for character.
INSERT INTO config_quirva.configuracion (descripcion, valor)
SELECT $v$CATALOGOLIBROSDEFAULT$v$, f.etiquetas
  FROM config_quirva.formatoscaptura f
 WHERE f.clave = $v$LIBROS$v$ AND f.tipomaterial = 1
   AND NOT EXISTS (SELECT 1 FROM config_quirva.configuracion c WHERE c.descripcion = $v$CATALOGOLIBROSDEFAULT$v$)
 ORDER BY f.tipoformato DESC, f.idformato
 LIMIT 1;
