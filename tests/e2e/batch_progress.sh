#!/usr/bin/env bash
# Progress of a batch run: on a terminal (a pseudo-terminal made by script)
# and, with --progress, on a standard error that is a file. Every report
# names the test, its number of the total and the run's elapsed time; the
# line ends with a newline; standard output holds the log's lines only.
set -uo pipefail
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qbx-progress.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v script >/dev/null || fail "no script(1)"
mkdir -m 700 "$work/run1" "$work/run2" "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# Both runs at once: they share nothing but the machine.
XDG_RUNTIME_DIR=$work/run1 script -qec \
    "'$bin' --batch --tests cpu --single --short >'$work/tty.out'" /dev/null >"$work/tty.txt" &
tty_pid=$!
XDG_RUNTIME_DIR=$work/run2 "$bin" --batch --tests cpu --single --short --progress \
    >"$work/file.out" 2>"$work/file.err"
file_rc=$?
wait "$tty_pid"; tty_rc=$?
[ $tty_rc -eq 0 ] || fail "the run on a terminal exited $tty_rc: $(cat "$work/tty.txt")"
[ $file_rc -eq 0 ] || fail "the run with --progress exited $file_rc: $(cat "$work/file.err")"

# The reports, one per carriage return; what clears the line is blanks.
# The file must end with the newline that ends the line (or with a warning's).
check_reports() {  # file, what
    [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ] || fail "$2: the progress line is not ended"
    tr '\r' '\n' <"$1" | tr -d '\n' | grep -q . || fail "$2: no progress"
    local last_n=0 last_s=0 n s seen=""
    while IFS= read -r r; do
        r=${r%"${r##*[! ]}"}  # blanks that overwrote a longer text
        # Other lines (warnings at the end) are no reports; one glued to a
        # report, without the newline that ends it, fails as a report.
        [[ $r == "["* ]] || continue
        [[ $r =~ ^\[([0-9]+)/11\]\ Performing\ .+,\ ([0-9]+):([0-5][0-9])\ elapsed$ ]] || fail "$2: report '$r'"
        n=${BASH_REMATCH[1]} s=$((BASH_REMATCH[2] * 60 + 10#${BASH_REMATCH[3]}))
        [ "$n" -ge "$last_n" ] || fail "$2: test $n after test $last_n"
        [ "$s" -ge "$last_s" ] || fail "$2: elapsed time went back to $s s"
        last_n=$n last_s=$s seen="$seen $n"
    done < <(tr '\r' '\n' <"$1")
    for n in 1 2 3 4 5 6 7 8 9 10 11; do [[ " $seen " == *" $n "* ]] || fail "$2: no report of test $n"; done
    [ "$last_s" -ge 1 ] || fail "$2: the elapsed time stayed at 0 s"
}
check_reports "$work/tty.txt" "terminal"
check_reports "$work/file.err" "--progress"
grep -q '^\[1/11\] Performing Hashing/Sorting algorithms, 0:0' <(tr '\r' '\n' <"$work/file.err") ||
    fail "--progress: the first report"

for out in tty.out file.out; do
    grep -q elapsed "$work/$out" && fail "$out: progress on standard output"
    grep -q $'\r' "$work/$out" && fail "$out: a carriage return on standard output"
    [ "$(head -n 1 "$work/$out")" = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)" ] || fail "$out: first line"
    [ "$(wc -l <"$work/$out")" -eq "$(wc -l <"$work/file.out")" ] || fail "$out: not the log's lines"
done
echo ok
