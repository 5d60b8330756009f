#!/usr/bin/env bash
# Usage errors exit 2 with the message and the usage text; --help and
# --version exit 0.
set -uo pipefail
bin=$1 project_version=$2 build_type=${3:-no build type}
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-usage.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
err=$work/err
# A --drive check starts the program: its settings and sockets stay here.
mkdir -m 700 "$work/run" "$work/config"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
fail=0

# arguments | exit status | first line on standard error
while IFS='|' read -r args want first; do
    # shellcheck disable=SC2086
    "$bin" $args >/dev/null 2>"$err"; rc=$?
    got=$(head -n 1 "$err")
    if [ "$rc" -ne "$want" ] || [ "$got" != "$first" ]; then
        echo "quobrix $args: exit $rc, '$got'; wanted exit $want, '$first'"; fail=1
    fi
    if [ "$want" -eq 2 ] && [ "$first" != "${first#quobrix: --drive}" ]; then
        continue  # a missing drive is no usage error: no usage text
    fi
    if [ "$want" -eq 2 ] && ! grep -q "^Usage: quobrix" "$err"; then
        echo "quobrix $args: no usage text"; fail=1
    fi
done <<'TABLE'
--batch --tests nonsense|2|quobrix: unknown test set 'nonsense'
--batch --tests cpu,disk|2|quobrix: --tests cpu,disk: a run takes one section or all three
--batch --multi --single|2|quobrix: --single contradicts --multi
--batch --long --short|2|quobrix: --short contradicts --long
--batch --print a --print b|2|quobrix: --print given twice
--batch --out a --tests cpu --out b|2|quobrix: --out given twice
--batch --tests disk --drive /nonexistent/qbx-drive|2|quobrix: --drive /nonexistent/qbx-drive: No such file or directory
TABLE

"$bin" --help | grep -q -- "--tests all|cpu|disk|video" || { echo "--help"; fail=1; }
version=$("$bin" --version) || { echo "--version failed"; fail=1; }
# "quobrix 1.0 (g++ 12.2.0, RelWithDebInfo)"
[[ $version =~ ^quobrix\ ${project_version//./\\.}\ \((g\+\+|clang\+\+)\ [0-9]+(\.[0-9]+)+,\ $build_type\)$ ]] ||
    { echo "--version says '$version'"; fail=1; }
[ "$fail" -eq 0 ] && echo ok
exit "$fail"
