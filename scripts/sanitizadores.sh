#!/usr/bin/env bash
# The whole test run on a build with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-san/: a use of freed or destroyed memory, or undefined behaviour, fails its test.
# By hand: it needs a second full build of its own. ctest arguments pass through.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
export QUIRVA_BUILD=${QUIRVA_BUILD:-$raiz/build-san} QUIRVA_SANITIZADORES=ON
# Qt keeps some allocations to the end of the process: leaks are not reported.
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$raiz/test.sh" "$@"
