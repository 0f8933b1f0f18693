#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# desktop_xvfb.sh --openbox|--bare WIDTHxHEIGHT PROGRAM [ARGS...]
# Runs PROGRAM on the xcb platform of a fresh Xvfb screen of that size, under openbox or with no
# window manager at all. Exit 77 (skipped) when Xvfb or openbox is not installed.
set -eu
wm=$1 size=$2
shift 2
command -v xvfb-run >/dev/null || exit 77
[ "$wm" = --bare ] || command -v openbox >/dev/null || exit 77
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 ${size}x24" sh -c '
  if [ "$0" = --openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    # Until openbox has taken the screen: it names itself on the root window.
    for i in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  fi
  exec "$@"' "$wm" "$@"
