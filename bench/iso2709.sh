#!/bin/sh
# Times bench_iso2709 (the reader: file read once, every record to its internal record
# string) and yaz-marcdump -o line on the same ISO 2709 file, side by side, in alternate
# rounds; prints each round and the medians' ratio (ours / yaz; the target is at most 1).
#   bench/iso2709.sh FILE [BUILD_DIR] [ROUNDS]
# OTRO=PATH times another bench_iso2709 (another commit's build) in the same rounds, after
# ours, and prints its median and ratio too.
# A file of 200,000 records: bench/genera_mrc.py /tmp/200k.mrc
set -eu
archivo=${1:?uso: bench/iso2709.sh ARCHIVO [CARPETA_DE_COMPILACION] [RONDAS]}
build=${2:-$(dirname "$0")/../build}
rondas=${3:-5}
bench="$build/bench/bench_iso2709"
otro=${OTRO:-}
[ -x "$bench" ] || { echo "falta $bench (cmake --build $build --target bench_iso2709)" >&2; exit 1; }
[ -z "$otro" ] || [ -x "$otro" ] || { echo "falta $otro" >&2; exit 1; }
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
  t3=$t2
  if [ -n "$otro" ]; then
    "$otro" "$archivo" >&2
    t3=$(ahora)
  fi
  echo "$t0 $t1 $t2 $t3" >> "$tiempos"
  i=$((i + 1))
done

awk -v otro="$otro" '
  function mediana(v, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    n++; p[n] = $2 - $1; y[n] = $3 - $2; o[n] = $4 - $3
    printf "ronda %d: bench_iso2709=%.3fs yaz-marcdump=%.3fs ratio=%.2f", n, p[n], y[n], p[n] / y[n]
    if (otro != "") printf " otro=%.3fs ratio=%.2f", o[n], o[n] / y[n]
    printf "\n"
  }
  END {
    mp = mediana(p, n); my = mediana(y, n)
    printf "mediana: bench_iso2709=%.3fs yaz-marcdump=%.3fs ratio=%.2f", mp, my, mp / my
    if (otro != "") { mo = mediana(o, n); printf " otro=%.3fs ratio=%.2f", mo, mo / my }
    printf "\n"
  }
' "$tiempos"
