#!/usr/bin/env bash
# Copy look-ups benchmark, by hand: bench_consultas on a fresh database (records with their
# copies and the copies' task rows; label look-ups and shipment-list appends).
#   bench/consultas.sh [FICHAS=1000000] [CONSULTAS=1000]
exec "$(dirname "$0")/con_base.sh" bench_consultas "${1:-1000000}" "${2:-1000}"
