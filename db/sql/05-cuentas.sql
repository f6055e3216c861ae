-- The user administration's writes on login roles. No login below the superuser holds
-- CREATEROLE, so the administrators create, change and remove accounts through these
-- functions, which run as q9_cuentas: a NOLOGIN role with CREATEROLE that no login
-- belongs to, so that none can alter or replace them. They act only on the accounts of
-- the three groups below the superusers, grant only those groups and CONNECT on this
-- database, and take the password already turned into a SCRAM verifier. A superuser's
-- account and the superusers' group stay with the superusers, who change them with
-- statements of their own.

-- A login name an account may take: never a group's name, in any letter case (the program
-- reads the groups' names without regard to case).
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa_nombre(login text) RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF login IS NULL OR login !~ '^[A-Za-z0-9_]{1,10}$' OR login ~* '^pg_'
     OR lower(login) IN ('q9_super', 'q9_admin', 'q9_usuario1', 'q9_usuario2') THEN
    RAISE EXCEPTION 'Nombre de usuario no válido: %', login USING ERRCODE = '42939';
  END IF;
END
$f$;

-- A group an administrator may give.
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa_grupo(grupo text) RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF grupo IS NULL OR grupo NOT IN ('q9_admin', 'q9_usuario1', 'q9_usuario2') THEN
    RAISE EXCEPTION 'Solo un superusuario puede asignar el grupo %', grupo USING ERRCODE = '42501';
  END IF;
END
$f$;

-- A password as the server keeps it: a SCRAM-SHA-256 verifier the server reads as one
-- (iterations, a base64 salt, base64 stored and server keys of 32 bytes each), of 4096 to
-- 100000 iterations, or none. Anything else the server would keep as a clear text; and the
-- server computes the iterations at each login, deaf to cancel meanwhile.
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa_verificador(verificador text) RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  b64 constant text := '((?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?)';
  partes text[];
  valido boolean := false;
BEGIN
  IF verificador IS NULL THEN
    RETURN;
  END IF;
  partes := regexp_match(verificador, '^SCRAM-SHA-256[$]([0-9]{1,9}):' || b64 || '[$]' || b64 || ':' || b64 || '$');
  IF partes IS NOT NULL AND partes[1]::integer BETWEEN 4096 AND 100000 THEN
    valido := length(decode(partes[2], 'base64')) > 0 AND length(decode(partes[3], 'base64')) = 32
              AND length(decode(partes[4], 'base64')) = 32;
  END IF;
  IF NOT valido THEN
    RAISE EXCEPTION 'La contraseña debe llegar cifrada (SCRAM-SHA-256, de 4096 a 100000 iteraciones)' USING ERRCODE = '22023';
  END IF;
END
$f$;

-- An existing account an administrator may change: a login with no attribute beyond
-- logging in, a member of one of the three groups below the superusers and of no other
-- role, that owns nothing on the server (a module account owns nothing) and that no role
-- belongs to (its members would gain what it is given). A login of no group (another
-- application's, or one an analysts row merely names) stays with the superusers.
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa(login text) RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  r pg_roles;
  grupos text[];
  propios text;
  miembros text;
BEGIN
  SELECT * INTO r FROM pg_roles WHERE rolname = login;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'No existe el usuario %', login USING ERRCODE = '42704';
  END IF;
  IF r.rolsuper THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al superusuario %', login USING ERRCODE = '42501';
  END IF;
  SELECT array_agg(g.rolname::text) INTO grupos
    FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid;
  IF grupos IS NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %: no pertenece a ningún grupo del módulo',
      login USING ERRCODE = '42501';
  END IF;
  IF NOT r.rolcanlogin OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls
     OR NOT grupos <@ ARRAY['q9_admin', 'q9_usuario1', 'q9_usuario2'] THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %', login USING ERRCODE = '42501';
  END IF;
  -- What it owns in any database of the cluster (the server records every owner there),
  -- the databases themselves included.
  SELECT string_agg(DISTINCT CASE WHEN s.classid = 'pg_database'::regclass
                                  THEN 'la base de datos ' || quote_ident(d.datname)
                                  WHEN s.dbid = 0 THEN 'objetos del servidor'
                                  ELSE 'objetos de la base de datos ' || quote_ident(b.datname) END, ', ')
    INTO propios
    FROM pg_shdepend s
    LEFT JOIN pg_database d ON s.classid = 'pg_database'::regclass AND d.oid = s.objid
    LEFT JOIN pg_database b ON b.oid = s.dbid
   WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = r.oid AND s.deptype = 'o';
  IF propios IS NOT NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %: es dueño de %', login, propios
      USING ERRCODE = '42501';
  END IF;
  SELECT string_agg(quote_ident(u.rolname), ', ' ORDER BY u.rolname) INTO miembros
    FROM pg_auth_members m JOIN pg_roles u ON u.oid = m.member WHERE m.roleid = r.oid;
  IF miembros IS NOT NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %: otros roles son miembros suyos (%)',
      login, miembros USING ERRCODE = '42501';
  END IF;
END
$f$;

-- The group of an account: the given one, none of the other two.
CREATE OR REPLACE FUNCTION catalogos.cuenta_grupo(login text, grupo text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  otro text;
BEGIN
  PERFORM catalogos.cuenta_revisa(login);
  PERFORM catalogos.cuenta_revisa_grupo(grupo);
  FOR otro IN SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                JOIN pg_roles u ON u.oid = m.member
               WHERE u.rolname = login AND g.rolname <> grupo LOOP
    EXECUTE format('REVOKE %I FROM %I', otro, login);
  END LOOP;
  EXECUTE format('GRANT %I TO %I', grupo, login);
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), login);
END
$f$;

