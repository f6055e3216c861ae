#!/usr/bin/env bash
# Record save benchmark, by hand: a throwaway cluster, a fresh database from db/, then
# bench_grabar_ficha with the given arguments (records in the database, saves).
#   bench/grabar.sh [FICHAS=100000] [GRABADAS=200]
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
"${QUIRVA_BUILD:-build}/bench/bench_grabar_ficha" quirva9 "${1:-100000}" "${2:-200}"
