#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shared store as a group of machines meets it, on a private
# PostgreSQL cluster: disk-only batch runs land in the store as in the
# local history; a store that is down, refuses the login, never answers
# or is of a newer version leaves the runs waiting, with a warning within
# its bound and the run's own exit status; --store-sync sends them later,
# exactly once, also after the server died in the middle of a send; twenty
# runs at once; TLS with the name checked; a password in the address is
# refused.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2"
work=$(mktemp -d -p "$2")
# The cluster's folder is short (its socket's path must fit) and open to
# the user the server runs as.
cluster=$(mktemp -d /tmp/qbx-pg.XXXXXX)
hang=""
cleanup() {
  "$here/pg_cluster.sh" stop "$cluster" immediate
  if [ -n "$hang" ]; then kill "$hang" 2>/dev/null || true; wait "$hang" 2>/dev/null || true; fi
  rm -rf "$work" "$cluster"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share
mkdir -m 700 "$work/run"
mkdir "$work/drive"
db=$XDG_DATA_HOME/quobrix/results.db
py=/usr/bin/python3
free_port() { "$py" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
"$here/pg_cluster.sh" start "$cluster" "$port"
sql() { "$here/pg_cluster.sh" psql "$cluster" "$1" qbx; }
"$here/pg_cluster.sh" psql "$cluster" "CREATE ROLE qbx LOGIN"
"$here/pg_cluster.sh" psql "$cluster" "CREATE DATABASE qbx OWNER qbx"
"$here/pg_cluster.sh" psql "$cluster" "CREATE ROLE locked LOGIN PASSWORD 'right-secret'"
store="postgresql://qbx@127.0.0.1:$port/qbx?sslmode=disable"
export PGPASSFILE=$work/pgpass  # none of the user's own

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out" 2>/dev/null; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }
run() { status=0; "$bin" --batch --tests disk --drive "$work/drive" "$@" >"$work/out" 2>"$work/err" || status=$?; }
waiting() { sqlite3 "$db" "SELECT count(*) FROM runs WHERE in_store = 0"; }
stored() { sql "SELECT count(*) FROM runs"; }
store_warning() { grep '^warning: store: ' "$work/err" || true; }

# A run goes into the local history and the store, with its whole document.
run --store "$store" --json "$work/r1.json"
[ "$status" = 0 ] && [ -z "$(store_warning)" ] || fail "first run: status $status"
[ "$(stored)" = 1 ] && [ "$(waiting)" = 0 ] || fail "first run: $(stored) stored, $(waiting) waiting"
sql "SELECT document FROM runs" >"$work/stored.json"
"$py" - "$work/stored.json" "$work/r1.json" <<'PY' || fail "the stored document is not the run's"
import json, sys
assert json.load(open(sys.argv[1])) == json.load(open(sys.argv[2]))
PY
[ "$(sql "SELECT count(*) FROM runs r JOIN machines m ON m.id = r.machine_id WHERE m.host = r.host
         AND m.processor IS NOT NULL AND m.cores > 0 AND m.memory_bytes > 0")" = 1 ] || fail "the machine's row"
[ "$(sql "SELECT count(*) FROM run_tests WHERE section = 'disk'")" = 1 ] || fail "the run's figures"
[ "$(sql "SELECT run_uuid FROM runs")" = "$(sqlite3 "$db" "SELECT run_uuid FROM runs")" ] || fail "one identifier"

# A password in the address is refused before anything runs, and not shown.
run --store "postgresql://qbx:hunter2@127.0.0.1:$port/qbx"
[ "$status" = 2 ] && grep -q 'carries a password' "$work/err" && ! grep -q hunter2 "$work/err" ||
  fail "a password in the address: status $status"

# Each way a store can be away: the run ends 0, with a warning within its
# bound, and waits in the history.
"$py" -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
kept = []
while True:
    c, _ = s.accept(); kept.append(c)  # takes the connection and never answers
' >"$work/hang.port" &
hang=$!
for _ in $(seq 50); do [ -s "$work/hang.port" ] && break; sleep 0.1; done
printf '127.0.0.1:%s:qbx:locked:wrong-secret\n' "$port" >"$PGPASSFILE"
chmod 600 "$PGPASSFILE"
while IFS='|' read -r what address reason bound; do
  before=$(waiting)
  start=$(date +%s)
  run --store "$address"
  took=$(( $(date +%s) - start ))
  [ "$status" = 0 ] || fail "$what: status $status"
  store_warning | grep -q -- "$reason" || fail "$what: warning $(store_warning)"
  store_warning | grep -q 'waits\? to be sent' || fail "$what: no word of the waiting runs"
  [ "$took" -le "$bound" ] || fail "$what: took $took s"
  [ "$(waiting)" = $((before + 1)) ] || fail "$what: $(waiting) waiting"
done <<CASES
unreachable port|postgresql://qbx@127.0.0.1:$(free_port)/qbx?sslmode=disable|Connection refused|8
refused login|postgresql://locked@127.0.0.1:$port/qbx?sslmode=disable|password authentication failed|8
no answer|postgresql://qbx@127.0.0.1:$(cat "$work/hang.port")/qbx?sslmode=disable|no connection within 10 s|14
CASES
grep -q wrong-secret "$work/err" && fail "the password file's password was shown"
kill "$hang"; wait "$hang" 2>/dev/null || true; hang=""

# A store of a newer version is refused and left as it was.
sql "UPDATE quobrix_schema SET version = 99"
run --store "$store"
store_warning | grep -q "schema version 99 is newer" || fail "newer store: $(store_warning)"
[ "$(sql "SELECT version FROM quobrix_schema")" = 99 ] && [ "$(stored)" = 1 ] || fail "the newer store was changed"
sql "UPDATE quobrix_schema SET version = (SELECT max(version) FROM quobrix_schema) - 96"

# --store-sync sends what waits, oldest first; sent twice, stored once.
status=0; "$bin" --store-sync --store "$store" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] && grep -qx '4 runs sent to the store' "$work/out" || fail "--store-sync: status $status"
[ "$(stored)" = 5 ] && [ "$(waiting)" = 0 ] || fail "after --store-sync: $(stored) stored, $(waiting) waiting"
[ "$(sql "SELECT string_agg(finished_at::text, ' ' ORDER BY id) FROM runs")" = \
  "$(sqlite3 "$db" "SELECT group_concat(finished_at, ' ') FROM (SELECT finished_at FROM runs ORDER BY id)")" ] ||
  fail "not sent oldest first"
sqlite3 "$db" "UPDATE runs SET in_store = 0"
QUOBRIX_STORE=$store "$bin" --store-sync >"$work/out" 2>"$work/err" || fail "--store-sync again"
[ "$(stored)" = 5 ] || fail "runs sent twice are stored twice: $(stored)"

# The server dies in the middle of a send: what it did not take waits, and
# the next send stores every run exactly once.
sqlite3 "$db" "INSERT INTO runs (finished_at, host, sections, multi_threaded, long_test, overall, integer_mark,
  fpu_mark, disk_mark, video_mark, document, warnings, run_uuid)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
  SELECT finished_at + i, host, sections, multi_threaded, long_test, overall, integer_mark, fpu_mark, disk_mark,
  video_mark, document, warnings, lower(hex(randomblob(16))) FROM runs, n WHERE id = 1"
