-- The user administration's writes on login roles. No login below the superuser holds
-- CREATEROLE, so the administrators create, change and remove accounts through these
-- functions, which run as q9_cuentas: a NOLOGIN role with CREATEROLE that no login
-- belongs to, so that none can alter or replace them. They act only on the accounts of
-- the three groups below the superusers, grant only those groups and CONNECT on this
-- database, and take the password already turned into a SCRAM verifier. A superuser's
-- account and the superusers' group stay with the superusers, who change them with
-- statements of their own.

-- The accounts' functions decide on the server as it is when they act: ALTER ROLE, GRANT and
-- DROP OWNED act on the roles as they are now, so their checks must read them so too. A
-- READ COMMITTED transaction reads at each statement what is committed by then; one that
-- keeps the snapshot of its first statement (REPEATABLE READ, SERIALIZABLE) would check the
-- roles as they were, before a superuser's later change.
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa_transaccion() RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF current_setting('transaction_isolation') IN ('repeatable read', 'serializable') THEN
    RAISE EXCEPTION 'Las cuentas de usuario no se cambian dentro de una transacción REPEATABLE READ o SERIALIZABLE'
      USING ERRCODE = '25000';
  END IF;
END
$f$;

-- A validity as the role keeps it: the account works through the day given, so it ends at
-- that day's last instant in the session's time zone: the earlier of its own 23:59:59.999999
-- and the next day's midnight less a microsecond. Where clocks go back at midnight, that
-- midnight comes twice and the later one is an hour into the next day; where they skip from
-- 23:00 to midnight, the day has no 23:59:59.999999, and the server reads that time with the
-- offset before the change, an hour into the next day. 'infinity' for none. In the ISO
-- form, which VALID UNTIL reads back whatever the caller's DateStyle.
CREATE OR REPLACE FUNCTION catalogos.cuenta_hasta(vigencia date) RETURNS text
  LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp SET DateStyle = 'ISO, MDY' AS $f$
  SELECT COALESCE(least((vigencia + time '23:59:59.999999')::timestamptz,
                        (vigencia + 1)::timestamptz - interval '1 microsecond')::text, 'infinity')
$f$;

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

-- What a role can give to other roles, itself or through the roles it belongs to (the server
-- gives the admin option along a chain of memberships, and SET ROLE reaches every role of
-- the chain, inherited or not): a role it holds WITH ADMIN OPTION, or any role through one
-- with CREATEROLE or SUPERUSER; or the server's own files and programs, through the roles
-- that reach them, which run as the server's system user and so can make a superuser. In
-- words; NULL when nothing.
CREATE OR REPLACE FUNCTION catalogos.cuenta_da(rol oid) RETURNS text
  LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT coalesce(
    (SELECT 'puede dar cualquier rol a otros roles por medio de '
            || string_agg(quote_ident(g.rolname) || CASE WHEN g.rolsuper THEN ' (SUPERUSER)' ELSE ' (CREATEROLE)' END,
                          ', ' ORDER BY g.rolname)
       FROM pg_roles g WHERE (g.rolsuper OR g.rolcreaterole) AND pg_has_role(rol, g.oid, 'MEMBER')
     HAVING count(*) > 0),
    (SELECT 'puede usar los archivos o programas del servidor por medio de '
            || string_agg(quote_ident(g.rolname), ', ' ORDER BY g.rolname)
       FROM pg_roles g
      WHERE g.rolname IN ('pg_execute_server_program', 'pg_read_server_files', 'pg_write_server_files')
        AND pg_has_role(rol, g.oid, 'MEMBER')
     HAVING count(*) > 0),
    (SELECT 'puede dar el grupo ' || string_agg(quote_ident(g.rolname), ', ' ORDER BY g.rolname)
            || ' a otros roles (ADMIN OPTION)'
       FROM pg_roles g WHERE pg_has_role(rol, g.oid, 'MEMBER WITH ADMIN OPTION')
     HAVING count(*) > 0))
$f$;

-- A group an administrator may give: one of the three below the superusers, that gives no
-- role to its members to give on (else whoever logs in as one of them gives it).
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa_grupo(grupo text) RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  da text;
BEGIN
  IF grupo IS NULL OR grupo NOT IN ('q9_admin', 'q9_usuario1', 'q9_usuario2') THEN
    RAISE EXCEPTION 'Solo un superusuario puede asignar el grupo %', grupo USING ERRCODE = '42501';
  END IF;
  da := catalogos.cuenta_da(to_regrole(quote_ident(grupo)));
  IF da IS NOT NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede asignar el grupo %: %', grupo, da USING ERRCODE = '42501';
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

