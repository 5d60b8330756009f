#!/usr/bin/env bash
# --compare as a user runs it: two result files and two JSON documents give
# their table (exit 0); a file that is no result (numbers no double holds
# among them) is named on standard error, exit 2, and nothing goes to
# standard output.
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
printf '{"format": "quobrix-result", "version": 1, "video": {"tests": [], "total": 1e400}}\n' >"$work/huge.json"
printf '{"format": "quobrix-result", "version": -1e400}' >"$work/version.json"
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
