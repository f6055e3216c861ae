#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (or $QUIRVA_BUILD).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=${QUIRVA_BUILD:-$raiz/build}
cmake -S "$raiz" -B "$dir" -DCMAKE_BUILD_TYPE=${QUIRVA_TIPO:-RelWithDebInfo} >/dev/null
cmake --build "$dir" -j"$(nproc)"