CREATE OR REPLACE FUNCTION catalogos.cuenta_crear(login text, verificador text, grupo text, vigencia date)
  RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa_nombre(login);
  PERFORM catalogos.cuenta_revisa_grupo(grupo);
  PERFORM catalogos.cuenta_revisa_verificador(verificador);
  EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS '
                 'PASSWORD %L VALID UNTIL %L', login, verificador, COALESCE(vigencia::text, 'infinity'));
  EXECUTE format('GRANT %I TO %I', grupo, login);
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), login);
END
$f$;

CREATE OR REPLACE FUNCTION catalogos.cuenta_renombrar(anterior text, nuevo text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa(anterior);
  PERFORM catalogos.cuenta_revisa_nombre(nuevo);
  EXECUTE format('ALTER ROLE %I RENAME TO %I', anterior, nuevo);
END
$f$;

-- verificador NULL: the account keeps no password.
CREATE OR REPLACE FUNCTION catalogos.cuenta_clave(login text, verificador text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa(login);
  PERFORM catalogos.cuenta_revisa_verificador(verificador);
  EXECUTE format('ALTER ROLE %I PASSWORD %L', login, verificador);
END
$f$;

-- vigencia NULL: no end of validity.
CREATE OR REPLACE FUNCTION catalogos.cuenta_vigencia(login text, vigencia date) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa(login);
  EXECUTE format('ALTER ROLE %I VALID UNTIL %L', login, COALESCE(vigencia::text, 'infinity'));
END
$f$;

CREATE OR REPLACE FUNCTION catalogos.cuenta_eliminar(login text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa(login);
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), login);
  EXECUTE format('DROP ROLE %I', login);
END
$f$;

DO $$
DECLARE
  f regprocedure;
BEGIN
  FOREACH f IN ARRAY ARRAY['catalogos.cuenta_revisa_nombre(text)', 'catalogos.cuenta_revisa_grupo(text)',
                           'catalogos.cuenta_revisa_verificador(text)', 'catalogos.cuenta_revisa(text)',
                           'catalogos.cuenta_grupo(text,text)', 'catalogos.cuenta_crear(text,text,text,date)',
                           'catalogos.cuenta_renombrar(text,text)', 'catalogos.cuenta_clave(text,text)',
                           'catalogos.cuenta_vigencia(text,date)', 'catalogos.cuenta_eliminar(text)']::regprocedure[] LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO q9_cuentas', f);
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO q9_super, q9_admin', f);
  END LOOP;
END
$$;
-- The functions call one another in catalogos, and read no table of it.
GRANT USAGE ON SCHEMA catalogos TO q9_cuentas;
REVOKE SELECT (usuario) ON TABLE catalogos.analistas FROM q9_cuentas;
