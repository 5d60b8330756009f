#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How well repeated runs of each CPU test agree: N short tries of the test's
# real entry (bench/stability_probe, one process per try, as a batch run
# makes it) in turn with N Google Benchmark runs of the same unit of work,
# each converted to the test's own rate. Prints per test the mean and the
# coefficient of variation of both, their ratios, the calibrated sizes and
# what happened to the measuring thread.
#
#   bench/stability.sh [-n RUNS] [-c CPUS] [-b BUILD_DIR] [-B OTHER_BUILD] [-t "TEST ..."] [-s SECONDS] [-o RAW_FILE] [-k]
#
#   -n  tries of each kind per test (default 5)
#   -c  processors for every run, as taskset takes them (default 12-14)
#   -b  the optimized build (default build/release)
#   -B  a second build whose tries go in turn with the first's (try, unit,
#       other try, ...), to compare two versions of the harness on one machine state
#   -t  test indices, as `stability_probe list` shows them (default all)
#   -s  seconds each Google Benchmark run measures (default 5, a try's time)
#   -o  where the raw results go (default a file under /tmp; its name is printed)
#   -k  the sorts' and the assignment's units are a block of arrays or
#       tables done one after another, as a timed iteration does them, instead
#       of one array or table done again and again
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
cpus=12-14
build=build/release
tests="0 1 2 3 4 5 6 7 8 9 10"
unit_secs=5
raw=""
other=""
block_units=""
while getopts "n:c:b:B:t:s:o:k" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    b) build=$OPTARG ;;
    B) other=$OPTARG ;;
    t) tests=$OPTARG ;;
    s) unit_secs=$OPTARG ;;
    o) raw=$OPTARG ;;
    k) block_units=1 ;;
    *) sed -n '9,21p' "$0"; exit 2 ;;
  esac
done
probe=$build/stability_probe
[ -z "$other" ] || [ -x "$other/stability_probe" ] || { echo "missing $other/stability_probe" >&2; exit 1; }
for program in "$probe" "$build/sorts_bench" "$build/kernels_a_bench" "$build/kernels_b_bench"; do
  [ -x "$program" ] || { echo "missing $program: build the release preset first" >&2; exit 1; }
done
[ -n "$raw" ] || raw=$(mktemp /tmp/stability.XXXXXX.tsv)
python=/usr/bin/python3
[ -x $python ] || python=python3

# The Google Benchmark of each test's unit: program, benchmark, and how one
# run's JSON becomes the test's rate ("size" is the try's calibrated count
# where the rate counts it).
unit_of() {
  if [ -n "$block_units" ]; then
    case $1 in
      0) echo "sorts_bench BM_NumSortBlock/120 items"; return ;;
      1) echo "sorts_bench BM_StrSortBlock/90 items"; return ;;
      6) echo "kernels_b_bench BM_AssignTry/6 assign"; return ;;  # per solve, tables in a block
    esac
  fi
  case $1 in
    0) echo "sorts_bench BM_NumHeapSort items" ;;        # sorts per second
    1) echo "sorts_bench BM_StrHeapSort items" ;;
    2) echo "kernels_a_bench BM_BitRuns items" ;;        # bits per second
    3) echo "kernels_a_bench BM_LinpackRun kflops" ;;    # summed ratings per second
    4) echo "kernels_a_bench BM_FourierBatch items" ;;   # batches of 125 integrals per second
    5) echo "kernels_a_bench BM_TransformCycle items" ;; # cycles per second
    6) echo "kernels_b_bench BM_AssignSolve assign" ;;   # tables x 2 tables counted per solve time
    7) echo "kernels_b_bench BM_SpeedUnit per4" ;;       # an iteration is four units
    8) echo "kernels_b_bench BM_CompJob bytes" ;;        # bytes per second
    9) echo "kernels_b_bench BM_NNetTraining per1" ;;    # trainings per second
    10) echo "kernels_b_bench BM_EigenComputation eigen" ;; # 15 counted per 10 computations
  esac
}

