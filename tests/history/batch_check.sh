#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --check as a nightly job uses it, on a history of made-up disk runs of
# one machine: a run whose DiskMark fell past three standard deviations of
# the earlier runs exits 3 naming the figure; one within the noise exits
# 0; with two earlier runs there is a note and status 0; runs of other
# settings or of another host do not count.
set -euo pipefail
bin=$1
mkdir -p "$2"
work=$(mktemp -d -p "$2")
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share
mkdir -m 700 "$work/run" "$work/drive"
db=$XDG_DATA_HOME/quobrix/results.db
fail() { echo "FAIL: $*"; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }
"$bin" --batch --tests disk --drive "$work/drive" --json "$work/run.json" >/dev/null 2>"$work/err" || fail "the first run"
host=$(sqlite3 "$db" "SELECT host FROM runs")
sqlite3 "$db" "DELETE FROM runs"

# add SCORE [HOST] [SECTIONS]: a run of the first one's document with this DiskMark.
t=1000
add() {
  t=$((t + 60))
  /usr/bin/python3 - "$work/run.json" "$1" "${3:-disk}" >"$work/doc.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["settings"]["sections"] = sys.argv[3]
doc["disk"][0]["score"] = float(sys.argv[2])
doc["disk"][0]["average_megabytes_per_second"] = 500.0
print(json.dumps(doc))
PY
  sqlite3 "$db" "INSERT INTO runs (finished_at, host, sections, multi_threaded, long_test, disk_mark, document,
    run_uuid) VALUES ($t, '${2:-$host}', '${3:-disk}', 0, 0, $1, readfile('$work/doc.json'),
    lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-8' ||
    substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))))"
}
check() { status=0; "$bin" --check "$1" >/dev/null 2>"$work/err" || status=$?; }

add 100; add 110
add 40 other-host; add 10 "$host" all
add 60
check @last
[ "$status" = 0 ] && grep -q '^note: check: only 2 earlier runs' "$work/err" || fail "two earlier runs: status $status"

sqlite3 "$db" "DELETE FROM runs WHERE disk_mark = 60"
add 90
# Earlier DiskMarks 100, 110, 90: mean 100, standard deviation 10.
while IFS='|' read -r score want says; do
  add "$score"
  check @last
  [ "$status" = "$want" ] && grep -q -- "$says" "$work/err" || fail "DiskMark $score: status $status"
  sqlite3 "$db" "DELETE FROM runs WHERE id = (SELECT max(id) FROM runs)"
done <<'CASES'
95|0|^check: no figure fell below this machine's 3 earlier runs
70|0|^check: no figure fell
69|3|^quobrix: check: disk mark 69 is below the mean of the 3 earlier runs (100) by more than three standard deviations
CASES
check @-1
[ "$status" = 0 ] || fail "--check @-1: status $status"
check 999
[ "$status" = 1 ] && grep -q 'no such run' "$work/err" || fail "--check of a missing run: status $status"
echo "--check: every case as expected"
