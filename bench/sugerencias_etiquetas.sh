#!/usr/bin/env bash
# Label window suggestions benchmark, by hand: bench_sugerencias_etiquetas on a fresh database
# (records with their copies and task rows; prefixes through the suggestion statement).
#   bench/sugerencias_etiquetas.sh [FICHAS=1000000] [PREFIJOS=1000]
exec "$(dirname "$0")/con_base.sh" bench_sugerencias_etiquetas "${1:-1000000}" "${2:-1000}"
