#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man page renders without warnings and lists the options --help lists,
# each with the same value name, and no others.
set -uo pipefail
bin=$1 page=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/qbx-man.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
groff -man -ww -z "$page" 2>"$out/groff.err" || { echo "groff failed"; exit 1; }
[ ! -s "$out/groff.err" ] || { echo "groff warns:"; cat "$out/groff.err"; exit 1; }
MANWIDTH=80 man -l --warnings "$page" >"$out/man.txt" 2>"$out/man.err" || { echo "man -l failed"; exit 1; }
[ ! -s "$out/man.err" ] || { echo "man -l warns:"; cat "$out/man.err"; exit 1; }
"$bin" --help >"$out/help.txt" || { echo "--help failed"; exit 1; }

# "  --out FILE     also save ..." -> "--out FILE"
sed -n 's/^  \(-[^ ]*\( [^ ]\+\)*\)  .*/\1/p' "$out/help.txt" >"$out/labels"
[ "$(wc -l <"$out/labels")" -gt 10 ] || { echo "no options found in --help"; exit 1; }
# The option tags of the OPTIONS section, indented by 7.
sed -n '/^OPTIONS$/,/^[A-Z]/p' "$out/man.txt" | grep '^       -' >"$out/tags"
[ "$(wc -l <"$out/tags")" -eq "$(wc -l <"$out/labels")" ] || {
    echo "--help lists $(wc -l <"$out/labels") options, the man page $(wc -l <"$out/tags")"; exit 1; }
while IFS= read -r label; do
    # A short tag shares its line with the text: "--long long test ...".
    awk -v l="       $label" '$0 == l || index($0, l " ") == 1 { found = 1 } END { exit !found }' "$out/tags" ||
        { echo "the man page lacks '$label'"; exit 1; }
done <"$out/labels"
# The sections a reader looks for, and the files the program keeps.
for section in FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$section" "$out/man.txt" || { echo "the man page has no $section"; exit 1; }
done
for file in '$XDG_CONFIG_HOME/Shareware/Quobrix.conf' '$XDG_DATA_HOME/quobrix/results.db'; do
    sed -n '/^FILES$/,/^[A-Z]/p' "$out/man.txt" | grep -qxF "       $file" || { echo "FILES does not name $file"; exit 1; }
done
echo ok
