-- Final check of the bootstrap: the database must be one on which the module's
-- start-up finds nothing to upgrade. Raises an exception naming the first
-- check that fails; leaves no trace when all pass.

DO $verifica$
DECLARE
  n integer;
  t text;
  r record;
  dic xml;
  login text := current_setting('q9.login');
  id_prueba integer;
BEGIN
  -- 1. Table versions: all eight rows, at the versions the upgrade gates pass.
  FOR r IN SELECT * FROM (VALUES ('analisis', 'fichas', 3), ('analisis', 'enviosdpi', 2),
                                 ('config_quirva', 'configuracion', 4), ('analisis', 'holdings', 2),
                                 ('analisis', 'depurados', 1), ('analisis', 'ejemplaresdetallesdpi', 1),
                                 ('analisis', 'etiquetasmarc', 4), ('analisis', 'ejemplares', 5))
                         AS v(esquema, tabla, version) LOOP
    IF NOT EXISTS (SELECT 1 FROM config_quirva.tablaver
                    WHERE esquema = r.esquema AND tabla = r.tabla AND version >= r.version) THEN
      RAISE EXCEPTION 'Verificación fallida [tablaver]: falta la versión % de %.%', r.version, r.esquema, r.tabla;
    END IF;
  END LOOP;

  -- 2. Configuration keys the start-up and the login need.
  FOR r IN SELECT * FROM (VALUES ('VER_ANALISIS', NULL), ('VER_Q9TOOLS', NULL), ('WORD_FUENTE', NULL),
                                 ('AYUDA_MARC3', '6'), ('XMLETIQUETASLIBROS', NULL), ('ACTUALIZA_SOL', '1'),
                                 ('ANA_UPDATE_TAG773v2', '1'), ('ANA_VISIBILIDAD_FICHAS', '1'),
                                 ('ANA_FULLTEXTSEARCH', '1'), ('UPDATE_TIPOS', '1'), ('NORMALIDBIBLIO', '1'),
                                 ('NORMALIDEJEMPLAR', '1'), ('ACTMATERIAL', '1'), ('ACT260', '1'),
                                 ('ANA_EJEMP_TPM', NULL), ('ANA_ENVIODPI_AUTO', NULL), ('COLECCION_GLOBAL', NULL),
                                 ('RESPALDOCONFIG', '1'), ('RESPALDOOK', '1'), ('CATALOGOLIBROS', NULL),
                                 ('CATALOGOLIBROSDEFAULT', NULL), ('SERVERZ_IP_PORT', NULL))
                         AS v(clave, valor) LOOP
    SELECT valor INTO t FROM config_quirva.configuracion WHERE descripcion = r.clave ORDER BY id LIMIT 1;
    IF NOT FOUND OR COALESCE(t, '') = '' THEN
      RAISE EXCEPTION 'Verificación fallida [configuracion]: falta la clave %', r.clave;
    END IF;
    IF r.valor IS NOT NULL AND t <> r.valor THEN
      RAISE EXCEPTION 'Verificación fallida [configuracion]: la clave % vale "%" (se esperaba "%")', r.clave, t, r.valor;
    END IF;
  END LOOP;
  SELECT valor INTO t FROM config_quirva.configuracion WHERE descripcion = 'WORD_FUENTE' ORDER BY id LIMIT 1;
  IF t !~ '^[^/]+/[0-9]+$' THEN
    RAISE EXCEPTION 'Verificación fallida [configuracion]: WORD_FUENTE no es fuente/tamaño: %', t;
  END IF;
  IF EXISTS (SELECT 1 FROM config_quirva.configuracion
              WHERE descripcion = 'ARCHIVOSCOMPARTIDOS' AND COALESCE(valor, '') = '') THEN
    RAISE EXCEPTION 'Verificación fallida [configuracion]: ARCHIVOSCOMPARTIDOS vacía';
  END IF;

  -- 3. Material types 1..19 without gaps.
  SELECT count(*) INTO n FROM catalogos.tiposmateriales WHERE idtipomaterial BETWEEN 1 AND 19;
  IF n <> 19 THEN
    RAISE EXCEPTION 'Verificación fallida [tiposmateriales]: hay % tipos entre 1 y 19', n;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM catalogos.tiposmateriales WHERE idtipomaterial = 1 AND nombre = 'LIBROS')
     OR NOT EXISTS (SELECT 1 FROM catalogos.tiposmateriales WHERE idtipomaterial = 15 AND nombre = 'Recursos Continuos')
     OR NOT EXISTS (SELECT 1 FROM catalogos.tiposmateriales WHERE idtipomaterial = 19 AND nombre = 'Recursos electrónicos') THEN
    RAISE EXCEPTION 'Verificación fallida [tiposmateriales]: nombres de los tipos 1, 15 o 19';
  END IF;

  -- 4. Capture formats: analytics with 773 (no 240/999), serials with 362 (no 770),
  --    the active LIBROS format and its list in CATALOGOLIBROSDEFAULT.
  IF NOT EXISTS (SELECT 1 FROM config_quirva.formatoscaptura
                  WHERE tipomaterial = 16 AND position('773' in etiquetas) > 0) THEN
    RAISE EXCEPTION 'Verificación fallida [formatoscaptura]: el formato de analíticas no tiene 773';
  END IF;
  IF EXISTS (SELECT 1 FROM config_quirva.formatoscaptura
              WHERE tipomaterial = 16 AND etiquetas ~ '(^|,)(240|999)(,|$)') THEN
    RAISE EXCEPTION 'Verificación fallida [formatoscaptura]: el formato de analíticas tiene 240 o 999';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM config_quirva.formatoscaptura
                  WHERE tipomaterial = 15 AND position('362' in etiquetas) > 0
                    AND position('770' in etiquetas) = 0) THEN
    RAISE EXCEPTION 'Verificación fallida [formatoscaptura]: falta el formato de recursos continuos con 362 y sin 770';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM config_quirva.formatoscaptura f
                   JOIN config_quirva.configuracion c ON c.descripcion = 'CATALOGOLIBROSDEFAULT'
                  WHERE f.clave = 'LIBROS' AND f.tipomaterial = 1 AND c.valor = f.etiquetas) THEN
    RAISE EXCEPTION 'Verificación fallida [formatoscaptura]: CATALOGOLIBROSDEFAULT no es la lista del formato LIBROS';
  END IF;
  SELECT f.idformato INTO n FROM config_quirva.formatoscaptura f
   WHERE f.etiquetas ~ '(^|,)008(,|$)' OR length(f.etiquetas) > 250
      OR array_length(string_to_array(f.etiquetas, ','), 1) < 5 OR f.etiquetas ~ '[^0-9,]'
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'Verificación fallida [formatoscaptura]: lista de etiquetas no válida en el formato %', n;
  END IF;

  -- 5. Tag dictionary: well-formed, already patched by the start-up's caption
  --    replacements, with an entry for every tag of every format.
  SELECT valor INTO t FROM config_quirva.configuracion WHERE descripcion = 'XMLETIQUETASLIBROS' ORDER BY id LIMIT 1;
  IF NOT xml_is_well_formed_document(t) THEN
    RAISE EXCEPTION 'Verificación fallida [XMLETIQUETASLIBROS]: el documento no está bien formado';
  END IF;
  IF position('Páginas o Vols. / Dimensiones' in t) > 0 OR position('Lugar : Editorial ' in t) > 0 THEN
    RAISE EXCEPTION 'Verificación fallida [XMLETIQUETASLIBROS]: el diccionario no tiene aplicados los cambios de rótulos';
  END IF;
  dic := t::xml;
  SELECT e.tag INTO t
    FROM (SELECT DISTINCT unnest(string_to_array(etiquetas, ',')) AS tag FROM config_quirva.formatoscaptura) e
   WHERE e.tag NOT IN (SELECT trim(x::text) FROM unnest(xpath('/marc/etiquetas/captura/numero/text()', dic)) AS x)
   ORDER BY 1 LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'Verificación fallida [XMLETIQUETASLIBROS]: no hay entrada para la etiqueta %', t;
  END IF;

  -- 6. Stored templates: the four record views at version 2, none at version 1,
  --    all of them and the report schema well-formed.
  SELECT count(*) INTO n FROM reportes.plantillas
   WHERE nombre IN ('FICHAC', 'FICHAWEB', 'FICHAWEB_TABLA', 'VISTAMARC') AND version = 2
     AND xml_is_well_formed_document(plantilla);
  IF n < 4 THEN
    RAISE EXCEPTION 'Verificación fallida [plantillas]: faltan vistas en versión 2';
  END IF;
  IF EXISTS (SELECT 1 FROM reportes.plantillas
              WHERE nombre IN ('FICHAC', 'FICHAWEB', 'FICHAWEB_TABLA', 'VISTAMARC') AND version = 1) THEN
    RAISE EXCEPTION 'Verificación fallida [plantillas]: hay vistas en versión 1';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM reportes.plantillas
                  WHERE nombre = 'ESQUEMAREP' AND xml_is_well_formed_document(plantilla)) THEN
    RAISE EXCEPTION 'Verificación fallida [plantillas]: falta ESQUEMAREP';
  END IF;
  SELECT nombre INTO t FROM reportes.reporte
   WHERE NOT xml_is_well_formed_document(reporte)
      OR reporte !~ 'xsi:noNamespaceSchemaLocation="\./esquemarep\.xsd"'
      OR upper(reporte) ~ '(INSERT|DELETE|UPDATE)'
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'Verificación fallida [reporte]: definición no válida: %', t;
  END IF;

  -- 7. Data gates of the start-up: nothing to normalise.
  IF EXISTS (SELECT 1 FROM analisis.etiquetasmarc WHERE numetiqueta = 8 AND etiquetasinfo ISNULL)
     OR EXISTS (SELECT 1 FROM analisis.etiquetasmarc
                 WHERE numetiqueta = 260 AND subcampo = 'a' AND contenido <> etiquetasinfo)
     OR EXISTS (SELECT 1 FROM analisis.etiquetasmarc WHERE position('[<ENTER>]' in etiquetasinfo) > 0) THEN
    RAISE EXCEPTION 'Verificación fallida [etiquetasmarc]: hay etiquetas por normalizar';
  END IF;

  -- 8. Server functions.
  IF analisis.sinacentos('ÁéÍóÚäÑ') <> 'AeIoUaÑ' THEN
    RAISE EXCEPTION 'Verificación fallida [sinacentos]';
  END IF;
  IF analisis.getidautoridad(' @@57T!') IS DISTINCT FROM 57 OR analisis.gettableautoridad(' @@57T!') IS DISTINCT FROM 'T'
     OR analisis.getidautoridad('-@@301R!.') IS DISTINCT FROM 301 OR analisis.gettableautoridad('-@@301R!.') IS DISTINCT FROM 'R'
     OR analisis.getidautoridad('Pérez') IS NOT NULL OR analisis.gettableautoridad('Pérez') IS NOT NULL THEN
    RAISE EXCEPTION 'Verificación fallida [getidautoridad/gettableautoridad]';
  END IF;
  IF analisis.actualiza_tipos(20) <> 4 OR analisis.actualiza_tipos(245) <> 1 OR analisis.actualiza_tipos(999) <> 0 THEN
    RAISE EXCEPTION 'Verificación fallida [actualiza_tipos]';
  END IF;
  IF analisis.referenciacatalogos2('sin marcador', 1, 'T') <> 'sin marcador'
     OR analisis.referenciacatalogos2('a!b @@3T c', 3, 'T') <> 'a!b @@3T c'
     OR analisis.referenciacatalogos2(NULL, 1, 'T') IS NOT NULL THEN
    RAISE EXCEPTION 'Verificación fallida [referenciacatalogos2]: texto sin marcador válido';
  END IF;
  -- A marker resolved through a sample authority, inserted and undone here.
  SELECT COALESCE(max(idautoridad), 0) + 1 INTO id_prueba FROM catalogos.autoridades;
  IF analisis.referenciacatalogos2('x @@' || id_prueba || 'T! y', id_prueba, 'T '::character(2)) <> 'x @@' || id_prueba || 'T! y' THEN
    RAISE EXCEPTION 'Verificación fallida [referenciacatalogos2]: un enlace sin autoridad no devuelve el marcador';
  END IF;
  BEGIN
    INSERT INTO catalogos.autoridades (idautoridad, contenido, tabla) VALUES (id_prueba, ' Ejemplo ', 'T');
    t := analisis.referenciacatalogos2('x @@' || id_prueba || 'T! y', id_prueba, 'T '::character(2));
    RAISE EXCEPTION USING ERRCODE = 'QV001';
  EXCEPTION WHEN SQLSTATE 'QV001' THEN
    NULL;
  END;
  IF t IS DISTINCT FROM 'x Ejemplo y' THEN
    RAISE EXCEPTION 'Verificación fallida [referenciacatalogos2]: el enlace da "%"', t;
  END IF;

  -- 9. Column order the positional statements rely on.
  SELECT string_agg(column_name::text, ',' ORDER BY ordinal_position) INTO t
    FROM information_schema.columns
   WHERE table_schema = 'analisis' AND table_name = 'productividad' AND ordinal_position <= 12;
  IF t <> 'id,analista,fecha,operacion,descripcion,ficha_no,idbiblioteca,numadqui,idinterno,tabla,tipomov,modulo' THEN
    RAISE EXCEPTION 'Verificación fallida [productividad]: columnas %', t;
  END IF;

  -- 10. Group roles: four NOLOGIN groups, q9_super a superuser.
  SELECT count(*) INTO n FROM pg_group
   WHERE groname IN ('q9_super', 'q9_admin', 'q9_usuario1', 'q9_usuario2');
  IF n <> 4 THEN
    RAISE EXCEPTION 'Verificación fallida [roles]: pg_group muestra % de los cuatro grupos', n;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_super' AND rolsuper) THEN
    RAISE EXCEPTION 'Verificación fallida [roles]: q9_super no es superusuario';
  END IF;

  -- 11. What the lowest level sees in information_schema (the upgrade gates
  --     and the introspection of the program look there).
  SET LOCAL ROLE q9_usuario2;
  SELECT count(*) INTO n FROM information_schema.columns
   WHERE (table_schema, table_name, column_name) IN
         (('analisis', 'fichas', 'esvisibleconsultas'), ('analisis', 'ejemplares', 'esmatcomp'),
          ('config_quirva', 'tablaver', 'version'), ('config_quirva', 'configuracion', 'valor'),
          ('reportes', 'plantillas', 'idplantilla'), ('analisis', 'zzdepura_acervo', 'no_adqui'));
  RESET ROLE;
  IF n <> 6 THEN
    RAISE EXCEPTION 'Verificación fallida [privilegios]: q9_usuario2 ve % de 6 columnas en information_schema', n;
  END IF;

  -- 12. The analysts' table: only the administrative levels write it; all read it.
  IF has_table_privilege('q9_usuario1', 'catalogos.analistas', 'INSERT, UPDATE, DELETE')
     OR has_table_privilege('q9_usuario2', 'catalogos.analistas', 'INSERT, UPDATE, DELETE')
     OR NOT has_table_privilege('q9_usuario2', 'catalogos.analistas', 'SELECT')
     OR NOT has_table_privilege('q9_admin', 'catalogos.analistas', 'UPDATE') THEN
    RAISE EXCEPTION 'Verificación fallida [privilegios]: catalogos.analistas no es solo de la administración';
  END IF;

  -- 13. The initial login, when one was asked for.
  IF login <> '' THEN
    IF NOT EXISTS (SELECT 1 FROM pg_user WHERE usename = login) THEN
      RAISE EXCEPTION 'Verificación fallida [login]: pg_user no muestra %', login;
    END IF;
    -- An existing login that is no superuser is not given q9_super (create-database.sh
    -- says so); it keeps what it has.
    IF (SELECT usesuper FROM pg_user WHERE usename = login)
       AND NOT EXISTS (SELECT 1 FROM pg_user u JOIN pg_group g ON u.usesysid = ANY (g.grolist)
                        WHERE u.usename = login AND g.groname = 'q9_super') THEN
      RAISE EXCEPTION 'Verificación fallida [login]: % no es miembro directo de q9_super', login;
    END IF;
    SELECT pg_temp.q9_decodifica(clave, pg_temp.q9_clave_vigente()) INTO t
      FROM catalogos.analistas WHERE usuario = login;
    IF t IS NULL OR substr(split_part(t, ',', 3), 5, 1) <> '1' THEN
      RAISE EXCEPTION 'Verificación fallida [login]: la cadena de derechos de % no da acceso al módulo', login;
    END IF;
  END IF;
END
$verifica$;
