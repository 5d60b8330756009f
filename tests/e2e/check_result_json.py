#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a --json document against the schema and against the run's log.

Usage: check_result_json.py SCHEMA DOCUMENT LOG [STDERR]

The log lines are parsed on their own, with their fixed formats, and every
number they show must follow from the document's figures: the document must
hold the very figures the lines were printed from, not a copy of the text.
"""
import json
import math
import re
import sys

import jsonschema

errors = []


def check(ok, what):
    if not ok:
        errors.append(what)


def trunc_near(shown, x, what):
    # The log prints from single-precision copies of some figures: allow
    # a truncation on either side of a figure within a millionth of it.
    lo, hi = math.trunc(x * (1 - 1e-6) - 1e-9), math.trunc(x * (1 + 1e-6) + 1e-9)
    if x < 0:
        lo, hi = hi, lo
    check(lo <= shown <= hi, f"{what}: log shows {shown}, the document gives {x}")


def decimals_near(shown, x, places, what):
    check(abs(shown - x) <= 0.5 * 10 ** -places + 1e-6 * abs(x) + 1e-9,
          f"{what}: log shows {shown}, the document gives {x}")


def cpu_checks(cpu, lines, doc):
    tests = cpu["tests"]
    check([t["index"] for t in tests] == list(range(11)), "CPU tests 0 to 10 in order")
    if len(tests) != 11:
        return
    long_test = doc["settings"]["long_test"]
    for t in tests:
        if long_test:
            check(5 <= t["tries"] <= 10, f"{t['name']}: {t['tries']} tries in the long test")
            check(t["reached_bound"] is (t["half_width_percent"] <= 5.0),
                  f"{t['name']}: bound reached against half-width {t['half_width_percent']}")
        else:
            check(t["tries"] == 1 and t["stdev"] == 0 and t["half_width_percent"] == 0 and t["reached_bound"] is None,
                  f"{t['name']}: one try without spread in the short test")
    pat = re.compile(r"^test (\d+)\.\) [^:]+:  ([0-9.]+);  Score:  (-?\d+)$")
    seen = set()
    for line in lines:
        m = pat.match(line)
        if not m:
            continue
        i, shown, score = int(m.group(1)), m.group(2), int(m.group(3))
        seen.add(i)
        t = tests[i]
        r, s = t["rate"], t["score"]
        if i == 1:
            decimals_near(float(shown), (tests[0]["rate"] + r) * 0.5, 1, "test 1 rate")
            trunc_near(score, (tests[0]["score"] + s) * 0.5, "test 1 score")
            continue
        trunc_near(score, s, f"test {i} score")
        if i in (4, 5):
            decimals_near(float(shown), r, 2 if i == 4 else 1, f"test {i} rate")
        else:
            factor = {2: 0.001, 3: 1, 6: 100, 7: 10000, 8: 0.001, 9: s, 10: 1}[i]
            trunc_near(int(shown), r * factor, f"test {i} rate")
    check(seen == set(range(1, 11)), f"CPU lines 1 to 10 in the log, found {sorted(seen)}")
    marks = cpu["marks"]
    m = [re.match(r"^OVERALL SCORE: (-?\d+) QbxMarks  IntegerMark:  (-?\d+)  FPUMark:  (-?\d+)$", l) for l in lines]
    m = [x for x in m if x]
    check(len(m) == 1 and marks is not None, "one overall line and the marks")
    if m and marks:
        for k, key in enumerate(("overall", "integer", "fpu")):
            trunc_near(int(m[0].group(k + 1)), marks[key], f"{key} mark")
        # The marks follow from the tests' scores (integer: tests 0-2, 6-8).
        ints = sum(tests[i]["score"] for i in (0, 1, 2, 6, 7, 8))
        check(abs(marks["integer"] - ints / 6) <= 1e-4 * ints, "integer mark from the test scores")
        check(abs(marks["overall"] - sum(t["score"] for t in tests) / 11) <= 1e-4 * marks["overall"] + 1e-6,
              "overall mark from the test scores")


def disk_checks(drives, lines):
    cached = [re.match(r"^Cached I/O performance is: (\S+) Megabytes/sec for drive (.*)$", l) for l in lines]
    uncached = [re.match(r"^Uncached I/O performance is: (\S+) Megabytes/sec for drive (.*)$", l) for l in lines]
    totals = [re.match(r"^Total Disk Score:  (\d+) DiskMarks$", l) for l in lines]
    cached, uncached, totals = ([x for x in c if x] for c in (cached, uncached, totals))
    measured = sum(d["cached"]["megabytes_per_second"] is not None for d in drives)
    check(len(cached) == measured, f"{measured} cached rates in the document, {len(cached)} cached lines")
    for k, d in enumerate(drives):
        kinds = ["sequential write", "sequential read", "random write", "random read"]
        for name, phase, fmt, got in (("cached", d["cached"], "%.3g", cached),
                                      ("uncached", d["uncached"], "%.2g", uncached)):
            passes = phase["passes"]
            if not passes:  # the phase never ran: the one before it failed
                check(phase["megabytes_per_second"] is None, f"{name}: a rate without passes")
                continue
            check([p["kind"] for p in passes] == kinds * d["loops"], f"{name}: four passes a loop")
            check([p["loop"] for p in passes] == [n // 4 + 1 for n in range(4 * d["loops"])], f"{name}: loops")
            if phase["megabytes_per_second"] is None or k >= len(got):
                continue
            # A pass moves its bytes once a loop; the rate is over the time of all four.
            us = sum(p["microseconds"] for p in passes)
            rate = passes[0]["bytes"] * d["loops"] / us
            check(math.isclose(rate, phase["megabytes_per_second"], rel_tol=1e-9),
                  f"{name}: {phase['megabytes_per_second']} MB/s, the passes give {rate}")
            check(got[k].group(1) == fmt % phase["megabytes_per_second"] and got[k].group(2) == d["drive"],
                  f"{name} line '{got[k].group(0)}' against {phase['megabytes_per_second']} on {d['drive']}")
        if d["complete"] and k < len(totals):
            avg = (d["cached"]["megabytes_per_second"] + d["uncached"]["megabytes_per_second"]) / 2
            check(math.isclose(avg, d["average_megabytes_per_second"], rel_tol=1e-12), "average of the two rates")
            check(int(totals[k].group(1)) == math.trunc(d["score"]), f"DiskMarks {totals[k].group(1)}, {d['score']}")


def video_checks(video, lines):
    pat = re.compile(r"^([1-6])\.\) [^:]+:  (?:([0-9.]+) [^;]+|not measured[^;]*); Score:  (-?\d+)$")
    seen = 0
    for line in lines:
        m = pat.match(line)
        if not m:
            continue
        i = int(m.group(1)) - 1
        seen += 1
        t = video["tests"][i]
        check(int(m.group(3)) == t["score"], f"video test {i + 1} score")
        if m.group(2) is None:
            check(not t["measured"], f"video test {i + 1} not measured")
            continue
        # Whole seconds; a test shorter than one second by its fraction of one.
        ms = t["elapsed_ms"]
        secs = ms // 1000 if ms >= 1000 else ms / 1000
        check(secs > 0 and math.isclose(t["rate"], t["count"] / secs, rel_tol=1e-9), f"video test {i + 1} rate")
        # The reference card's durations in milliseconds score 100.
        reference = (9153, 12829, 17716, 24125, 23083, 36242)[i]
        check(t["score"] == math.trunc(reference / ms * 100), f"video test {i + 1} score from its time")
        if i in (0, 2):
            trunc_near(int(m.group(2)), t["rate"], f"video test {i + 1} rate")
        else:
            decimals_near(float(m.group(2)), t["rate"], 1, f"video test {i + 1} rate")
    check(seen == 6, f"six video lines, found {seen}")
    total = [re.match(r"^Total Video Score:  (-?\d+)", l) for l in lines]
    total = [x for x in total if x]
    check(len(total) == 1, "one video total")
    if total:
        trunc_near(int(total[0].group(1)), video["total"], "video total")


def run_figures(run):
    """Each statistic's figure in one run, found by its own route: (section, test) -> value."""
    f = {}
    if run["cpu"] is not None:
        for t in run["cpu"]["tests"]:
            f[("cpu", t["name"])] = t["rate"]
        if run["cpu"]["marks"] is not None:
            for key, name in (("overall", "overall mark"), ("integer", "integer mark"), ("fpu", "FPU mark")):
                f[("cpu", name)] = run["cpu"]["marks"][key]
    for d in run["disk"] or []:
        f[("disk", f"drive {d['drive']} cached")] = d["cached"]["megabytes_per_second"]
        f[("disk", f"drive {d['drive']} uncached")] = d["uncached"]["megabytes_per_second"]
        f[("disk", f"drive {d['drive']} total")] = d["average_megabytes_per_second"]
    if run["video"] is not None:
        for t in run["video"]["tests"]:
            f[("video", t["name"])] = t["rate"]
        f[("video", "total")] = run["video"]["total"]
    return f


