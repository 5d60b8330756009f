#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The history as a user meets it: disk-only batch runs on a scratch folder
# are recorded (the sqlite3 program reads them back on its own), listed,
# kept out with --no-history and deleted, and two at once both land; a
# database locked by another program and a damaged one give their
# warnings, and the run still ends 0.
set -euo pipefail
bin=$1
# On the build's file system, which the disk test takes for a fixed drive.
mkdir -p "$2"
work=$(mktemp -d -p "$2")
holder=""
cleanup() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share
mkdir -m 700 "$work/run"
mkdir "$work/drive"
dir=$XDG_DATA_HOME/quobrix
db=$dir/results.db
py=/usr/bin/python3

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out" 2>/dev/null; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }
run() { status=0; "$bin" --batch --tests disk --drive "$work/drive" "$@" >"$work/out" 2>"$work/err" || status=$?; }
runs() { sqlite3 "$db" "SELECT group_concat(id, ' ') FROM (SELECT id FROM runs ORDER BY id)"; }
history_warnings() { grep '^warning: history: ' "$work/err" || true; }
listed_ids() { "$bin" --history | tail -n +2 | awk '{print $1}' | tr '\n' ' ' | sed 's/ $//'; }

# Nothing recorded yet: the heading alone, and no database made for it.
"$bin" --history >"$work/out" 2>"$work/err" || fail "--history on an empty history"
[ "$(wc -l <"$work/out")" -eq 1 ] && [ ! -e "$db" ] || fail "empty history"

# A run lands with every figure of its JSON document, in private files.
run --json "$work/r1.json"
[ "$status" = 0 ] && [ -z "$(history_warnings)" ] || fail "first run: status $status"
[ "$(stat -c %a "$dir")" = 700 ] && [ "$(stat -c %a "$db")" = 600 ] ||
  fail "modes $(stat -c %a "$dir") and $(stat -c %a "$db")"
sqlite3 -json "$db" "SELECT id, sections, multi_threaded, long_test, overall, disk_mark, video_mark, warnings, document FROM runs" \
  >"$work/rows.json"
sqlite3 -json "$db" "SELECT section, position, name, rate, score FROM run_tests ORDER BY position" >"$work/tests.json"
"$py" - "$work/rows.json" "$work/tests.json" "$work/r1.json" <<'PY' || fail "the row is not the document"
import json, sys
rows, tests = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
text = open(sys.argv[3]).read()
doc = json.loads(text)
assert len(rows) == 1, rows
r = rows[0]
drive = doc["disk"][0]
assert drive["complete"] and drive["score"] > 0, drive
assert r["document"] == text
assert (r["id"], r["sections"], r["multi_threaded"], r["long_test"]) == (1, "disk", 0, 0), r
assert r["disk_mark"] == drive["score"] and r["overall"] is None and r["video_mark"] is None, r
assert r["warnings"] == len(doc["warnings"]), r
assert tests == [{"section": "disk", "position": 0, "name": drive["drive"],
                  "rate": drive["average_megabytes_per_second"], "score": drive["score"]}], tests
PY

# --no-history keeps a run out; the next one is recorded, and listed first.
run --no-history
[ "$status" = 0 ] && [ "$(runs)" = "1" ] || fail "--no-history: status $status, runs $(runs)"
run
[ "$status" = 0 ] && [ "$(runs)" = "1 2" ] || fail "second run: status $status, runs $(runs)"
[ "$(listed_ids)" = "2 1" ] || fail "--history lists '$(listed_ids)'"
schema=$(cd "$(dirname "$0")/../../docs" && pwd)/quobrix-history.schema.json
for json in "--json" "--json -"; do
  # shellcheck disable=SC2086
  "$bin" --history $json | "$py" -c '
import json, jsonschema, sys
d = json.load(sys.stdin)
jsonschema.validate(d, json.load(open(sys.argv[1])))
assert d["format"] == "quobrix-history" and [r["id"] for r in d["runs"]] == [2, 1], d
assert d["runs"][0]["settings"] == {"sections": "disk", "multi_threaded": False, "long_test": False}, d' "$schema" ||
    fail "--history $json"
done

