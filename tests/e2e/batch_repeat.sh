#!/usr/bin/env bash
# --repeat 2 over the disk section on a scratch ext4 drive: each run's log
# as a single run prints it, then the statistics; the JSON document valid
# and its runs, figures and statistics those of the logs; the result file
# the last run's log; --compare reads both files back to the same rows.
# Skips (77) without root or loop devices, except under CI (CI=true).
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
mnt=$work/drive
cleanup() { mountpoint -q "$mnt" 2>/dev/null && umount "$mnt"; rm -rf "$work"; }
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$work/run"
skip() { if [ "${CI:-}" = true ]; then echo "FAIL (in CI): $*"; exit 1; fi; echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "mounting a scratch drive needs root"
mkdir -p "$mnt"
truncate -s 16M "$work/d.img"
mkfs.ext4 -q -F -m 0 "$work/d.img"
mount -o loop "$work/d.img" "$mnt" 2>/dev/null || skip "no loop device can be mounted here"
fail() { echo "FAIL: $*"; echo "--- output"; cat -A "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

status=0
"$bin" --batch --tests disk --repeat 2 --drive "$mnt" --out "$work/r.bmf" --json "$work/r.json" \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
mapfile -t L <"$work/out"
# Two logs of 13 lines, each beginning with the banner, then the statistics.
[ "${L[0]}" = "${L[13]}" ] && [ "${L[0]}" = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" ] || fail "two logs"
[ -z "${L[26]}" ] && [ "${L[27]}" = "Over 2 runs: each test's mean, standard deviation and coefficient of variation" ] ||
  fail "statistics heading"
[[ "${L[29]}" =~ ^Disk\ +mean\ +SD\ +CV$ ]] || fail "statistics columns"
for k in 30 31 32; do [[ "${L[$k]}" =~ ^\ \ drive\ .+\ (cached|uncached|total)\ +[0-9.e+]+\ +[0-9.e+]+\ +[0-9]+\.[0-9]{2}%$ ]] || fail "line $k"; done
[ "${#L[@]}" -eq 33 ] || fail "expected 33 lines, got ${#L[@]}"
# The result file holds the last run's log, as the window does.
printf '%s\n' "${L[@]:13:13}" | sed 's/$/\r/' | cmp - "$work/r.bmf" || fail "result file is not the last run's log"
/usr/bin/python3 "$here/check_result_json.py" "$here/../../docs/quobrix-result.schema.json" "$work/r.json" "$work/out" \
  "$work/err" || fail "JSON document"
# Both files read back: the three rows of the drive in both columns.
"$bin" --compare "$work/r.json" "$work/r.bmf" >"$work/cmp" 2>"$work/err" || fail "--compare: exit $?"
[ "$(grep -c "^  drive $mnt " "$work/cmp")" = 3 ] || fail "--compare rows: $(cat "$work/cmp")"
grep "^  drive $mnt " "$work/cmp" | awk '$(NF-3) == "-" || $(NF-2) == "-" { bad = 1 } END { exit bad }' ||
  fail "--compare: a file gave no rate: $(cat "$work/cmp")"
echo "repeated disk runs: two logs, their statistics, the JSON document and the result file"