def repeat_checks(doc, lines):
    """--repeat: every run's log in turn, then the statistics; each run's
    figures against its own log; the statistics recomputed from the runs."""
    rep = doc["repeat"]
    runs = rep["runs"]
    check(len(runs) == rep["count"] or not runs[-1]["finished"], f"{len(runs)} runs of {rep['count']}")
    logs = [l for r in runs for l in r["log"]]
    check(lines[:len(logs)] == logs, "standard output starts with every run's log in turn")
    check(doc["log"] == runs[-1]["log"], "the document's log is the last run's")
    for key in ("cpu", "disk", "video", "finished"):
        check(doc[key] == runs[-1][key], f"the document's {key} is the last run's")
    for k, run in enumerate(runs):
        sub = dict(doc, **run)
        if run["cpu"] is not None:
            cpu_checks(run["cpu"], run["log"], sub)
        if run["disk"] is not None:
            disk_checks(run["disk"], run["log"])
        if run["video"] is not None:
            video_checks(run["video"], run["log"])
    figures = [run_figures(r) for r in runs]
    block = lines[len(logs):]
    check(len(rep["statistics"]) > 0, "statistics")
    for s in rep["statistics"]:
        key = (s["section"], s["test"])
        values = [f.get(key) for f in figures]
        check(s["values"] == values, f"{key}: values {s['values']}, the runs hold {values}")
        have = [v for v in values if v is not None]
        check(s["runs"] == len(have), f"{key}: {s['runs']} runs")
        if not have:
            continue
        mean = sum(have) / len(have)
        check(math.isclose(s["mean"], mean, rel_tol=1e-12), f"{key}: mean {s['mean']}, {mean}")
        if len(have) < 2:
            check(s["stdev"] is None and s["cv_percent"] is None, f"{key}: a spread of one run")
            continue
        sd = math.sqrt(sum((v - mean) ** 2 for v in have) / (len(have) - 1))
        check(math.isclose(s["stdev"], sd, rel_tol=1e-9, abs_tol=1e-12), f"{key}: sd {s['stdev']}, {sd}")
        cv = sd / abs(mean) * 100 if mean else None
        check(cv is None and s["cv_percent"] is None or math.isclose(s["cv_percent"], cv, rel_tol=1e-9, abs_tol=1e-12),
              f"{key}: CV {s['cv_percent']}, {cv}")
        shown = [l for l in block if l.startswith("  " + s["test"] + " ")]
        check(len(shown) == 1 and (cv is None or shown[0].endswith(f"{cv:.2f}%")),
              f"{key}: the printed line {shown}")


