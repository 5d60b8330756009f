#!/usr/bin/env bash
# The report of two result documents as headless Chromium shows it, with
# the network off: the DOM holds every name and score and nothing a
# document could run; the screenshot shows the bars and the reference line.
#   browser.sh REPORT_RENDER CHROMIUM DOCUMENTS_DIR
set -euo pipefail
render=$1 chromium=$2 documents=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
# A file name is shown too: one with markup in it.
cp "$documents/full_run.json" full_run.json
other="other <img src=x onerror=alert(1)> & 'co'.json"
cp "$documents/other_machine.json" "$other"
"$render" r.html full_run.json "$other"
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
echo ok
