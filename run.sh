#!/usr/bin/env bash
# Runs QUIRVA9 - Módulo de Análisis on this machine. It installs what is missing and
# builds; on the first run it creates a local PostgreSQL cluster in the user's data
# folder (reached only through a socket in that folder), the database quirva9 with demo
# logins and demo data, and installs the shared folder; then it starts the cluster when
# it is stopped and starts the program with the login window filled in.
#
# Environment (optional):
#   QUIRVA_BUILD    build folder (default: build/)
#   QUIRVA_PUERTO   port of the local cluster (default 5432; it names the socket only,
#                   nothing listens on the network)
set -euo pipefail
raiz=$(cd "$(dirname "$0")" && pwd)
cd "$raiz"

scripts/dependencias.sh
construccion=${QUIRVA_BUILD:-$raiz/build}
programa=$construccion/app/quirva9
demo=$construccion/app/quirva9-demo

# It builds only what it runs, the program and the demo-login tool, and not even that when
# the sources are as they were at the last build here: the build tool alone takes seconds
# to find nothing to do. A clone says it through git (same commit, same changed files with
# the same sizes and times); a copy without git (an archive) through every file's path,
# size and time, build folders left out.
estado_fuentes() {
  if [[ -e .git ]]; then
    git rev-parse HEAD 2>/dev/null || return 1
    git status --porcelain=v1 -z --untracked-files=all 2>/dev/null | tr '\0' '\n' | cut -c4- |
      xargs -r -d '\n' stat -c '%n %s %Y' 2>/dev/null || true
  else
    local poda=(-path ./build)
    case $construccion in
      "$raiz"/*) poda+=(-o -path "./${construccion#"$raiz"/}") ;;
      /*) ;;
      *) poda+=(-o -path "./${construccion#./}") ;;
    esac
    find . \( "${poda[@]}" \) -prune -o ! -type d -printf '%p %s %T@\n' | LC_ALL=C sort
  fi
}
marca=$construccion/.run-fuentes
estado=$(estado_fuentes | md5sum | cut -d' ' -f1) || estado=
if [[ -z $estado || ! -x $programa || ! -x $demo || ! -f $marca || $(<"$marca") != "$estado" ]]; then
  scripts/compilar.sh quirva9 quirva9-demo
  [[ -n $estado ]] && echo "$estado" >"$marca"
fi

datos=${XDG_DATA_HOME:-$HOME/.local/share}/quirva9
pg=$datos/pg
compartida=$datos/compartida
logins=$datos/logins-demo.txt
puerto=${QUIRVA_PUERTO:-5432}
configuracion=${XDG_CONFIG_HOME:-$HOME/.config}/QUIRVA/Analisis
sesion=$configuracion/Q9.pres.sesion.cnf
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

if [[ ! $puerto =~ ^[0-9]{1,5}$ ]] || (( 10#$puerto < 1 || 10#$puerto > 65535 )); then
  echo "run.sh: QUIRVA_PUERTO debe ser un número de puerto (1 a 65535)." >&2
  exit 2
fi

umask 077
mkdir -p "$datos" "$configuracion"

# The server the session file names; the program at another server needs no local cluster.
servidor_sesion() {
  [[ -r $sesion ]] || return 0
  local linea
  linea=$(iconv -f WINDOWS-1252 -t UTF-8 "$sesion" | head -n 1 | tr -d '\r')
  linea=${linea#*,}
  linea=${linea%%,*}
  linea=${linea#\"}
  echo "${linea%\"}"
}
otro=$(servidor_sesion)
if [[ -n $otro && $otro != "$pg" ]]; then
  echo "El archivo de sesión indica el servidor '$otro': no se usa el servidor local."
  exec "$programa"
fi

# The server runs as its own user. Run as root, that is postgres, which cannot reach a
# folder under root's home: the cluster then lives in /var/lib/quirva9, shared by every
# home that runs it as root, and each home's data folder holds a link to it. The demo
# logins file lives beside that cluster too, linked from each home.
if [[ $(id -u) -eq 0 ]]; then
  como() { runuser -u postgres -- "$@"; }
  real=/var/lib/quirva9/pg
  logins_real=/var/lib/quirva9/logins-demo.txt
else
  como() { "$@"; }
  real=$pg
  logins_real=$logins
fi
ctl() { como "$bin/pg_ctl" -D "$real/data" "$@"; }
# A home's link to the shared cluster (or to its logins file), made when missing; a real
# folder or file of that name is left alone.
enlazar() {
  if [[ -L $2 || ! -e $2 ]]; then
    ln -sfn "$1" "$2"
  elif [[ ! $2 -ef $1 ]]; then
    echo "run.sh: $2 no es un enlace a $1; se deja como está." >&2
  fi
}

if [[ ! -f $real/data/PG_VERSION ]]; then
  if [[ $real != "$pg" ]]; then
    echo "Primera ejecución: se crea el servidor local en $real (enlazado desde $pg)"
  else
    echo "Primera ejecución: se crea el servidor local en $real"
  fi
  if [[ $(id -u) -eq 0 ]]; then
    install -d -m 755 "$(dirname "$real")"
    install -d -m 700 -o postgres -g postgres "$real"
  else
    install -d -m 700 "$real"
  fi
  como "$bin/initdb" -D "$real/data" -U postgres -E UTF8 --locale=C.UTF-8 -A trust >"$real/initdb.log" 2>&1
  # Only the socket in this folder (mode 0700): the superuser without a password, every
  # other login with its password.
  como tee "$real/data/pg_hba.conf" >/dev/null <<HBA
local all postgres trust
local all all scram-sha-256
HBA
  como tee -a "$real/data/postgresql.conf" >/dev/null <<CONF
# QUIRVA9 local server
port = $puerto
listen_addresses = ''
unix_socket_directories = '$real'
unix_socket_permissions = 0700
lc_messages = 'C'
password_encryption = 'scram-sha-256'
CONF
fi

if [[ $real != "$pg" ]]; then
  enlazar "$real" "$pg"
fi

# Start the cluster when it is stopped.
if ! ctl status >/dev/null 2>&1; then
  ctl -l "$real/server.log" -w -t 60 start >/dev/null
fi

export PGHOST=$real PGPORT=$puerto PGUSER=postgres
# The demo data and logins come with the database, once: a later run, from this home or
# another one sharing the cluster, never loads them again nor touches a login's password.
if [[ -z $(psql -X -A -t -d postgres -c "SELECT 1 FROM pg_database WHERE datname = 'quirva9'") ]]; then
  bash db/create-database.sh quirva9 >"$datos/create-database.log" 2>&1 || {
    cat "$datos/create-database.log" >&2
    exit 1
  }
  # A database left without its demo would never get it: it goes, and the next run
  # creates it again.
  sin_demo() {
    echo "run.sh: no se pudieron cargar los datos de demostración; se borra la base quirva9." >&2
    psql -X -q -d postgres -c 'DROP DATABASE quirva9' >/dev/null || true
    exit 1
  }
  psql -X -q -v ON_ERROR_STOP=1 -1 -d quirva9 -f app/datos-demo.sql >/dev/null || sin_demo
  "$demo" "$real" "$puerto" quirva9 >"$logins_real.nuevo" || { rm -f "$logins_real.nuevo"; sin_demo; }
  # A login that already existed keeps its password: the line an earlier run wrote for it
  # stays.
  if [[ -s $logins_real ]]; then
    awk -F'\t' 'NR == FNR { antes[$1] = $0; next }
                 $2 ~ /^\(ya exist/ && ($1 in antes) { print antes[$1]; next } { print }' \
      "$logins_real" "$logins_real.nuevo" >"$logins_real.junto" && mv -f "$logins_real.junto" "$logins_real.nuevo"
  fi
  chmod 600 "$logins_real.nuevo"
  mv -f "$logins_real.nuevo" "$logins_real"
  [[ $logins_real != "$logins" ]] && enlazar "$logins_real" "$logins"
  echo
  echo "Usuarios de demostración (guardados en $logins_real):"
  column -t -s $'\t' "$logins_real" 2>/dev/null || cat "$logins_real"
  echo
else
  if [[ $logins_real != "$logins" && -s $logins_real ]]; then
    enlazar "$logins_real" "$logins"
  fi
  if [[ ! -e $logins ]]; then
    echo "La base quirva9 ya existe en el servidor local ($real): no se crean datos ni usuarios de demostración."
  fi
fi

# The shared folder: the program's templates, report definitions and help.
mkdir -p "$compartida"
cp -R share/. "$compartida/"
psql -X -q -v ON_ERROR_STOP=1 -d quirva9 -v ruta="$compartida/" >/dev/null <<'SQL'
UPDATE config_quirva.configuracion SET valor = :'ruta' WHERE descripcion = 'ARCHIVOSCOMPARTIDOS';
INSERT INTO config_quirva.configuracion (descripcion, valor)
SELECT 'ARCHIVOSCOMPARTIDOS', :'ruta'
 WHERE NOT EXISTS (SELECT 1 FROM config_quirva.configuracion WHERE descripcion = 'ARCHIVOSCOMPARTIDOS');
SQL
unset PGHOST PGPORT PGUSER

# The login window opens filled in: the socket folder as the server, its port, admin.
if [[ ! -e $sesion ]]; then
  printf '"admin","%s","%s",0\r\n' "$pg" "$puerto" | iconv -f UTF-8 -t WINDOWS-1252 >"$sesion"
  chmod 600 "$sesion"
fi

echo "Para detener el servidor local: $bin/pg_ctl -D $real/data stop"
exec "$programa"
