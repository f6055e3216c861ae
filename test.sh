#!/usr/bin/env bash
# Runs the tests: installs what is missing, builds (warnings are errors), starts a throwaway
# PostgreSQL cluster, creates the database from db/ and runs ctest: every test on its own,
# each test program whole in shuffled order, and the check that logic libraries include no
# widget header. The cluster is removed on exit.
set -euo pipefail
raiz=$(cd "$(dirname "$0")" && pwd)
cd "$raiz"
scripts/dependencias.sh
# The test build takes every compiler warning as an error.
QUIRVA_WERROR=ON scripts/compilar.sh

cluster=$(mktemp -d /tmp/quirva-pruebas.XXXXXX)
puerto=${QUIRVA_PUERTO_PRUEBAS:-$((20000 + RANDOM % 20000))}
trap 'scripts/cluster-prueba.sh stop "$cluster"' EXIT
chmod 755 "$cluster"
scripts/cluster-prueba.sh start "$cluster" "$puerto"
export PGHOST=$cluster PGPORT=$puerto PGUSER=postgres
bash db/create-database.sh quirva9 >"$cluster/create-database.log" 2>&1 || { cat "$cluster/create-database.log"; exit 1; }

export QT_QPA_PLATFORM=offscreen
# Every test also works the server: one test per core oversubscribes the machine (tests
# ran three times slower each), so three for every four cores. QUIRVA_JOBS=N overrides.
nucleos=$(nproc)
trabajos=${QUIRVA_JOBS:-$((nucleos > 2 ? nucleos * 3 / 4 : nucleos))}
ctest --test-dir "${QUIRVA_BUILD:-build}" --output-on-failure -j"$trabajos" "$@"