-- Where an object the server records with its owner and grantees is, in words.
CREATE OR REPLACE FUNCTION catalogos.cuenta_lugar(clase oid, objeto oid, base oid) RETURNS text
  LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT CASE WHEN clase = 'pg_database'::regclass
              THEN 'la base de datos ' || quote_ident((SELECT datname FROM pg_database WHERE oid = objeto))
              WHEN base = 0 THEN 'objetos del servidor'
              ELSE 'objetos de la base de datos ' || quote_ident((SELECT datname FROM pg_database WHERE oid = base)) END
$f$;

-- An existing account an administrator may change: a login with the attributes these
-- functions give it (LOGIN, INHERIT, no connection limit, none of the others; any password
-- and validity), a member of one of the three groups below the superusers and of no other
-- role, that can give no role to others (itself or through its group), that owns nothing on
-- the server and holds no right there but its CONNECT on this database, given by the
-- accounts' owner (a module account has nothing else of its own; its rights come from its
-- group), that no row policy names, and that no role belongs to (its members would gain
-- what it is given). A login of no group (another application's, or one an analysts row
-- merely names) stays with the superusers. What any login makes for itself with no right
-- given to it, its default privileges, its settings (ALTER ROLE ... SET) and its large
-- objects in another database, is no sign of another application; nor are another's default
-- privileges naming it (a right on nothing yet), nor a right on a large object of a module
-- account in another database (else one module login could shield another there): those
-- stop its removal only, until a superuser takes them away. In this database no module login
-- can make a large object: one it owns or holds a right on came from a superuser, and
-- refuses it (the server does not record who made an object, only its owner).
CREATE OR REPLACE FUNCTION catalogos.cuenta_revisa(login text) RETURNS void
  LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  r pg_roles;
  esta constant oid := (SELECT oid FROM pg_database WHERE datname = current_database());
  grupos text[];
  da text;
  propios text;
  derechos text;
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
  IF NOT r.rolcanlogin OR NOT r.rolinherit OR r.rolconnlimit <> -1 OR r.rolcreaterole OR r.rolcreatedb
     OR r.rolreplication OR r.rolbypassrls
     OR NOT grupos <@ ARRAY['q9_admin', 'q9_usuario1', 'q9_usuario2'] THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %', login USING ERRCODE = '42501';
  END IF;
  -- A role the login can give to any role, whoever sets its password gives.
  da := catalogos.cuenta_da(r.oid);
  IF da IS NOT NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %: %', login, da USING ERRCODE = '42501';
  END IF;
  -- What it owns, what it was granted and the row policies that name it, in any database of
  -- the cluster (the server records every owner, grantee and role of a policy there), the
  -- databases themselves included.
  SELECT string_agg(DISTINCT x.lugar, ', ') FILTER (WHERE x.deptype = 'o'),
         string_agg(DISTINCT x.lugar, ', ') FILTER (WHERE x.deptype <> 'o')
    INTO propios, derechos
    FROM (SELECT s.deptype,
                 catalogos.cuenta_lugar(s.classid, s.objid, s.dbid) AS lugar
            FROM pg_shdepend s
            LEFT JOIN pg_database d ON s.classid = 'pg_database'::regclass AND d.oid = s.objid
           WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = r.oid
             AND (s.deptype = 'o' AND s.classid <> 'pg_default_acl'::regclass
                     AND NOT (s.classid = 'pg_largeobject'::regclass AND s.dbid <> esta)
                  OR s.deptype <> 'o'
                     AND NOT (s.deptype = 'a' AND s.classid = 'pg_default_acl'::regclass)
                     AND NOT (s.deptype = 'a' AND s.classid = 'pg_largeobject'::regclass AND s.dbid <> esta
                              AND EXISTS (SELECT 1 FROM pg_shdepend o
                                            JOIN pg_auth_members m ON m.member = o.refobjid
                                            JOIN pg_roles g ON g.oid = m.roleid
                                           WHERE o.dbid = s.dbid AND o.classid = s.classid AND o.objid = s.objid
                                             AND o.deptype = 'o' AND o.refclassid = 'pg_authid'::regclass
                                             AND g.rolname IN ('q9_admin', 'q9_usuario1', 'q9_usuario2')))
                     -- Its CONNECT here, as the accounts' functions give it: the removal
                     -- takes back only what q9_cuentas granted.
                     AND NOT (s.deptype = 'a' AND d.datname IS NOT DISTINCT FROM current_database()
                              AND NOT EXISTS (SELECT 1 FROM aclexplode(d.datacl) a
                                               WHERE r.oid IN (a.grantee, a.grantor)
                                                 AND (a.grantee <> r.oid OR a.privilege_type <> 'CONNECT'
                                                      OR a.is_grantable
                                                      OR a.grantor <> 'q9_cuentas'::regrole))))) x;
  IF propios IS NOT NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %: es dueño de %', login, propios
      USING ERRCODE = '42501';
  END IF;
  IF derechos IS NOT NULL THEN
    RAISE EXCEPTION 'Solo un superusuario puede cambiar o eliminar al usuario %: tiene derechos sobre %', login, derechos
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
  PERFORM catalogos.cuenta_revisa_transaccion();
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
  PERFORM catalogos.cuenta_revisa_transaccion();
  PERFORM catalogos.cuenta_revisa_nombre(login);
  PERFORM catalogos.cuenta_revisa_grupo(grupo);
  PERFORM catalogos.cuenta_revisa_verificador(verificador);
  EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS '
                 'PASSWORD %L VALID UNTIL %L', login, verificador, catalogos.cuenta_hasta(vigencia));
  EXECUTE format('GRANT %I TO %I', grupo, login);
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), login);
END
$f$;

