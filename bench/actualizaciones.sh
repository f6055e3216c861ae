#!/usr/bin/env bash
# Runs bench_actualizaciones against a throwaway PostgreSQL cluster: creates the database
# from db/, builds an older one of RECORDS records (default 100000) and times the start-up's
# structure upgrades step by step (the target is under 600 s in all).
#   bench/actualizaciones.sh [RECORDS] [BUILD_DIR]
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
registros=${1:-100000}
build=${2:-$raiz/build}
bench="$build/bench/bench_actualizaciones"
[ -x "$bench" ] || { echo "falta $bench (cmake --build $build --target bench_actualizaciones)" >&2; exit 1; }

cluster=$(mktemp -d /tmp/quirva-bench.XXXXXX)
puerto=${QUIRVA_PUERTO_BENCH:-$((20000 + RANDOM % 20000))}
trap '"$raiz/scripts/cluster-prueba.sh" stop "$cluster"' EXIT
chmod 755 "$cluster"
"$raiz/scripts/cluster-prueba.sh" start "$cluster" "$puerto"
export PGHOST=$cluster PGPORT=$puerto PGUSER=postgres
bash "$raiz/db/create-database.sh" quirva9 >"$cluster/create-database.log" 2>&1 || { cat "$cluster/create-database.log"; exit 1; }
"$bench" "$registros"
