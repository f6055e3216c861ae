#!/usr/bin/env bash
# Shipments benchmark, by hand: bench_envios on a fresh database (records with their copies
# and task rows, nearly all shipped, CANDIDATOS of one library waiting; the shipment window's search and
# listing and the shipment administrator's copies list, offscreen).
#   bench/envios.sh [FICHAS=500000] [CANDIDATOS=10000] [LISTADO=2000] [CORRIDAS=5]
exec "$(dirname "$0")/con_base.sh" bench_envios "${1:-500000}" "${2:-10000}" "${3:-2000}" "${4:-5}"
