#!/usr/bin/env bash
# --compare as a user runs it: two result files and two JSON documents give
# their table (exit 0); a file that is no result is named on standard error,
# exit 2, and nothing goes to standard output.
set -uo pipefail
bin=$1 fixtures=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-compare.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
row() { grep -qx -- "$1" "$work/out" || fail "no row '$1'"; }

"$bin" --compare "$fixtures/run-a.bmf" "$fixtures/run-b.bmf" >"$work/out" 2>"$work/err" || fail "result files: exit $?"
[ -s "$work/err" ] && fail "result files: messages"
row "  Fourier integration                     40        1000          50   +25.0%        1250   +25.0%"
row "  drive / total                          381        2000         610   +60.1%        3200   +60.0%"
"$bin" --compare "$fixtures/run-a.json" "$fixtures/run-b.json" "$fixtures/run-a.json" >"$work/out" 2>"$work/err" ||
  fail "JSON documents: exit $?"
row "  assignment                     300       26000           0  -100.0%           0  -100.0%         300     0.0%       26000     0.0%"
row "  matrix eigenvalues           40000        2500           -        -           -        -       40000     0.0%        2500     0.0%"

# What is no result: its reason, exit 2.
valid=$fixtures/run-a.json
printf 'a shopping list\r\n' >"$work/list.txt"
head -c 1000 "$valid" >"$work/cut.json"
printf '{"format": "geojson", "type": "FeatureCollection"}\n' >"$work/geo.json"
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
row "  Fourier integration             80        2000           -        -           -        -"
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
$work/text-rate.json|a damaged result document: $.cpu.tests[4].rate is a string, not a number
TABLE
echo "compare: tables of result files and JSON documents, files that are no result refused"
