#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (or $QUIRVA_BUILD).
# QUIRVA_WERROR=ON makes compiler warnings errors (test.sh sets it), QUIRVA_SANITIZADORES=ON
# adds the address and undefined-behaviour checks; when unset the build folder keeps its
# last choice.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUIRVA_BUILD:-$raiz/build}
cmake -S "$raiz" -B "$dir" -DCMAKE_BUILD_TYPE=${QUIRVA_TIPO:-RelWithDebInfo} \
  ${QUIRVA_WERROR:+-DQUIRVA_WERROR=$QUIRVA_WERROR} \
  ${QUIRVA_SANITIZADORES:+-DQUIRVA_SANITIZADORES=$QUIRVA_SANITIZADORES} >/dev/null
cmake --build "$dir" -j"$(nproc)"