def main():
    schema_path, doc_path, log_path = sys.argv[1:4]
    with open(schema_path) as f:
        schema = json.load(f)
    with open(doc_path, encoding="utf-8") as f:
        doc = json.load(f)
    jsonschema.validate(doc, schema, cls=jsonschema.Draft7Validator)
    with open(log_path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().split("\n")[:-1]
    if "repeat" in doc:
        repeat_checks(doc, lines)
    else:
        check(doc["log"] == lines, "the document's log is the run's log, line for line")
    if len(sys.argv) > 4:
        with open(sys.argv[4], encoding="utf-8", errors="replace") as f:
            said = [l[len("warning: "):] for l in f.read().split("\n") if l.startswith("warning: ")]
        check(said == doc["warnings"], f"warnings on standard error {said}, in the document {doc['warnings']}")
    for w in doc["warnings"]:
        print("warning:", w)
    if "repeat" in doc:
        pass  # each run is checked against its own log
    elif doc["cpu"] is not None:
        cpu_checks(doc["cpu"], lines, doc)
    if "repeat" not in doc and doc["disk"] is not None:
        disk_checks(doc["disk"], lines)
    if "repeat" not in doc and doc["video"] is not None:
        video_checks(doc["video"], lines)
    if errors:
        print("\n".join("FAIL: " + e for e in errors))
        sys.exit(1)
    print(f"{doc_path}: valid, figures agree with the log")


main()
