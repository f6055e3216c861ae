#!/usr/bin/env bash
# ISO 2709 import benchmark, by hand: bench_importa_iso on a fresh database (generated
# records imported with their copies; then a smaller import profiled statement by statement).
#   bench/importa_iso.sh [FICHAS=10000] [PERFIL=1000]
# With REPETICIONES=N (N > 1) the import runs N times, each on a fresh copy of the database,
# without the profile, and the medians of the runs are printed; FSYNC=on runs the cluster
# with fsync and synchronous_commit on.
exec "$(dirname "$0")/con_base.sh" bench_importa_iso "${1:-10000}" "${2:-$([ "${REPETICIONES:-1}" -gt 1 ] && echo 0 || echo 1000)}"
