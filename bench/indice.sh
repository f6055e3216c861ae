#!/usr/bin/env bash
# Word index benchmark, by hand: bench_indice on a fresh database (records, re-indexed
# records, searches).
#   bench/indice.sh [FICHAS=200000] [REINDEXADOS=1000] [BUSQUEDAS=1000]
exec "$(dirname "$0")/con_base.sh" bench_indice "${1:-200000}" "${2:-1000}" "${3:-1000}"
