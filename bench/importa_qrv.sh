#!/usr/bin/env bash
# QRV import benchmark, by hand: bench_importa_qrv on a fresh database (FICHAS records of
# the collection written as QRV and imported without copies).
#   bench/importa_qrv.sh [FICHAS=10000]
# REPETICIONES=N and FSYNC=on as in importa_iso.sh.
exec "$(dirname "$0")/con_base.sh" bench_importa_qrv "${1:-10000}"
