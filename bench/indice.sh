#!/usr/bin/env bash
# Word index benchmark, by hand: a throwaway cluster, a fresh database from db/, then
# bench_indice with the given arguments (records, re-indexed records).
#   bench/indice.sh [FICHAS=200000] [REINDEXADOS=1000] [BUSQUEDAS=1000]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
scripts/compilar.sh
cluster=$(mktemp -d /tmp/quirva-bench.XXXXXX)
puerto=$((20000 + RANDOM % 20000))
trap 'scripts/cluster-prueba.sh stop "$cluster"' EXIT
chmod 755 "$cluster"
scripts/cluster-prueba.sh start "$cluster" "$puerto"
export PGHOST=$cluster PGPORT=$puerto PGUSER=postgres
bash db/create-database.sh quirva9 >"$cluster/create-database.log" 2>&1
"${QUIRVA_BUILD:-build}/bench/bench_indice" quirva9 "${1:-200000}" "${2:-1000}" "${3:-1000}"
