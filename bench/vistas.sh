#!/usr/bin/env bash
# Record view benchmark, by hand: bench_vistas on a fresh database (records in the
# database, views per style).
#   bench/vistas.sh [FICHAS=100000] [VISTAS=200]
exec "$(dirname "$0")/con_base.sh" bench_vistas "${1:-100000}" "${2:-200}"
