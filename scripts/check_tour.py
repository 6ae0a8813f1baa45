#!/usr/bin/env python3
"""Checks the output of one scripted tour: every announced screenshot exists,
decodes as a PNG of the capture size and is not a flat picture, and the
tour's own measurement lines lie within their bounds.

    check_tour.py TOUR LOG WIDTH HEIGHT
"""
import re
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def png_problem(path, width, height):
    """None when the file is a whole PNG of the size, else what is wrong."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return f"cannot read it: {e.strerror}"
    if not data.startswith(PNG_SIGNATURE):
        return "not a PNG file"
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4 or zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            return f"chunk {kind!r} is cut short or damaged"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None or not idat:
        return "no image header or no image data"
    w, h, depth, colour = header[0], header[1], header[2], header[3]
    if (w, h) != (width, height):
        return f"{w}x{h}, not {width}x{height}"
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        return f"the image data does not inflate: {e}"
    row = 1 + w * CHANNELS.get(colour, 4) * depth // 8
    if len(raw) != row * h:
        return f"{len(raw)} bytes of pixels, not {row * h}"
    # One colour all over (a black or empty frame) deflates to almost
    # nothing; any drawn scene, even sky over water, takes far more.
    if sum(len(c) for c in idat) < w * h // 50:
        return "a flat picture (one colour all over)"
    return None


def floats(pattern, text):
    return [tuple(float(g) for g in m.groups()) for m in re.finditer(pattern, text, re.M)]


def check_bounds(tour, text):
    """The tour's own lines: gives the problems found."""
    problems = []

    def need(line):
        if line not in text:
            problems.append(f"no line {line!r}")

    def within(name, value, low, high):
        if not (low <= value <= high):
            problems.append(f"{name} {value} is outside {low}..{high}")

    if tour == "login":
        need("scenario: login check passed")
        need("scenario: character list drawn without input (")
        need("scenario: created character drawn without input")
    elif tour == "tour":
        need("scenario: done")
        need("scenario: evidence tour done")
        for pan in ("21_e1_street_pan", "24_e1_road_pan", "28_e2_junction_pan", "33_border_pan"):
            n = len(re.findall(rf"^scenario: screenshot .*{pan}_\d{{3}}\.png$", text, re.M))
            if n != 81:
                problems.append(f"pan {pan}: {n} pictures, not 81")
    elif tour == "move":
        need("scenario: move tour done")
        run = floats(r"^scenario: move running \(W\): ([\d.]+) m in ([\d.]+) s = ([\d.]+) m/s$", text)
        sprint = floats(r"^scenario: move W \+ Left Shift: ([\d.]+) m in ([\d.]+) s = ([\d.]+) m/s$", text)
        if not run or not sprint:
            problems.append("no running or sprinting measurement")
        else:
            within("running speed (m/s)", run[0][2], 2.0, 15.0)
            within("sprinting speed (m/s)", sprint[0][2], run[0][2] + 0.5, 25.0)
        stamina = floats(r"^scenario: move stamina ([\d.]+), sprinting (?:true|false)$", text)
        if not stamina:
            problems.append("no stamina line")
        else:
            within("stamina after sprinting", stamina[0][0], 0.0, 99.9)
        need("scenario: move escape before Space: reading true")
        need("scenario: move escape after Space: reading true")
    elif tour == "hero":
        need("scenario: hero tour done")
        need("scenario: hero running: ")
        for label, flag in (("sitting", "sitting true"), ("asleep (picture-only)", "asleep true"), ("dead", "dead true")):
            if not re.search(rf"^scenario: hero {re.escape(label)}: .*{flag}", text, re.M):
                problems.append(f"the hero is not {label}")
    elif tour == "beauty":
        shots = floats(r"^beauty: done, (\d+) of (\d+) shots$", text)
        if not shots or shots[0][0] != shots[0][1] or shots[0][1] != 39:
            problems.append(f"beauty shots: {shots}")
        for mean, peak in floats(r"frame_ms_mean=([\d.]+) frame_ms_max=([\d.]+)", text):
            within("mean frame time (ms)", mean, 0.0, 5000.0)
    elif tour == "map":
        need("scenario: map tour done")
        need("scenario: map legend button found: ")
        if not re.search(r"^scenario: map regions after online 200: .*Open", text, re.M):
            problems.append("no region opened after online 200")
        arrow = floats(r"^scenario: map Right arrow over the map: the character moved ([\d.]+) m$", text)
        if not arrow:
            problems.append("no arrow-key line")
        else:
            within("hero movement while the map has the arrow keys (m)", arrow[0][0], 0.0, 0.5)
    elif tour == "ui":
        need("scenario: ui tour: second close request")
        need("scenario: ui leave dialog (dead?): dead true")
        need("scenario: ui leave dialog (red?): karma Some(Red)")
    elif tour == "inv":
        need("scenario: inv tour done")
        if not re.search(r"^scenario: inv rings: worn \[.*Ring=.*Ring2=", text, re.M):
            problems.append("two rings are not worn")
        if not re.search(r"^scenario: inv two-hander: worn \[Weapon=worn_greatsword", text, re.M):
            problems.append("the two-hander is not worn")
    elif tour == "hotbar":
        need("scenario: hotbar tour done")
        for shot in ("01_new_character", "02_level_cap", "03_cooldown", "04_iconless_names", "05_quit_dialog"):
            if not re.search(rf"^hotbar: {shot}: slot 1 rect ", text, re.M):
                problems.append(f"no slot measurement for {shot}")
        title = re.search(r"^hotbar: 05_quit_dialog: dialog title .* lines (\d+) .* rect [-\d.]+ ([-\d.]+) [-\d.]+ "
                          r"([-\d.]+) bar [-\d.]+ ([-\d.]+) [-\d.]+ ([-\d.]+)$", text, re.M)
        if not title:
            problems.append("no quit dialog title measured")
        elif title.group(1) != "1" or not (float(title.group(4)) <= (float(title.group(2)) + float(title.group(3))) / 2
                                           <= float(title.group(5))):
            problems.append("the quit dialog's title does not stand on one line inside its bar")
        if re.search(r"^scenario: hotbar: casting ", text, re.M) and not re.search(
                r'^hotbar: 03_cooldown: cooldown \d+ "\d+s" .* shown true ', text, re.M):
            problems.append("the cast skill's slot shows no cooldown")
        if not re.search(r'^hotbar: 04_iconless_names: name \d+ "[^"]+" .* shown true ', text, re.M):
            problems.append("no slot shows a name in place of its icon")
    return problems


def main():
    tour, log, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    with open(log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    problems = []
    shots = re.findall(r"^(?:scenario|beauty): screenshot (.+)$", text, re.M)
    if not shots:
        problems.append("no screenshot was announced")
    for path in shots:
        problem = png_problem(path, width, height)
        if problem:
            problems.append(f"{path}: {problem}")
    problems += check_bounds(tour, text)
    for p in problems:
        print(f"tour {tour}: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
