#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the tools need, and
# only those that are missing.
# Usage: scripts/setup.sh [build|core|bench|web|fuzz|docs|package|all]...
set -euo pipefail

# What builds the programs and what they use when they run (make run).
build=(cmake make g++ python3 pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux
       hershey-fonts-data librsvg2-bin xdg-user-dirs)
# That, and what the tests need besides (make build, make test): GoogleTest,
# the exact reference arithmetic, and a virtual X server with the tools that
# drive and look at the window.
core=("${build[@]}" libgtest-dev libgmock-dev libgmp-dev xvfb xauth xdotool x11-utils imagemagick
      x11-xkb-utils openbox xclip)
bench=(libbenchmark-dev libmpfr-dev libboost-dev)
fuzz=(clang libclang-rt-14-dev libsdl2-dev)
# The manual pages (make install, make deb), and what builds and checks the
# Debian package (make deb, make check-deb).
docs=(scdoc)
package=(debhelper dpkg-dev lintian desktop-file-utils appstream man-db)
# The page: emscripten builds it, rsvg-convert makes its icons, node and
# Chromium run its tests.
web=(cmake make python3 console-setup-linux hershey-fonts-data librsvg2-bin emscripten nodejs chromium)
# A node from elsewhere brings its own npm, and Debian's npm package
# conflicts with it.
command -v npm >/dev/null || web+=(npm)

want=()
for group in "${@:-core}"; do
  case "$group" in
    build) want+=("${build[@]}") ;;
    core) want+=("${core[@]}") ;;
    bench) want+=("${bench[@]}") ;;
    fuzz) want+=("${fuzz[@]}") ;;
    web) want+=("${web[@]}") ;;
    docs) want+=("${docs[@]}") ;;
    package) want+=("${package[@]}") ;;
    all) want+=("${core[@]}" "${bench[@]}" "${fuzz[@]}" "${web[@]}" "${docs[@]}" "${package[@]}") ;;
    *) echo "setup.sh: unknown package group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup.sh: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "setup.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
