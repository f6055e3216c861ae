-- Privileges of the four group roles. q9_super has ALL and q9_admin reads and writes
-- every table of the module's schemas; both use, read and move (setval) every sequence.
-- The two lower levels (q9_usuario1, q9_usuario2) keep what the program's own paths at
-- their level write, and the same rule is in core/permisos (the grants the program
-- issues follow it):
--   * read only: every analyst's module rights (catalogos.analistas), the capture
--     formats, the table versions (config_quirva.tablaver) and the reports schema;
--   * the activity log (analisis.productividad) is append-only: SELECT and INSERT;
--   * configuration (config_quirva.configuracion): read every key; insert, and change
--     the value of, only the keys their windows save (config_quirva.llaves_niveles_inferiores,
--     held by row-level security below); never delete a key nor rename one;
--   * every other table: read and write;
--   * sequences: move (setval, UPDATE) only those the program moves at their level
--     (config_quirva.secuencias_niveles_inferiores()); draw from (USAGE) those of the
--     tables they insert into and those of no table; read (SELECT) the others. A move
--     made by setval outlasts a rollback.
-- Run again on an existing database it narrows what an older, wider grant gave.

-- The configuration keys the lower levels write: the general settings window, the F9
-- switch of the MARC assistant, the record-number sequence switch of the new-record
-- window, the Z39.50 server list, and the default collection the configuration load
-- stores when it finds none.
CREATE OR REPLACE FUNCTION config_quirva.llaves_niveles_inferiores() RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $f$SELECT ARRAY['BIBLIOTECA', 'COLECCION_GLOBAL', 'INSTITUCION', 'MARC_ASSIST_OFF', 'SECUENCIA_FICHAS',
                      'SERVERZ_IP_PORT', 'WORD']$f$;

-- The sequences the lower levels move: the program brings each up to its table's highest
-- id before it draws the next (records, tags, copies, a QRV import's processing rows,
-- holdings, authorities, references).
CREATE OR REPLACE FUNCTION config_quirva.secuencias_niveles_inferiores() RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $f$SELECT ARRAY['analisis.ejemplares_idejemplar_seq', 'analisis.ejemplaresdetallesdpi_idejemplar_seq',
                      'analisis.etiquetasmarc_idregistro_seq', 'analisis.fichas_idficha_seq',
                      'analisis.holdings_idholding_seq', 'catalogos.autoridades_idautoridad_seq',
                      'catalogos.referencias_idreferencia_seq']$f$;

-- The module's schemas, whose tables the groups and the superusers' reports are granted.
CREATE OR REPLACE FUNCTION config_quirva.esquemas_modulo() RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $f$SELECT ARRAY['adquis', 'analisis', 'catalogos', 'config_quirva', 'consultas_biblioteca', 'indizados',
                      'inventarios', 'metadata', 'prestamo', 'reportes', 'retroalimentacion', 'servicios']$f$;

DO $$
DECLARE
  s text;
  g text;
  q record;
  dueno text := current_user;
