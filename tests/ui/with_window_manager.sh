#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on $DISPLAY under openbox: starts the window manager, waits
# until it manages the screen, runs the command, and stops it again.
set -uo pipefail
command -v openbox >/dev/null || { echo "openbox is not installed (.ci/install-deps)"; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null' EXIT
# A managing window manager names itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm" 2>/dev/null || { echo "openbox ended"; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "openbox never took the screen"; exit 1; }
"$@"
