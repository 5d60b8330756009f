#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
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
[ "$(grep -c "^  drive .* rate " "$work/cmp")" = 3 ] || fail "--compare rows: $(cat "$work/cmp")"
grep "^  drive .* rate " "$work/cmp" | awk '$(NF-2) == "-" || $(NF-1) == "-" { bad = 1 } END { exit bad }' ||
  fail "--compare: a file gave no rate: $(cat "$work/cmp")"

# CSV read back: the rows hold the JSON document's figures, for --repeat
# also the statistics.
"$bin" --batch --tests disk --repeat 2 --drive "$mnt" --no-history --json "$work/r2.json" --csv "$work/r2.csv" \
  >"$work/out" 2>"$work/err" || fail "--csv: exit $?"
/usr/bin/python3 - "$work/r2.json" "$work/r2.csv" <<'PY' || fail "--csv against --json"
import csv, json, sys
doc = json.load(open(sys.argv[1]))
with open(sys.argv[2], newline="") as f:
    rows = list(csv.DictReader(f))
stats = {s["test"]: s for s in doc["repeat"]["statistics"]}
drive = doc["disk"][0]
want = {f"drive {drive['drive']} cached": (drive["cached"]["megabytes_per_second"], None),
        f"drive {drive['drive']} uncached": (drive["uncached"]["megabytes_per_second"], None),
        f"drive {drive['drive']} total": (drive["average_megabytes_per_second"], drive["score"])}
num = lambda v: float(v) if v else None
assert [r["test"] for r in rows] == list(want), rows
for r in rows:
    assert r["section"] == "disk" and r["unit"] == "megabytes", r
    assert (num(r["rate"]), num(r["score"])) == want[r["test"]], (r, want[r["test"]])
    s = stats[r["test"]]
    assert (num(r["mean"]), num(r["sd"]), num(r["cv_percent"])) == (s["mean"], s["stdev"], s["cv_percent"]), (r, s)
PY

# --json -: the document alone on standard output, valid and agreeing with
# the log, which goes to standard error.
"$bin" --batch --tests disk --drive "$mnt" --no-history --json - >"$work/pipe.json" 2>"$work/err" ||
  fail "--json -: exit $?"
grep -v '^warning: ' "$work/err" >"$work/pipe.log"
head -n 1 "$work/pipe.log" | grep -qx "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" || fail "--json -: no log on stderr"
/usr/bin/python3 "$here/check_result_json.py" "$here/../../docs/quobrix-result.schema.json" "$work/pipe.json" \
  "$work/pipe.log" "$work/err" || fail "--json -: the document"

# The history holds each run with its own times: three runs, three start
# times, each run's end its row's time, one run after the other.
XDG_DATA_HOME=$work/data3 "$bin" --batch --tests disk --repeat 3 --drive "$mnt" >"$work/out" 2>"$work/err" ||
  fail "--repeat 3: exit $?"
/usr/bin/python3 - "$work/data3/quobrix/results.db" <<'PY' || fail "history times of --repeat 3"
import datetime, json, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT finished_at, document FROM runs ORDER BY id").fetchall()
assert len(rows) == 3, rows
def t(s): return datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%S.%f%z").timestamp()
docs = [json.loads(d) for _, d in rows]
starts = [t(d["started_at"]) for d in docs]
ends = [t(d["ended_at"]) for d in docs]
assert len(set(starts)) == 3, starts
for k, (finished_at, _) in enumerate(rows):
    assert starts[k] <= ends[k] and (k == 0 or ends[k - 1] <= starts[k]), (starts, ends)
    assert finished_at == int(ends[k]), (finished_at, ends[k])
PY

# An interrupt during the third of five runs keeps the two that finished.
mkfifo "$work/lines"
XDG_DATA_HOME=$work/data5 "$bin" --batch --tests disk --repeat 5 --drive "$mnt" >"$work/lines" 2>"$work/err" &
pid=$!
banners=0
while IFS= read -r line; do
  [ "$line" = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" ] || continue
  banners=$((banners + 1))
  [ "$banners" = 3 ] && kill -INT "$pid"
done <"$work/lines"
status=0
wait "$pid" || status=$?
[ "$status" != 0 ] || fail "the interrupted --repeat 5 ended normally"
kept=$(sqlite3 "$work/data5/quobrix/results.db" "SELECT count(*) FROM runs")
[ "$kept" = 2 ] || fail "an interrupt in run 3 of 5 kept $kept runs"
echo "repeated disk runs: two logs, their statistics, the JSON document and the result file; each run in the history"
