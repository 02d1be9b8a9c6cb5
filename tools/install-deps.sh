#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the workstation.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build lld
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5sql5-sqlite
  libqt5serialport5-dev qtconnectivity5-dev libqt5charts5-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-highgui-dev
  libxlsxwriter-dev libsodium-dev libsqlite3-dev unzip
  libreoffice-calc-nogui libreoffice-writer-nogui libreoffice-dev libreoffice-dev-common
  fonts-noto-cjk fonts-liberation qttranslations5-l10n
  xvfb xauth openbox xchm sqlite3 libxcb1-dev xdotool
  fp-utils poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
