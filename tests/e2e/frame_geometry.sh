#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The frame's size and place as a desktop user meets them, on $DISPLAY with
# a window manager: the first start takes three quarters of the screen; a
# place and size the user gave it come back at the next start; a remembered
# place no longer on the screen is not used (its size is).
set -uo pipefail
bin=$1
command -v xdotool >/dev/null || { echo "xdotool is not installed (.ci/install-deps)"; exit 1; }
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/run"
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "$*"; [ -f "$work/q.log" ] && cat "$work/q.log"; exit 1; }

start() {
  "$bin" >"$work/q.log" 2>&1 &
  pid=$!
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^QUOBRIX$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "the frame never showed"
  sleep 0.5  # the window manager frames and places it
}
geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
# Closed as the user does (the window manager's close, Alt+F4): the frame's own close path.
stop() {
  # A key sent before the window manager has given the frame the focus is
  # lost: ask again, a few times.
  for _ in 1 2 3 4; do
    xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 2>/dev/null
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.1; done
  done
  kill -0 "$pid" 2>/dev/null && fail "the frame did not close"
  wait "$pid"; pid=
}

eval "$(xdotool getdisplaygeometry --shell)"
screen_w=$WIDTH screen_h=$HEIGHT

start
geometry
[ "$WIDTH" -eq $((screen_w * 3 / 4)) ] && [ "$HEIGHT" -eq $((screen_h * 3 / 4)) ] ||
  fail "first size ${WIDTH}x$HEIGHT on a ${screen_w}x$screen_h screen"
echo "first size ${WIDTH}x$HEIGHT on ${screen_w}x$screen_h"
xdotool windowsize --sync "$win" 520 380
xdotool windowmove --sync "$win" 90 70
sleep 0.3
geometry
placed_x=$X placed_y=$Y
[ "$WIDTH" -eq 520 ] && [ "$HEIGHT" -eq 380 ] || fail "the resize was not granted: ${WIDTH}x$HEIGHT"
stop
conf=$(find "$work/config" -name '*.conf' | head -1)
grep -q '^FrameGeometry=' "$conf" || fail "nothing remembered in $conf"

start
geometry
[ "$WIDTH" -eq 520 ] && [ "$HEIGHT" -eq 380 ] || fail "remembered size not used: ${WIDTH}x$HEIGHT"
[ "$X" -eq "$placed_x" ] && [ "$Y" -eq "$placed_y" ] || fail "remembered place not used: $X,$Y (was $placed_x,$placed_y)"
echo "after a restart: ${WIDTH}x$HEIGHT at $X,$Y"
stop

# A screen that has gone: the place lies far right of this one.
sed -i 's/^FrameGeometry=.*/FrameGeometry=5000 3000 520 380/' "$conf"
start
geometry
[ "$WIDTH" -eq 520 ] && [ "$HEIGHT" -eq 380 ] || fail "size of an off-screen place not kept: ${WIDTH}x$HEIGHT"
[ "$X" -ge 0 ] && [ "$X" -lt $((screen_w - 100)) ] && [ "$Y" -ge 0 ] && [ "$Y" -lt $((screen_h - 100)) ] ||
  fail "the frame went off the screen: $X,$Y"
echo "off-screen place ignored: at $X,$Y"
stop
