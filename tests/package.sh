#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of a built tree, as `cmake --build build --target package` does, and
# checks it: its name and control fields, the dependencies dpkg-shlibdeps found, stripped
# programs, and, unpacked into a temporary root, the same installed tree as installed.sh checks,
# with both programs finding the unpacked data. Then lintian, which must report no errors.
#   package.sh CPACK BUILD_DIR APP_ID BINDIR DATADIR VERSION
# Exits 77 (skipped) when everything else passed but lintian or a validator is not installed.
set -euo pipefail

cpack=$1 build=$(cd "$2" && pwd -P) id=$3 bindir=$4 datadir=$5 version=$6
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
failures=0 skipped=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
source "$(dirname "${BASH_SOURCE[0]}")/installed.sh"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$work/out/gorbin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb") among: $(ls "$work/out")" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = gorbin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# Nothing names these by hand: dpkg-shlibdeps finds them in the programs.
for lib in libqt6widgets6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libpng16-16 libc6; do
    field Depends | grep -q -E "(^|, )$lib( |,|$)" || fail "Depends lacks $lib: $(field Depends)"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
# Everything lies under /usr, nothing under /usr/local or in a build folder.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
[ ! -e "$root/usr/local" ] || fail "the package puts files in /usr/local"

check_tree "$root/usr" "$bindir" "$datadir" "/usr/$bindir/gorbin" "$id" "$version"
for program in gorbin gorbin-headless; do
    out=$(file -b "$root/usr/$bindir/$program")
    [[ "$out" == *", stripped"* ]] || fail "$program is not stripped: $out"
done
head -1 "$root/usr/share/doc/gorbin/copyright" |
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"
check_programs "$root/usr/$bindir" "$root/usr/$datadir/Data" "$root/usr/$datadir/help/index.html" "$version"

if command -v lintian > /dev/null; then
    lintian --fail-on error --display-info "$deb" > "$work/lintian.log" 2>&1 ||
        fail "lintian reports errors:"$'\n'"$(cat "$work/lintian.log")"
    echo "lintian:"; grep -E '^[EWI]: ' "$work/lintian.log" || echo "(no tags)"
else
    echo "lintian is not installed (tools/bootstrap installs it)"; skipped=1
fi

if [ "$failures" -gt 0 ]; then exit 1; fi
if [ "$skipped" -gt 0 ]; then exit 77; fi
echo "$(basename "$deb") made, unpacked and checked"
