#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A video-only batch run on a virtual X server with --json: exit status 0,
# the six lines and the total, the JSON document valid with the figures
# of those lines, and --report's page. Run through xvfb-run.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -m 700 "$work/run"
fail() { echo "FAIL: $*"; echo "--- output"; cat -A "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
# Run by a user whose locale writes decimal commas: the lines keep their
# points (the toolkit sets the C library to the user's locale at start).
mkdir "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>/dev/null || [ -d "$work/locale/de_DE.UTF-8" ] ||
  { echo "FAIL: cannot make the de_DE.UTF-8 locale (package locales)"; exit 1; }
comma=(env LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8)
[ "$("${comma[@]}" locale -k decimal_point)" = 'decimal_point=","' ] || { echo "FAIL: the comma locale is not in effect"; exit 1; }
"${comma[@]}" "$bin" --batch --tests video --json "$work/r.json" --report "$work/r.html" >"$work/out" 2>"$work/err" ||
  fail "exit status $?"
grep -q '^Total Video Score:  [0-9]*$' "$work/out" || fail "no video total"
/usr/bin/python3 "$here/check_result_json.py" "$here/../../docs/quobrix-result.schema.json" "$work/r.json" "$work/out" "$work/err" ||
  fail "JSON document"
# The HTML report of the same run holds its tests and scores.
/usr/bin/python3 "$here/../results/check_report.py" "$work/r.html" - 0 0 "this run" "$work/r.json" || fail "HTML report"
