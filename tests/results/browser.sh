#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# Four documents, one of them a --repeat's: at 1280 pixels the page needs
# no horizontal scrolling; each later document's change against the first
# is coloured by which way is better; the --repeat document's statistics
# are shown and its bars carry error bars; every bar its value.
/usr/bin/python3 - "$documents" <<'PY'
import copy, json, sys
a = json.load(open(sys.argv[1] + "/full_run.json"))
rep = copy.deepcopy(a)
for t in rep["cpu"]["tests"]:
    t["rate"] *= 1.25
    t["score"] *= 1.25
rep["repeat"] = {"count": 3, "runs": [], "statistics": [
    {"section": "cpu", "test": t["name"], "figure": "rate", "values": [t["rate"]] * 3, "runs": 3,
     "mean": t["rate"], "stdev": t["rate"] * 0.1, "cv_percent": 10.0} for t in rep["cpu"]["tests"]]}
json.dump(rep, open("repeat.json", "w"))
slow = copy.deepcopy(a)
for t in slow["cpu"]["tests"]:
    t["score"] *= 0.5
json.dump(slow, open("slow.json", "w"))
PY
"$bin" --compare full_run.json repeat.json slow.json "$other" --report r.html >table ||
  { echo "FAIL: four documents: exit $?"; exit 1; }
# The page as it is, but for a script that says how wide its content is.
sed -e 's/<meta http-equiv="Content-Security-Policy"[^>]*>//' \
    -e 's|</body>|<script>document.title = "width " + document.documentElement.scrollWidth</script></body>|' \
    r.html >w.html
timeout 120 "$chromium" --headless --disable-gpu --no-sandbox --no-first-run --user-data-dir="$work/profile" \
    --proxy-server=127.0.0.1:9 --host-resolver-rules="MAP * ~NOTFOUND" --hide-scrollbars --window-size=1280,1000 \
    --dump-dom "file://$work/w.html" >wide.html 2>>"$work/chromium.err" || { cat "$work/chromium.err"; exit 1; }
wide=$(sed -n 's:.*<title>width \([0-9]*\)</title>.*:\1:p' wide.html)
[ -n "$wide" ] && [ "$wide" -le 1280 ] || { echo "FAIL: four documents need $wide pixels at 1280"; exit 1; }
browse --window-size=1280,2600 --screenshot="$work/four.png" >/dev/null || { cat "$work/chromium.err"; exit 1; }
[ -s four.png ] || { echo "FAIL: no screenshot of four documents"; exit 1; }
[ -n "${QBX_KEEP_SCREENSHOT:-}" ] && cp four.png "$QBX_KEEP_SCREENSHOT"
/usr/bin/python3 - r.html <<'PY' || { echo "FAIL: four documents: the page"; exit 1; }
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
# Linpack's score: +25.0% better for the --repeat run, -50.0% worse for the slow one.
row = re.search(r"<tr><th>Linpack</th><td class=\"n\">3,734,234\.35</td>.*?</tr>", page).group(0)
assert '<td class="n change better">\u25b2 +25.0%</td>' in row, row
assert '<td class="n change worse">\u25bc -50.0%</td>' in row, row
assert "<h2>Repeated runs</h2>" in page and "<th>Linpack</th><td>rate</td><td class=\"n\">3</td>" in page
PY

# --open FILE --report: the page of a result file's lines.
printf '%s\r\n' "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" \
    "test 2.) BitOps per second:  500000;  Score:  9239" >r.bmf
"$bin" --batch --open r.bmf --report o.html >/dev/null || { echo "FAIL: --open --report: exit $?"; exit 1; }
grep -q '<tr><th>bitfield operations</th><td>bit operations</td><td class="n">500,000' o.html ||
    { echo "FAIL: --open --report: no row of the file's test"; exit 1; }
echo ok
