#!/usr/bin/env bash
# Tag-entry suggestion benchmark, by hand: bench_sugerencias_tag on a fresh database (rows
# generated, runs per query).
#   bench/sugerencias_tag.sh [FILAS=1000000] [CORRIDAS=50]
exec "$(dirname "$0")/con_base.sh" bench_sugerencias_tag "${1:-1000000}" "${2:-50}"
