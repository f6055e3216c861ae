#!/usr/bin/env bash
# Record editor benchmark, by hand: a throwaway cluster, a fresh database from db/, then
# bench_editor with the given arguments (records in the database, runs per measure).
#   bench/editor.sh [FICHAS=1000000] [VECES=30]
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
"${QUIRVA_BUILD:-build}/bench/bench_editor" quirva9 "${1:-1000000}" "${2:-30}"
