#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer as a user runs it, silently (/S): it puts the
# programs in %LOCALAPPDATA%\Programs\Z-DORAN, a Start-menu entry and an
# Apps & features entry; the installed runner works; the uninstaller (/S)
# takes all of it away again, leaving the wine prefix's drive as it was.
#
# NSIS installers are 32-bit programs, and 32-bit wine needs Debian's i386
# architecture. So the test runs in a throw-away overlay of this machine's
# root, in memory: i386 is added and wine32 installed there only, and the
# wine prefix is a new one there too. Nothing outside the overlay changes.
# Needs root for the overlay (sudo otherwise).
#
#   tests/windows/installer.sh SETUP_EXE LOG_DIR
set -euo pipefail
setup=$(realpath "${1:?usage: installer.sh SETUP_EXE LOG_DIR}")
logs=$(realpath -m "${2:?usage: installer.sh SETUP_EXE LOG_DIR}")
mkdir -p "$logs"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

say() { echo "installer: $*"; }
fail() {
  echo "installer: FAIL: $*" >&2
  exit 1
}

top=""
cleanup() {
  [ -n "$top" ] || return 0
  for m in dev/pts dev sys proc; do
    mountpoint -q "$top/root/$m" && "${as_root[@]}" umount -l "$top/root/$m"
  done
  mountpoint -q "$top/root" && "${as_root[@]}" umount -l "$top/root"
  mountpoint -q "$top" && "${as_root[@]}" umount -l "$top"
  rmdir "$top" 2>/dev/null || true
}
trap cleanup EXIT

top=$(mktemp -d /tmp/zdoran-installer.XXXXXX)
"${as_root[@]}" mount -t tmpfs tmpfs "$top"
"${as_root[@]}" mkdir "$top/up" "$top/work" "$top/root"
"${as_root[@]}" mount -t overlay overlay -o "lowerdir=/,upperdir=$top/up,workdir=$top/work" "$top/root"
for m in proc sys dev dev/pts; do "${as_root[@]}" mount --bind "/$m" "$top/root/$m"; done

prefix=/tmp/zdoran-prefix
in_root() {
  "${as_root[@]}" chroot "$top/root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive WINEPREFIX=$prefix WINEDEBUG=-all "$@"
}

say "adding i386 and installing wine32 in the overlay"
start=$SECONDS
{
  in_root dpkg --add-architecture i386
  in_root apt-get update -qq
  in_root apt-get install -y -qq --no-install-recommends wine32:i386
} >"$logs/wine32.log" 2>&1 || { tail -20 "$logs/wine32.log" >&2; fail "could not install wine32 in the overlay"; }
say "wine32 installed in $((SECONDS - start)) s"

"${as_root[@]}" cp "$setup" "$top/root/tmp/setup.exe"
in_root wineboot --init >"$logs/wineboot.log" 2>&1
in_root wineserver -w
drive=$top/root$prefix/drive_c
snapshot() { "${as_root[@]}" find "$drive" -mindepth 1 -printf '%y %P\n' | sort; }
snapshot >"$logs/before.txt"

say "installing silently"
in_root wine /tmp/setup.exe /S >"$logs/install.log" 2>&1 || fail "the installer ended with status $?"
in_root wineserver -w

user_dir=$(cd "$drive/users" && ls -d */ | grep -vx 'Public/' | head -n1)
user_dir=${user_dir%/}
programs=$drive/users/$user_dir/AppData/Local/Programs/Z-DORAN
menu_entry="$drive/users/$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Z-DORAN.lnk"
for file in zdoran.exe zdoran-headless.exe zdoran-real6.exe README.txt LICENSE.txt NOTICE.txt uninstall.exe; do
  [ -f "$programs/$file" ] || fail "not installed: $file (in $programs)"
done
[ -f "$menu_entry" ] || fail "no Start-menu entry $menu_entry"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Z-DORAN'
in_root wine reg query "$uninstall_key" >"$logs/registry.txt" 2>&1 || fail "no Apps & features entry $uninstall_key"
grep -q 'DisplayName.*Z-DORAN' "$logs/registry.txt" || fail "the Apps & features entry has no name: $(cat "$logs/registry.txt")"
say "installed: the programs, the Start-menu entry, the Apps & features entry"

installed='C:\users\'"$user_dir"'\AppData\Local\Programs\Z-DORAN'
printf '<Enter>2\n1<Enter>\n9' | "${as_root[@]}" tee "$top/root/tmp/circle.keys" >/dev/null
status=0
in_root sh -c "cd /tmp && wine '$installed\\zdoran-headless.exe' --keys circle.keys --trace circle.trace" \
  >"$logs/run.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the installed zdoran-headless.exe ended with status $status: $(cat "$logs/run.log")"
tail -n1 "$top/root/tmp/circle.trace" | grep -qx 'Exit(0)' || fail "the installed runner's trace does not end with Exit(0)"
say "the installed runner works"

say "uninstalling silently"
# The uninstaller copies itself away and runs from there: wineserver -w
# waits for that copy too.
in_root wine "$installed\\uninstall.exe" /S >"$logs/uninstall.log" 2>&1 || fail "the uninstaller ended with status $?"
in_root wineserver -w
[ -e "$programs" ] && fail "left behind: $(cd "$programs" && ls)"
[ -e "$menu_entry" ] && fail "left behind: the Start-menu entry"
in_root wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "left behind: the Apps & features entry"
snapshot >"$logs/after.txt"
# The uninstaller ran from a copy in a folder of the temporary folder,
# which it cannot remove while it runs; Windows clears it. Only that empty
# folder may stay.
left=$(diff "$logs/before.txt" "$logs/after.txt" | grep -E '^[<>]' |
  grep -Evx '> d users/[^/]+/Temp/~nsu[0-9]*\.tmp' || true)
[ -z "$left" ] || fail "the drive differs from before the install: $left"
say "uninstalled: nothing left behind"
