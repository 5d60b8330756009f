#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage errors exit 2 with the message and the usage text, a file or drive
# that cannot be used with the message alone; --help and --version exit 0.
set -uo pipefail
bin=$1 project_version=$2 build_type=${3:-no build type}
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-usage.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
err=$work/err
# A --drive check starts the program: its settings and sockets stay here.
mkdir -m 700 "$work/run" "$work/config"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
fail=0

# arguments | exit status | first line on standard error | usage text after it
while IFS='|' read -r args want first usage; do
    # shellcheck disable=SC2086
    "$bin" $args >/dev/null 2>"$err"; rc=$?
    got=$(head -n 1 "$err")
    if [ "$rc" -ne "$want" ] || [ "$got" != "$first" ]; then
        echo "quobrix $args: exit $rc, '$got'; wanted exit $want, '$first'"; fail=1
    fi
    # A usage error is its reason and a pointer to --help, never the whole help.
    if [ "$usage" = yes ] && [ "$(sed -n '2,$p' "$err")" != "Try 'quobrix --help'." ]; then
        echo "quobrix $args: not the reason and \"Try 'quobrix --help'.\" alone: $(cat "$err")"; fail=1
    elif [ "$usage" = no ] && grep -q "quobrix --help" "$err"; then
        echo "quobrix $args: a pointer to --help for a file or drive that cannot be used"; fail=1
    fi
    grep -q "^Usage: quobrix" "$err" && { echo "quobrix $args: the whole help after an error"; fail=1; }
done <<'TABLE'
--batch --tests nonsense|2|quobrix: unknown test set 'nonsense' (all, cpu, disk or video)|yes
--batch --tests=gpu|2|quobrix: unknown test set 'gpu' (all, cpu, disk or video)|yes
--batch --multi=yes|2|quobrix: --multi takes no value|yes
--batch --out=|2|quobrix: --out needs a value|yes
--batch --json=a.json --json b.json|2|quobrix: --json given twice|yes
--batch --bogus=1|2|quobrix: unknown option '--bogus'|yes
--compare=a.bmf|2|quobrix: --compare needs two files or more|yes
--batch --tests cpu,disk|2|quobrix: --tests cpu,disk: a run takes one section or all three|yes
--batch --multi --single|2|quobrix: --single contradicts --multi|yes
--batch --long --short|2|quobrix: --short contradicts --long|yes
--batch --print a --print b|2|quobrix: --print given twice|yes
--batch --out a --tests cpu --out b|2|quobrix: --out given twice|yes
--batch --json a --json b|2|quobrix: --json given twice|yes
--batch --open /dev/null --json x.json|2|quobrix: --open runs no tests: drop the test options|yes
--compare a.bmf|2|quobrix: --compare needs two files or more|yes
--compare a.bmf b.bmf --tests cpu|2|quobrix: --compare runs no tests: drop the test options|yes
--batch --repeat 0|2|quobrix: --repeat 0: a number of runs from 1 to 100|yes
--compare /nonexistent/a.bmf /nonexistent/b.bmf|2|quobrix: --compare /nonexistent/a.bmf: No such file or directory|no
--batch --json /|2|quobrix: --json /: not a regular file|no
--batch --json /nonexistent-dir/r.json|2|quobrix: --json /nonexistent-dir/r.json: no such directory|no
--batch --report /|2|quobrix: --report /: not a regular file|no
--batch --report a.html --report b.html|2|quobrix: --report given twice|yes
--batch --tests disk --drive /nonexistent/qbx-drive|2|quobrix: --drive /nonexistent/qbx-drive: No such file or directory|no
TABLE

# An empty value is a usage error, not "not given": nothing runs, nothing is
# made (a --delete that names no run opens no history either).
for args in "--batch --open" "--batch --out" "--batch --report" "--batch --print-pdf" "--history --delete"; do
    # shellcheck disable=SC2086
    "$bin" $args "" >/dev/null 2>"$err"; rc=$?
    want="quobrix: ${args#* } needs a value, not an empty one"
    [ "$rc" -eq 2 ] && [ "$(head -n 1 "$err")" = "$want" ] || { echo "quobrix $args '': exit $rc, '$(head -n 1 "$err")'"; fail=1; }
done
XDG_DATA_HOME=$work/fresh-data "$bin" --history --delete abc >/dev/null 2>"$err"; rc=$?
[ "$rc" -eq 2 ] && [ "$(head -n 1 "$err")" = "quobrix: --delete abc: a run's id, @last, @-1 ..." ] ||
    { echo "quobrix --history --delete abc: exit $rc, '$(head -n 1 "$err")'"; fail=1; }
[ ! -e "$work/fresh-data" ] || { echo "a usage error left $(find "$work/fresh-data")"; fail=1; }

# Read whole first: grep -q ending early would cut the program off with SIGPIPE.
help=$("$bin" --help)
grep -q -- "--tests all|cpu|disk|video" <<<"$help" || { echo "--help"; fail=1; }
"$bin" --help | awk 'length > 80 { print "--help line of " length " columns: " $0; bad = 1 } END { exit bad }' || fail=1
version=$("$bin" --version) || { echo "--version failed"; fail=1; }
# "quobrix 1.0 (g++ 12.2.0, RelWithDebInfo)"
[[ $version =~ ^quobrix\ ${project_version//./\\.}\ \((g\+\+|clang\+\+)\ [0-9]+(\.[0-9]+)+,\ $build_type\)$ ]] ||
    { echo "--version says '$version'"; fail=1; }
[ "$fail" -eq 0 ] && echo ok
exit "$fail"
