#!/usr/bin/env bash
# QRV export benchmark, by hand: bench_exporta_qrv on a fresh database (the collection in
# one library, exported with its copies: 10,000 records and FICHAS records).
#   bench/exporta_qrv.sh [FICHAS=100000]
exec "$(dirname "$0")/con_base.sh" bench_exporta_qrv "${1:-100000}"