BEGIN
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  -- No TEMPORARY: a temporary schema is the one place where a login below the superuser
  -- could create a function, and the program makes no temporary table.
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO q9_super, q9_admin, q9_usuario1, q9_usuario2', current_database());
  FOR s IN SELECT DISTINCT quote_ident(g.rolname)
             FROM pg_database d, LATERAL aclexplode(d.datacl) a JOIN pg_roles g ON g.oid = a.grantee
            WHERE d.datname = current_database() AND a.privilege_type = 'TEMPORARY' LOOP
    EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM %s CASCADE', current_database(), s);
  END LOOP;
  -- Nor a schema to create one in (a database older than PostgreSQL 15 let PUBLIC create
  -- in public).
  REVOKE CREATE ON SCHEMA public FROM PUBLIC;
  -- The accounts' functions give each login its own CONNECT, and take it back on removal.
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO q9_cuentas WITH GRANT OPTION', current_database());

  FOREACH s IN ARRAY config_quirva.esquemas_modulo() LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO q9_super, q9_admin, q9_usuario1, q9_usuario2', s);
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM PUBLIC', s);
    EXECUTE format('GRANT ALL ON ALL TABLES IN SCHEMA %I TO q9_super', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO q9_admin, q9_usuario1, q9_usuario2', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO q9_super, q9_admin', s);
    -- What the superusers' reports read, and nothing more.
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO q9_reportes', s);
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM q9_reportes', s);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO q9_reportes', s);
    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM q9_reportes', s);
    EXECUTE format('GRANT SELECT ON ALL SEQUENCES IN SCHEMA %I TO q9_reportes', s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT SELECT ON TABLES TO q9_reportes', dueno, s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT SELECT ON SEQUENCES TO q9_reportes', dueno, s);

    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT ALL ON TABLES TO q9_super', dueno, s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO q9_admin, q9_usuario1, q9_usuario2', dueno, s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO q9_super, q9_admin', dueno, s);
    -- A sequence made later is drawn from, never moved, below the administrator (an older
    -- script let them move it).
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I REVOKE UPDATE ON SEQUENCES FROM q9_usuario1, q9_usuario2', dueno, s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT USAGE, SELECT ON SEQUENCES TO q9_usuario1, q9_usuario2', dueno, s);
  END LOOP;

  -- Read only below the administrator.
  REVOKE INSERT, UPDATE, DELETE ON TABLE catalogos.analistas FROM q9_usuario1, q9_usuario2;
  REVOKE INSERT, UPDATE, DELETE ON TABLE config_quirva.formatoscaptura FROM q9_usuario1, q9_usuario2;
  REVOKE INSERT, UPDATE, DELETE ON TABLE config_quirva.tablaver FROM q9_usuario1, q9_usuario2;
  REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA reportes FROM q9_usuario1, q9_usuario2;
  EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA reportes REVOKE INSERT, UPDATE, DELETE ON TABLES FROM q9_usuario1, q9_usuario2', dueno);
  EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA reportes REVOKE USAGE ON SEQUENCES FROM q9_usuario1, q9_usuario2', dueno);

  -- The activity log: append-only.
  REVOKE UPDATE, DELETE ON TABLE analisis.productividad FROM q9_usuario1, q9_usuario2;

  -- Configuration: new rows and new values only (a table-level REVOKE takes the column
  -- grant with it, so the value column is granted again after it).
  REVOKE UPDATE, DELETE ON TABLE config_quirva.configuracion FROM q9_usuario1, q9_usuario2;
  GRANT UPDATE (valor) ON TABLE config_quirva.configuracion TO q9_usuario1, q9_usuario2;

  -- Sequences below the administrator, each with the table whose column it fills (none for
  -- one the program draws from in its queries), once the tables' grants above are set.
  FOR q IN SELECT format('%I.%I', n.nspname, c.relname) AS secuencia, d.refobjid::regclass AS tabla
             FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             LEFT JOIN pg_depend d ON d.classid = 'pg_class'::regclass AND d.objid = c.oid
                                  AND d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', 'i')
            WHERE c.relkind = 'S' AND n.nspname = ANY (config_quirva.esquemas_modulo()) LOOP
    FOREACH g IN ARRAY ARRAY['q9_usuario1', 'q9_usuario2'] LOOP
      EXECUTE format('REVOKE ALL ON SEQUENCE %s FROM %I', q.secuencia, g);
      EXECUTE format('GRANT %s ON SEQUENCE %s TO %I',
                     CASE WHEN q.secuencia = ANY (config_quirva.secuencias_niveles_inferiores()) THEN 'USAGE, SELECT, UPDATE'
                          WHEN q.tabla IS NULL OR has_table_privilege(g, q.tabla, 'INSERT') THEN 'USAGE, SELECT'
                          ELSE 'SELECT' END,
                     q.secuencia, g);
    END LOOP;
  END LOOP;
END
$$;

