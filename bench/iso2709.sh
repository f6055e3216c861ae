#!/bin/sh
# Times bench_iso2709 and yaz-marcdump -o line on the same ISO 2709 file, side by side,
# and prints the ratio (ours / yaz; the target is at most 2).
#   bench/iso2709.sh FILE [BUILD_DIR]
set -eu
archivo=${1:?uso: bench/iso2709.sh ARCHIVO [CARPETA_DE_COMPILACION]}
build=${2:-$(dirname "$0")/../build}
bench="$build/bench/bench_iso2709"
[ -x "$bench" ] || { echo "falta $bench (cmake --build $build --target bench_iso2709)" >&2; exit 1; }
command -v yaz-marcdump >/dev/null || { echo "falta yaz-marcdump" >&2; exit 1; }

ahora() { date +%s.%N; }
# Warm the page cache once so that both read the file from memory.
cat "$archivo" > /dev/null

t0=$(ahora)
"$bench" "$archivo"
t1=$(ahora)
yaz-marcdump -o line "$archivo" > /dev/null
t2=$(ahora)

awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {
  propio = b - a; yaz = c - b;
  printf "bench_iso2709=%.3fs yaz-marcdump=%.3fs ratio=%.2f\n", propio, yaz, propio / yaz
}'
