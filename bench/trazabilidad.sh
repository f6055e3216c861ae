#!/usr/bin/env bash
# Copy traceability benchmark, by hand: bench_trazabilidad on a fresh database (records with
# their copies and the copies' task rows, some of them shipped; the report and its window).
#   bench/trazabilidad.sh [FICHAS=1000000] [FILAS=5000] [CORRIDAS=5]
exec "$(dirname "$0")/con_base.sh" bench_trazabilidad "${1:-1000000}" "${2:-5000}" "${3:-5}"
