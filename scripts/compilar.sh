#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (or $QUIRVA_BUILD); with target
# names as arguments, builds only those (run.sh builds the program and the demo tool).
# QUIRVA_WERROR=ON makes compiler warnings errors (test.sh sets it), QUIRVA_SANITIZADORES=ON
# adds the address and undefined-behaviour checks; when unset the build folder keeps its
# last choice. A configured build folder is configured again only when a choice changes:
# the build step itself configures again when a CMakeLists.txt or a source folder changes.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUIRVA_BUILD:-$raiz/build}
# ccache sees paths relative to the checkout, so another clone or build folder reuses objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$raiz} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
tipo=${QUIRVA_TIPO:-RelWithDebInfo}

# The value of VAR in the build folder's cache.
en_cache() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt"; }
configurar=0
if [[ ! -f $dir/CMakeCache.txt || ! -f $dir/Makefile && ! -f $dir/build.ninja ]]; then
  configurar=1
elif [[ $(en_cache CMAKE_BUILD_TYPE) != "$tipo" ]]; then
  configurar=1
elif [[ -n ${QUIRVA_WERROR:-} && $(en_cache QUIRVA_WERROR) != "$QUIRVA_WERROR" ]]; then
  configurar=1
elif [[ -n ${QUIRVA_SANITIZADORES:-} && $(en_cache QUIRVA_SANITIZADORES) != "$QUIRVA_SANITIZADORES" ]]; then
  configurar=1
fi
if ((configurar)); then
  cmake -S "$raiz" -B "$dir" -DCMAKE_BUILD_TYPE="$tipo" \
    ${QUIRVA_WERROR:+-DQUIRVA_WERROR=$QUIRVA_WERROR} \
    ${QUIRVA_SANITIZADORES:+-DQUIRVA_SANITIZADORES=$QUIRVA_SANITIZADORES} >/dev/null
fi
objetivos=()
for o in "$@"; do objetivos+=(--target "$o"); done
cmake --build "$dir" -j"$(nproc)" "${objetivos[@]}"
