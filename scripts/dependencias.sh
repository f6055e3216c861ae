#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when any is missing.
set -euo pipefail
paquetes=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's SVG image reader: the shipped report style sheet's logo is an SVG image.
  libqt6svg6
  libpq-dev libxml2-dev libxslt1-dev libyaz-dev
  libgtest-dev googletest
  postgresql-15 postgresql-contrib
  yaz zbar-tools poppler-utils libxml2-utils xsltproc unzip libreoffice-writer-nogui
  xvfb fonts-liberation fonts-dejavu-core
  # Chinese, Japanese and Korean text: one small face (5 MB) that holds all three.
  fonts-wqy-microhei
  qt6-translations-l10n
)
# One query for all: a package dpkg does not know is left out of its answer.
declare -A instalado=()
while read -r nombre estado; do
  if [[ $estado == installed ]]; then instalado[$nombre]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${paquetes[@]}" 2>/dev/null || true)
faltan=()
for p in "${paquetes[@]}"; do
  [[ -n ${instalado[$p]:-} ]] || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
echo "Instalando: ${faltan[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get() { apt-get "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  apt_get() { sudo apt-get "$@"; }
else
  echo "Faltan paquetes (${faltan[*]}) y no hay permisos para instalarlos." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${faltan[@]}"
