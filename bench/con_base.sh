#!/usr/bin/env bash
# Runs a benchmark program of build/bench on a fresh database: builds, starts a throwaway
# cluster, creates the database from db/, runs the program with the database's name and
# the remaining arguments, and removes the cluster on exit.
#   bench/con_base.sh PROGRAMA [ARGUMENTOS...]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
programa=$1
shift
scripts/compilar.sh
cluster=$(mktemp -d /tmp/quirva-bench.XXXXXX)
puerto=$((20000 + RANDOM % 20000))
trap 'scripts/cluster-prueba.sh stop "$cluster"' EXIT
chmod 755 "$cluster"
scripts/cluster-prueba.sh start "$cluster" "$puerto"
export PGHOST=$cluster PGPORT=$puerto PGUSER=postgres
bash db/create-database.sh quirva9 >"$cluster/create-database.log" 2>&1
"${QUIRVA_BUILD:-build}/bench/$programa" quirva9 "$@"
