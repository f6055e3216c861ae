#!/usr/bin/env bash
# Copies benchmark, by hand: bench_copias on a fresh database (records with their copies and
# the copies' task rows, saves of new copies, the copies window's proposals).
#   bench/copias.sh [FICHAS=1000000] [GRABADAS=1000] [PROPUESTAS=1000]
exec "$(dirname "$0")/con_base.sh" bench_copias "${1:-1000000}" "${2:-1000}" "${3:-1000}"
