#!/usr/bin/env python3
"""Random flex layout cases, laid out by a real browser and by ui_layout_dump.

Not part of the build or of CI: it needs a Chromium on the machine. It writes
the layout cases of the dump tool's format, lays them out in headless
Chromium (every node a `display: flex; position: relative` box, border-box
sizing, no scrollbars) and compares the browser's rectangles with the dump
tool's. `fixture` keeps the cases with the browser's rows as the expected
ones, so the layout tables check them without a browser.

  flex_cases.py generate --seed 1 --count 300 > cases.json
  flex_cases.py browser cases.json > browser.json
  ui_layout_dump cases.json > dump.json
  flex_cases.py compare cases.json browser.json dump.json
  flex_cases.py fixture cases.json browser.json > layout_browser_cases.json

Lengths are written to the page 64 times larger and the rectangles divided
back, so the browser's 1/64 px layout unit rounds at 1/4096 px.
"""

import argparse
import html
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

SCALE = 64
TOLERANCE = 0.01


# ---- Generating.

def px(r, lo, hi, step=0.5):
    return f"{round(r.uniform(lo, hi) / step) * step:g}px"


def length(r, lo, hi, percent=0.25, auto=0.0):
    x = r.random()
    if x < auto:
        return "auto"
    if x < auto + percent:
        return f"{r.choice([10, 20, 25, 33, 50, 60, 75, 100])}%"
    return px(r, lo, hi)


def random_style(r, depth, is_root):
    s = {}
    if not is_root and r.random() < 0.04:
        s["display"] = "none"
    if not is_root and r.random() < 0.12:
        s["position"] = "absolute"
        for side in ("left", "right", "top", "bottom"):
            if r.random() < 0.45:
                s[side] = length(r, -20, 80, percent=0.25)
    elif not is_root and r.random() < 0.15:
        for side in ("left", "right", "top", "bottom"):
            if r.random() < 0.3:
                s[side] = length(r, -20, 30, percent=0.3)
    if r.random() < 0.5:
        s["width"] = length(r, 0, 300, percent=0.3)
    if r.random() < 0.45:
        s["height"] = length(r, 0, 200, percent=0.3)
    for prop, hi in (("min-width", 150), ("min-height", 100), ("max-width", 250), ("max-height", 160)):
        if r.random() < 0.12:
            s[prop] = length(r, 0, hi, percent=0.3)
    for side in ("left", "right", "top", "bottom"):
        if r.random() < 0.2:
            s["margin-" + side] = length(r, -15, 20, percent=0.15)
        if r.random() < 0.2:
            s["padding-" + side] = length(r, 0, 15, percent=0.1)
        if r.random() < 0.15:
            s["border-" + side + "-width"] = px(r, 0, 6)
    if r.random() < 0.5:
        s["flex-direction"] = r.choice(["row", "column"])
    if r.random() < 0.3:
        s["flex-wrap"] = "wrap"
    if r.random() < 0.4:
        s["flex-grow"] = r.choice([0, 0.5, 1, 1, 2, 3])
    if r.random() < 0.3:
        s["flex-shrink"] = r.choice([0, 0.5, 1, 2, 4])
    if r.random() < 0.3:
        s["flex-basis"] = length(r, 0, 200, percent=0.3, auto=0.15)
    if r.random() < 0.2:
        s["row-gap"] = length(r, 0, 20, percent=0.15)
    if r.random() < 0.2:
        s["column-gap"] = length(r, 0, 20, percent=0.15)
    if r.random() < 0.35:
        s["align-items"] = r.choice(["stretch", "center", "flex-start", "flex-end"])
    if r.random() < 0.2:
        s["align-self"] = r.choice(["auto", "stretch", "center", "flex-start", "flex-end"])
    if r.random() < 0.35:
        s["justify-content"] = r.choice(["flex-start", "center", "flex-end", "space-between"])
    if r.random() < 0.25:
        s["overflow"] = r.choice(["clip", "scroll"])
    return s


