#!/usr/bin/env bash
# Two real copies of the window program: the second finds the first, asks it
# to come forward and ends at once; the first goes on running.
set -uo pipefail
bin=$1
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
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
