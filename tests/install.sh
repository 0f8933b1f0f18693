#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and checks what a player and the desktop get: the game,
# its data and help page with every picture it shows, the launcher entry, the metainfo and the
# icons; that the desktop's validators pass them; and that the installed game, also after the
# prefix was moved, and the build tree's game each find their own data.
#   install.sh CMAKE BUILD_DIR APP_ID
# Exits 77 (skipped) when everything else passed but a validator is not installed.
set -euo pipefail

cmake=$1 build=$(cd "$2" && pwd -P) id=$3
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

for f in bin/gorbin share/gorbin/Data/stm.cm share/gorbin/Data/stc.cm share/gorbin/Data/Tessel.cn \
         share/gorbin/Data/Ts.cm share/gorbin/Data/kr9.cn share/gorbin/help/index.html \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/gorbin" ] || fail "bin/gorbin is not executable"

# Icons: a PNG of exactly NxN in each hicolor size (width and height are bytes 16 to 23).
for n in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
    if [ ! -f "$icon" ]; then fail "no ${n}x${n} icon"; continue; fi
    size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done

# Every picture and page the help page names is there.
help=$prefix/share/gorbin/help
links=$(grep -o -E '(src|href)="[^"#][^"]*"' "$help/index.html" | sed -E 's/^[a-z]+="//; s/"$//' | grep -v -E '^[a-z]+:' || true)
[ "$(echo "$links" | grep -c '\.png$')" -ge 10 ] || fail "the help page shows fewer than ten pictures"
for link in $links; do
    [ -f "$help/$link" ] || fail "the help page names $link, which was not installed"
done

# The launcher runs the installed binary by its full path.
exec_line=$(grep '^Exec=' "$prefix/share/applications/$id.desktop")
[ "$exec_line" = "Exec=$prefix/bin/gorbin" ] || fail "launcher entry has $exec_line"
grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop" || fail "launcher entry names another icon"

skipped=0
if command -v desktop-file-validate > /dev/null; then
    out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
else
    echo "desktop-file-validate is not installed (tools/bootstrap installs it)"; skipped=1
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" > "$work/appstream.log" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/appstream.log")"
else
    echo "appstreamcli is not installed (tools/bootstrap installs it)"; skipped=1
fi

# The game's own idea of where things are: `gorbin --paths`, from a folder of its own.
expect_paths() {  # BINARY DATA_DIR HELP_PAGE
    mkdir -p "$work/cwd"
    local out
    if ! out=$(cd "$work/cwd" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$1" --paths); then
        fail "$1 --paths says the data is missing: $out"
        return
    fi
    local want
    want=$(printf 'data       %s\nhelp       %s\nsettings   %s\nsnapshots  %s' \
        "$2" "$3" "$work/config/Zephsoft/Gorbin.ini" "$work/cwd/snapshots")
    [ "$out" = "$want" ] || fail "$1 --paths printed"$'\n'"$out"$'\n'"instead of"$'\n'"$want"
}
expect_paths "$prefix/bin/gorbin" "$prefix/share/gorbin/Data" "$prefix/share/gorbin/help/index.html"
mv "$prefix" "$work/moved"
expect_paths "$work/moved/bin/gorbin" "$work/moved/share/gorbin/Data" "$work/moved/share/gorbin/help/index.html"
expect_paths "$build/gorbin" "$build/Data" "$build/help/index.html"
# Data beside the binary comes first, as in the build tree.
mkdir -p "$work/moved/bin/Data" && : > "$work/moved/bin/Data/stm.cm"
expect_paths "$work/moved/bin/gorbin" "$work/moved/bin/Data" "$work/moved/bin/help/index.html"

# Without any data the game says so.
mkdir -p "$work/bare/bin"
cp "$build/gorbin" "$work/bare/bin/"
if (cd "$work" && QT_QPA_PLATFORM=offscreen "$work/bare/bin/gorbin" --paths > /dev/null); then
    fail "a game without data still reports its data as found"
fi

if [ "$failures" -gt 0 ]; then exit 1; fi
if [ "$skipped" -gt 0 ]; then exit 77; fi
echo "installed and checked in a temporary prefix"
