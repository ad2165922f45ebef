#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the tools need, and
# only those that are missing.
# Usage: scripts/setup.sh [build|core|bench|web|fuzz|docs|package|windows|all]...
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
# The Windows build (make windows): the cross compiler, wine to run its
# tests, NSIS for the installer, zip, and dpkg-dev for `apt-get source` of
# the libraries it builds from Debian's sources; rsvg-convert and icotool
# make its icon, scdoc and man the manual's text; the window test captures
# wine's window on a virtual X server.
windows=(cmake make python3 console-setup-linux hershey-fonts-data librsvg2-bin icoutils g++-mingw-w64-x86-64-posix
         mingw-w64 wine wine64 nsis zip unzip dpkg-dev scdoc man-db xvfb xauth x11-utils xdotool imagemagick)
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
    windows) want+=("${windows[@]}") ;;
    all) want+=("${core[@]}" "${bench[@]}" "${fuzz[@]}" "${web[@]}" "${docs[@]}" "${package[@]}" "${windows[@]}") ;;
    *) echo "setup.sh: unknown package group '$group'" >&2; exit 2 ;;
  esac
done

# `apt-get source` needs deb-src entries; Debian's images have only deb
# ones. One beside each enabled Debian entry, the same mirror, suites and
# components, in a file of our own: nothing else in the machine's sources
# changes, and other archives (which may have no sources) are left out.
deb_src_list=/etc/apt/sources.list.d/zdoran-deb-src.sources
deb_src_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [signed-by=K] URI SUITE COMPONENT...
    awk '$1 == "deb" && $0 ~ /debian/ {
           signed = ""; i = 2
           if ($2 ~ /^\[/) {
             while (i <= NF) { if ($i ~ /^(\[)?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
                               if ($i ~ /\]$/) { i++; break } i++ }
           }
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
           for (j = i + 2; j <= NF; j++) printf " %s", $j
           printf "\n"; if (signed != "") printf "Signed-By: %s\n", signed; printf "\n"
         }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$deb_src_list" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { types = uris = suites = comps = signed = ""; enabled = "yes"
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^#/ || $i !~ /:/) continue
             key = tolower(substr($i, 1, index($i, ":") - 1)); value = substr($i, index($i, ":") + 1)
             gsub(/^[ \t]+|[ \t]+$/, "", value)
             if (key == "types") types = value; else if (key == "uris") uris = value
             else if (key == "suites") suites = value; else if (key == "components") comps = value
             else if (key == "signed-by") signed = value; else if (key == "enabled") enabled = tolower(value)
           }
           if (enabled != "no" && (" " types " ") ~ / deb / && uris ~ /debian/) {
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, comps
             if (signed != "") printf "Signed-By: %s\n", signed; printf "\n"
           }
         }' "$f"
  done
}

missing=()
for pkg in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
need_deb_src=false
for group in "${@:-core}"; do
  case "$group" in windows|all) [ -f "$deb_src_list" ] || need_deb_src=true ;; esac
done
[ ${#missing[@]} -eq 0 ] && ! $need_deb_src && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup.sh: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
if $need_deb_src; then
  entries=$(deb_src_entries)
  [ -n "$entries" ] || { echo "setup.sh: no Debian entry in the apt sources to add deb-src beside" >&2; exit 1; }
  echo "setup.sh: adding the Debian sources' deb-src entries in $deb_src_list" >&2
  printf '# Added by Z-DORAN'"'"'s scripts/setup.sh windows, for apt-get source.\n\n%s\n' "$entries" |
    $sudo tee "$deb_src_list" >/dev/null
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup.sh: installing ${missing[*]}" >&2
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
