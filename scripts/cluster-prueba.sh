#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests.
#   cluster-prueba.sh start DIR PORT   creates and starts it (as postgres when run by root)
#   cluster-prueba.sh stop DIR         stops it and removes DIR
# QUIRVA_PG_OPCIONES adds server options after the defaults (-c fsync=on overrides fsync=off).
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
accion=$1 dir=$2
como() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$accion" in
  start)
    puerto=$3
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    como "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 -A trust >"$dir/initdb.log" 2>&1
    # Logins of the program authenticate with passwords over TCP; the superuser uses the socket.
    cat >"$dir/data/pg_hba.conf" <<HBA
local all postgres trust
local all all scram-sha-256
host all postgres 127.0.0.0/8 trust
host all all 127.0.0.0/8 scram-sha-256
HBA
    como "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
      -o "-p $puerto -k $dir -c listen_addresses='127.0.0.1,127.0.0.2' -c lc_messages=C -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 ${QUIRVA_PG_OPCIONES:-}" >/dev/null
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      como "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "uso: $0 start DIR PORT | stop DIR" >&2; exit 2 ;;
esac