sqlite3 "$db" "UPDATE runs SET run_uuid = substr(run_uuid, 1, 8) || '-' || substr(run_uuid, 9, 4) || '-4' ||
  substr(run_uuid, 14, 3) || '-8' || substr(run_uuid, 18, 3) || '-' || substr(run_uuid, 21, 12)
  WHERE length(run_uuid) = 32"
QUOBRIX_STORE=$store "$bin" --store-sync >"$work/out" 2>"$work/err" &
sync=$!
for _ in $(seq 200); do [ "$(stored)" -gt 20 ] && break; sleep 0.05; done
"$here/pg_cluster.sh" stop "$cluster" immediate
status=0; wait "$sync" || status=$?
[ "$status" = 1 ] && grep -q 'wait to be sent' "$work/err" || fail "the send the server broke off: status $status"
left=$(waiting)
[ "$left" -gt 0 ] || fail "the whole send went through before the server stopped"
"$here/pg_cluster.sh" restart "$cluster"
QUOBRIX_STORE=$store "$bin" --store-sync >"$work/out" 2>"$work/err" || fail "--store-sync after the restart"
[ "$(stored)" = 405 ] && [ "$(waiting)" = 0 ] &&
  [ "$(sql "SELECT count(DISTINCT run_uuid) FROM runs")" = 405 ] || fail "after the restart: $(stored) stored"

# Twenty runs at once, each of its own machine's history, into one store.
pids=()
for i in $(seq 20); do
  XDG_DATA_HOME=$work/machine$i "$bin" --batch --tests disk --drive "$work/drive" --store "$store" \
    >"$work/out$i" 2>"$work/err$i" &
  pids+=($!)
done
for i in "${!pids[@]}"; do wait "${pids[$i]}" || fail "run $((i + 1)) of twenty: $(cat "$work/err$((i + 1))")"; done
grep -l '^warning: store' "$work"/err[0-9]* && fail "a run of twenty was not stored"
[ "$(stored)" = 425 ] || fail "twenty runs at once: $(stored) stored"

# TLS: the server's certificate verified against the test's CA, and its name.
tls="postgresql://qbx@localhost:$port/qbx?sslmode=verify-full&sslrootcert=$cluster/ca.crt"
run --store "$tls"
[ "$status" = 0 ] && [ -z "$(store_warning)" ] && [ "$(stored)" = 426 ] || fail "TLS: $(store_warning)"
run --store "postgresql://qbx@127.0.0.1:$port/qbx?sslmode=verify-full&sslrootcert=$cluster/ca.crt"
store_warning | grep -q 'does not match host name' || fail "a certificate for another name: $(store_warning)"
[ "$(stored)" = 426 ] || fail "a run went over an unchecked connection"

