#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How fast a big shared store answers: a private PostgreSQL cluster with
# RUNS runs from HOSTS hosts (bulk-inserted with SQL, every run's document
# that of one real disk run, its DiskMark varied), then the wall time of
# the commands that read it, each the median of TRIES, and each of their
# queries' plan and server time (EXPLAIN ANALYZE). A benchmark, not a test.
#
#   bench/store_bench.sh [-b BUILD_DIR] [-r RUNS] [-h HOSTS] [-t TRIES] [-k]
#
#   -b  the optimized build (default build/release)
#   -r  runs in the store (default 100000)
#   -h  hosts they come from (default 1000); runs are recorded night by
#       night, every host one a night, so that one host's runs lie spread
#       over the table as they do in a store that grew
#   -t  tries of each command (default 5)
#   -k  keep the cluster's folder (its path is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release runs=100000 hosts=1000 tries=5 keep=""
while getopts "b:r:h:t:k" opt; do
  case $opt in
  b) build=$OPTARG ;;
  r) runs=$OPTARG ;;
  h) hosts=$OPTARG ;;
  t) tries=$OPTARG ;;
  k) keep=1 ;;
  *) exit 2 ;;
  esac
done
bin=$PWD/$build/quobrix
pg=$PWD/tests/history/pg_cluster.sh
py=/usr/bin/python3
work=$(mktemp -d /tmp/qbx-store-bench.XXXXXX)
# The cluster's folder is open to the user the server runs as.
cluster=$(mktemp -d /tmp/qbx-pg.XXXXXX)
cleanup() {
  "$pg" stop "$cluster" fast
  if [ -z "$keep" ]; then rm -rf "$work" "$cluster"; else echo "kept $work and $cluster"; fi
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$work/run"
mkdir "$work/drive"
port=$("$py" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$pg" start "$cluster" "$port"
sql() { "$pg" psql "$cluster" "$1" qbx; }
"$pg" psql "$cluster" "CREATE ROLE qbx LOGIN"
"$pg" psql "$cluster" "CREATE DATABASE qbx OWNER qbx"
store="postgresql://qbx@127.0.0.1:$port/qbx?sslmode=disable"
export PGPASSFILE=$work/pgpass

# One real run: its document goes into every stored run; the local
# history keeps it as the run --check checks, made a run of one host.
"$bin" --batch --tests disk --drive "$work/drive" --json "$work/run.json" >/dev/null 2>&1
db=$XDG_DATA_HOME/quobrix/results.db
checked=$(printf 'bench-%04d' $((hosts / 2)))
sqlite3 "$db" "UPDATE runs SET host = '$checked', finished_at = 2000000000"
"$bin" --history --store "$store" --limit 1 >/dev/null  # makes the tables
"$pg" psql "$cluster" "ALTER ROLE qbx SET statement_timeout = 0"
start=$(date +%s.%N)
sql "INSERT INTO machines (host, processor, cores, memory_bytes, kernel, distribution)
  SELECT format('bench-%s', lpad(h::text, 4, '0')), format('Bench CPU model %s', h % 10), 8, 17179869184,
  '6.1.0-bench', 'Debian GNU/Linux 12' FROM generate_series(1, $hosts) h"
sql "INSERT INTO runs (run_uuid, machine_id, finished_at, host, sections, multi_threaded, long_test, disk_mark,
  warnings, document)
  SELECT gen_random_uuid(), m.id, 1700000000 + night * 86400 + m.id, m.host, d.doc::json->'settings'->>'sections',
  ((d.doc::json->'settings'->>'multi_threaded')::boolean)::int, ((d.doc::json->'settings'->>'long_test')::boolean)::int,
  9000 + 500 * random(), 0, d.doc
  FROM generate_series(0, $runs / $hosts - 1) night CROSS JOIN machines m
  CROSS JOIN (SELECT \$doc\$$(cat "$work/run.json")\$doc\$ AS doc) d
  ORDER BY night, m.id"
sql "INSERT INTO run_tests (run_id, section, position, name, rate, score)
  SELECT id, 'disk', 0, '/bench', 500, disk_mark FROM runs"
sql "VACUUM ANALYZE"
echo "store: $(sql "SELECT count(*) FROM runs") runs of $(sql "SELECT count(DISTINCT host) FROM runs") hosts," \
  "$(sql "SELECT pg_size_pretty(pg_database_size('qbx'))"), inserted in" \
  "$("$py" -c "print(f'{$(date +%s.%N) - $start:.1f}')") s"

# median TITLE COMMAND...: the median wall time of TRIES runs of COMMAND.
median() {
  local title=$1
  shift
  "$py" - "$tries" "$@" <<'PY' | sed "s|^|$title: |"
import statistics, subprocess, sys, time
times = []
for _ in range(int(sys.argv[1])):
    t = time.monotonic()
    done = subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    times.append(time.monotonic() - t)
    if done.returncode not in (0, 3):
        sys.exit(f"status {done.returncode}: {done.stderr.decode()}")
print(f"median {statistics.median(times) * 1000:.0f} ms (of {len(times)}: {min(times) * 1000:.0f} to {max(times) * 1000:.0f})")
PY
}
median "--history --store --limit 50" "$bin" --history --store "$store" --limit 50
median "--history --store --host --limit 50" "$bin" --history --store "$store" --host "$checked" --limit 50
median "--history --store --host --since" "$bin" --history --store "$store" --host "$checked" --since 2024-01-01
median "--report --machines (all hosts)" "$bin" --report "$work/all.html" --machines --store "$store"
median "--report --machines 'model 7'" "$bin" --report "$work/some.html" --machines "model 7" --store "$store"
median "--check @last --store" "$bin" --check @last --store "$store"
median "--history (no store, for scale)" "$bin" --history --limit 50
echo "page of all hosts: $(stat -c %s "$work/all.html") bytes"

# The server's side: each query's plan and time, as the program sends it.
plan() {
  echo "--- $1"
  sql "EXPLAIN (ANALYZE, COSTS OFF) $2" >"$work/plan"
  grep -E 'Scan|Limit|Sort|Unique|Nested|Hash' "$work/plan" | head -n 12
  grep 'Execution Time' "$work/plan"
}
cols="id, finished_at, host, sections, multi_threaded, long_test, overall, integer_mark, fpu_mark, disk_mark,
  video_mark, warnings"
plan "the newest 50 runs" "SELECT $cols FROM runs WHERE (NULL::text IS NULL OR host = NULL) AND finished_at >= 0
  ORDER BY id DESC LIMIT 50"
plan "one host's newest 50 runs (and --check's list)" "SELECT $cols FROM runs
  WHERE ('$checked'::text IS NULL OR host = '$checked') AND finished_at >= 0 ORDER BY id DESC LIMIT 50"
plan "every host's latest run and newest 20" "WITH latest AS (SELECT l.host, l.machine_id FROM
  (SELECT DISTINCT host FROM machines) h CROSS JOIN LATERAL (SELECT host, machine_id FROM runs
  WHERE runs.host = h.host ORDER BY id DESC LIMIT 1) l), chosen AS (SELECT latest.host, m.processor, m.cores,
  m.memory_bytes FROM latest JOIN machines m ON m.id = latest.machine_id WHERE NULL::text IS NULL
  OR strpos(lower(coalesce(m.processor, '')), lower(NULL)) > 0) SELECT chosen.host, r.* FROM chosen
  CROSS JOIN LATERAL (SELECT $cols FROM runs WHERE runs.host = chosen.host ORDER BY id DESC LIMIT 20) r
  ORDER BY chosen.host COLLATE \"C\", r.id DESC"
plan "a run's document" "SELECT document FROM runs WHERE id = 50000"

# What the index runs_by_host is worth: the commands that find one host's
# runs, without it.
sql "DROP INDEX runs_by_host"
median "without runs_by_host: --history --store --host --limit 50" \
  "$bin" --history --store "$store" --host "$checked" --limit 50
median "without runs_by_host: --report --machines (all hosts)" "$bin" --report "$work/all.html" --machines --store "$store"
median "without runs_by_host: --check @last --store" "$bin" --check @last --store "$store"
sql "CREATE INDEX runs_by_host ON runs (host, id)"
