#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How well the drift probe's level predicts the CPU tests' rates across runs.

Reads the JSON document of `quobrix --batch --tests cpu --repeat N --json FILE`
and prints, per run, the probe level, its change within the run, the time
the probe took and the balanced mark; then, over the runs, the Pearson
correlation of the probe level with each test's rate and with the marks.

    bench/drift_correlation.py FILE
"""
import json
import math
import sys

STEPS = 1 << 21   # kDriftProbeSteps
REPEATS = 3       # kDriftProbeRepeats


def pearson(xs, ys):
    pairs = [(x, y) for x, y in zip(xs, ys) if x is not None and y is not None]
    if len(pairs) < 3:
        return None
    mx = sum(p[0] for p in pairs) / len(pairs)
    my = sum(p[1] for p in pairs) / len(pairs)
    sxy = sum((x - mx) * (y - my) for x, y in pairs)
    sxx = sum((x - mx) ** 2 for x, _ in pairs)
    syy = sum((y - my) ** 2 for _, y in pairs)
    return sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else None


def geomean(values):
    if not values or any(v is None or v <= 0 for v in values):
        return None
    return math.exp(sum(math.log(v) for v in values) / len(values))


def main(path):
    doc = json.load(open(path))
    runs = doc["repeat"]["runs"] if "repeat" in doc else [doc]
    levels, marks, balanced, rates = [], [], [], {}
    print("run  probe level  change %  probe ms  overall  balanced")
    for k, run in enumerate(runs, 1):
        cpu = run.get("cpu") or {}
        probe = cpu.get("probe") or {}
        readings = [r["rate"] for r in probe.get("readings", []) if r.get("rate")]
        # At least the three timings of each reading at its fastest rate.
        probe_ms = sum(REPEATS * STEPS / r for r in readings) / 1000
        level = probe.get("level")
        m = (cpu.get("marks") or {})
        b = m.get("balanced")
        if b is None:
            b = geomean([t.get("score") for t in cpu.get("tests", [])])
        levels.append(level)
        marks.append(m.get("overall"))
        balanced.append(b)
        for t in cpu.get("tests", []):
            rates.setdefault(t["name"], []).append(t.get("rate"))
        print(f"{k:3}  {level or 0:11.1f}  {probe.get('change_percent') or 0:8.1f}  {probe_ms:8.1f}"
              f"  {m.get('overall') or 0:7.0f}  {b or 0:8.1f}")
    print("\ncorrelation of the probe level with, over", len(runs), "runs:")
    for name, values in rates.items():
        r = pearson(levels, values)
        print(f"  {name:24} {'-' if r is None else f'{r:+.2f}'}")
    for name, values in (("overall mark", marks), ("balanced mark", balanced)):
        r = pearson(levels, values)
        print(f"  {name:24} {'-' if r is None else f'{r:+.2f}'}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
