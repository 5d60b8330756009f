#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a display: the window program says so and exits 1 at once, leaving
# no lock or socket behind for a later copy to take for a first one; a batch
# run with the video test says it needs an X display and how to get one,
# writes no log line and no result file, and exits 1. Batch runs without the
# video test still work offscreen.
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
fail() { echo "$1"; for f in "$work"/*.err "$work"/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$bin" "$@"; }

start=$(date +%s%N)
nodisplay >"$work/window.out" 2>"$work/window.err"; rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ $rc -eq 1 ] || fail "window program without a display exited $rc"
[ $ms -lt 5000 ] || fail "window program took $ms ms to give up"
[ "$(cat "$work/window.err")" = "quobrix: cannot open a display" ] || fail "window program's message"
[ -z "$(ls -A "$work/run")" ] || fail "left behind in the runtime directory: $(ls -A "$work/run")"

for tests in video all; do
  nodisplay --batch --tests "$tests" --out "$work/$tests.bmf" >"$work/$tests.out" 2>"$work/$tests.err"; rc=$?
  [ $rc -eq 1 ] || fail "batch --tests $tests without a display exited $rc"
  grep -q "the video test needs an X display" "$work/$tests.err" || fail "batch --tests $tests: no X display message"
  grep -q "xvfb-run" "$work/$tests.err" || fail "batch --tests $tests: does not say how to get a display"
  [ ! -s "$work/$tests.out" ] || fail "batch --tests $tests wrote log lines"
  [ ! -e "$work/$tests.bmf" ] || fail "batch --tests $tests wrote a result file"
done

# A usage error is said before the display is missed: a drive that is not
# there, a drive for a run without the disk test.
nodisplay --batch --tests all --drive "$work/missing" >/dev/null 2>"$work/drive.err"; rc=$?
[ $rc -eq 2 ] && [ "$(cat "$work/drive.err")" = "quobrix: --drive $work/missing: No such file or directory" ] ||
  fail "--drive of a missing path without a display: exit $rc, $(cat "$work/drive.err")"
nodisplay --batch --tests video --drive / >/dev/null 2>"$work/drive.err"; rc=$?
[ $rc -eq 2 ] && [ "$(head -n 1 "$work/drive.err")" = "quobrix: --drive needs the disk test (--tests disk or all)" ] ||
  fail "--drive without the disk test: exit $rc, $(cat "$work/drive.err")"

# The offscreen platform still serves batch runs that need no display.
nodisplay --batch --tests disk --drive /proc >/dev/null 2>"$work/disk.err"; rc=$?
[ $rc -eq 2 ] || fail "batch --tests disk without a display exited $rc"
grep -q "not on a fixed drive" "$work/disk.err" || fail "batch --tests disk did not run"
echo "ok: window program gave up after $ms ms"
