#!/usr/bin/env bash
# Usage errors exit 2 with the usage text; --help exits 0.
set -uo pipefail
bin=$1
"$bin" --batch --tests nonsense >/dev/null 2>"${TMPDIR:-/tmp}/qbx-usage.$$"; rc=$?
[ $rc -eq 2 ] || { echo "usage error gave $rc"; exit 1; }
grep -q "^Usage: quobrix" "${TMPDIR:-/tmp}/qbx-usage.$$" || { echo "no usage text"; exit 1; }
rm -f "${TMPDIR:-/tmp}/qbx-usage.$$"
"$bin" --help | grep -q -- "--tests all|cpu|disk|video" || { echo "--help"; exit 1; }
# --json needs a run, and a place a file can go; both are known before any test runs.
for args in "--open /dev/null --json x.json" "--json /" "--json /nonexistent-dir/r.json"; do
  # shellcheck disable=SC2086
  "$bin" --batch $args >/dev/null 2>&1; rc=$?
  [ $rc -eq 2 ] || { echo "--batch $args gave $rc"; exit 1; }
done
echo ok
