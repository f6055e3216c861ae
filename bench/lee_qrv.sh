#!/usr/bin/env bash
# QRV reading benchmark, by hand: bench_lee_qrv on a fresh database (a QRV file of MB
# megabytes written from MUESTRA records of the collection, then counted and read).
#   bench/lee_qrv.sh [MUESTRA=2000] [MB=1024]
exec "$(dirname "$0")/con_base.sh" bench_lee_qrv "${1:-2000}" "${2:-1024}"
