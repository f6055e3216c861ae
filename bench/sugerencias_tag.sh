#!/usr/bin/env bash
# Tag-entry suggestion benchmark, by hand: a throwaway cluster, a fresh database from db/,
# then bench_sugerencias_tag with the given arguments (rows generated, runs per query).
#   bench/sugerencias_tag.sh [FILAS=1000000] [CORRIDAS=50]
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
"${QUIRVA_BUILD:-build}/bench/bench_sugerencias_tag" quirva9 "${1:-1000000}" "${2:-50}"
