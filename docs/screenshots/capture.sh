#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures the README screenshots with the headless runner and scales them 2x.
#   docs/screenshots/capture.sh [BUILD_DIR]     (default: build)
# Needs the real ImageMagick convert at /usr/bin/convert.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for script in "$here"/*.script; do
    "$build/gorbin-headless" --data "$build/Data" "$script" > /dev/null
done
for shot in *.png; do
    /usr/bin/convert "$shot" -filter point -resize 200% "$here/$shot"
done
