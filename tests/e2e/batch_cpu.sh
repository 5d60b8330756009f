#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A CPU-only batch run: exactly twenty lines in their formats, the result
# file byte for byte the same lines with CR LF, the JSON document valid and
# its figures those of the lines, exit status 0.
set -euo pipefail
bin=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/run"
"$bin" --batch --tests cpu "$@" --out "$work/r.bmf" --json "$work/r.json" >"$work/out" 2>"$work/err" || { cat "$work/err"; exit 1; }
fail() { echo "FAIL: $*"; echo "--- output"; cat -A "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
mapfile -t L <"$work/out"
[ "${#L[@]}" -eq 20 ] || fail "expected 20 lines, got ${#L[@]}"
[ "${L[0]}" = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" ] || fail "banner"
[[ "${L[1]}" =~ ^[0-9]+\ .*Microprocessors?$ ]] || fail "processor line"
[ -z "${L[2]}" ] || fail "empty line after the processor"
case "$*" in
  *--multi*--long*) mode="Multi-Threaded Long Test On:" ;;
  *--multi*) mode="Multi-Threaded Short Test On:" ;;
  *--long*) mode="Single Threaded Long Test On:" ;;
  *) mode="Single Threaded Short Test On:" ;;
esac
[ "${L[3]}" = "$mode" ] || fail "mode line"
[ -z "${L[4]}" ] || fail "empty line after the mode"
num='[0-9]+'
pats=(
  "^test 1\.\) Sorts/Hashes per second:  [0-9]+\.[0-9];  Score:  $num$"
  "^test 2\.\) BitOps per second:  $num;  Score:  $num$"
  "^test 3\.\) KFlops per second:  $num;  Score:  $num$"
  "^test 4\.\) Integrations per second:  [0-9]+\.[0-9]{2};  Score:  $num$"
  "^test 5\.\) Transformations per second:  [0-9]+\.[0-9];  Score:  $num$"
  "^test 6\.\) Pointer Iterations per second:  $num;  Score:  $num$"
  "^test 7\.\) Modulation Iterations per second:  $num;  Score:  $num$"
  "^test 8\.\) KB/s Compressed & Decompressed:  $num;  Score:  $num$"
  "^test 9\.\) Patterns Iterated per second:  $num;  Score:  $num$"
  "^test 10\.\) MatrixOps per second:  $num;  Score:  $num$"
)
for i in "${!pats[@]}"; do
  line=${L[$((5 + i))]}
  [[ "$line" =~ ${pats[$i]} ]] || fail "line $((6 + i)): '$line'"
done
[ -z "${L[15]}" ] || fail "empty line after test 10"
stars=$(printf '%*s' 61 '' | tr ' ' '*')
[ "${L[16]}" = "$stars" ] && [ "${L[19]}" = "$stars" ] || fail "asterisk lines"
[[ "${L[17]}" =~ ^OVERALL\ SCORE:\ $num\ QbxMarks\ \ IntegerMark:\ \ $num\ \ FPUMark:\ \ $num$ ]] || fail "overall line"
[[ "${L[18]}" =~ ^This\ CPU\ is\ [0-9]+\.[0-9]%\ (faster|slower)\ than\ a\ Micron\ P90\ PowerStation\.$ ]] || fail "comparison"
# The result file holds the same lines, each ending in CR LF.
sed 's/$/\r/' "$work/out" | cmp - "$work/r.bmf" || fail "result file differs"
/usr/bin/python3 "$here/check_result_json.py" "$here/../../docs/quobrix-result.schema.json" "$work/r.json" "$work/out" "$work/err" ||
  fail "JSON document"
# The document names the compiler and the build type as --version does.
version=$("$bin" --version)
named=$(/usr/bin/python3 -c 'import json, sys; b = json.load(open(sys.argv[1]))["build"]; print("(%s, %s)" % (b["compiler"], b["build_type"] or "no build type"))' "$work/r.json")
[ "${version#* * }" = "$named" ] || fail "--version says '$version', the document '$named'"
# Both files read back by --compare: every test line of the result file gives its rate and score.
"$bin" --compare "$work/r.json" "$work/r.bmf" --json - >"$work/cmp.json" 2>"$work/err" || fail "--compare: exit status $?"
/usr/bin/python3 - "$work/cmp.json" <<'PY' || fail "--compare: a test not read from the result file: $(cat "$work/cmp.json")"
import json, sys
rows = {r["test"]: r["figures"] for r in json.load(open(sys.argv[1]))["rows"] if r["section"] == "cpu"}
for t in ["numeric and string sort (mean)", "bitfield operations", "Linpack", "Fourier integration",
          "Fourier transforms", "assignment", "modular speed", "Huffman compression", "neural network",
          "matrix eigenvalues"]:
    assert rows[t][1]["rate"] is not None and rows[t][1]["score"] is not None, t
PY
echo "batch CPU run: 20 lines, all in format"
