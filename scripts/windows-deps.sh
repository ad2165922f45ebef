#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows builds of the libraries the programs link: zlib, libpng and
# SDL2 from Debian's source packages (apt-get source, with Debian's patches
# applied), and GoogleTest from /usr/src/googletest, all static, cross-built
# with cmake/mingw-w64-x86_64.cmake into OUT/deps/prefix.
#
# Each library is built again only when its source version changes: the
# version built is kept in OUT/deps/prefix/versions/NAME. When the newest
# version that apt knows cannot be fetched (a mirror without that archive's
# sources), the newest one that can is used, and a line says so.
#
#   scripts/windows-deps.sh OUT [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:?usage: windows-deps.sh OUT [JOBS]}")
jobs=${2:-4}
deps=$out/deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$deps/src" "$deps/build" "$prefix/versions"

say() { echo "windows-deps: $*" >&2; }

# The versions of a source package that apt knows, newest first.
source_versions() {
  local versions version i
  mapfile -t versions < <(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  # Insertion sort by dpkg's order: there are only a few.
  for ((i = 1; i < ${#versions[@]}; i++)); do
    version=${versions[i]}
    local j=$((i - 1))
    while ((j >= 0)) && dpkg --compare-versions "$version" gt "${versions[j]}"; do
      versions[j + 1]=${versions[j]}
      j=$((j - 1))
    done
    versions[j + 1]=$version
  done
  printf '%s\n' "${versions[@]}"
}

# Unpacks PACKAGE=VERSION into OUT/deps/src/PACKAGE-VERSION and prints that
# folder; fails when apt cannot fetch it.
fetch_source() {
  local package=$1 version=$2 dir
  dir=$deps/src/$package-${version//:/_}
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.tmp" && mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get source -qq "$package=$version" >"$dir.tmp.log" 2>&1) || { rm -rf "$dir.tmp"; return 1; }
    mv "$dir.tmp" "$dir" && touch "$dir/.unpacked"
  fi
  echo "$dir"
}

configure_and_build() {
  local name=$1 source=$2
  shift 2
  local build=$deps/build/$name
  rm -rf "$build"
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DZDORAN_WINDOWS_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$build.log" 2>&1 || { tail -20 "$build.log" >&2; return 1; }
}

build_step() {
  local name=$1
  shift
  "$@" >>"$deps/build/$name.log" 2>&1 || { tail -20 "$deps/build/$name.log" >&2; return 1; }
}

# zlib: its static library only (Debian's tarball lacks the resource file
# that its Windows DLL needs), installed as libz.a.
build_zlib() {
  local src=$1/zlib-*
  src=$(echo $src)
  configure_and_build zlib "$src"
  build_step zlib cmake --build "$deps/build/zlib" -j "$jobs" --target zlibstatic
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$src/zlib.h" "$deps/build/zlib/zconf.h" "$prefix/include/"
}

build_libpng() {
  local src
  src=$(echo "$1"/libpng*-*/)
  configure_and_build libpng "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  build_step libpng cmake --build "$deps/build/libpng" -j "$jobs"
  build_step libpng cmake --install "$deps/build/libpng"
}

# SDL2 with what the window uses: video, events, the software renderer,
# the clipboard. Sound, joysticks and sensors stay out.
build_sdl2() {
  local src
  src=$(echo "$1"/libsdl2-*/)
  configure_and_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  build_step sdl2 cmake --build "$deps/build/sdl2" -j "$jobs"
  build_step sdl2 cmake --install "$deps/build/sdl2"
}

build_googletest() {
  configure_and_build googletest "$1" -Dgtest_disable_pthreads=OFF
  build_step googletest cmake --build "$deps/build/googletest" -j "$jobs"
  build_step googletest cmake --install "$deps/build/googletest"
}

# NAME PACKAGE: builds PACKAGE's newest fetchable source as NAME.
from_debian_source() {
  local name=$1 package=$2 newest="" version dir
  for version in $(source_versions "$package"); do
    [ -n "$newest" ] || newest=$version
    if [ "$(cat "$prefix/versions/$name" 2>/dev/null)" = "$version" ]; then
      [ "$version" = "$newest" ] || say "$name: $newest cannot be fetched; keeping $version"
      return 0
    fi
    if dir=$(fetch_source "$package" "$version"); then
      [ "$version" = "$newest" ] || say "$name: $newest cannot be fetched; building $version"
      say "building $name $version"
      local start=$SECONDS
      "build_$name" "$dir"
      echo "$version" >"$prefix/versions/$name"
      say "$name $version built in $((SECONDS - start)) s"
      return 0
    fi
  done
  say "cannot fetch the sources of $package (is there a deb-src entry? scripts/setup.sh windows adds one)"
  return 1
}

from_debian_source zlib zlib
from_debian_source libpng libpng1.6
from_debian_source sdl2 libsdl2

# GoogleTest: the copy that Debian's googletest package installs.
gtest_version=$(dpkg-query -W -f '${Version}' googletest)
if [ "$(cat "$prefix/versions/googletest" 2>/dev/null)" != "$gtest_version" ]; then
  say "building googletest $gtest_version"
  build_googletest /usr/src/googletest
  echo "$gtest_version" >"$prefix/versions/googletest"
fi
