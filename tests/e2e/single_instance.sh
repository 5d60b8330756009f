#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two real copies of the window program: the second finds the first, asks it
# to come forward and ends at once; the first goes on running, and a
# termination signal leaves no socket behind. Without a private runtime
# directory the program says so and exits 1.
set -uo pipefail
bin=$1
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$work/run"
"$bin" >"$work/first.log" 2>&1 &
first=$!
cleanup() { kill "$first" 2>/dev/null; wait "$first" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
# Wait until the first copy serves its socket.
for _ in $(seq 100); do
  [ -n "$(find "$work/run" -type s 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(find "$work/run" -type s)" ] || { echo "first copy never listened"; cat "$work/first.log"; exit 1; }
start=$(date +%s%N)
timeout 20 "$bin" >"$work/second.log" 2>&1; rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ $rc -eq 0 ] || { echo "second copy exited $rc"; cat "$work/second.log"; exit 1; }
[ $ms -lt 10000 ] || { echo "second copy took $ms ms"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "first copy ended"; exit 1; }
echo "second copy ended after $ms ms; first copy still running"

kill -TERM "$first"; wait "$first"; rc=$?
[ $rc -eq 143 ] || { echo "first copy ended with $rc after SIGTERM"; exit 1; }
[ -z "$(find "$work/run" -type s)" ] || { echo "a socket was left behind:"; find "$work/run" -type s; exit 1; }

# No private directory to be had: HOME is no directory and nothing else is set.
unset XDG_RUNTIME_DIR XDG_CACHE_HOME
HOME=/dev/null timeout 20 "$bin" --batch --tests cpu >"$work/nodir.out" 2>"$work/nodir.err"; rc=$?
[ $rc -eq 1 ] || { echo "without a runtime directory: exit $rc"; cat "$work/nodir.err"; exit 1; }
# Our own message says it, once; the toolkit's warnings about the runtime
# directory do not come on top of it.
[ "$(cat "$work/nodir.err")" = "Operation Failed: No private runtime directory can be had: Not a directory" ] ||
  { echo "unexpected messages:"; cat "$work/nodir.err"; exit 1; }
[ ! -s "$work/nodir.out" ] || { echo "a run started anyway"; exit 1; }
# The window program shows the same box and waits for it, rather than end at once.
HOME=/dev/null timeout 3 "$bin" >"$work/nodir-window.log" 2>&1; rc=$?
[ $rc -eq 124 ] || { echo "window program without a runtime directory ended with $rc"; exit 1; }
echo "no runtime directory: the box, exit 1"

# A $XDG_RUNTIME_DIR that others may write is not used, by us or by the
# toolkit (which would warn of it): the private fallback serves, silently.
mkdir -m 777 "$work/open-run"
printf 'Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)\r\n' >"$work/r.bmf"
XDG_RUNTIME_DIR=$work/open-run XDG_CACHE_HOME=$work/cache "$bin" --batch --open "$work/r.bmf" >"$work/open.out" 2>"$work/open.err"
rc=$?
[ $rc -eq 0 ] && [ ! -s "$work/open.err" ] || { echo "with an open runtime directory: exit $rc"; cat "$work/open.err"; exit 1; }
[ -z "$(ls -A "$work/open-run")" ] || { echo "the open runtime directory was used: $(ls -A "$work/open-run")"; exit 1; }
echo "an open runtime directory: not used, nothing said"
