#!/usr/bin/env bash
# Usage errors exit 2 with the usage text; --help exits 0.
set -uo pipefail
bin=$1
"$bin" --batch --tests nonsense >/dev/null 2>"${TMPDIR:-/tmp}/qbx-usage.$$"; rc=$?
[ $rc -eq 2 ] || { echo "usage error gave $rc"; exit 1; }
grep -q "^Usage: quobrix" "${TMPDIR:-/tmp}/qbx-usage.$$" || { echo "no usage text"; exit 1; }
rm -f "${TMPDIR:-/tmp}/qbx-usage.$$"
"$bin" --help | grep -q -- "--tests all|cpu|disk|video" || { echo "--help"; exit 1; }
echo ok
