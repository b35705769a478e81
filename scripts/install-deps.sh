#!/usr/bin/env bash
# Installs what the build, the tests, the benchmarks and the program need, from Debian's packages.
# Does nothing slow when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-odbc qt6-svg-dev
  unixodbc-dev odbcinst libsqliteodbc
  fonts-liberation fonts-opensymbol adwaita-icon-theme
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev
  clang libclang-rt-14-dev lld
  xvfb xauth x11-utils imagemagick poppler-utils shared-mime-info
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
