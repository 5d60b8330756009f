#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions per step of each row of draw_cost_bench, layer and plain, as
# callgrind counts them on the drawing threads inside their loop (the
# user-interface thread's showing is not counted). The counts repeat from
# run to run, however busy the machine.
#   platform/bench/draw_cost_instructions.sh build/release/draw_cost_bench
set -euo pipefail
bench=${1:?usage: $0 path/to/draw_cost_bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count ROW SIDE THREADS STEPS: instructions collected in all.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect='*CountedLoop*' \
        "$bench" --count="$4" --row="$1" --side="$2" --threads="$3" 2>&1 |
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

printf '%-30s %14s %14s %12s\n' row "layer Ir/step" "plain Ir/step" "plain/layer"
for row in figures copies; do
    steps=400
    [ "$row" = copies ] && steps=4000
    for threads in 1 4; do
        layer=$(count "$row" layer "$threads" "$steps")
        plain=$(count "$row" plain "$threads" "$steps")
        awk -v row="$row" -v t="$threads" -v n="$((steps * threads))" -v l="$layer" -v p="$plain" 'BEGIN {
            name = (row == "figures" ? "figure sets" : "parallelogram copies") ", " t (t == 1 ? " thread" : " threads")
            printf "%-30s %14.0f %14.0f %12.3f\n", name, l / n, p / n, p / l }'
    done
done
