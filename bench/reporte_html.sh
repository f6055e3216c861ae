#!/usr/bin/env bash
# Report export benchmark, by hand: bench_reporte_html on a fresh database (a report of mixed
# types run and rendered as the export's HTML page; a one-key sort and a LIKE filter).
#   bench/reporte_html.sh [FILAS=100000] [CORRIDAS=3]
exec "$(dirname "$0")/con_base.sh" bench_reporte_html "${1:-100000}" "${2:-3}"
