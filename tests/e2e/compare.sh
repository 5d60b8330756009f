#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --compare as a user runs it: two result files and two JSON documents give
# their table (exit 0); a file that is no result (numbers no double holds
# among them) is named on standard error, exit 2, and nothing goes to
# standard output.
set -uo pipefail
bin=$1 fixtures=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-compare.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
row() { grep -qxF -- "$1" "$work/out" || fail "no row '$1'"; }
# A test's rate line and the score line under it.
rows() { row "$1"; [ "$(grep -xF -A1 -- "$1" "$work/out" | sed -n 2p)" = "$2" ] || fail "no score '$2' under '$1'"; }

"$bin" --compare "$fixtures/run-a.bmf" "$fixtures/run-b.bmf" >"$work/out" 2>"$work/err" || fail "result files: exit $?"
[ -s "$work/err" ] && fail "result files: messages"
rows "  Fourier integration  rate            40          50   +25.0%" \
     "                       score         1000        1250   +25.0%"
rows "  drive / total        rate           381         610   +60.1%" \
     "                       score         2000        3200   +60.0%"
# Two result files of the same settings, no machine recorded: no warning.
grep -q "^warning:" "$work/out" && fail "a warning between like runs"
"$bin" --compare "$fixtures/run-a.json" "$fixtures/run-b.json" "$fixtures/run-a.json" >"$work/out" 2>"$work/err" ||
  fail "JSON documents: exit $?"
rows "  assignment           rate           300           0  -100.0%         300     0.0%" \
     "                       score        26000           0  -100.0%       26000     0.0%"
rows "  matrix eigenvalues   rate         40000           -        -       40000     0.0%" \
     "                       score         2500           -        -        2500     0.0%"
awk 'length($0) > 100 { exit 1 }' "$work/out" || fail "three documents: a line wider than 100 columns"

# The comparison as a document of its own on standard output, the table on
# standard error; as CSV, the same figures, one column per document.
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
"$bin" --compare "$fixtures/run-a.json" "$fixtures/run-b.bmf" --json - >"$work/cmp.json" 2>"$work/err" ||
  fail "--json -: exit $?"
grep -q "^Changes against \[1\]" "$work/err" || fail "--json -: no table on standard error"
"$bin" --compare "$fixtures/run-a.json" "$fixtures/run-b.bmf" --csv - >"$work/cmp.csv" 2>/dev/null || fail "--csv -: exit $?"
/usr/bin/python3 - "$docs/quobrix-comparison.schema.json" "$work/cmp.json" "$work/cmp.csv" <<'PY' || fail "--json - and --csv -"
import csv, json, jsonschema, sys
doc = json.load(open(sys.argv[2]))
jsonschema.validate(doc, json.load(open(sys.argv[1])))
assert [d["settings"]["sections"] for d in doc["documents"]] == ["all", "all"], doc["documents"]
fourier = next(r for r in doc["rows"] if r["test"] == "Fourier integration")
assert [f["rate"] for f in fourier["figures"]] == [80, 50] and fourier["figures"][1]["rate_change_percent"] == -37.5
with open(sys.argv[3], newline="") as f:
    rows = list(csv.reader(f))
assert rows[0][:3] == ["section", "test", "figure"] and len(rows[0]) == 5, rows[0]
from_csv = {(r[0], r[1], r[2]): [float(v) if v else None for v in r[3:]] for r in rows[1:]}
from_json = {(r["section"], r["test"], k): [f[k] for f in r["figures"]] for r in doc["rows"] for k in ("rate", "score")
             if any(f[k] is not None for f in r["figures"])}
assert from_csv == from_json, (from_csv, from_json)
PY
"$bin" --compare "$fixtures/run-a.json" "$fixtures/run-b.json" --json - --csv - >"$work/out" 2>"$work/err" && fail "two documents on standard output"
[ "$(head -n 1 "$work/err")" = "quobrix: only one of --json, --report and --csv can write to standard output" ] ||
  fail "two documents on standard output: message"

