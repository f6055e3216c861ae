#!/usr/bin/env bash
# Reception benchmark, by hand: bench_recepcion on a fresh database (records with their
# copies, the copies' task rows and acquisitions copies; one shipment waiting; the task
# administrator's grid of every task row).
#   bench/recepcion.sh [FICHAS=500000] [COPIAS=500] [CORRIDAS=5]
exec "$(dirname "$0")/con_base.sh" bench_recepcion "${1:-500000}" "${2:-500}" "${3:-5}"
