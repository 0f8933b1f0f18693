#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures browser.png: level 1 in a Chromium window under Xvfb and openbox, served from the web
# build on port 8000 (which must be free), as `tools/bootstrap web` serves it.
#   docs/screenshots/capture-browser.sh [WEB_BUILD_DIR]     (default: build-web)
# Needs xvfb, openbox, xdotool, chromium, node and ImageMagick's /usr/bin/import and convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "${1:-$here/../../build-web}" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; sleep 0.5; rm -rf "$work"; }
trap cleanup EXIT

export DISPLAY=:77
Xvfb "$DISPLAY" -screen 0 1200x860x24 >/dev/null 2>&1 & pids+=($!)
sleep 1
openbox >/dev/null 2>&1 & pids+=($!)
node "$here/../../tools/web/serve-site.mjs" "$web/site" 8000 >/dev/null & pids+=($!)
sleep 1
# --test-type keeps the warning about --no-sandbox off the shot.
chromium --no-sandbox --test-type --no-first-run --no-default-browser-check --disable-gpu \
  --user-data-dir="$work/profile" --window-position=0,0 --window-size=1200,860 \
  http://127.0.0.1:8000/gorbin.html >/dev/null 2>&1 & pids+=($!)
sleep 8
window=$(xdotool search --onlyvisible --class chromium | head -1)
xdotool windowactivate "$window" mousemove 600 500 click 1
# The title, the level-code screen, level 1, then aiming.
sleep 2; xdotool key space; sleep 1.5; xdotool key Return; sleep 3.5; xdotool key space; sleep 0.8
/usr/bin/import -window root "$work/shot.png"
/usr/bin/convert "$work/shot.png" -strip -colors 256 "PNG8:$here/browser.png"
