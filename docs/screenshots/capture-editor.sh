#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures editor.png: gorbin-editor on a copy of the shipped levels under Xvfb and openbox,
# level 33 shown with an enemy chosen and the bot's check of it done.
#   docs/screenshots/capture-editor.sh [BUILD_DIR]     (default: build)
# Needs xvfb, openbox, xdotool and ImageMagick's /usr/bin/import and convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; sleep 0.5; rm -rf "$work"; }
trap cleanup EXIT

mkdir "$work/pack"
for n in 001 007 019 033 058 120; do cp "$here/../../assets/levels/$n.lvl" "$work/pack/"; done
export DISPLAY=:78 XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
Xvfb "$DISPLAY" -screen 0 1480x900x24 >/dev/null 2>&1 & pids+=($!)
sleep 1
openbox >/dev/null 2>&1 & pids+=($!)
"$build/gorbin-editor" "$work/pack" >/dev/null 2>&1 & pids+=($!)
sleep 3
window=$(xdotool search --onlyvisible --name ' - gorbin-editor' | head -1)
xdotool windowactivate --sync "$window"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1480 900
sleep 1
# The fourth level of the list (thumbnails are 80 pixels high), then its first enemy's eye.
xdotool mousemove --window "$window" 90 300 click 1
sleep 0.5
xdotool key F6
sleep 12
/usr/bin/import -window root "$work/shot.png"
/usr/bin/convert "$work/shot.png" -strip -colors 256 "PNG8:$here/editor.png"
echo "wrote $here/editor.png"
