#!/usr/bin/env bash
# Creates, or completes, the QUIRVA database NAME on the server named by the
# libpq environment (PGHOST, PGPORT, PGUSER: a cluster superuser).
#
#   db/create-database.sh NAME
#
# Safe to run again: existing objects and rows are left as they are; only the
# module's own functions are re-created (with the same text).
#
# Optional environment:
#   Q9_LOGIN, Q9_PASSWORD  initial login (superuser, member of q9_super) and its
#                          analyst row; Q9_NOMBRE its full name. Nothing is done
#                          to a login that already exists (but q9_super is given
#                          only to a superuser, as below).
#   Q9_CLAVE1, Q9_CLAVE2   the two 8-character keys that scramble the analysts'
#                          rights strings (default: the program's defaults).
#   Q9_ICU_LOCALE          collation of a new database (default es-MX).
#   Q9_LOCALE              LC_CTYPE/LC_COLLATE of a new database (default C.UTF-8).
#   Q9_BD_MANTENIMIENTO    database to connect to for cluster work (default postgres).
#
# lc_messages is not set here: the test cluster sets it for itself.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "uso: $0 NOMBRE_BASE_DE_DATOS" >&2
  exit 2
fi
nombre=$1
if [[ ! $nombre =~ ^[A-Za-z_][A-Za-z0-9_]{0,62}$ ]]; then
  echo "create-database.sh: nombre de base de datos no válido: $nombre" >&2
  exit 2
fi

dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The templates live once, in the shared folder the program installs.
plantillas=$(cd "$dir/../share/plantillas" && pwd)
sql=$dir/sql
# The tag dictionary's master lives once, beside the program's capture definitions.
diccionario=$(cd "$dir/../capture/datos" && pwd)/diccionario-etiquetas.xml

export PGCLIENTENCODING=UTF8
export Q9_CLAVE1=${Q9_CLAVE1:-'QrV#9k1A'}
export Q9_CLAVE2=${Q9_CLAVE2:-'aN4l!s9Q'}
export Q9_LOGIN=${Q9_LOGIN:-}
export Q9_NOMBRE=${Q9_NOMBRE:-}
icu=${Q9_ICU_LOCALE:-es-MX}
lc=${Q9_LOCALE:-C.UTF-8}
mantenimiento=${Q9_BD_MANTENIMIENTO:-postgres}

if [[ -n $Q9_LOGIN && -z ${Q9_PASSWORD:-} ]]; then
  echo "create-database.sh: Q9_LOGIN requiere Q9_PASSWORD" >&2
  exit 2
fi

# The login's password is turned here into a SCRAM-SHA-256 verifier, so that
# the password itself never reaches the server (nor its log) nor a command line.
# It is read from the environment only.
verificador_scram() {
  perl -e '
    use strict; use warnings;
    use Digest::SHA qw(hmac_sha256 sha256);
    use MIME::Base64 qw(encode_base64);
    use Encode qw(decode encode);
    use Unicode::Normalize qw(NFKC);

    my $clave = $ENV{Q9_PASSWORD};
    # SASLprep as the server and libpq apply it: pure ASCII goes unchanged; other
    # UTF-8 text is mapped and normalised (NFKC) unless it holds prohibited
    # characters, in which case the raw bytes are used.
    if ($clave =~ /[^\x00-\x7f]/) {
      my $u = eval { decode("UTF-8", $clave, Encode::FB_CROAK) };
      if (defined $u) {
        $u =~ s/[\x{00A0}\x{1680}\x{2000}-\x{200B}\x{202F}\x{205F}\x{3000}]/ /g;
        $u =~ s/[\x{00AD}\x{034F}\x{1806}\x{180B}-\x{180D}\x{200C}\x{200D}\x{2060}\x{FE00}-\x{FE0F}\x{FEFF}]//g;
        $u = NFKC($u);
        my $prohibido = ($u eq "")
          || $u =~ /[\p{Cc}\p{Co}\p{Cs}\p{Cn}\x{0340}\x{0341}\x{200E}\x{200F}\x{202A}-\x{202E}\x{206A}-\x{206F}\x{2FF0}-\x{2FFB}\x{FFF9}-\x{FFFD}\x{E0001}\x{E0020}-\x{E007F}]/;
        if (!$prohibido && $u =~ /[\p{Bidi_Class:R}\p{Bidi_Class:AL}]/) {
          $prohibido = $u =~ /\p{Bidi_Class:L}/
            || $u !~ /^[\p{Bidi_Class:R}\p{Bidi_Class:AL}]/
            || $u !~ /[\p{Bidi_Class:R}\p{Bidi_Class:AL}]\z/;
        }
        $clave = encode("UTF-8", $u) unless $prohibido;
      }
    }

    my $iteraciones = 4096;
    open(my $azar, "<:raw", "/dev/urandom") or die "no se puede leer /dev/urandom\n";
    read($azar, my $sal, 16) == 16 or die "no se puede leer /dev/urandom\n";
    close($azar);

    # PBKDF2-HMAC-SHA-256 with a single 32-byte block
    my $u_i = hmac_sha256($sal . pack("N", 1), $clave);
    my $salada = $u_i;
    for (2 .. $iteraciones) {
      $u_i = hmac_sha256($u_i, $clave);
      $salada ^= $u_i;
    }
    my $clave_cliente = hmac_sha256("Client Key", $salada);
    my $clave_guardada = sha256($clave_cliente);
    my $clave_servidor = hmac_sha256("Server Key", $salada);
    printf "SCRAM-SHA-256\$%d:%s\$%s:%s", $iteraciones,
      encode_base64($sal, ""), encode_base64($clave_guardada, ""), encode_base64($clave_servidor, "");
  '
}