# The store's runs of every machine, newest first.
"$bin" --history --store "$store" >"$work/out" 2>"$work/err" || fail "--history --store"
[ "$(tail -n +2 "$work/out" | wc -l)" = 426 ] || fail "--history --store lists $(tail -n +2 "$work/out" | wc -l)"
[ "$(head -n 1 "$work/out" | cut -c1-4)" = Host ] && [ "$(awk 'NR > 1 { print $1 }' "$work/out" | sort -u)" = \
  "$(sql "SELECT DISTINCT host FROM runs ORDER BY 1")" ] || fail "--history --store names each run's host"
# Runs of the store named by host in --compare; without a store, a refusal.
host=$(sql "SELECT host FROM runs ORDER BY id DESC LIMIT 1")
last=$(sql "SELECT id FROM runs ORDER BY id DESC LIMIT 1")
status=0; "$bin" --compare "$host:@-1" "$host:@last" --store "$store" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] && grep -qF "$host:@last: run $last of " "$work/out" || fail "--compare of the store's runs: $status"
status=0; "$bin" --compare "$host:@-1" "$host:@last" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q 'needs --store or QUOBRIX_STORE' "$work/err" || fail "--compare HOST:REF without a store"

# Machines of a lab: lab-a's 25 runs, lab-b's latest on another processor
# than its first ones; --history chooses by host, date and count.
sql "INSERT INTO machines (host, processor, cores, memory_bytes) VALUES ('lab-a', 'Test CPU Alpha 9000', 8,
  17179869184), ('lab-b', 'Test CPU Alpha 9000', 4, NULL), ('lab-b', 'Other Chip', 4, NULL)"
sql "INSERT INTO runs (run_uuid, machine_id, finished_at, host, sections, multi_threaded, long_test, overall, document)
  SELECT gen_random_uuid(), m.id, 978307200 + i * 3600, m.host, 'all', 1, 0, 1000 + i, '{}'
  FROM machines m CROSS JOIN generate_series(1, 25) i
  WHERE m.host = 'lab-a' OR (m.host = 'lab-b' AND (i <= 2) = (m.processor <> 'Other Chip') AND i <= 4)
  ORDER BY i"
list_store() { status=0; "$bin" --history --store "$store" "$@" >"$work/out" 2>"$work/err" || status=$?; }
while IFS='|' read -r options want; do
  # shellcheck disable=SC2086
  list_store $options
  [ "$status" = 0 ] || fail "--history --store $options: status $status"
  got=$(tail -n +2 "$work/out" | awk '{ printf "%s%s", sep, $8; sep = " " }')
  [ "$got" = "$want" ] || fail "--history --store $options: overall marks '$got', not '$want'"
done <<CASES
--host lab-a --limit 3|1025 1024 1023
--host lab-b|1004 1003 1002 1001
--host lab-a --since 2001-01-02|1025 1024
--since 2001-01-02 --limit 1|1025
--host nobody|
CASES

# The report of the machines: the latest run of each host chosen, side by
# side; each host's newest 20 runs over time.
report() { status=0; "$bin" --report "$work/machines.html" "$@" >"$work/out" 2>"$work/err" || status=$?; }
machines_page() {
  "$py" - "$work/machines.html" "$@" <<'PY'
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
side, _, over = page.partition("<h2>Each machine over time</h2>")
hosts = re.findall(r"<tr><th>([^<]*)</th><td>", side)
want = sys.argv[2].split(",")
assert hosts == want, f"side by side: {hosts}, not {want}"
assert "<th>lab-a</th><td>Test CPU Alpha 9000</td><td>8</td><td>16.0 GiB</td>" in side, "lab-a's machine"
assert re.search(r"<th>lab-a</th>.*<td class=\"n\">1,025.00</td>", side), "lab-a's latest run"
lab_a = over.split("<h3>lab-a</h3>")[1].split("<h3>")[0]
marks = re.findall(r'<td class="n">1,0(\d\d)\.00</td>', lab_a)
assert marks == [f"{i:02}" for i in range(6, 26)], f"lab-a over time: {marks}"
assert lab_a.count("<img class=\"chart\"") == 1, "lab-a's chart"
PY
}
report --machines "cpu ALPHA" --store "$store"
[ "$status" = 0 ] || fail "--machines PATTERN: status $status"
machines_page lab-a || fail "--machines PATTERN: the page"
report --machines --store "$store"
[ "$status" = 0 ] || fail "--machines: status $status"
# By host name, byte by byte.
machines_page "$(printf '%s\n' lab-a lab-b "$host" | LC_ALL=C sort | paste -sd,)" || fail "--machines: the page"
grep -q '<th>lab-b</th><td>Other Chip</td>' "$work/machines.html" || fail "lab-b's latest machine"
rm "$work/machines.html"
while IFS='|' read -r what want says; do
  if [ "$what" = "no store" ]; then report --machines; else QUOBRIX_STORE=$what report --machines; fi
  [ "$status" = "$want" ] && grep -q -- "$says" "$work/err" && [ ! -e "$work/machines.html" ] ||
    fail "--machines, $what: status $status"
done <<CASES
no store|2|--machines: no store is named
postgresql://qbx@127.0.0.1:$(free_port)/qbx?sslmode=disable|1|^quobrix: --report: store: .*Connection refused
CASES
echo "shared store: every case as expected"
