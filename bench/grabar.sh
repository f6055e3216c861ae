#!/usr/bin/env bash
# Record save benchmark, by hand: bench_grabar_ficha on a fresh database (records in the
# database, saves).
#   bench/grabar.sh [FICHAS=100000] [GRABADAS=200]
exec "$(dirname "$0")/con_base.sh" bench_grabar_ficha "${1:-100000}" "${2:-200}"
