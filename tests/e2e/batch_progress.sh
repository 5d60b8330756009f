#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Progress of a batch run: on a terminal (a 40-column tmux pane, read back
# with capture-pane and through pipe-pane) and, with --progress, on a
# standard error that is a file. Every report names the test, its number of
# the total and the run's elapsed time, which moves on every second; on the
# terminal the line is cut to the pane's width (one row, never a stale one)
# and gone at the end; in the file it ends with a newline. Standard output
# holds the log's lines only.
set -uo pipefail
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-progress.XXXXXX") || exit 1
sock=qbx-progress-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
if ! command -v tmux >/dev/null; then
  [ "${CI:-}" = true ] && fail "no tmux (in CI)"
  echo "SKIP: no tmux"; exit 77
fi
mkdir -m 700 "$work/run1" "$work/run2" "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# The pane waits for its recorder before the run starts, and stays after it.
tmux -L "$sock" -f /dev/null new-session -d -s p -x 40 -y 12 \
  "while [ ! -e '$work/go' ]; do sleep 0.1; done; XDG_RUNTIME_DIR='$work/run1' '$bin' --batch --tests cpu --single --short >'$work/tty.out'; echo \$? >'$work/tty.rc'; sleep 600" ||
  fail "no tmux session"
tmux -L "$sock" pipe-pane -t p -o "cat >'$work/tty.txt'"
touch "$work/go"
# Both runs at once: they share nothing but the machine. While they run,
# the pane shows one row of progress at most, never wider than the pane.
XDG_RUNTIME_DIR=$work/run2 "$bin" --batch --tests cpu --single --short --progress \
    >"$work/file.out" 2>"$work/file.err" &
file_pid=$!
samples=0
for _ in $(seq 1 300); do
  [ -e "$work/tty.rc" ] && break
  pane=$(tmux -L "$sock" capture-pane -p -t p | grep -v '^ *$')
  # The warnings at the end, wrapped to the pane, are no progress.
  grep -q '^warning: ' <<<"$pane" && break
  rows=$(printf '%s' "$pane" | grep -c . || true)
  [ "$rows" -le 1 ] || fail "the pane shows $rows rows of progress: $pane"
  [ "${#pane}" -le 39 ] || fail "a progress row of ${#pane} columns in a 40-column pane: $pane"
  [ -n "$pane" ] && samples=$((samples + 1))
  sleep 1
done
wait "$file_pid"; file_rc=$?
[ -e "$work/tty.rc" ] || fail "the run on the terminal did not end"
tty_rc=$(cat "$work/tty.rc")
[ "$tty_rc" -eq 0 ] || fail "the run on a terminal exited $tty_rc: $(cat "$work/tty.txt")"
[ $file_rc -eq 0 ] || fail "the run with --progress exited $file_rc: $(cat "$work/file.err")"
[ "$samples" -ge 5 ] || fail "the pane showed progress $samples times"
# Gone at the end: nothing of it is left on the pane.
tmux -L "$sock" capture-pane -p -t p | grep -q elapsed && fail "the progress line is left on the pane"

# The reports, one per carriage return; what clears the line is blanks.
check_reports() {  # file, what, widest report
    tr '\r' '\n' <"$1" | tr -d '\n' | grep -q . || fail "$2: no progress"
    local last_n=0 last_s=0 n s seen=""
    while IFS= read -r r; do
        r=${r%"${r##*[! ]}"}  # blanks that overwrote a longer text
        # Other lines (warnings at the end) are no reports; one glued to a
        # report, without the newline that ends it, fails as a report.
        [[ $r == "["* ]] || continue
        [ "${#r}" -le "$3" ] || fail "$2: a report of ${#r} columns: '$r'"
        # In a narrow pane the test's name is cut, the count and the time stay.
        [[ $r =~ ^\[([0-9]+)/11\]\ Perform.*,\ ([0-9]+):([0-5][0-9])\ elapsed$ ]] || fail "$2: report '$r'"
        n=${BASH_REMATCH[1]} s=$((BASH_REMATCH[2] * 60 + 10#${BASH_REMATCH[3]}))
        [ "$n" -ge "$last_n" ] || fail "$2: test $n after test $last_n"
        [ "$s" -ge "$last_s" ] || fail "$2: elapsed time went back to $s s"
        last_n=$n last_s=$s seen="$seen $n"
    done < <(tr '\r' '\n' <"$1")
    for n in 1 2 3 4 5 6 7 8 9 10 11; do [[ " $seen " == *" $n "* ]] || fail "$2: no report of test $n"; done
    [ "$last_s" -ge 1 ] || fail "$2: the elapsed time stayed at 0 s"
}
check_reports "$work/tty.txt" "terminal" 39
check_reports "$work/file.err" "--progress" 200
# The file's line ends with its newline (or a warning's).
[ "$(tail -c 1 "$work/file.err" | od -An -c | tr -d ' ')" = '\n' ] || fail "--progress: the progress line is not ended"
# On a terminal the time moves every second, between the tests' reports
# too: of the run's seconds, nearly every one is drawn.
drawn=$(tr '\r' '\n' <"$work/tty.txt" | grep -o '[0-9]*:[0-5][0-9] el' | sort -u | wc -l)
total=$(tr '\r' '\n' <"$work/tty.txt" | grep -o '[0-9]*:[0-5][0-9] el' | tail -n 1 | awk -F'[: ]' '{print $1 * 60 + $2}')
[ "$total" -ge 20 ] && [ "$drawn" -ge $((total * 8 / 10)) ] || fail "terminal: $drawn of $total seconds drawn"
grep -q '^\[1/11\] Performing Hashing/Sorting algorithms, 0:0' <(tr '\r' '\n' <"$work/file.err") ||
    fail "--progress: the first report"

for out in tty.out file.out; do
    grep -q elapsed "$work/$out" && fail "$out: progress on standard output"
    grep -q $'\r' "$work/$out" && fail "$out: a carriage return on standard output"
    [ "$(head -n 1 "$work/$out")" = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" ] || fail "$out: first line"
    [ "$(wc -l <"$work/$out")" -eq "$(wc -l <"$work/file.out")" ] || fail "$out: not the log's lines"
done
echo ok
