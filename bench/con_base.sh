#!/usr/bin/env bash
# Runs a benchmark program of build/bench on a fresh database: builds, starts a throwaway
# cluster, creates the database from db/, runs the program with the database's name and
# the remaining arguments, and removes the cluster on exit.
#   bench/con_base.sh PROGRAMA [ARGUMENTOS...]
# REPETICIONES=N runs the program N times, each on a fresh copy of the database, and prints
# the medians of the figures of its "RESUMEN" lines. FSYNC=on starts the cluster with fsync
# and synchronous_commit on (the test clusters run with both off). SIN_COMPILAR=1 skips the build.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"
programa=$1
shift
[[ -n ${SIN_COMPILAR:-} ]] || scripts/compilar.sh
cluster=$(mktemp -d /tmp/quirva-bench.XXXXXX)
puerto=$((20000 + RANDOM % 20000))
trap 'scripts/cluster-prueba.sh stop "$cluster"' EXIT
chmod 755 "$cluster"
if [[ ${FSYNC:-off} == on ]]; then
  export QUIRVA_PG_OPCIONES="-c fsync=on -c synchronous_commit=on"
fi
scripts/cluster-prueba.sh start "$cluster" "$puerto"
export PGHOST=$cluster PGPORT=$puerto PGUSER=postgres
bash db/create-database.sh quirva9 >"$cluster/create-database.log" 2>&1
veces=${REPETICIONES:-1}
if ((veces <= 1)); then
  exec "${QUIRVA_BUILD:-build}/bench/$programa" quirva9 "$@"
fi
for ((i = 1; i <= veces; i++)); do
  createdb -T quirva9 "corrida$i"
  "${QUIRVA_BUILD:-build}/bench/$programa" "corrida$i" "$@" | tee -a "$cluster/salida.txt" || true
  dropdb "corrida$i"
done
# The median of each figure over the runs.
grep '^RESUMEN' "$cluster/salida.txt" | tr ' ' '\n' | grep '=' | awk -F= '
  { v[$1] = v[$1] " " $2; if (!($1 in orden)) { orden[$1] = ++n; nombres[n] = $1 } }
  END {
    printf "MEDIANAS (%d corridas):", '"$veces"'
    for (k = 1; k <= n; k++) {
      m = split(substr(v[nombres[k]], 2), x, " ")
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (x[j] + 0 < x[i] + 0) { t = x[i]; x[i] = x[j]; x[j] = t }
      printf " %s=%s", nombres[k], x[int((m + 1) / 2)]
    }
    printf "\n"
  }'
