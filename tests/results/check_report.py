#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks an HTML report as the browser saw it, against its result documents.

    check_report.py DOM.html SHOT.rgb WIDTH HEIGHT LABEL DOCUMENT.json [LABEL DOCUMENT.json]...

DOM.html is the browser's --dump-dom of the page (after any script would
have run), or the page itself; SHOT.rgb the page's screenshot as raw 8-bit
RGB, or "-" to check the text alone. The DOM must
hold every label, test and drive name, score and warning of the documents,
and no script or event handler; the picture must show a bar of each
document's colour for every score above 0, and the reference line across
each chart. Standard library only.
"""
import html.parser
import json
import re
import sys


def figure(v):
    """A figure as the report writes it."""
    return f"{v:,}" if isinstance(v, int) else f"{v:,.2f}"


class Dom(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts, self.tags, self.handlers, self.colours = [], [], [], []
        self.title, self._in_title = "", False

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self._in_title = tag == "title"
        for name, value in attrs:
            if name.startswith("on"):
                self.handlers.append(f"<{tag} {name}>")
            if tag == "span" and name == "style":
                m = re.fullmatch(r"background:#([0-9a-f]{6})", value or "")
                if m and bytes.fromhex(m.group(1)) not in self.colours:
                    self.colours.append(bytes.fromhex(m.group(1)))

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data
        self.texts.append(data.strip())


def chart_scores(doc):
    """The scores each chart draws a bar for, in the order of the page."""
    scores = []
    for t in (doc.get("cpu") or {}).get("tests", []):
        scores.append(t.get("score"))
    for d in doc.get("disk") or []:
        scores.append(d.get("score"))
    for t in (doc.get("video") or {}).get("tests", []):
        scores.append(t.get("score"))
    return [s for s in scores if isinstance(s, (int, float)) and s > 0]


def bars(pixels, width, colour, min_length=20):
    """Bars of one colour: runs of consecutive rows that hold at least
    min_length pixels of it side by side; (top, bottom) each. A row meets
    one bar of a colour at most; the reference line may cut it in two."""
    rows = set()
    run = re.compile(b"(?:" + re.escape(colour) + b"){%d,}" % min_length)
    for m in run.finditer(pixels):
        if m.start() % 3 == 0:
            rows.add(m.start() // 3 // width)
    found = []
    for y in sorted(rows):
        if found and found[-1][1] == y - 1:
            found[-1][1] = y
        else:
            found.append([y, y])
    return found


def has_colour(row, colour):
    return any(m.start() % 3 == 0 for m in re.finditer(re.escape(colour), row))


def main():
    dom_path, shot_path, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    sources = list(zip(sys.argv[5::2], sys.argv[6::2]))
    dom = Dom()
    with open(dom_path, encoding="utf-8") as f:
        dom.feed(f.read())
    problems = []
    if "script" in dom.tags or dom.handlers:
        problems.append(f"markup from a document: scripts {dom.tags.count('script')}, handlers {dom.handlers}")
    if dom.title != "Quobrix results":
        problems.append(f"the title is {dom.title!r}: a script ran")
    texts = set(dom.texts)

    def shown(text, what):
        if text.strip() not in texts:
            problems.append(f"{what} {text!r} is not on the page")

    docs = []
    for label, path in sources:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        docs.append(doc)
        shown(label, "label")
        for t in (doc.get("cpu") or {}).get("tests", []) + (doc.get("video") or {}).get("tests", []):
            shown(t["name"], "test")
            if t["score"] is not None:
                shown(figure(t["score"]), f"score of {t['name']}")
        for d in doc.get("disk") or []:
            shown(d["drive"], "drive")
            if d["score"] is not None:
                shown(figure(d["score"]), f"score of {d['drive']}")
        for w in doc.get("warnings", []):
            shown(w, "warning")

    if shot_path != "-":
        problems += picture_problems(shot_path, width, height, docs, dom.colours, sources)
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


def picture_problems(shot_path, width, height, docs, colours, sources):
    problems = []
    with open(shot_path, "rb") as f:
        pixels = f.read()
    if len(pixels) != 3 * width * height:
        problems.append(f"the picture has {len(pixels)} bytes, not {width}x{height}x3")
    if len(colours) != len(docs):
        problems.append(f"{len(colours)} document colours for {len(docs)} documents")
    every_bar = []
    for doc, colour, (label, _) in zip(docs, colours, sources):
        found = bars(pixels, width, colour)
        # Bars are 14 pixels thick; shorter runs are legend marks and swatches.
        found = [b for b in found if b[1] - b[0] >= 8]
        every_bar += found
        want = len(chart_scores(doc))
        if len(found) != want:
            problems.append(f"{label}: {len(found)} bars of #{colour.hex()}, wanted {want}")
    # Bars less than 40 pixels apart belong to one chart; the reference
    # line (dashed) crosses each chart from its first bar to its last.
    charts = []
    for top, bottom in sorted(every_bar):
        if charts and top - charts[-1][1] < 40:
            charts[-1][1] = max(charts[-1][1], bottom)
        else:
            charts.append([top, bottom])
    if len(charts) != 3:
        problems.append(f"bars in {len(charts)} charts, wanted 3 (CPU, disk, video)")
    reference = bytes.fromhex("d62728")
    for top, bottom in charts:
        rows = sum(1 for y in range(top, bottom + 1) if has_colour(pixels[3 * width * y:3 * width * (y + 1)], reference))
        if rows < (bottom - top + 1) * 0.4:
            problems.append(f"the reference line crosses {rows} of the {bottom - top + 1} rows of the chart at y {top}")
    return problems


if __name__ == "__main__":
    sys.exit(main())