# Which runs are listed: the newest N, of one host, since a date.
host=$(hostname)
for args in "--limit 1|2" "--limit 5|2 1" "--host $host|2 1" "--host no-such-host|" "--since 1970-01-02|2 1" \
            "--since 2999-01-01|" "--since=2999-01-01|" "--host $host --limit 1|2"; do
  IFS='|' read -r opts want <<<"$args"
  # shellcheck disable=SC2086
  got=$("$bin" --history $opts | tail -n +2 | awk '{print $1}' | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "--history $opts lists '$got', not '$want'"
done

# --compare reads runs of the history: the change of the disk score in per cent.
"$bin" --compare @-1 @last >"$work/out" 2>"$work/err" || fail "--compare @-1 @last: exit $?"
marks=$(sqlite3 "$db" "SELECT group_concat(disk_mark, ' ') FROM (SELECT disk_mark FROM runs ORDER BY id)")
change=$("$py" -c 'import sys; a, b = map(float, sys.argv[1:]); c = round((b - a) / a * 100, 1); print("0.0%" if c == 0 else "%+.1f%%" % c)' $marks)
grep -q "^  \[1\] @-1: run 1 of [0-9-]* [0-9:]*$" "$work/out" && grep -q "^  \[2\] @last: run 2 of " "$work/out" ||
  fail "--compare names the runs"
[ "$(grep -A1 '^  drive / total ' "$work/out" | awk '$1 == "score" {print $NF}')" = "$change" ] || fail "--compare: the disk score's change is not $change"

# --report over runs of the history: a chart of each mark over time.
"$bin" --compare 1 @last --report "$work/r.html" >"$work/out" 2>"$work/err" || fail "--report of runs: exit $?"
grep -q "<h2>Marks over time</h2>" "$work/r.html" && grep -q 'alt="Disk mark"' "$work/r.html" ||
  fail "--report of runs: no chart of the marks over time"

# Two programs ending at about the same moment: both runs land.
pids=()
for n in 1 2; do
  mkdir -m 700 "$work/run$n"
  XDG_RUNTIME_DIR=$work/run$n "$bin" --batch --tests disk --drive "$work/drive" >"$work/out$n" 2>"$work/err$n" &
  pids+=($!)
done
for n in 0 1; do wait "${pids[$n]}" || fail "concurrent run $((n + 1)) ended with $?"; done
cat "$work/err1" "$work/err2" >"$work/err"
[ "$(runs)" = "1 2 3 4" ] && [ -z "$(history_warnings)" ] || fail "concurrent runs: runs $(runs)"

# --repeat: each of its runs is one of the history's.
run --repeat 2
[ "$status" = 0 ] && [ "$(runs)" = "1 2 3 4 5 6" ] || fail "--repeat 2: status $status, runs $(runs)"

# Another program holds the write lock for longer than the run waits.
coproc HOLD { "$py" -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("BEGIN IMMEDIATE")
print("held", flush=True)
sys.stdin.read()
c.execute("ROLLBACK")' "$db"; }
holder=$HOLD_PID
read -r -t 30 answer <&"${HOLD[0]}" && [ "$answer" = held ] || fail "the lock was not taken"
run
[ "$status" = 0 ] || fail "locked: status $status"
[ "$(history_warnings)" = "warning: history: $db stayed locked by another program for 3 s; this run is not in the history" ] ||
  fail "locked: warnings '$(history_warnings)'"
grep -q "^Total Disk Score: " "$work/out" || fail "locked: the run's lines"
exec {HOLD[1]}>&-
wait "$holder"
holder=""
[ "$(runs)" = "1 2 3 4 5 6" ] || fail "locked: runs $(runs)"

# A damaged file is kept aside and the run starts a new history.
head -c 4096 /dev/urandom >"$db"
rm -f "$db-wal" "$db-shm"
cp "$db" "$work/damaged"
run
[ "$status" = 0 ] || fail "damaged: status $status"
aside=$(ls "$dir" | grep '^results\.db\.corrupt-' || true)
[ "$(history_warnings)" = "warning: history: $db was damaged (file is not a database); it is kept as $dir/$aside and a new history was started" ] ||
  fail "damaged: warnings '$(history_warnings)'"
cmp -s "$dir/$aside" "$work/damaged" || fail "the damaged file was not kept as it was"
[ "$(runs)" = "1" ] && [ "$(stat -c %a "$db")" = 600 ] || fail "new history: runs $(runs)"

# Deleting by reference; a run that is not there is an error.
"$bin" --history --delete @last >"$work/out" 2>"$work/err" || fail "--delete @last"
[ "$(cat "$work/out")" = "run 1 removed from the history" ] || fail "--delete says '$(cat "$work/out")'"
status=0; "$bin" --history --delete 1 >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/err")" = "quobrix: --delete 1: no such run in $db" ] || fail "--delete of a deleted run"
[ "$(listed_ids)" = "" ] || fail "after --delete: '$(listed_ids)'"
echo "history: all checks passed"
