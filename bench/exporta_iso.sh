#!/usr/bin/env bash
# ISO 2709 export benchmark, by hand: bench_exporta_iso on a fresh database (a library of
# FICHAS records exported whole, in code page 850 and in UTF-8).
#   bench/exporta_iso.sh [FICHAS=200000]
exec "$(dirname "$0")/con_base.sh" bench_exporta_iso "${1:-200000}"
