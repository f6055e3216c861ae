#!/usr/bin/env bash
# Record editor benchmark, by hand: bench_editor on a fresh database (records in the
# database, runs per measure).
#   bench/editor.sh [FICHAS=1000000] [VECES=30]
exec "$(dirname "$0")/con_base.sh" bench_editor "${1:-1000000}" "${2:-30}"
