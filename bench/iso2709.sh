#!/bin/sh
# Times bench_iso2709 (the reader: file read once, every record to its internal record
# string) and yaz-marcdump -o line on the same ISO 2709 file, side by side, in alternate
# rounds; prints each round and the medians' ratio (ours / yaz; the target is at most 1).
#   bench/iso2709.sh FILE [BUILD_DIR] [ROUNDS]
# A file of 200,000 records: bench/genera_mrc.py /tmp/200k.mrc
set -eu
archivo=${1:?uso: bench/iso2709.sh ARCHIVO [CARPETA_DE_COMPILACION] [RONDAS]}
build=${2:-$(dirname "$0")/../build}
rondas=${3:-5}
bench="$build/bench/bench_iso2709"
[ -x "$bench" ] || { echo "falta $bench (cmake --build $build --target bench_iso2709)" >&2; exit 1; }
command -v yaz-marcdump >/dev/null || { echo "falta yaz-marcdump" >&2; exit 1; }

ahora() { date +%s.%N; }
# Warm the page cache once so that both read the file from memory.
cat "$archivo" > /dev/null

tiempos=$(mktemp)
trap 'rm -f "$tiempos"' EXIT
i=0
while [ "$i" -lt "$rondas" ]; do
  t0=$(ahora)
  "$bench" "$archivo" >&2
  t1=$(ahora)
  yaz-marcdump -o line "$archivo" > /dev/null
  t2=$(ahora)
  echo "$t0 $t1 $t2" >> "$tiempos"
  i=$((i + 1))
done

awk '
  function mediana(v, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { n++; p[n] = $2 - $1; y[n] = $3 - $2; printf "ronda %d: bench_iso2709=%.3fs yaz-marcdump=%.3fs ratio=%.2f\n", n, p[n], y[n], p[n] / y[n] }
  END { mp = mediana(p, n); my = mediana(y, n); printf "mediana: bench_iso2709=%.3fs yaz-marcdump=%.3fs ratio=%.2f\n", mp, my, mp / my }
' "$tiempos"
