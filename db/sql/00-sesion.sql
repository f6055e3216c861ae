-- Session set-up of the bootstrap. The values come from the environment that
-- create-database.sh prepares (Q9_LOGIN, Q9_NOMBRE, Q9_CLAVE1, Q9_CLAVE2) and
-- are kept as session settings, where the DO blocks of the later files read them.
SET client_min_messages = warning;

\set q9login ''
\getenv q9login Q9_LOGIN
\set q9nombre ''
\getenv q9nombre Q9_NOMBRE
\set q9clave1 ''
\getenv q9clave1 Q9_CLAVE1
\set q9clave2 ''
\getenv q9clave2 Q9_CLAVE2

-- The login recorded as author of the seeded rows: the initial login, else
-- the role that runs the bootstrap.
SELECT left(COALESCE(NULLIF(:'q9login', ''), current_user), 10) AS q9usuario \gset

SET q9.usuario = :'q9usuario';
SET q9.login = :'q9login';
SET q9.nombre = :'q9nombre';
SET q9.clave1 = :'q9clave1';
SET q9.clave2 = :'q9clave2';
