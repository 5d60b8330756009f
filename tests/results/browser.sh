#!/usr/bin/env bash
# The report of two result documents (quobrix --compare A B --report) as
# headless Chromium shows it, with the network off: the DOM holds every
# name and score and nothing a document could run; the screenshot shows the
# bars and the reference line.
#   browser.sh QUOBRIX CHROMIUM DOCUMENTS_DIR
set -euo pipefail
bin=$1 chromium=$2 documents=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 run
# A file name is shown too: one with markup in it.
cp "$documents/full_run.json" full_run.json
other="other <img src=x onerror=alert(1)> & 'co'.json"
cp "$documents/other_machine.json" "$other"
"$bin" --compare full_run.json "$other" --report r.html >table || { echo "FAIL: --compare --report: exit $?"; exit 1; }
# No network (a proxy nobody serves, no name resolves), a profile of its own.
browse() {
    timeout 120 "$chromium" --headless --disable-gpu --no-sandbox --no-first-run --user-data-dir="$work/profile" \
        --proxy-server=127.0.0.1:9 --host-resolver-rules="MAP * ~NOTFOUND" --hide-scrollbars "$@" "file://$work/r.html" \
        2>>"$work/chromium.err"
}
width=1150 height=4200
browse --dump-dom >dom.html || { cat "$work/chromium.err"; exit 1; }
browse --window-size=$width,$height --screenshot="$work/shot.png" >/dev/null || { cat "$work/chromium.err"; exit 1; }
convert shot.png -depth 8 rgb:shot.rgb
/usr/bin/python3 "$here/check_report.py" dom.html shot.rgb $width $height \
    full_run.json full_run.json "$other" "$other"

# --open FILE --report: the page of a result file's lines.
printf '%s\r\n' "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" \
    "test 2.) BitOps per second:  500000;  Score:  9239" >r.bmf
"$bin" --batch --open r.bmf --report o.html >/dev/null || { echo "FAIL: --open --report: exit $?"; exit 1; }
grep -q '<tr><th>bitfield operations</th><td>bit operations</td><td class="n">500,000' o.html ||
    { echo "FAIL: --open --report: no row of the file's test"; exit 1; }
echo ok
