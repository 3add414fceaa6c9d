#!/usr/bin/env bash
# Installs every system package the program and its tests need (Debian 12).
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpng-dev zlib1g-dev libjpeg-dev libcurl4-openssl-dev
  nlohmann-json3-dev libudev-dev libsodium-dev libxcb1-dev
  fonts-crosextra-carlito fontconfig locales
  fonts-noto-core fonts-noto-cjk   # the language buttons' own names in non-Latin scripts
  clang-14 libclang-rt-14-dev   # scripts/fuzz.sh: clang's libFuzzer
  xvfb libx11-dev libxtst-dev   # end-to-end tests under a real X server with real input
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so that the tests can show that number text does not
# depend on the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
