#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows downloads, from the programs that make windows built in
# OUT/zdoran: in OUT/dist, zdoran-VERSION-win64.zip (a folder with the three
# programs, README, LICENSE, NOTICE with the notices of every library linked
# in, and the manual pages as text, all text with CR LF line ends) and
# zdoran-VERSION-win64-setup.exe, a per-user installer of the same files
# (data/windows/installer.nsi).
#
#   scripts/windows-dist.sh OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath "${1:?usage: windows-dist.sh OUT}")
build=$out/zdoran
deps=$out/deps
version=$(sed -n 's/^project(zdoran VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
name=zdoran-$version-win64
stage=$out/dist/$name
programs=(zdoran zdoran-headless zdoran-real6)

say() { echo "windows-dist: $*" >&2; }

rm -rf "$stage" "$out/dist/$name.zip" "$out/dist/$name-setup.exe"
mkdir -p "$stage"

# The programs, without their debugging information.
for program in "${programs[@]}"; do
  [ -f "$build/$program.exe" ] || { say "no $build/$program.exe: run make windows"; exit 1; }
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/$program.exe"
done

# Text for Notepad: CR LF line ends.
as_text() { sed 's/\r$//; s/$/\r/' "$@"; }

# The unpacked source folder of a library at the version that was built.
library_source() {  # NAME PACKAGE
  local version
  version=$(cat "$deps/prefix/versions/$1")
  echo "$deps/src/$2-${version//:/_}"/*/
}

as_text "$root/README.md" >"$stage/README.txt"
as_text "$root/LICENSE" >"$stage/LICENSE.txt"
{
  cat "$root/NOTICE"
  cat <<'EOF'


3. The libraries linked into the Windows programs

The Windows programs are single files: these libraries are linked into
them, built from Debian's source packages (and Debian's MinGW-w64 cross
compiler and its run-time), whose terms ask that their notices travel with
every copy. Each notice follows as its package gives it.

EOF
  notice() {  # TITLE FILE
    printf '\n3.%s\n\n' "$1"
    cat "$2"
  }
  notice "1 SDL2 $(cat "$deps/prefix/versions/sdl2") (the window, its keyboard and clipboard)" \
    "$(library_source sdl2 libsdl2)LICENSE.txt"
  notice "2 libpng $(cat "$deps/prefix/versions/libpng") (the PNG pictures)" "$(library_source libpng libpng1.6)LICENSE"
  notice "3 zlib $(cat "$deps/prefix/versions/zlib") (the compression inside PNG)" "$(library_source zlib zlib)LICENSE"
  notice "4 The MinGW-w64 run-time and winpthreads $(dpkg-query -W -f '${Version}' mingw-w64-x86-64-dev) (start-up code, the C library's additions, POSIX threads), as Debian's copyright file of mingw-w64 lists them" \
    /usr/share/doc/mingw-w64-x86-64-dev/copyright
  cat <<EOF

3.5 GCC's run-time libraries (libgcc and libstdc++, $(dpkg-query -W -f '${Version}' g++-mingw-w64-x86-64-posix))

These are under the GNU General Public License, version 3, with the GCC
Runtime Library Exception, version 3.1, which lets programs compiled with
GCC link them in under terms of the programs' own choosing.
EOF
} | as_text >"$stage/NOTICE.txt"

# The manual pages as text, as man shows them at 80 columns.
for program in "${programs[@]}"; do
  sed -e "s|@PROJECT_VERSION@|$version|g" \
      -e "s|_@CMAKE_INSTALL_FULL_DOCDIR@/NOTICE_|_NOTICE.txt_ beside the program|g" \
      "$root/docs/man/$program.1.scd" | scdoc >"$out/dist/$program.1"
  MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$out/dist/$program.1" 2>/dev/null | col -bx | as_text >"$stage/$program.txt"
  rm "$out/dist/$program.1"
done

# The same time on every file, so that the zip is the same for the same
# files.
find "$stage" -exec touch -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)" {} +
(cd "$out/dist" && zip -q -X -r -9 "$name.zip" "$name")
say "$out/dist/$name.zip"

# The installer: the staged files, by name, so that the uninstaller takes
# away exactly these.
files=$out/dist/files.nsh
: >"$files"
for file in "$stage"/*; do
  printf '!insertmacro ZdoranFile "%s"\n' "$(basename "$file")" >>"$files"
done
makensis -V2 -NOCD -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DICON="$build/data/zdoran.ico" \
  -DOUTFILE="$out/dist/$name-setup.exe" "$root/data/windows/installer.nsi" >"$out/dist/makensis.log" \
  || { cat "$out/dist/makensis.log" >&2; exit 1; }
say "$out/dist/$name-setup.exe"