def random_tree(r, budget, depth, is_root=True):
    node = {"style": random_style(r, depth, is_root)}
    budget[0] -= 1
    kids = []
    if depth < 3:
        for _ in range(r.randint(0, 4)):
            if budget[0] <= 0:
                break
            kids.append(random_tree(r, budget, depth + 1, False))
    if kids:
        node["children"] = kids
    return node


def generate(seed, count):
    r = random.Random(seed)
    cases = []
    for i in range(count):
        vw = r.choice([200, 300, 400, 500])
        vh = r.choice([150, 200, 300])
        cases.append({"name": f"random_{seed}_{i}", "viewport": [vw, vh],
                      "root": random_tree(r, [r.randint(2, 12)], 0)})
    return cases


# ---- The browser.

PAGE = """<!doctype html><html><head><meta charset="utf-8"><style>
* { box-sizing: border-box; margin: 0; padding: 0; border: 0 solid; }
html, body { margin: 0; }
div { display: flex; position: relative; scrollbar-width: none; }
div::-webkit-scrollbar { display: none; }
</style></head><body><pre id="out"></pre><script>
const S = %SCALE%;
const cases = %CASES%;
function scaled(prop, value) {
  return String(value).replace(/(-?[0-9.]+)px/g, (_, v) => (parseFloat(v) * S) + "px");
}
function build(node, list) {
  const d = document.createElement("div");
  for (const [k, v] of Object.entries(node.style || {})) d.style.setProperty(k, scaled(k, v));
  list.push([d, node]);
  for (const c of node.children || []) d.appendChild(build(c, list));
  return d;
}
const result = {};
for (const c of cases) {
  const vp = document.createElement("div");
  vp.style.cssText = `width:${c.viewport[0] * S}px;height:${c.viewport[1] * S}px;align-items:flex-start;`;
  const list = [];
  vp.appendChild(build(c.root, list));
  document.body.appendChild(vp);
  const origin = vp.getBoundingClientRect();
  const rows = [];
  for (const [d, node] of list) {
    if (d.getClientRects().length === 0) {  // inside display: none
      rows.push(null);
      continue;
    }
    const r = d.getBoundingClientRect();
    const row = [(r.left - origin.left) / S, (r.top - origin.top) / S, r.width / S, r.height / S];
    const ov = (node.style || {}).overflow;
    if (ov && ov !== "visible") {
      const cs = getComputedStyle(d);
      const bx = parseFloat(cs.borderLeftWidth) + parseFloat(cs.borderRightWidth);
      const by = parseFloat(cs.borderTopWidth) + parseFloat(cs.borderBottomWidth);
      row.push((d.scrollWidth + bx) / S, (d.scrollHeight + by) / S);
    }
    rows.push(row);
  }
  result[c.name] = rows;
  vp.remove();
}
document.getElementById("out").textContent = JSON.stringify(result);
</script></body></html>
"""


def browser(cases):
    exe = shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        sys.exit("no chromium on this machine (apt-get install chromium)")
    page = PAGE.replace("%SCALE%", str(SCALE)).replace("%CASES%", json.dumps(cases))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "page.html")
        with open(path, "w") as f:
            f.write(page)
        args = [exe, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--user-data-dir=" + tmp + "/profile",
                "--virtual-time-budget=20000", "--dump-dom", "file://" + path]
        out = subprocess.run(args, capture_output=True, text=True, timeout=300).stdout
    m = re.search(r'<pre id="out">(.*?)</pre>', out, re.S)
    if not m or not m.group(1):
        sys.exit("the browser gave no result")
    return json.loads(html.unescape(m.group(1)))


# ---- Comparing.

def differences(expect, got):
    """The largest difference of one case's rows, or None when the shapes differ."""
    if len(expect) != len(got):
        return None
    worst = 0.0
    for e, g in zip(expect, got):
        if (e is None) != (g is None):
            return None
        if e is None:
            continue
        if len(e) != len(g):
            return None
        worst = max([worst] + [abs(a - b) for a, b in zip(e, g)])
    return worst


