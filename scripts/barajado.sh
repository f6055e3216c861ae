#!/usr/bin/env bash
# Runs a test program whole in shuffled order: a test that leans on what another left
# behind fails here. The seed follows the commit (the first hex digits of HEAD), so each
# commit tries another order and a failure repeats with the seed printed first.
#   barajado.sh PROGRAM [ARGUMENTS...]     QUIRVA_SEMILLA=N chooses the seed (1 to 99999)
set -euo pipefail
programa=$1
shift
raiz=$(cd "$(dirname "$0")/.." && pwd)
semilla=${QUIRVA_SEMILLA:-}
if [[ -z $semilla ]]; then
  commit=$(git -C "$raiz" rev-parse HEAD 2>/dev/null || true)
  if [[ $commit =~ ^[0-9a-f]{8} ]]; then
    semilla=$((16#${commit:0:8} % 99999 + 1))
  else
    semilla=1
  fi
fi
echo "Semilla del orden barajado: $semilla (para repetirlo: $programa --gtest_shuffle --gtest_random_seed=$semilla)"
exec "$programa" --gtest_shuffle --gtest_random_seed="$semilla" "$@"
