#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (or $QUIRVA_BUILD).
# QUIRVA_WERROR=ON makes compiler warnings errors (test.sh sets it), QUIRVA_SANITIZADORES=ON
# adds the address and undefined-behaviour checks; when unset the build folder keeps its
# last choice.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUIRVA_BUILD:-$raiz/build}
# ccache sees paths relative to the checkout, so another clone or build folder reuses objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$raiz} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S "$raiz" -B "$dir" -DCMAKE_BUILD_TYPE=${QUIRVA_TIPO:-RelWithDebInfo} \
  ${QUIRVA_WERROR:+-DQUIRVA_WERROR=$QUIRVA_WERROR} \
  ${QUIRVA_SANITIZADORES:+-DQUIRVA_SANITIZADORES=$QUIRVA_SANITIZADORES} >/dev/null
cmake --build "$dir" -j"$(nproc)"