-- The server's functions that write without a table: large objects (created, written,
-- truncated, removed, imported; opening one is the way to write it) and messages into the
-- write-ahead log. A READ ONLY transaction does not stop them, and the program uses none:
-- only the superusers, whom no grant binds, keep them in this database.
DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN SELECT p.oid FROM pg_proc p
            WHERE p.pronamespace = 'pg_catalog'::regnamespace
              AND p.proname IN ('lo_create', 'lo_creat', 'lo_from_bytea', 'lo_put', 'lo_open', 'lowrite',
                                'lo_truncate', 'lo_truncate64', 'lo_unlink', 'lo_import',
                                'pg_logical_emit_message') LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
  END LOOP;
END
$$;

-- Which keys: every level reads every row; the two administrative levels write any; the
-- lower levels insert and change only their keys. A change of another key is refused
-- (42501) rather than passed over, since the update policy sees every row.
ALTER TABLE config_quirva.configuracion ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS configuracion_lectura ON config_quirva.configuracion;
CREATE POLICY configuracion_lectura ON config_quirva.configuracion FOR SELECT
  TO q9_super, q9_admin, q9_usuario1, q9_usuario2, q9_reportes USING (true);
DROP POLICY IF EXISTS configuracion_administracion ON config_quirva.configuracion;
CREATE POLICY configuracion_administracion ON config_quirva.configuracion FOR ALL
  TO q9_super, q9_admin USING (true) WITH CHECK (true);
DROP POLICY IF EXISTS configuracion_alta_niveles ON config_quirva.configuracion;
CREATE POLICY configuracion_alta_niveles ON config_quirva.configuracion FOR INSERT
  TO q9_usuario1, q9_usuario2
  WITH CHECK (descripcion = ANY (config_quirva.llaves_niveles_inferiores()));
DROP POLICY IF EXISTS configuracion_cambio_niveles ON config_quirva.configuracion;
CREATE POLICY configuracion_cambio_niveles ON config_quirva.configuracion FOR UPDATE
  TO q9_usuario1, q9_usuario2 USING (true)
  WITH CHECK (descripcion = ANY (config_quirva.llaves_niveles_inferiores()));

-- CONNECT of each account below the superusers, granted by q9_cuentas, so that the
-- administrators' removal of an account (which revokes what q9_cuentas granted) can drop
-- its role. An older installation granted it as the database's owner: it is granted
-- again, and the owner's grant taken back.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT u.rolname
             FROM pg_database d, LATERAL aclexplode(d.datacl) a
             JOIN pg_roles u ON u.oid = a.grantee
            WHERE d.datname = current_database() AND a.privilege_type = 'CONNECT' AND u.rolcanlogin
              AND NOT u.rolsuper AND a.grantor = d.datdba LOOP
    SET LOCAL ROLE q9_cuentas;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), r.rolname);
    RESET ROLE;
    EXECUTE format('REVOKE CONNECT ON DATABASE %I FROM %I', current_database(), r.rolname);
  END LOOP;
END
$$;

-- Tables and views the program creates later (the word index's, the purge's) are read by
-- the superusers' reports as the ones created here.
CREATE OR REPLACE FUNCTION config_quirva.lectura_reportes() RETURNS event_trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  o record;
BEGIN
  FOR o IN SELECT object_identity FROM pg_event_trigger_ddl_commands()
            WHERE object_type IN ('table', 'view', 'materialized view', 'sequence')
              AND schema_name = ANY (config_quirva.esquemas_modulo()) LOOP
    EXECUTE format('GRANT SELECT ON %s TO q9_reportes', o.object_identity);
  END LOOP;
END
$f$;
REVOKE ALL ON FUNCTION config_quirva.lectura_reportes() FROM PUBLIC;
DROP EVENT TRIGGER IF EXISTS q9_lectura_reportes;
CREATE EVENT TRIGGER q9_lectura_reportes ON ddl_command_end
  WHEN TAG IN ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'CREATE VIEW', 'CREATE MATERIALIZED VIEW',
               'CREATE SEQUENCE')
  EXECUTE FUNCTION config_quirva.lectura_reportes();
