#!/usr/bin/env bash
# QRV copies benchmark, by hand: bench_qrv on a fresh database (records with their copies
# and the copies' task rows; copies stored as imported QRV records bring them).
#   bench/qrv.sh [FICHAS=1000000] [COPIAS=10000]
exec "$(dirname "$0")/con_base.sh" bench_qrv "${1:-1000000}" "${2:-10000}"
