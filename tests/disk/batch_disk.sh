#!/usr/bin/env bash
# Disk-only batch runs on a scratch ext4 drive chosen with --drive: the
# lines in their formats, the long test's heading, a drive that fails, and
# --drive paths that name no fixed drive. Skips (77) without root or loop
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

# A drive that takes no file: its message, the error line, and the run goes on.
run --drive "$ro" --json "$work/r.json"
[ "$status" = 0 ] || fail "read-only drive: exit status $status"
[ "${L[4]}" = "Performing Short Disk Test." ] && [ "${L[5]}" = "Error Measuring Disk I/O" ] && [ "${#L[@]}" -eq 6 ] ||
  fail "read-only drive lines"
grep -qx "Disk Exception!: Error writing file to disk $ro!" "$work/err" || fail "read-only drive message"
check_json "read-only drive"
/usr/bin/python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))["disk"][0]
sys.exit(d["complete"] or d["cached"]["megabytes_per_second"] is not None)' "$work/r.json" ||
  fail "read-only drive: the document calls it measured"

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