echo "# $(date -u +%FT%TZ) cpus=$cpus runs=$runs unit_secs=$unit_secs build=$build${other:+ other=$other}${block_units:+ sort units: blocks}" >"$raw"
echo "# load before: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$raw"
for fid in $tests; do
  read -r program bench convert <<<"$(unit_of "$fid")"
  for ((i = 1; i <= runs; i++)); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    line=$(taskset -c "$cpus" "$probe" "$fid")
    printf '%s\tentry\t%s\tload=%s %s\n' "$fid" "$i" "$load" "$line" >>"$raw"
    load=$(cut -d' ' -f1 /proc/loadavg)
    json=$(taskset -c "$cpus" "$build/$program" --benchmark_filter="^$bench(/real_time)?\$" \
             --benchmark_min_time="$unit_secs" --benchmark_format=json 2>/dev/null)
    value=$($python -c '
import json, sys
b = json.loads(sys.stdin.read())["benchmarks"][0]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
secs = b["real_time"] * scale                      # wall time of one unit
real = 1.0 if b["name"].endswith("/real_time") else b["cpu_time"] / b["real_time"]
kind = sys.argv[1]
if kind == "items": v = b["items_per_second"] * real
elif kind == "bytes": v = b["bytes_per_second"] * real
elif kind == "kflops": v = b["kflops_per_s"]
elif kind == "per4": v = 1.0 / (4 * secs)
elif kind == "per1": v = 1.0 / secs
elif kind == "eigen": v = 1.5 / secs
elif kind == "assign": v = 2.0 / secs               # times the tables, below
print("%.6g %d" % (v, b["iterations"]))
' "$convert" <<<"$json")
    printf '%s\tunit\t%s\tload=%s unit_rate=%s unit_iterations=%s\n' "$fid" "$i" "$load" ${value} >>"$raw"
    if [ -n "$other" ]; then
      load=$(cut -d' ' -f1 /proc/loadavg)
      line=$(taskset -c "$cpus" "$other/stability_probe" "$fid")
      printf '%s\tother\t%s\tload=%s %s\n' "$fid" "$i" "$load" "$line" >>"$raw"
    fi
  done
  echo "test $fid done" >&2
done
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$raw"

echo "raw results: $raw"
$python - "$raw" "$probe" <<'EOF'
import math, statistics as st, subprocess, sys
raw, probe = sys.argv[1], sys.argv[2]
names = dict(l.split(" ", 1) for l in subprocess.run([probe, "list"], capture_output=True, text=True).stdout.splitlines())
entries, others, units, loads = {}, {}, {}, []
for line in open(raw):
    if line.startswith("#"):
        print(line.rstrip()); continue
    fid, kind, _, rest = line.rstrip("\n").split("\t")
    kv = dict(f.split("=", 1) for f in rest.split())
    loads.append(float(kv["load"]))
    {"entry": entries, "other": others, "unit": units}[kind].setdefault(fid, []).append(kv)
def cv(xs): return 100 * st.stdev(xs) / st.mean(xs) if len(xs) > 1 and st.mean(xs) else 0.0
def uncertainty(a, b):
    # How far the figures may lie off by chance alone (about 95 %). The CV
    # ratio from the spread of a log variance ratio, 1/(2(n-1)) per side (so
    # with 10 runs a side any ratio from about 0.5 to 2 is still one of 1).
    # The offset from the pairs, each try against the unit run right after
    # it, so that the machine's slow drift drops out.
    if len(a) < 2 or len(b) < 2: return ""
    factor = math.exp(1.96 * math.sqrt(1 / (2 * (len(a) - 1)) + 1 / (2 * (len(b) - 1))))
    r = cv(a) / cv(b) if cv(b) else float("nan")
    pairs = [100 * (x / y - 1) for x, y in zip(a, b) if y]
    half = 1.96 * st.stdev(pairs) / math.sqrt(len(pairs)) if len(pairs) > 1 else float("nan")
    return "95%%: CVratio %.2f-%.2f; paired offset %+.2f%% +- %.2f" % (r / factor, r * factor, st.mean(pairs), half)
print("load average (1 min) during the study: median %.1f, %.1f-%.1f" % (st.median(loads), min(loads), max(loads)))
def row(fid, label, e, u):
    rates = [float(k["rate"]) for k in e]
    sizes = [k["size"] for k in e]
    if fid == "6":  # the assignment's rate counts the tables twice over: use the tries' own count
        n = st.median(int(s.split(":")[1]) for s in sizes)
        urates = [float(k["unit_rate"]) * n for k in u]
    else:
        urates = [float(k["unit_rate"]) for k in u]
    med = lambda key: st.median(int(k[key]) for k in e)
    size_set = sorted(set(sizes), key=lambda s: (len(s), s))
    cpus = sorted({c for k in e for c in k["cpus"].split(",")}, key=lambda c: (len(c), c))
    ratio = cv(rates) / cv(urates) if urates and cv(urates) else float("nan")
    off = 100 * (st.mean(rates) / st.mean(urates) - 1) if urates else float("nan")
    print("%-3s %-5s %-14.14s %12.5g %6.2f %12.5g %6.2f %7.2f %+7.2f  %-22.22s %-10.10s %5g %5g %6g %7g %5s" % (
        fid, label, names.get(fid, "?").replace("Performing ", ""), st.mean(rates), cv(rates),
        st.mean(urates) if urates else 0, cv(urates), ratio, off, ",".join(size_set), ",".join(cpus),
        med("migrations"), med("ivcsw"), med("vcsw"), med("minflt"), max(k["thp_kb"] for k in e)))
    if fid != "6" and urates: print("          " + uncertainty(rates, urates))
    if fid == "6":  # per table, where the calibrated count has dropped out
        per = [r / int(s.split(":")[1]) for r, s in zip(rates, sizes)]
        uper = [float(k["unit_rate"]) for k in u]
        if uper:
            print("          per table: try %.5g CV %.2f, unit %.5g CV %.2f, CVratio %.2f, mean %+.2f%%" % (
                st.mean(per), cv(per), st.mean(uper), cv(uper), cv(per) / cv(uper) if cv(uper) else float("nan"),
                100 * (st.mean(per) / st.mean(uper) - 1)))
            print("          per table " + uncertainty(per, uper))
    if len(size_set) > 1:  # how the rate goes with the calibrated size
        by = {}
        for s, r in zip(sizes, rates): by.setdefault(s, []).append(r)
        print("          rate by size: " + ", ".join("%s %.5g (%d)" % (s, st.mean(by[s]), len(by[s])) for s in size_set))
print("%-3s %-5s %-14s %12s %6s %12s %6s %7s %7s  %-22s %-10s %5s %5s %6s %7s %5s" % (
    "#", "build", "test", "try mean", "CV%", "unit mean", "CV%", "CVratio", "mean%", "sizes", "cpus", "migr", "ivcsw",
    "vcsw", "minflt", "THPkB"))
for fid in sorted(entries, key=int):
    row(fid, "-b", entries[fid], units.get(fid, []))
    if fid in others: row(fid, "-B", others[fid], units.get(fid, []))
print("CVratio = try CV / unit CV; mean% = try mean against unit mean; migr, ivcsw (preempted), vcsw (waited),")
print("minflt: medians over the tries of the measuring thread; THPkB: most huge-page memory seen in a try;")
print("95%: the range the CV ratio may take by chance alone; the mean of the tries' offsets from the unit run")
print("     after each, with the range it may take by chance")
EOF
