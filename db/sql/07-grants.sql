-- Privileges of the four group roles: the uniform pattern the user
-- administration gives (q9_super ALL; the other three read and write every
-- table; all four use, read and advance every sequence), applied to every
-- schema of the module, and as default privileges for objects the bootstrap
-- owner creates later. The analysts' table holds every analyst's module rights:
-- only q9_super and q9_admin write it and the capture formats, the two lower levels read them (the program's
-- own grants follow the same rule, core/permisos.h).

DO $$
DECLARE
  s text;
  dueno text := current_user;
BEGIN
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO q9_super, q9_admin, q9_usuario1, q9_usuario2',
                 current_database());

  FOREACH s IN ARRAY ARRAY['adquis', 'analisis', 'catalogos', 'config_quirva', 'consultas_biblioteca',
                           'indizados', 'inventarios', 'metadata', 'prestamo', 'reportes',
                           'retroalimentacion', 'servicios'] LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO q9_super, q9_admin, q9_usuario1, q9_usuario2', s);
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM PUBLIC', s);
    EXECUTE format('GRANT ALL ON ALL TABLES IN SCHEMA %I TO q9_super', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO q9_admin, q9_usuario1, q9_usuario2', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO q9_super, q9_admin, q9_usuario1, q9_usuario2', s);

    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT ALL ON TABLES TO q9_super', dueno, s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO q9_admin, q9_usuario1, q9_usuario2', dueno, s);
    EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA %I GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO q9_super, q9_admin, q9_usuario1, q9_usuario2', dueno, s);
  END LOOP;

  REVOKE INSERT, UPDATE, DELETE ON TABLE catalogos.analistas FROM q9_usuario1, q9_usuario2;
  REVOKE INSERT, UPDATE, DELETE ON TABLE config_quirva.formatoscaptura FROM q9_usuario1, q9_usuario2;
END
$$;
