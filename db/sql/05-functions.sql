-- Server functions that read tables (created after them) and the stand-ins
-- of the loans module's availability checks.

-- Content of a record's first row with that tag and subfield; NULL when absent.
CREATE OR REPLACE FUNCTION analisis.gettagvalue(integer, integer, text) RETURNS text AS $$
  SELECT contenido FROM analisis.etiquetasmarc
   WHERE idficha = $1 AND numetiqueta = $2 AND subcampo = $3
   ORDER BY idregistro LIMIT 1;
$$ LANGUAGE sql STABLE;

-- Link markers read "[prefix]@@<digits><letter>![suffix]". Both readers return
-- NULL, never fail, for a text without a marker.
CREATE OR REPLACE FUNCTION analisis.getidautoridad(text) RETURNS integer AS $$
  SELECT CASE WHEN d IS NOT NULL AND d::numeric <= 2147483647 THEN d::integer END
    FROM (SELECT CASE WHEN position('@@' in $1) > 0
                      THEN substring(substr($1, position('@@' in $1) + 2) from '^[0-9]+')
                 END AS d) s;
$$ LANGUAGE sql IMMUTABLE;

CREATE OR REPLACE FUNCTION analisis.gettableautoridad(text) RETURNS text AS $$
  SELECT CASE WHEN p1 > 0 AND p2 > p1 + 2 THEN substr($1, p2 - 1, 1) END
    FROM (SELECT position('@@' in $1) AS p1, position('!' in $1) AS p2) s;
$$ LANGUAGE sql IMMUTABLE;

-- Word class of a tag, stored in etiquetasmarc.tipo: 1 title, 2 name, 3 subject,
-- 4 ISBN/ISSN, 5 imprint, 6 series, 7 classification, 8 note, 9 fixed field.
CREATE OR REPLACE FUNCTION analisis.actualiza_tipos(integer) RETURNS integer AS $$
  SELECT CASE
    WHEN $1 IN (130,240,245,246,730,740,830) THEN 1
    WHEN $1 IN (100,110,111,700,710,711,800) THEN 2
    WHEN $1 IN (600,610,630,650,651,656) THEN 3
    WHEN $1 IN (20,22) THEN 4
    WHEN $1 = 260 THEN 5
    WHEN $1 IN (400,410,440,490) THEN 6
    WHEN $1 IN (50,82,90) THEN 7
    WHEN $1 IN (500,501,502,503,504,505,506,508,510,511,518,520,521,530,534,538,546,583,590) THEN 8
    WHEN $1 = 8 THEN 9
    ELSE 0 END;
$$ LANGUAGE sql IMMUTABLE;

-- The loans module owns prestamo.checa_ejemplar and prestamo.checa_ejemplar2.
-- These stand-ins are created only when that module has not installed its own,
-- and never replace an existing one.
DO $do$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                  WHERE n.nspname = 'prestamo' AND p.proname = 'checa_ejemplar2') THEN
    EXECUTE $f$
CREATE FUNCTION prestamo.checa_ejemplar2(text, integer) RETURNS text AS $$
DECLARE fno integer;
BEGIN
  SELECT ficha_no INTO fno FROM analisis.ejemplares
   WHERE no_adqui = trim($1) AND idbiblioteca = $2 LIMIT 1;
  IF NOT FOUND THEN RETURN 'NO_EXISTE'; END IF;
  IF fno = -1234 THEN RETURN NULL; END IF;
  IF EXISTS (SELECT 1 FROM prestamo.prestamos WHERE no_adqui = trim($1) AND idbiblioteca = $2) THEN RETURN 'PRESTADO'; END IF;
  IF EXISTS (SELECT 1 FROM prestamo.reservaciones WHERE no_adqui = trim($1) AND idbiblioteca = $2 AND activa) THEN RETURN 'RESERVADO'; END IF;
  RETURN 'DISPONIBLE';
END; $$ LANGUAGE plpgsql STABLE;
$f$;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                  WHERE n.nspname = 'prestamo' AND p.proname = 'checa_ejemplar') THEN
    EXECUTE $f$
CREATE FUNCTION prestamo.checa_ejemplar(text, integer) RETURNS text AS $$
  SELECT CASE
    WHEN EXISTS (SELECT 1 FROM prestamo.prestamos WHERE no_adqui = trim($1) AND idbiblioteca = $2) THEN 'PRESTADO'
    WHEN EXISTS (SELECT 1 FROM prestamo.reservaciones WHERE no_adqui = trim($1) AND idbiblioteca = $2 AND activa) THEN 'RESERVADO'
    ELSE 'DISPONIBLE' END;
$$ LANGUAGE sql STABLE;
$f$;
  END IF;
END
$do$;

