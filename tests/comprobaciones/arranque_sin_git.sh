#!/usr/bin/env bash
# run.sh in a copy of the sources without git (an archive): a second start builds nothing;
# a source file changed or added builds again; what the build folder gains does not. The
# copy's dependency and build scripts are stand-ins that only count their calls, and the
# session file names another server, so run.sh starts the program (a stand-in too) right
# after its build step.
set -euo pipefail
raiz=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copia=$tmp/fuentes
mkdir -p "$copia"
cp -R "$raiz/run.sh" "$raiz/CMakeLists.txt" "$raiz/scripts" "$raiz/app" "$copia/"
[[ ! -e $copia/.git ]]

cat >"$copia/scripts/dependencias.sh" <<'SH'
#!/usr/bin/env bash
SH
cat >"$copia/scripts/compilar.sh" <<'SH'
#!/usr/bin/env bash
set -euo pipefail
dir=${QUIRVA_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build}
echo compilado >>"$CUENTA"
mkdir -p "$dir/app"
printf '#!/usr/bin/env bash\ndate +%%s%%N >"$(dirname "$0")/ultimo-inicio"\necho programa\n' >"$dir/app/quirva9"
printf '#!/usr/bin/env bash\n' >"$dir/app/quirva9-demo"
chmod +x "$dir/app/quirva9" "$dir/app/quirva9-demo"
SH
chmod +x "$copia/scripts/"*.sh

export CUENTA=$tmp/compilaciones XDG_DATA_HOME=$tmp/datos XDG_CONFIG_HOME=$tmp/config
mkdir -p "$XDG_CONFIG_HOME/QUIRVA/Analisis"
printf '"admin","otro-servidor","5432",0\r\n' >"$XDG_CONFIG_HOME/QUIRVA/Analisis/Q9.pres.sesion.cnf"
: >"$CUENTA"

fallas=0
inicia() {  # $1: what it is; $2: the builds expected so far (QUIRVA_BUILD passes through)
  local salida
  salida=$(cd "$copia" && timeout 60 ./run.sh 2>&1) || { echo "FALLA ($1): run.sh terminó con error: $salida"; fallas=1; return; }
  [[ $salida == *programa ]] || { echo "FALLA ($1): no arrancó el programa: $salida"; fallas=1; }
  local n
  n=$(wc -l <"$CUENTA")
  [[ $n -eq $2 ]] || { echo "FALLA ($1): $n compilaciones, se esperaban $2"; fallas=1; }
}

inicia "primer inicio" 1
inicia "segundo inicio" 1
inicia "tercer inicio" 1
# A source file with a new time (same size), one with a new size, a new file, a deleted one.
touch -d '2001-01-01 00:00:00' "$copia/CMakeLists.txt"
inicia "fuente con otra fecha" 2
inicia "sin cambios tras compilar" 2
echo "# nota" >>"$copia/app/CMakeLists.txt"
inicia "fuente con otro tamaño" 3
echo "x" >"$copia/app/nuevo.txt"
inicia "fuente nueva" 4
rm "$copia/app/nuevo.txt"
inicia "fuente borrada" 5
# The build folder and its files are no sources.
echo "objeto" >"$copia/build/otro.o"
inicia "carpeta de construcción" 5
# A build folder of another name inside the copy, named from the copy or by its full path.
QUIRVA_BUILD=otra inicia "otra carpeta" 6
QUIRVA_BUILD=otra inicia "otra carpeta, segundo inicio" 6
QUIRVA_BUILD=$copia/otra inicia "otra carpeta por su ruta" 6
exit "$fallas"