CREATE OR REPLACE FUNCTION catalogos.cuenta_renombrar(anterior text, nuevo text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa_transaccion();
  PERFORM catalogos.cuenta_revisa(anterior);
  PERFORM catalogos.cuenta_revisa_nombre(nuevo);
  EXECUTE format('ALTER ROLE %I RENAME TO %I', anterior, nuevo);
END
$f$;

-- verificador NULL: the account keeps no password.
CREATE OR REPLACE FUNCTION catalogos.cuenta_clave(login text, verificador text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa_transaccion();
  PERFORM catalogos.cuenta_revisa(login);
  PERFORM catalogos.cuenta_revisa_verificador(verificador);
  EXECUTE format('ALTER ROLE %I PASSWORD %L', login, verificador);
END
$f$;

-- vigencia: the last day the account works, in the session's time zone; NULL: no end.
CREATE OR REPLACE FUNCTION catalogos.cuenta_vigencia(login text, vigencia date) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM catalogos.cuenta_revisa_transaccion();
  PERFORM catalogos.cuenta_revisa(login);
  EXECUTE format('ALTER ROLE %I VALID UNTIL %L', login, catalogos.cuenta_hasta(vigencia));
END
$f$;

-- What the login made for itself in this database (its default privileges) goes with it,
-- its settings with the role; what it made in another database, or was given there
-- (another login's large object, another login's default privileges), only a superuser
-- removes, from there.
CREATE OR REPLACE FUNCTION catalogos.cuenta_eliminar(login text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  propios text;
  derechos text;
BEGIN
  PERFORM catalogos.cuenta_revisa_transaccion();
  PERFORM catalogos.cuenta_revisa(login);
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), login);
  IF EXISTS (SELECT 1 FROM pg_shdepend s JOIN pg_database d ON d.oid = s.dbid
              WHERE d.datname = current_database() AND s.refclassid = 'pg_authid'::regclass
                AND s.refobjid = to_regrole(quote_ident(login))) THEN
    -- DROP OWNED acts with the login's rights; the membership goes with the role.
    EXECUTE format('GRANT %I TO q9_cuentas', login);
    EXECUTE format('DROP OWNED BY %I', login);
  END IF;
  BEGIN
    EXECUTE format('DROP ROLE %I', login);
  EXCEPTION WHEN dependent_objects_still_exist THEN
    SELECT string_agg(DISTINCT catalogos.cuenta_lugar(s.classid, s.objid, s.dbid), ', ') FILTER (WHERE s.deptype = 'o'),
           string_agg(DISTINCT catalogos.cuenta_lugar(s.classid, s.objid, s.dbid), ', ') FILTER (WHERE s.deptype <> 'o')
      INTO propios, derechos
      FROM pg_shdepend s
     WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = to_regrole(quote_ident(login));
    RAISE EXCEPTION 'No se puede eliminar al usuario %: aún %; un superusuario se los quita con DROP OWNED BY % en cada base de datos',
      login,
      concat_ws(', y ', 'es dueño de ' || propios,
                'tiene derechos sobre ' || derechos || ', que pudo darle otro usuario'),
      quote_ident(login)
      USING ERRCODE = '2BP01';
  END;
END
$f$;

DO $$
DECLARE
  f regprocedure;
BEGIN
  FOREACH f IN ARRAY ARRAY['catalogos.cuenta_lugar(oid,oid,oid)', 'catalogos.cuenta_da(oid)',
                           'catalogos.cuenta_revisa_transaccion()', 'catalogos.cuenta_hasta(date)',
                           'catalogos.cuenta_revisa_nombre(text)',
                           'catalogos.cuenta_revisa_grupo(text)', 'catalogos.cuenta_revisa_verificador(text)',
                           'catalogos.cuenta_revisa(text)',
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
