#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Disk-only batch runs on a scratch ext4 drive chosen with --drive: the
# lines in their formats, the long test's heading, a drive that fails, a
# signal during the test, and --drive paths that name no fixed drive. Skips (77) without root or loop
# devices, except under CI (CI=true), where that fails.
set -euo pipefail
bin=$1
check_json() {
  /usr/bin/python3 "$(dirname "$0")/../e2e/check_result_json.py" "$(dirname "$0")/../../docs/quobrix-result.schema.json" \
    "$work/r.json" "$work/out" "$work/err" || fail "$1: JSON document"
}
work=$(mktemp -d)
mnt=$work/drive; ro=$work/rodrive; ram=$work/ram
cleanup() {
  for m in "$mnt" "$ro" "$ram"; do mountpoint -q "$m" 2>/dev/null && umount "$m"; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/run"
# Under CI (CI=true, root with loop devices) a missing drive is a failure.
skip() { if [ "${CI:-}" = true ]; then echo "FAIL (in CI): $*"; exit 1; fi; echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "mounting a scratch drive needs root"
mkdir -p "$mnt" "$ro" "$ram"
truncate -s 16M "$work/d.img" "$work/r.img"
mkfs.ext4 -q -F -m 0 "$work/d.img" && mkfs.ext4 -q -F -m 0 "$work/r.img"
mount -o loop "$work/d.img" "$mnt" 2>/dev/null && mount -o loop,ro "$work/r.img" "$ro" 2>/dev/null ||
  skip "no loop device can be mounted here"
mount -t tmpfs -o size=1m tmpfs "$ram"

fail() { echo "FAIL: $*"; echo "--- output"; cat -A "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
run() { status=0; "$bin" --batch --tests disk "$@" >"$work/out" 2>"$work/err" || status=$?; mapfile -t L <"$work/out"; }
re_esc() { printf '%s' "$1" | sed 's/[][\.*^$/+?(){}|]/\\&/g'; }
d=$(re_esc "$mnt")
g='[0-9.e+]+'
s69=$(printf '%*s' 69 '' | tr ' ' '*'); s70=$(printf '%*s' 70 '' | tr ' ' '*')

for mode in short long; do
  run "--$mode" --drive "$mnt/lost+found" --json "$work/r.json"
  [ "$status" = 0 ] || fail "$mode: exit status $status"
  [ "${#L[@]}" -eq 13 ] || fail "$mode: expected 13 lines, got ${#L[@]}"
  [ "${L[0]}" = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" ] || fail "banner"
  [ -z "${L[2]}" ] && [ -z "${L[3]}" ] || fail "empty lines before the disk test"
  if [ $mode = long ]; then want="Performing Long Disk Test."; else want="Performing Short Disk Test."; fi
  [ "${L[4]}" = "$want" ] || fail "$mode: heading '${L[4]}'"
  [[ "${L[5]}" =~ ^Cached\ I/O\ performance\ is:\ $g\ Megabytes/sec\ for\ drive\ $d$ ]] || fail "cached line"
  [[ "${L[6]}" =~ ^Uncached\ I/O\ performance\ is:\ $g\ Megabytes/sec\ for\ drive\ $d$ ]] || fail "uncached line"
  [ -z "${L[7]}" ] && [ "${L[8]}" = "$s69" ] && [ "${L[12]}" = "$s70" ] || fail "block frame"
  [[ "${L[9]}" =~ ^Total\ Disk\ I/O\ performance\ for\ drive\ $d\ is:\ $g\ Megabytes/sec\.$ ]] || fail "total line"
  [[ "${L[10]}" =~ ^Total\ Disk\ Score:\ \ [0-9]+\ DiskMarks$ ]] || fail "score line"
  [[ "${L[11]}" =~ ^This\ drive\ is\ [0-9]+\.[0-9]%\ (faster|slower)\ than\ a\ Seagate\ Mode\ 3\ EIDE\ Decathalon$ ]] ||
    fail "comparison line"
  # (The offscreen platform's own notices and the run's warnings aside.)
  grep -v '^warning: ' "$work/err" | grep -qv 'This plugin does not support' && fail "$mode: unexpected messages"
  ls "$mnt" | grep -q '^tem' && fail "a test file was left on the drive"
  check_json "$mode"
  # What holds the drive: an ext4 image on a loop device, whose caching went off.
  /usr/bin/python3 -c 'import json, sys
drive = json.load(open(sys.argv[1]))["disk"][0]
d = drive["device"]
sys.exit(not (d["file_system"] == "ext4" and d["device"].startswith("loop") and d["disk"] and
              d["mount_options"].split(",")[0] == "rw" and drive["caching_refused"] is None))' "$work/r.json" ||
    fail "$mode: the drive's device in the document"
done

# --drive DIR: the test file is made in DIR (on DIR's file system), never
# at the root; the lines name the drive, the document the directory too.
mkdir "$mnt/sub"
status=0
/usr/bin/python3 "$(dirname "$0")/watch_creates.py" "$work/created" "$mnt" "$mnt/sub" -- \
  "$bin" --batch --tests disk --drive "$mnt/sub" --json "$work/r.json" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "--drive DIR: exit status $status"
grep -q "^$mnt/sub tem" "$work/created" || fail "--drive DIR: no test file in DIR: $(cat "$work/created")"
grep -q "^$mnt tem" "$work/created" && fail "--drive DIR: a test file at the drive's root"
grep -qx "Cached I/O performance is: .* Megabytes/sec for drive $mnt" "$work/out" || fail "--drive DIR: the drive's line"
/usr/bin/python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))["disk"][0]
sys.exit(not (d["drive"] == sys.argv[2] and d["directory"] == sys.argv[2] + "/sub"))' "$work/r.json" "$mnt" ||
  fail "--drive DIR: the document's drive and directory"
ls "$mnt/sub" | grep -q '^tem' && fail "--drive DIR: a test file was left in DIR"
rmdir "$mnt/sub"

# A drive that fails: its message and the error line end the disk test, and
# the run is no finished one: exit status 1, "finished": false, the failure
# named in the drive's entry, nothing in the history.
expect_failed_drive() {  # what | lines after the heading | the box on stderr | the drive's "error"
  [ "$status" = 1 ] || fail "$1: exit status $status"
  [ "${L[4]}" = "Performing Short Disk Test." ] || fail "$1: heading"
  [ "${L[*]:5}" = "$2" ] || fail "$1: lines after the heading"
  grep -qx -- "$3" "$work/err" || fail "$1: message"
  check_json "$1"
  /usr/bin/python3 -c 'import json, sys
doc = json.load(open(sys.argv[1]))
d = doc["disk"][0]
sys.exit(doc["finished"] or d["complete"] or d["cached"]["megabytes_per_second"] is not None or
         d["error"] != sys.argv[2])' "$work/r.json" "$4" || fail "$1: the document calls it finished or names another error"
  [ ! -e "$XDG_DATA_HOME/quobrix/results.db" ] || fail "$1: the failed run went into the history"
  ls "$mnt" | grep -q '^tem' && fail "$1: a test file was left on the drive"
  return 0
}
rm -rf "$XDG_DATA_HOME"
run --drive "$ro" --json "$work/r.json"
expect_failed_drive "read-only drive" "Error Measuring Disk I/O" "Disk Exception!: Error writing file to disk $ro!" \
  "Error writing file to disk $ro! (Read-only file system)"
# A disk that fills during the first pass: 100 KiB free of the 400 KiB file.
dd if=/dev/zero of="$mnt/fill" bs=1M count=64 2>/dev/null || true
dd if=/dev/zero of="$mnt/fill2" bs=4k count=1024 2>/dev/null || true
sync
avail=$(df --output=avail -B1K "$mnt" | tail -n 1)
[ "$avail" -lt 400 ] || fail "the drive did not fill ($avail KiB free)"
run --drive "$mnt" --json "$work/r.json"
expect_failed_drive "full drive" "Error Measuring Disk I/O" "File Exception!: Error writing data!" \
  "Error writing data! (No space left on device)"
rm -f "$mnt/fill" "$mnt/fill2"

# A termination signal during the disk test ends the program as the signal
# does, and the test file goes with it.
for sig in TERM INT; do
  "$bin" --batch --tests disk --long --drive "$mnt" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 1000); do ls "$mnt" | grep -q '^tem' && break; sleep 0.01; done
  ls "$mnt" | grep -q '^tem' || fail "SIG$sig: the test file never appeared"
  kill -s "$sig" "$pid"
  status=0; wait "$pid" || status=$?
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit status $status"
  left=$(ls "$mnt" | grep '^tem' || true)
  [ -z "$left" ] || fail "SIG$sig left $left on the drive"
done

# Paths that lie on no fixed drive are usage errors; nothing is measured.
for p in /proc "$ram" "$work/missing"; do
  run --drive "$mnt" --drive "$p"
  [ "$status" = 2 ] || fail "--drive $p: exit status $status"
  why="not on a fixed drive"
  [ "$p" != "$work/missing" ] || why="No such file or directory"
  grep -qx -- "quobrix: --drive $p: $why" "$work/err" || fail "--drive $p: message"
  [ "${#L[@]}" -eq 0 ] || fail "--drive $p: lines were written"
done
echo "disk batch runs: lines in format, failures reported, no test file left"
