#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built tree into a fresh prefix and checks what a player and the desktop get (see
# installed.sh): both programs, the data and help page, launcher entry, metainfo, icons, manual
# pages; that the installed programs, also after the prefix was moved, and the build tree's
# game each find their own data; and that the launcher entry knows the game's window.
#   install.sh CMAKE BUILD_DIR APP_ID BINDIR DATADIR VERSION
# Exits 77 (skipped) when everything else passed but a validator or Xvfb is not installed.
set -euo pipefail

cmake=$1 build=$(cd "$2" && pwd -P) id=$3 bindir=$4 datadir=$5 version=$6
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0 skipped=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
source "$(dirname "${BASH_SOURCE[0]}")/installed.sh"

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

check_tree "$prefix" "$bindir" "$datadir" "$prefix/$bindir/gorbin" "$id" "$version"
check_programs "$prefix/$bindir" "$prefix/$datadir/Data" "$prefix/$datadir/help/index.html" "$version"

# The desktop matches a running window to its launcher entry by the window's class.
if command -v xvfb-run > /dev/null && command -v xprop > /dev/null; then
    cat > "$work/window-class.sh" <<'EOF'
"$1" & game=$!
for _ in $(seq 100); do
    window=$(xwininfo -root -children 2>/dev/null | awk '/\("gorbin" / {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] && xprop -id "$window" WM_CLASS
kill "$game"; wait "$game" 2>/dev/null || true
EOF
    class=$(XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy xvfb-run -a bash "$work/window-class.sh" "$prefix/$bindir/gorbin" |
            sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
    wanted=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
    [ -n "$class" ] || fail "no window of the installed game showed up under Xvfb"
    [ "$class" = "$wanted" ] || fail "the window's class is \"$class\", the launcher entry's StartupWMClass \"$wanted\""
else
    echo "xvfb-run or xprop is not installed (tools/bootstrap installs them)"; skipped=1
fi

mv "$prefix" "$work/moved"
check_programs "$work/moved/$bindir" "$work/moved/$datadir/Data" "$work/moved/$datadir/help/index.html" "$version"
expect_paths "$build/gorbin" "$build/Data" "$build/help/index.html"
# Data beside the binary comes first, as in the build tree.
mkdir -p "$work/moved/$bindir/Data" && : > "$work/moved/$bindir/Data/stm.cm"
expect_paths "$work/moved/$bindir/gorbin" "$work/moved/$bindir/Data" "$work/moved/$bindir/help/index.html"

# Without any data the game says so.
mkdir -p "$work/bare/bin"
cp "$build/gorbin" "$work/bare/bin/"
if (cd "$work" && QT_QPA_PLATFORM=offscreen "$work/bare/bin/gorbin" --paths > /dev/null); then
    fail "a game without data still reports its data as found"
fi

if [ "$failures" -gt 0 ]; then exit 1; fi
if [ "$skipped" -gt 0 ]; then exit 77; fi
echo "installed and checked in a temporary prefix"