-- A report's one statement, for the report connection of a superuser login: it runs as
-- q9_reportes, which only reads what the administrators read, and which no login belongs
-- to, so no level can alter or drop the function. Inside a security-definer function the
-- server refuses to change "role" or "session_authorization", so the statement cannot
-- leave it. `valores` are its $n in order, NULL kept, each read as the type the server
-- infers for it, as a bound value is; the caller gives the columns' types.
-- It runs only inside a READ ONLY transaction (the caller's own, ended by ROLLBACK), so
-- nothing the statement calls can write, change an object or grant anything as
-- q9_reportes; an event trigger below refuses q9_reportes every such command besides. Its
-- own operators and functions are named in pg_catalog, so the caller's search_path
-- changes only what the statement itself names.
CREATE OR REPLACE FUNCTION reportes.ejecuta_reporte(sentencia text, valores text[])
  RETURNS SETOF record LANGUAGE plpgsql SECURITY DEFINER AS $f$
DECLARE
  prueba pg_catalog.refcursor;
BEGIN
  IF pg_catalog.current_setting('transaction_read_only') OPERATOR(pg_catalog.<>) 'on' THEN
    RAISE EXCEPTION 'Un reporte se ejecuta solo en una transacción de solo lectura' USING ERRCODE = '25006';
  END IF;
  -- One statement: the server parses the whole text to open it as a cursor, runs none of
  -- it, and refuses it either way; only for one statement does it name the PREPARE (a
  -- command's name is never translated).
  BEGIN
    OPEN prueba FOR EXECUTE 'PREPARE q9_reporte AS ' OPERATOR(pg_catalog.||) sentencia;
    CLOSE prueba;
    RAISE EXCEPTION 'Un reporte es una sola sentencia SELECT' USING ERRCODE = '42601';
  EXCEPTION WHEN invalid_cursor_definition THEN
    IF pg_catalog.strpos(SQLERRM, 'PREPARE') OPERATOR(pg_catalog.=) 0 THEN
      RAISE EXCEPTION 'Un reporte es una sola sentencia SELECT' USING ERRCODE = '42601';
    END IF;
  END;
  -- Left behind by a run that failed.
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_prepared_statements s
              WHERE s.name OPERATOR(pg_catalog.=) 'q9_reporte') THEN
    DEALLOCATE q9_reporte;
  END IF;
  EXECUTE 'PREPARE q9_reporte AS ' OPERATOR(pg_catalog.||) sentencia;
  RETURN QUERY EXECUTE 'EXECUTE q9_reporte' OPERATOR(pg_catalog.||)
    COALESCE('(' OPERATOR(pg_catalog.||)
               (SELECT pg_catalog.string_agg(pg_catalog.quote_nullable(u.v), ',' ORDER BY u.i)
                  FROM pg_catalog.unnest(valores) WITH ORDINALITY AS u(v, i))
               OPERATOR(pg_catalog.||) ')', '');
  DEALLOCATE q9_reporte;
END
$f$;
ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) OWNER TO q9_reportes;
-- As created: no settings of its own, EXECUTE for its owner and the administrators only.
-- The report connection checks both before each superuser's report.
ALTER FUNCTION reportes.ejecuta_reporte(text, text[]) SECURITY DEFINER RESET ALL;
DO $$
DECLARE
  g text;
BEGIN
  FOR g IN SELECT DISTINCT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END
             FROM pg_proc p, aclexplode(COALESCE(p.proacl, acldefault('f', p.proowner))) a
            WHERE p.oid = 'reportes.ejecuta_reporte(text, text[])'::regprocedure AND a.grantee <> p.proowner LOOP
    EXECUTE format('REVOKE ALL ON FUNCTION reportes.ejecuta_reporte(text, text[]) FROM %s CASCADE', g);
  END LOOP;
END
$$;
GRANT EXECUTE ON FUNCTION reportes.ejecuta_reporte(text, text[]) TO q9_admin;

-- No command of q9_reportes changes an object or a grant, whatever calls it: the report
-- function's owner may otherwise alter, replace or drop it.
CREATE OR REPLACE FUNCTION config_quirva.reportes_sin_ddl() RETURNS event_trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF current_user = 'q9_reportes' THEN
    RAISE EXCEPTION 'Un reporte no cambia la base de datos (%)', tg_tag USING ERRCODE = '42501';
  END IF;
END
$f$;
REVOKE ALL ON FUNCTION config_quirva.reportes_sin_ddl() FROM PUBLIC;
DROP EVENT TRIGGER IF EXISTS q9_reportes_sin_ddl;
CREATE EVENT TRIGGER q9_reportes_sin_ddl ON ddl_command_start EXECUTE FUNCTION config_quirva.reportes_sin_ddl();