# What is no result: its reason, exit 2.
valid=$fixtures/run-a.json
printf 'a shopping list\r\n' >"$work/list.txt"
head -c 1000 "$valid" >"$work/cut.json"
printf '{"format": "geojson", "type": "FeatureCollection"}\n' >"$work/geo.json"
printf '{"format": "quobrix-result", "version": 1, "video": {"tests": [], "total": 1e400}}\n' >"$work/huge.json"
printf '{"format": "quobrix-result", "version": -1e400}' >"$work/version.json"
# A rate given as text is a damaged document; a section left out is no fault.
/usr/bin/python3 - "$valid" "$work" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
doc["cpu"]["tests"][4]["rate"] = "40"
json.dump(doc, open(sys.argv[2] + "/text-rate.json", "w"))
del doc["cpu"]
json.dump(doc, open(sys.argv[2] + "/no-cpu.json", "w"))
PY
"$bin" --compare "$valid" "$work/no-cpu.json" >"$work/out" 2>"$work/err" || fail "a document without cpu: exit $?"
rows "  Fourier integration  rate            80           -        -" \
     "                       score         2000           -        -"
while IFS='|' read -r file why; do
  "$bin" --compare "$valid" "$file" >"$work/out" 2>"$work/err"; rc=$?
  [ $rc -eq 2 ] || fail "$file: exit $rc"
  [ "$(cat "$work/err")" = "quobrix: --compare $file: $why" ] || fail "$file: message"
  [ -s "$work/out" ] && fail "$file: a table after all"
done <<TABLE
$work|not a regular file
$work/list.txt|neither a JSON result document nor a result file of this program
$work/cut.json|not valid JSON (at byte 1001)
$work/geo.json|a JSON document that is no Quobrix result (its "format" is not "quobrix-result")
$work/huge.json|a JSON number beyond the range of a double (at byte 80)
$work/version.json|a JSON number beyond the range of a double (at byte 46)
$work/text-rate.json|a damaged result document: $.cpu.tests[4].rate is a string, not a number
TABLE
# The same refusal where --report reads them, and no page.
for file in "$work/huge.json" "$work/version.json"; do
  "$bin" --compare "$valid" "$file" --report "$work/page.html" >"$work/out" 2>"$work/err"; rc=$?
  [ $rc -eq 2 ] || fail "--report $file: exit $rc"
  grep -q "^quobrix: --compare $file: a JSON number beyond the range of a double (at byte" "$work/err" ||
    fail "--report $file: message"
  [ -e "$work/page.html" ] && fail "--report $file: a page after all"
  "$bin" --batch --open "$file" --report "$work/page.html" >"$work/out" 2>"$work/err"; rc=$?
  [ $rc -eq 2 ] || fail "--open $file --report: exit $rc"
  grep -q "^quobrix: --report: $file: a JSON number beyond the range of a double (at byte" "$work/err" ||
    fail "--open $file --report: message"
  [ -e "$work/page.html" ] && fail "--open $file --report: a page after all"
done
# Scores beyond any chart's axis (a line of 309 digits, the largest double):
# the page is written, the chart leaves them out and says so.
printf 'test 3.) KFlops per second:  80000;  Score:  1%0308d\r\n' 0 >"$work/huge.bmf"
printf '{"format": "quobrix-result", "version": 1, "cpu": {"tests": [{"index": 3, "name": "Linpack", "score": 1.7976931348623157e308}]}}' >"$work/largest.json"
"$bin" --compare "$work/huge.bmf" "$work/largest.json" --report "$work/page.html" >"$work/out" 2>"$work/err" ||
  fail "scores beyond a chart: exit $?"
[ "$(grep -c '^<li>Linpack, ' "$work/page.html")" -eq 2 ] || fail "scores beyond a chart: no note for both"
grep -q '<img class="chart"' "$work/page.html" || fail "scores beyond a chart: no chart"
echo "compare: tables of result files and JSON documents, files that are no result refused (also by --report)"