Q9_VERIFICADOR=
if [[ -n $Q9_LOGIN ]]; then
  Q9_VERIFICADOR=$(verificador_scram)
fi
export Q9_VERIFICADOR

# psql goes on when a file it reads into a variable is missing: check first.
for f in vistas/fichaC.xsl vistas/fichaWeb.xsl vistas/fichaWeb_Tabla.xsl vistas/vistaMARC.xsl \
         config/esquemarep.xsd \
         "reportes/reporteador/Análisis/Acervo/FichasPorBibliotecaYTipo.xml" \
         "reportes/reporteador/Análisis/Acervo/EjemplaresPorColeccion.xml" \
         "reportes/reporteador/Análisis/Procesamiento técnico/PendientesPorAnalista.xml"; do
  if [[ ! -r $plantillas/$f ]]; then
    echo "create-database.sh: falta la plantilla $plantillas/$f" >&2
    exit 1
  fi
done

if [[ ! -r $diccionario ]]; then
  echo "create-database.sh: falta el diccionario de etiquetas $diccionario" >&2
  exit 1
fi

psql_q9=(psql -X -q -v ON_ERROR_STOP=1)

# 1. Cluster: group roles, the initial login, the database.
"${psql_q9[@]}" -d "$mantenimiento" -v dbname="$nombre" -v icu="$icu" -v lc="$lc" <<'EOF'
SET client_min_messages = warning;
\set q9login ''
\getenv q9login Q9_LOGIN
\set q9verif ''
\getenv q9verif Q9_VERIFICADOR

-- The four groups must not be able to log in: the program finds them in pg_group.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_super') THEN
    CREATE ROLE q9_super NOLOGIN SUPERUSER;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_admin') THEN
    CREATE ROLE q9_admin NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_usuario1') THEN
    CREATE ROLE q9_usuario1 NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_usuario2') THEN
    CREATE ROLE q9_usuario2 NOLOGIN;
  END IF;
END
$$;

-- Two owners that nobody logs in as nor belongs to: q9_cuentas holds CREATEROLE for the
-- user administration's functions, q9_reportes reads what the superusers' reports read.
-- No login of the module's groups below the superuser holds CREATEROLE: with it a login
-- could grant itself any role but a superuser one (the server's file and program roles
-- among them).
DO $$
DECLARE
  r record;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_cuentas') THEN
    CREATE ROLE q9_cuentas NOLOGIN CREATEROLE;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'q9_reportes') THEN
    CREATE ROLE q9_reportes NOLOGIN;
  END IF;
  ALTER ROLE q9_cuentas NOLOGIN NOSUPERUSER CREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS;
  ALTER ROLE q9_reportes NOLOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS;
  FOR r IN SELECT g.rolname AS grupo, m.rolname AS miembro
             FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid JOIN pg_roles m ON m.oid = a.member
            WHERE g.rolname IN ('q9_cuentas', 'q9_reportes') LOOP
    EXECUTE format('REVOKE %I FROM %I', r.grupo, r.miembro);
  END LOOP;
  -- Only the module's logins: another application's logins on the cluster keep theirs.
  FOR r IN SELECT u.rolname FROM pg_roles u
            WHERE u.rolcanlogin AND u.rolcreaterole AND NOT u.rolsuper
              AND EXISTS (SELECT 1 FROM pg_roles g
                           WHERE g.rolname IN ('q9_super', 'q9_admin', 'q9_usuario1', 'q9_usuario2')
                             AND pg_has_role(u.oid, g.oid, 'MEMBER')) LOOP
    EXECUTE format('ALTER ROLE %I NOCREATEROLE', r.rolname);
  END LOOP;
  -- q9_super is a superuser role: whoever belongs to it can become a superuser. Only the
  -- superusers themselves keep it (an ALTER ROLE … NOSUPERUSER alone, or a grant made by
  -- hand, leaves a member below them); its other members, logins or not, are named here.
  FOR r IN SELECT u.rolname FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid
             JOIN pg_roles u ON u.oid = a.member
            WHERE g.rolname = 'q9_super' AND NOT u.rolsuper ORDER BY u.rolname LOOP
    EXECUTE format('REVOKE q9_super FROM %I', r.rolname);
    RAISE WARNING 'create-database.sh: se quitó q9_super a %, que no es superusuario', r.rolname;
  END LOOP;
