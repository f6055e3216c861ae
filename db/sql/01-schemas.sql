-- Schemas of the shared database and the Spanish text search configuration.
-- Owned by the role that runs the bootstrap (a cluster superuser).

CREATE SCHEMA IF NOT EXISTS adquis;
CREATE SCHEMA IF NOT EXISTS analisis;
CREATE SCHEMA IF NOT EXISTS catalogos;
CREATE SCHEMA IF NOT EXISTS config_quirva;
CREATE SCHEMA IF NOT EXISTS consultas_biblioteca;
CREATE SCHEMA IF NOT EXISTS indizados;
CREATE SCHEMA IF NOT EXISTS inventarios;
CREATE SCHEMA IF NOT EXISTS metadata;
CREATE SCHEMA IF NOT EXISTS prestamo;
CREATE SCHEMA IF NOT EXISTS reportes;
CREATE SCHEMA IF NOT EXISTS retroalimentacion;
CREATE SCHEMA IF NOT EXISTS servicios;

-- Dates travel as 'yyyy-mm-dd', 'yyyy/mm/dd' and 'mm-dd-yyyy' texts.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase
                  WHERE d.datname = current_database() AND s.setrole = 0
                    AND 'DateStyle=ISO, MDY' = ANY (s.setconfig)) THEN
    EXECUTE format('ALTER DATABASE %I SET DateStyle = %L', current_database(), 'ISO, MDY');
  END IF;
END
$$;

-- 'espanol' must be found unqualified on the default search path, hence public.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_ts_config c JOIN pg_namespace n ON n.oid = c.cfgnamespace
                  WHERE n.nspname = 'public' AND c.cfgname = 'espanol') THEN
    CREATE TEXT SEARCH CONFIGURATION public.espanol (COPY = pg_catalog.spanish);
  END IF;
END
$$;
