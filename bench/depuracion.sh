#!/usr/bin/env bash
# Purge benchmark, by hand: bench_depuracion on a fresh database (records with their copies
# and task rows, a .TXT list loaded into the work table and purged copy by copy).
#   bench/depuracion.sh [FICHAS=100000] [LISTA=10000]
exec "$(dirname "$0")/con_base.sh" bench_depuracion "${1:-100000}" "${2:-10000}"