END
$$;

-- Logins are at most 10 characters (every analyst column) and the login
-- window refuses accented letters.
SET q9.login = :'q9login';
DO $$
DECLARE
  login text := current_setting('q9.login');
BEGIN
  IF login <> '' AND (length(login) > 10 OR login ~ '[ÁÉÍÑÓÚáçéíñóú]' OR login ~ '^pg_'
                      OR lower(login) IN ('q9_super', 'q9_admin', 'q9_usuario1', 'q9_usuario2')) THEN
    RAISE EXCEPTION 'Q9_LOGIN no válido: a lo más 10 caracteres, sin Á É Í Ñ Ó Ú á ç é í ñ ó ú, y distinto de los grupos';
  END IF;
END
$$;

SELECT format('CREATE ROLE %I LOGIN SUPERUSER CREATEROLE PASSWORD %L VALID UNTIL %L',
              :'q9login', :'q9verif', 'infinity')
 WHERE :'q9login' <> '' AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'q9login') \gexec

-- Direct membership: the program lists members through pg_group.grolist. Only while the
-- login is a superuser itself.
SELECT format('GRANT q9_super TO %I', :'q9login')
 WHERE :'q9login' <> ''
   AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'q9login' AND rolsuper)
   AND NOT EXISTS (SELECT 1 FROM pg_auth_members m
                     JOIN pg_roles g ON g.oid = m.roleid AND g.rolname = 'q9_super'
                     JOIN pg_roles u ON u.oid = m.member AND u.rolname = :'q9login') \gexec
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_setting('q9.login') AND NOT rolsuper) THEN
    RAISE WARNING 'create-database.sh: % ya existe y no es superusuario: no se le da q9_super',
      current_setting('q9.login');
  END IF;
END
$$;

SELECT format('CREATE DATABASE %I TEMPLATE template0 ENCODING %L LOCALE_PROVIDER icu ICU_LOCALE %L LC_COLLATE %L LC_CTYPE %L',
              :'dbname', 'UTF8', :'icu', :'lc', :'lc')
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = :'dbname') \gexec
EOF

# 2. The database's own objects and seeds, in one transaction.
"${psql_q9[@]}" -1 -d "$nombre" -v plantillas="$plantillas" -v diccionario="$diccionario" \
  -f "$sql/00-sesion.sql" \
  -f "$sql/01-schemas.sql" \
  -f "$sql/02-sequences.sql" \
  -f "$sql/03-functions-base.sql" \
  -f "$sql/04-tables-config.sql" \
  -f "$sql/04-tables-catalogos.sql" \
  -f "$sql/04-tables-analisis.sql" \
  -f "$sql/04-tables-indizados-reportes.sql" \
  -f "$sql/04-tables-hermanos.sql" \
  -f "$sql/display-functions.sql" \
  -f "$sql/05-functions.sql" \
  -f "$sql/05-cuentas.sql" \
  -f "$sql/05-palabras-fichas.sql" \
  -f "$sql/06-indexes.sql" \
  -f "$sql/07-grants.sql" \
  -f "$sql/08-seeds-catalogos.sql" \
  -f "$sql/08-seeds-configuracion.sql" \
  -f "$sql/08-seeds-marcsubfields.sql" \
  -f "$sql/08-seed-diccionario.sql" \
  -f "$sql/08-seeds-idiomas-paises.sql" \
  -f "$sql/08-seeds-plantillas.sql" \
  -f "$sql/08-seed-analista.sql" \
  -f "$sql/09-verify.sql"
