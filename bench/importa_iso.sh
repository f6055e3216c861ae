#!/usr/bin/env bash
# ISO 2709 import benchmark, by hand: bench_importa_iso on a fresh database (generated
# records imported with their copies; then a smaller import profiled statement by statement).
#   bench/importa_iso.sh [FICHAS=10000] [PERFIL=1000]
exec "$(dirname "$0")/con_base.sh" bench_importa_iso "${1:-10000}" "${2:-1000}"