def compare(cases, browser_rows, dump_rows, verbose):
    bad = 0
    for c in cases:
        d = differences(browser_rows[c["name"]], dump_rows[c["name"]])
        if d is None or d > TOLERANCE:
            bad += 1
            if verbose:
                print(f"{c['name']}: worst {d}")
                print("  case   ", json.dumps(c["root"]))
                print("  browser", json.dumps(browser_rows[c["name"]]))
                print("  dump   ", json.dumps(dump_rows[c["name"]]))
    print(f"{len(cases) - bad} of {len(cases)} cases within {TOLERANCE} px")
    return bad


GROUPS = [
    ("absolute", "an absolute box the browser aligns within its containing block beyond its insets "
                 "(the alignment module's overflow rules for absolute boxes, which the layer does not follow)"),
    ("column-wrap", "a wrapping column whose width the browser finds from its lines; the layer counts one line"),
    ("percent", "a percentage flex basis or size against a height the browser treats as indefinite in ways the "
                "layer does not follow (flex-basis as content, percentages inside flexed items)"),
    ("intrinsic", "the width a row asks of an item with its own flex basis, where the browser's rules for "
                  "intrinsic contributions are partly those of a newer draft"),
]


def flatten(node, parent=None, out=None):
    out = [] if out is None else out
    out.append((node, parent))
    for c in node.get("children", []):
        flatten(c, node, out)
    return out


def differing_group(case, got):
    """The group of a case the dump does not match, by the first node that differs; None when it matches."""
    if got is None:
        return None
    d = differences(case["expect"], got)
    if d is not None and d <= TOLERANCE:
        return None
    for (node, parent), e, g in zip(flatten(case["root"]), case["expect"], got):
        if (e is None) == (g is None) and (e is None or all(abs(a - b) <= TOLERANCE for a, b in zip(e, g))):
            continue
        style, pstyle = node["style"], (parent or {}).get("style", {})
        if style.get("position") == "absolute" or any(
                c.get("style", {}).get("position") == "absolute" for c in node.get("children", [])):
            return GROUPS[0][1]
        wraps = [n for n, _ in flatten(node) if n["style"].get("flex-wrap") == "wrap"
                 and n["style"].get("flex-direction") == "column"]
        if wraps:
            return GROUPS[1][1]
        if any("%" in str(v) for n, _ in flatten(node) for v in n["style"].values()):
            return GROUPS[2][1]
        return GROUPS[3][1]
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    g = sub.add_parser("generate")
    g.add_argument("--seed", type=int, default=1)
    g.add_argument("--count", type=int, default=300)
    b = sub.add_parser("browser")
    b.add_argument("cases")
    c = sub.add_parser("compare")
    c.add_argument("cases")
    c.add_argument("browser")
    c.add_argument("dump")
    c.add_argument("-v", "--verbose", action="store_true")
    f = sub.add_parser("fixture")
    f.add_argument("cases")
    f.add_argument("browser")
    f.add_argument("--dump", help="the dump tool's rows: cases it does not match are marked with their group")
    a = ap.parse_args()
    if a.cmd == "generate":
        json.dump(generate(a.seed, a.count), sys.stdout, indent=None)
        print()
    elif a.cmd == "browser":
        json.dump(browser(json.load(open(a.cases))), sys.stdout)
        print()
    elif a.cmd == "compare":
        sys.exit(1 if compare(json.load(open(a.cases)), json.load(open(a.browser)), json.load(open(a.dump)),
                              a.verbose) else 0)
    elif a.cmd == "fixture":
        rows = json.load(open(a.browser))
        cases = json.load(open(a.cases))
        dump = json.load(open(a.dump)) if a.dump else {}
        for case in cases:
            case["expect"] = rows[case["name"]]
            reason = differing_group(case, dump.get(case["name"]))
            if reason:
                case["differs"] = reason
        # One case per line keeps the file's diffs readable.
        print("[\n" + ",\n".join(json.dumps(x, separators=(",", ":")) for x in cases) + "\n]")


if __name__ == "__main__":
    main()
