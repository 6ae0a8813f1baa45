#!/usr/bin/env python3
"""Independent float32 reference of the terrain generator and region builder.

Runs the C++ dump tool, then recomputes everything it wrote (noise, polylines,
sample heights with and without road border points, the full 257 x 257 height
and ground grids, the world roads and every landmark) in Python, rounding to
float32 after every single operation, and compares bit for bit.

Rounding a double result of +, -, *, / or sqrt of two float32 values to
float32 gives the correctly rounded float32 result, so this is exact IEEE
single-precision arithmetic.

usage: terrain_reference.py DUMP_TOOL OUTPUT_JSON
"""
import json
import math
import os
import struct
import subprocess
import sys
from multiprocessing import Pool

_F = struct.Struct("<f")
_I = struct.Struct("<I")
_fpack = _F.pack
_funpack = _F.unpack
INF = math.inf
NAN = math.nan
M32 = 0xFFFFFFFF


def f(x):
    """Nearest float32 to the double x."""
    try:
        return _funpack(_fpack(x))[0]
    except OverflowError:
        return INF if x > 0 else -INF


def fb(bits):
    return _funpack(_I.pack(bits))[0]


def bits(x):
    return _I.unpack(_fpack(x))[0]


FMAX = fb(0x7F7FFFFF)
SQRT_FMAX = fb(0x5F7FFFFF)  # 1.8446743e19: sqrt of FMAX rounded to f32
assert f(math.sqrt(FMAX)) == SQRT_FMAX


def add(a, b):
    return f(a + b)


def sub(a, b):
    return f(a - b)


def mul(a, b):
    return f(a * b)


def div(a, b):
    try:
        return f(a / b)
    except ZeroDivisionError:
        if a != a or a == 0.0:
            return NAN
        neg = (a < 0) != (math.copysign(1.0, b) < 0)
        return -INF if neg else INF


def sqrt(a):
    if a != a or a < 0:
        return NAN
    return f(math.sqrt(a))


def floor(a):
    if a != a or a in (INF, -INF):
        return a
    r = float(math.floor(a))
    return math.copysign(r, a) if r == 0.0 else r


def ceil(a):
    if a != a or a in (INF, -INF):
        return a
    r = float(math.ceil(a))
    return math.copysign(r, a) if r == 0.0 else r


def fmin(a, b):
    """Minimum ignoring a NaN operand."""
    if a != a:
        return b
    if b != b:
        return a
    return b if b < a else a


def fmax(a, b):
    if a != a:
        return b
    if b != b:
        return a
    return b if b > a else a


def clamp(x, lo, hi):
    """Clamp that lets NaN through."""
    if x < lo:
        x = lo
    if x > hi:
        x = hi
    return x


def sat_i32(x):
    if x != x:
        return 0
    if x <= -2147483648.0:
        return -2147483648
    if x >= 2147483647.0:
        return 2147483647
    return int(x)


def F(v):
    """A float32 constant of the source (all constants used are exact or rounded once)."""
    return f(v)


# ---------------------------------------------------------------- hash, noise

def lattice_hash(s, i, j):
    a = (((s + (i & M32)) & M32) * 0x85EBCA6B) & M32
    a ^= a >> 13
    b = (((a + (j & M32)) & M32) * 0xC2B2AE35) & M32
    b ^= b >> 16
    return (b * 0x27D4EB2F) & M32


def unit(h):
    return float((h >> 8) ^ (h >> 23)) * (2.0 ** -24)


def salt(seed, k):
    return ((seed + k) & M32) ^ 0x9E3779B9


def value_noise(seed, x, z, scale):
    fx = div(x, scale)
    fz = div(z, scale)
    x0 = floor(fx)
    z0 = floor(fz)
    tx = sub(fx, x0)
    tz = sub(fz, z0)
    sx = mul(sub(3.0, add(tx, tx)), mul(tx, tx))
    sz = mul(sub(3.0, add(tz, tz)), mul(tz, tz))
    ix = sat_i32(x0)
    iz = sat_i32(z0)
    s = (seed & M32) ^ 0x9E3779B9
    c00 = unit(lattice_hash(s, ix, iz))
    c10 = unit(lattice_hash(s, ix + 1, iz))
    c01 = unit(lattice_hash(s, ix, iz + 1))
    c11 = unit(lattice_hash(s, ix + 1, iz + 1))
    r0 = add(mul(sub(c10, c00), sx), c00)
    r1 = add(mul(sub(c11, c01), sx), c01)
    n = add(mul(sub(r1, r0), sz), r0)
    return sub(add(n, n), 1.0)


def value_fbm(seed, x, z, scale, octaves):
    a, total, weight, s = 1.0, 0.0, 0.0, scale
    for k in range(octaves):
        total = add(total, mul(value_noise((seed + k) & M32, x, z, s), a))
        weight = add(weight, a)
        a = mul(a, 0.5)
        s = mul(s, 0.5)
    return div(total, weight)


def ridged_fbm(seed, x, z, scale, octaves):
    a, total, weight, s = 1.0, 0.0, 0.0, scale
    for k in range(octaves):
        n = value_noise((seed + 31 + k) & M32, x, z, s)
        r = sub(1.0, abs(n))
        total = add(total, mul(mul(a, r), r))
        weight = add(weight, a)
        a = mul(a, 0.5)
        s = mul(s, 0.5)
    return div(total, weight)


def value_fbm_base(seed, x, z, scale, octaves):
    w = 0.0
    for k in range(octaves):
        w = add(w, 0.5 ** k)
    return div(value_noise(seed, x, z, scale), w)


def name_seed(text):
    h = 0xCBF29CE484222325
    for byte in text.encode("utf-8"):
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return ((h >> 32) ^ h) & M32


def smoothstep(t):
    if t < 0.0:
        t = 0.0
    if t > 1.0:
        t = 1.0
    return mul(sub(3.0, add(t, t)), mul(t, t))


# ------------------------------------------------------------------ polylines

def vlen(dx, dz):
    return sqrt(add(mul(dx, dx), mul(dz, dz)))


def round_corners(points, r):
    n = len(points)
    if n < 3 or r <= 0.0:
        return list(points)
    out = [points[0]]
    for i in range(1, n - 1):
        c = points[i]

        def end(o):
            dx, dz = sub(o[0], c[0]), sub(o[1], c[1])
            fl = vlen(dx, dz)
            lim = mul(F(0.45), fl)
            g = lim if lim < r else r
            if fl < F(1e-6) or g >= fl:
                return o
            k = div(g, fl)
            return (add(c[0], mul(dx, k)), add(c[1], mul(dz, k)))

        en = end(points[i - 1])
        ex = end(points[i + 1])
        for k in range(9):
            t = mul(float(k), 0.125)
            u = sub(1.0, t)
            wc = mul(mul(2.0, u), t)
            we = mul(u, u)
            wx = mul(t, t)
            out.append((add(add(mul(c[0], wc), mul(en[0], we)), mul(ex[0], wx)),
                        add(add(mul(c[1], wc), mul(en[1], we)), mul(ex[1], wx))))
    out.append(points[-1])
    return out


class Line:
    __slots__ = ("points", "min_x", "min_z", "max_x", "max_z", "hw")


def make_line(local_points, origin, width, radius, rounding):
    pts = [(add(p[0], origin[0]), add(p[1], origin[1])) for p in local_points]
    if rounding:
        pts = round_corners(pts, radius)
    ln = Line()
    ln.points = pts
    ln.min_x = ln.min_z = FMAX
    ln.max_x = ln.max_z = -FMAX
    for x, z in pts:
        ln.min_x = fmin(ln.min_x, x)
        ln.min_z = fmin(ln.min_z, z)
        ln.max_x = fmax(ln.max_x, x)
        ln.max_z = fmax(ln.max_z, z)
    ln.hw = mul(width, 0.5)
    return ln


def seg_dir(a, b):
    dx, dz = sub(b[0], a[0]), sub(b[1], a[1])
    ln = vlen(dx, dz)
    if not ln > F(1e-6):
        return (0.0, 0.0)
    inv = div(1.0, ln)
    return (mul(dx, inv), mul(dz, inv))


def point_along(points, d):
    if len(points) == 1:
        return points[0], (1.0, 0.0)
    r = d
    for i in range(1, len(points)):
        a, b = points[i - 1], points[i]
        dx, dz = sub(b[0], a[0]), sub(b[1], a[1])
        ln = vlen(dx, dz)
        if ln >= r and ln > F(1e-6):
            k = div(r, ln)
            return (add(a[0], mul(dx, k)), add(a[1], mul(dz, k))), seg_dir(a, b)
        r = sub(r, ln)
    return points[-1], seg_dir(points[-2], points[-1])


def distance(line, x, z, r):
    if sub(line.min_x, r) > x or x > add(line.max_x, r) or sub(line.min_z, r) > z or z > add(line.max_z, r):
        return FMAX
    pts = line.points
    if not pts:
        return SQRT_FMAX
    if len(pts) == 1:
        return vlen(sub(x, pts[0][0]), sub(z, pts[0][1]))
    best = FMAX
    for i in range(1, len(pts)):
        ax, az = pts[i - 1]
        bx, bz = pts[i]
        ex, ez = sub(bx, ax), sub(bz, az)
        l2 = add(mul(ex, ex), mul(ez, ez))
        t = 0.0
        if l2 > F(1e-9):
            t = clamp(div(add(mul(sub(x, ax), ex), mul(sub(z, az), ez)), l2), 0.0, 1.0)
        qx, qz = add(ax, mul(ex, t)), add(az, mul(ez, t))
        dx, dz = sub(x, qx), sub(z, qz)
        best = fmin(best, add(mul(dx, dx), mul(dz, dz)))
    return sqrt(best)


def polyline_length(points):
    s = -0.0
    for i in range(1, len(points)):
        s = add(s, vlen(sub(points[i][0], points[i - 1][0]), sub(points[i][1], points[i - 1][1])))
    return s


# -------------------------------------------------------------------- terrain

class Ctx:
    pass


def dist(ax, az, bx, bz):
    return vlen(sub(ax, bx), sub(az, bz))


def nearest_road(ctx, x, z):
    best, hw = FMAX, 0.0
    for ln in ctx.roads:
        d = distance(ln, x, z, 160.0)
        if d < best:
            best, hw = d, ln.hw
    return best, hw


def outside_walls(town, x, z):
    vx = fmax(fmax(sub(town["walls"][0][0], x), sub(x, town["walls"][1][0])), 0.0)
    vz = fmax(fmax(sub(town["walls"][0][1], z), sub(z, town["walls"][1][1])), 0.0)
    return vlen(vx, vz)


def plateau(h, town, dr):
    th = town["height"]
    return add(mul(sub(h, th), smoothstep(div(add(dr, -10.0), 80.0))), th)


def height_road(ctx, x, z, d, hw):
    t = ctx.terrain
    W = ctx.water
    seed = t["seed"]
    if ctx.pass_:
        height, relief, corridor, wall_slope, road_height = ctx.pass_
        mountain = add(mul(value_fbm(seed, x, z, 170.0, 4), relief), height)
        mountain = add(mul(ridged_fbm(seed, x, z, 260.0, 3), t["ridges"]), mountain)
        floor_h = add(mul(value_noise(seed ^ 0xA5A5, x, z, 600.0), 2.5), road_height)
        wall = add(mul(fmax(sub(d, corridor), 0.0), wall_slope), floor_h)
        h = fmin(mountain, wall)
        h = fmax(h, add(W, 1.5))
    elif ctx.fen:
        depth, causeway, island = ctx.fen
        w = sub(d, causeway)
        for ix, iz in ctx.inter:
            w = fmin(w, sub(dist(x, z, ix, iz), island))
        for cx, cz in ctx.spots:
            w = fmin(w, sub(dist(cx, cz, x, z), island))
        if ctx.town:
            dr = outside_walls(ctx.town, x, z)
            w = fmin(w, sub(dr, island))
        land = add(mul(value_fbm_base(seed, x, z, t["hill_scale"], 4), t["hills"]), t["base"])
        if ctx.town:
            land = plateau(land, ctx.town, dr)
        land = fmax(land, add(W, 1.5))
        h = add(mul(sub(sub(W, depth), land), smoothstep(div(w, 10.0))), land)
    else:
        rough = add(mul(value_fbm(seed, x, z, t["hill_scale"], 4), t["hills"]), t["base"])
        rough = add(mul(ridged_fbm(seed, x, z, mul(t["hill_scale"], F(1.7)), 3), t["ridges"]), rough)
        smooth = add(mul(value_fbm_base(seed, x, z, t["hill_scale"], 4), t["hills"]), t["base"])
        e = smoothstep(div(sub(d, hw), sub(add(16.0, hw), hw)))
        for ix, iz in ctx.inter:
            e = fmin(e, smoothstep(div(add(dist(x, z, ix, iz), -16.0), 18.0)))
        h = add(mul(sub(rough, smooth), e), smooth)
        if ctx.town:
            h = plateau(h, ctx.town, outside_walls(ctx.town, x, z))
        h = fmax(h, add(W, 1.5))
    # border river
    bed = add(W, F(-0.4))
    span = sub(add(W, -3.0), bed)
    m, big_m = FMAX, 1.0
    ox, oz = ctx.origin
    edges = ((sub(x, ox), True, ox), (sub(add(ox, 1024.0), x), True, add(ox, 1024.0)),
             (sub(z, oz), False, oz), (sub(add(oz, 1024.0), z), False, add(oz, 1024.0)))
    for dd, xedge, line in edges:
        if not dd < 60.0:
            continue
        if ctx.border:
            fm = FMAX
            for px, pz in ctx.border:
                if xedge:
                    if abs(sub(px, line)) < 0.5:
                        fm = fmin(fm, abs(sub(z, pz)))
                else:
                    if abs(sub(pz, line)) < 0.5:
                        fm = fmin(fm, abs(sub(x, px)))
            target = add(mul(smoothstep(div(add(fm, -8.0), 12.0)), span), bed)
        else:
            target = fmin(add(bed, span), FMAX)
        e = clamp(div(add(dd, -12.0), 48.0), 0.0, 1.0)
        q = sub(1.0, e)
        big_m = mul(big_m, sub(1.0, mul(q, q)))
        m = fmin(m, target)
    if m == FMAX:
        return h
    return add(mul(sub(h, m), big_m), m)


def terrain_height(ctx, x, z):
    d, hw = nearest_road(ctx, x, z)
    return height_road(ctx, x, z, d, hw)


def in_forest(ctx, x, z):
    for k, (cx, cz, radius, _density) in enumerate(ctx.forests):
        r = mul(add(mul(value_noise((ctx.name_seed + k) & M32, x, z, 40.0), F(0.15)), F(0.85)), radius)
        dx, dz = sub(cx, x), sub(cz, z)
        if mul(r, r) >= add(mul(dz, dz), mul(dx, dx)):
            return True
    return False


def inside(rect, x, z):
    return rect[0][0] <= x <= rect[1][0] and rect[0][1] <= z <= rect[1][1]


def ground(ctx, x, z, h, slope, d, hw):
    W = ctx.water
    t = ctx.terrain
    if h < sub(W, F(0.7)):
        return 6
    if h < add(W, F(0.35)):
        return 4
    if ctx.town and inside(ctx.town["walls"], x, z):
        tn = ctx.town
        if inside(tn["square"], x, z):
            return 5
        for s in tn["streets"]:
            shw = s.hw
            if sub(s.min_x, shw) <= x <= add(s.max_x, shw) and sub(s.min_z, shw) <= z <= add(s.max_z, shw):
                if distance(s, x, z, shw) <= shw:
                    return 5
        for (px, pz), pr in tn["plazas"]:
            dx, dz = sub(x, px), sub(z, pz)
            if mul(pr, pr) >= add(mul(dx, dx), mul(dz, dz)):
                return 5
    if d <= hw:
        return 2
    if slope > 1.0:
        return 3
    if ctx.pass_:
        return 1 if d <= add(ctx.pass_[2], 1.0) else 3
    for cx, cz in ctx.spots:
        if dist(cx, cz, x, z) <= 19.0:
            return 1
    if in_forest(ctx, x, z):
        return 7
    if slope > F(0.7):
        return 3
    if not t["dirt"] > 0.0 and not t["rocky"] > 0.0:
        return 0
    n = add(mul(value_fbm(t["seed"] ^ 0x77E1, x, z, 90.0, 3), 0.5), 0.5)
    if t["dirt"] > n:
        return 1
    if n > sub(1.0, t["rocky"]):
        return 3
    return 0


# ------------------------------------------------------------ region building

def P(p):
    return (fb(p[0]), fb(p[1]))


def load_region_record(js):
    t = js["terrain"]
    rec = {
        "id": tuple(js["id"]),
        "name": js["name"],
        "terrain": {"seed": t["seed"], "base": fb(t["base"]), "hills": fb(t["hills"]),
                    "hill_scale": fb(t["hill_scale"]), "ridges": fb(t["ridges"]), "dirt": fb(t["dirt"]),
                    "rocky": fb(t["rocky"])},
        "pass": [fb(v) for v in t["pass"]] if "pass" in t else None,
        "fen": [fb(v) for v in t["fen"]] if "fen" in t else None,
        "roads": [(fb(r["width"]), fb(r["round"]), [P(p) for p in r["points"]]) for r in js["roads"]],
        "fords": [P(p) for p in js["fords"]],
        "intersections": [P(p) for p in js["intersections"]],
        "spots": [(P(s["center"]), s["camp"]) for s in js["spots"]],
        "forests": [(P(fo[0]), fb(fo[1]), fb(fo[2])) for fo in js["forests"]],
        "rocks": js["rocks"],
        "waystones_every": None if js["waystones_every"] is None else fb(js["waystones_every"]),
        "landmarks": [(l[0], P(l[1]), fb(l[2]), (fb(l[3]), fb(l[4]), fb(l[5])), l[6]) for l in js["landmarks"]],
        "town": None,
    }
    if js["town"] is not None:
        tn = js["town"]
        rec["town"] = {
            "name": tn["name"], "height": fb(tn["height"]),
            "walls": (P(tn["walls"][0]), P(tn["walls"][1])), "gates": [P(g) for g in tn["gates"]],
            "square": (P(tn["square"][0]), P(tn["square"][1])),
            "streets": [(fb(r["width"]), fb(r["round"]), [P(p) for p in r["points"]]) for r in tn["streets"]],
            "plazas": [(P(p[0]), fb(p[1])) for p in tn["plazas"]],
            "shrine": P(tn["shrine"]), "gatekeeper": P(tn["gatekeeper"]), "grocer": P(tn["grocer"]),
            "smith": P(tn["smith"]), "warehouse": P(tn["warehouse"]), "guards": [P(g) for g in tn["guards"]],
        }
    return rec


def origin_of(rec):
    return (f(float(rec["id"][0]) * 1024.0), f(float(rec["id"][1]) * 1024.0))


def border_points(records):
    out = []
    for rec in records:
        o = origin_of(rec)
        offered = []
        for _w, _r, pts in rec["roads"]:
            if not pts:
                continue
            for p in (pts[0], pts[-1]):
                if abs(p[0]) < F(0.01) or abs(p[1]) < F(0.01) or abs(sub(p[0], 1024.0)) < F(0.01) or \
                        abs(sub(p[1], 1024.0)) < F(0.01):
                    offered.append(p)
        offered.extend(rec["fords"])
        for p in offered:
            w = (add(p[0], o[0]), add(p[1], o[1]))
            if all(not dist(q[0], q[1], w[0], w[1]) < 2.0 for q in out):
                out.append(w)
    return out


def lm(kind, x, z, yaw, size, blocks):
    return (kind, x, z, yaw, size[0], size[1], size[2], blocks)


def town_build(origin, tn, file_landmarks):
    def wp(p):
        return (add(p[0], origin[0]), add(p[1], origin[1]))

    walls = (wp(tn["walls"][0]), wp(tn["walls"][1]))
    square = (wp(tn["square"][0]), wp(tn["square"][1]))
    streets = [make_line(pts, origin, w, r, False) for w, r, pts in tn["streets"]]
    plazas = [(wp(c), r) for c, r in tn["plazas"]]
    gates = [wp(g) for g in tn["gates"]]
    guards = [wp(g) for g in tn["guards"]]
    terrain = {"walls": walls, "square": square, "streets": streets, "plazas": plazas, "height": tn["height"]}
    props = []
    (wx0, wz0), (wx1, wz1) = walls
    for along_x, line, first, far in ((True, wz0, wx0, wx1), (True, wz1, wx0, wx1),
                                      (False, wx0, wz0, wz1), (False, wx1, wz0, wz1)):
        ts = [g[0] if along_x else g[1] for g in gates if abs(sub(g[1] if along_x else g[0], line)) < 1.0]
        ts.sort(key=lambda v: (bits(v) ^ 0xFFFFFFFF) if bits(v) >> 31 else (bits(v) | 0x80000000))

        def at(t):
            return (t, line) if along_x else (line, t)

        def wall(s, e):
            if sub(e, s) > 0.5:
                ln = sub(e, s)
                p = at(mul(add(e, s), 0.5))
                props.append(lm("wall", p[0], p[1], 0.0, (ln, 8.0, 3.0) if along_x else (3.0, 8.0, ln), True))

        start = first
        for t in ts:
            wall(start, sub(t, 8.0))
            p = at(t)
            props.append(lm("gate", p[0], p[1], 0.0, (16.0, 10.0, 4.0) if along_x else (4.0, 10.0, 16.0), False))
            p = at(sub(sub(t, 8.0), 3.5))
            props.append(lm("tower", p[0], p[1], 0.0, (7.0, 13.0, 7.0), True))
            p = at(add(add(t, 8.0), 3.5))
            props.append(lm("tower", p[0], p[1], 0.0, (7.0, 13.0, 7.0), True))
            start = add(t, 8.0)
        wall(start, far)
    for cx, cz in ((wx0, wz0), (wx1, wz0), (wx0, wz1), (wx1, wz1)):
        props.append(lm("tower", cx, cz, 0.0, (8.0, 14.0, 8.0), True))
    (sx0, sz0), (sx1, sz1) = square
    props.append(lm("well", add(mul(sub(sx1, sx0), 0.5), sx0), add(mul(sub(sz1, sz0), 0.5), sz0), 0.0,
                    (3.0, F(2.5), 3.0), True))
    cands = []
    x = add(sx0, 8.0)
    while x <= sub(sx1, 8.0):
        cands += [(x, add(sz0, 3.0)), (x, sub(sz1, 3.0))]
        x = add(x, 10.0)
    z = add(sz0, 18.0)
    while z <= sub(sz1, 18.0):
        cands += [(add(sx0, 3.0), z), (sub(sx1, 3.0), z)]
        z = add(z, 10.0)
    for cx, cz in cands:
        if any(distance(s, cx, cz, 20.0) < add(s.hw, 6.0) for s in streets):
            continue
        props.append(lm("stall", cx, cz, 0.0, (4.0, 3.0, 3.0), True))
    seed = name_seed(tn["name"])
    xs, zs = add(add(wx0, 3.0), 11.0), add(add(wz0, 3.0), 11.0)
    xe, ze = sub(sub(wx1, 3.0), 11.0), sub(sub(wz1, 3.0), 11.0)
    cols, rows = sat_i32(div(sub(xe, xs), 20.0)), sat_i32(div(sub(ze, zs), 20.0))
    keep = [wp(tn[k]) for k in ("shrine", "gatekeeper", "grocer", "smith", "warehouse")] + guards + gates
    if cols >= 0 and rows >= 0:
        for r in range(rows + 1):
            z = add(mul(float(r), 20.0), zs)
            for c in range(cols + 1):
                x = add(mul(float(c), 20.0), xs)
                u = [unit(lattice_hash(salt(seed, k), c, r)) for k in range(9)]
                hall = u[1] < F(0.12)
                if hall:
                    A, B = add(mul(2.0, u[2]), 14.0), add(u[3], 11.0)
                else:
                    A, B = add(mul(4.0, u[2]), 9.0), add(mul(3.0, u[3]), 8.0)
                sx, sz = (A, B) if u[4] < 0.5 else (B, A)
                rr = mul(fmax(A, B), 0.5)
                if any(distance(s, x, z, 40.0) < add(add(s.hw, rr), 2.0) for s in streets):
                    continue
                if sub(sub(sx0, rr), 3.0) <= x <= add(add(sx1, rr), 3.0) and \
                        sub(sub(sz0, rr), 3.0) <= z <= add(add(sz1, rr), 3.0):
                    continue
                if any(dist(pc[0], pc[1], x, z) < add(add(pr, rr), 2.0) for pc, pr in plazas):
                    continue
                if any(dist(k[0], k[1], x, z) < add(rr, 8.0) for k in keep):
                    continue
                if any(abs(sub(l[1], x)) < add(add(mul(l[4], 0.5), mul(sx, 0.5)), 3.0) and
                       abs(sub(l[2], z)) < add(add(mul(l[6], 0.5), mul(sz, 0.5)), 3.0) for l in file_landmarks):
                    continue
                if not (xs <= x <= xe) or not (zs <= z <= ze):
                    continue
                if u[5] < F(0.125):
                    w = add(4.0, mul(2.0, u[6]))
                    props.append(lm("tree", x, z, 0.0, (w, add(8.0, mul(4.0, u[7])), w), False))
                elif hall:
                    props.append(lm("hall", x, z, 0.0, (sx, 9.0, sz), True))
                else:
                    props.append(lm("house", x, z, 0.0, (sx, add(6.0, mul(2.0, u[8])), sz), True))
    return terrain, props


def make_ctx(rec, water, border):
    ctx = Ctx()
    ctx.origin = origin_of(rec)
    ctx.terrain = rec["terrain"]
    ctx.pass_ = rec["pass"]
    ctx.fen = rec["fen"]
    ctx.water = water
    ctx.border = border
    ctx.name_seed = name_seed(rec["name"])
    o = ctx.origin
    ctx.roads = [make_line(pts, o, w, r, True) for w, r, pts in rec["roads"]]
    ctx.inter = [(add(p[0], o[0]), add(p[1], o[1])) for p in rec["intersections"]]
    ctx.spots = [(add(c[0], o[0]), add(c[1], o[1])) for c, _camp in rec["spots"]]
    ctx.forests = [(add(c[0], o[0]), add(c[1], o[1]), r, dn) for c, r, dn in rec["forests"]]
    ctx.file_landmarks = [lm(k, add(p[0], o[0]), add(p[1], o[1]), y, s, b) for k, p, y, s, b in rec["landmarks"]]
    ctx.town, ctx.town_props = None, []
    if rec["town"]:
        ctx.town, ctx.town_props = town_build(o, rec["town"], ctx.file_landmarks)
    ctx.rec = rec
    return ctx


def clear_ground(ctx, x, z, margin):
    h = terrain_height(ctx, x, z)
    if h < add(ctx.water, F(0.8)):
        return False
    step = fmax(abs(sub(terrain_height(ctx, add(x, 2.0), z), h)), abs(sub(terrain_height(ctx, x, add(z, 2.0)), h)))
    if step > F(1.2):
        return False
    d, hw = nearest_road(ctx, x, z)
    if d <= add(hw, margin):
        return False
    if any(dist(i[0], i[1], x, z) < 20.0 for i in ctx.inter):
        return False
    if any(dist(c[0], c[1], x, z) < 16.0 for c in ctx.spots):
        return False
    return True


TWO_PI = F(6.2831855)


def landmarks(ctx):
    rec = ctx.rec
    out = list(ctx.file_landmarks) + list(ctx.town_props)
    o = ctx.origin
    # waystones
    D = rec["waystones_every"]
    if D is not None and D > 10.0:
        for ln in ctx.roads:
            L = polyline_length(ln.points)
            g = mul(D, 0.5)
            while g < L:
                p, dr = point_along(ln.points, g)
                k = add(ln.hw, 2.5)
                out.append(lm("waystone", sub(p[0], mul(k, dr[1])), add(p[1], mul(k, dr[0])), 0.0,
                              (1.0, F(2.6), F(0.6)), True))
                g = add(g, D)
    for ix, iz in ctx.inter:
        cands = [(add(ix, ox), add(iz, oz)) for ox, oz in ((0.0, -9.0), (9.0, 0.0), (0.0, 9.0), (-9.0, 0.0))]
        chosen = cands[0]
        for c in cands:
            d, hw = nearest_road(ctx, c[0], c[1])
            if d > add(hw, 1.5):
                chosen = c
                break
        out.append(lm("waystone", chosen[0], chosen[1], 0.0, (F(1.2), F(3.2), F(0.8)), True))
    # road rocks
    deep = sub(ctx.water, F(0.7))
    for ln in ctx.roads:
        L = polyline_length(ln.points)
        m = fmin(L, 68.0)
        if m < 2.0:
            continue

        def near_border(p):
            ox_, oz_ = sub(p[0], o[0]), sub(p[1], o[1])
            return fmin(fmin(fmin(ox_, oz_), sub(1024.0, ox_)), sub(1024.0, oz_)) < 1.0

        for is_start in (True, False):
            if not near_border(point_along(ln.points, 0.0 if is_start else L)[0]):
                continue
            w = 2.0
            while w <= m:
                p, (dx, dz) = point_along(ln.points, w if is_start else sub(L, w))
                k = add(ln.hw, 14.0)
                nr = add(ln.hw, F(1.2))
                if terrain_height(ctx, add(p[0], mul(k, dz)), add(p[1], mul(k, -dx))) < deep:
                    out.append(lm("rock", add(p[0], mul(nr, dz)), add(p[1], mul(nr, -dx)),
                                  sub(mul(F(0.37), w), 1.0), (F(0.9), 0.5, F(0.9)), False))
                if terrain_height(ctx, add(p[0], mul(k, -dz)), add(p[1], mul(k, dx))) < deep:
                    out.append(lm("rock", add(p[0], mul(nr, -dz)), add(p[1], mul(nr, dx)),
                                  add(mul(F(0.37), w), 1.0), (F(0.9), 0.5, F(0.9)), False))
                w = add(w, 4.0)
    # camps
    for (cx, cz), camp in rec["spots"]:
        if camp:
            cx, cz = add(cx, o[0]), add(cz, o[1])
            out.append(lm("campfire", cx, cz, 0.0, (2.0, 1.0, 2.0), False))
            out.append(lm("tent", add(cx, -7.0), add(cz, -5.0), F(0.6), (4.0, 3.0, 4.0), False))
            out.append(lm("tent", add(cx, 6.0), add(cz, -6.0), F(-0.5), (4.0, 3.0, 4.0), False))
    # forest trees
    for k, (cx, cz, radius, density) in enumerate(ctx.forests):
        seed = name_seed("%s#forest%d" % (rec["name"], k))
        g = sqrt(div(10000.0, fmax(density, 1.0)))
        n = sat_i32(ceil(div(radius, g)))
        if n < 0:
            continue
        for j in range(-n, n + 1):
            for i in range(-n, n + 1):
                u = [unit(lattice_hash(salt(seed, s), i, j)) for s in range(5)]
                x = add(mul(add(u[0], float(i)), g), cx)
                z = add(mul(add(u[1], float(j)), g), cz)
                if not in_forest(ctx, x, z) or not clear_ground(ctx, x, z, 4.0):
                    continue
                w = add(3.0, mul(3.0, u[2]))
                out.append(lm("tree", x, z, mul(TWO_PI, u[3]), (w, add(7.0, mul(7.0, u[4])), w), False))
    # scattered rocks
    seed = name_seed(rec["name"] + "#rocks")
    attempts = (rec["rocks"] * 4) & M32
    if attempts >= 0x80000000:
        attempts -= 1 << 32
    placed = 0
    for j in range(max(attempts, 0)):
        if placed >= rec["rocks"]:
            break
        u = [unit(lattice_hash(salt(seed, s), j, 0)) for s in range(4)]
        x = add(add(o[0], 70.0), mul(884.0, u[0]))
        z = add(add(o[1], 70.0), mul(884.0, u[1]))
        if ctx.pass_:
            if not ctx.roads:
                continue
            d, hw = nearest_road(ctx, x, z)
            if not (d > add(hw, 2.0) and d < sub(ctx.pass_[2], 1.0)):
                continue
        else:
            if not clear_ground(ctx, x, z, 3.0):
                continue
            if ctx.town and inside(ctx.town["walls"], x, z):
                continue
        nn = add(mul(2.0, u[2]), 1.0)
        out.append(lm("rock", x, z, mul(TWO_PI, u[3]), (mul(F(1.3), nn), nn, nn), False))
        placed += 1
    return out


# ------------------------------------------------------------------- checking

_CTX = {}


def grid_rows(args):
    key, rows = args
    ctx = _CTX[key]
    ox, oz = ctx.origin
    res = []
    for iz in rows:
        z = add(oz, mul(float(iz), 4.0))
        row = []
        for ix in range(257):
            x = add(ox, mul(float(ix), 4.0))
            d, hw = nearest_road(ctx, x, z)
            row.append((height_road(ctx, x, z, d, hw), d, hw))
        res.append((iz, row))
    return res


def ground_rows(args):
    """Ground of the rows; `heights` holds the rows from `first` on, enough to
    reach one row beyond each end."""
    key, rows, heights, first = args
    ctx = _CTX[key]
    ox, oz = ctx.origin
    out = []

    def at(ix, iz):
        return heights[(iz - first) * 257 + ix]

    for iz in rows:
        z = add(oz, mul(float(iz), 4.0))
        line = []
        for ix in range(257):
            x = add(ox, mul(float(ix), 4.0))
            h, d, hw = at(ix, iz)
            he = at(ix + 1, iz)[0] if ix < 256 else h
            hwst = at(ix - 1, iz)[0] if ix > 0 else h
            hs = at(ix, iz + 1)[0] if iz < 256 else h
            hn = at(ix, iz - 1)[0] if iz > 0 else h
            sx = fmax(abs(sub(he, h)), abs(sub(h, hwst)))
            sz = fmax(abs(sub(hs, h)), abs(sub(h, hn)))
            slope = mul(sqrt(add(mul(sz, sz), mul(sx, sx))), 0.25)
            line.append(ground(ctx, x, z, h, slope, d, hw))
        out.append((iz, line))
    return out


def sample_rows(args):
    key, pts = args
    ctx = _CTX[key]
    return [terrain_height(ctx, x, z) for x, z in pts]


def landmark_task(key):
    return landmarks(_CTX[key])


def run_task(task):
    """One entry of the flat task list: (kind, region, tag, arguments)."""
    kind, r, tag, args = task
    if kind == "samples":
        return kind, r, tag, sample_rows(args)
    if kind == "grid":
        return kind, r, tag, grid_rows(args)
    if kind == "ground":
        return kind, r, tag, ground_rows(args)
    return kind, r, tag, landmark_task(args)


def same(a, b):
    return (a != a and b != b) or bits(a) == bits(b)


def fnv(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def chunks(seq, n):
    if not seq:
        return []
    k = (len(seq) + n - 1) // n
    return [seq[i:i + k] for i in range(0, len(seq), k)]


class Report:
    def __init__(self):
        self.failures = 0
        self.checked = 0

    def check(self, ok, what):
        self.checked += 1
        if not ok:
            self.failures += 1
            if self.failures <= 40:
                print("MISMATCH: " + what)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    tool, out_path = sys.argv[1], sys.argv[2]
    subprocess.run([tool, out_path], check=True)
    with open(out_path, "rb") as fh:
        dump = json.load(fh)
    rep = Report()
    water = fb(dump["water_level"])

    for case in dump["noise"]:
        seed, x, z, s = case[0], fb(case[1]), fb(case[2]), fb(case[3])
        got = [fb(v) for v in case[4:]]
        want = [value_noise(seed, x, z, s), value_fbm(seed, x, z, s, 4), ridged_fbm(seed, x, z, s, 3),
                value_fbm_base(seed, x, z, s, 4)]
        for name, g, w in zip(("noise", "fbm", "ridged", "base"), got, want):
            rep.check(same(g, w), "%s seed %d at (%r, %r) scale %r: C++ %r, reference %r" % (name, seed, x, z, s, g, w))

    for i, case in enumerate(dump["lines"]):
        pts = [P(p) for p in case["input"]]
        ln = make_line(pts, (1024.0, -2048.0), fb(case["width"]), fb(case["radius"]), True)
        got = [P(p) for p in case["rounded"]]
        rep.check(len(got) == len(ln.points) and all(same(a[0], b[0]) and same(a[1], b[1])
                                                     for a, b in zip(got, ln.points)), "line %d rounding" % i)
        rep.check([bits(v) for v in (ln.min_x, ln.min_z, ln.max_x, ln.max_z)] == case["bounds"], "line %d bounds" % i)
        rep.check(bits(polyline_length(ln.points)) == case["length"], "line %d length" % i)
        d = fb(case["along"][0])
        p, dr = point_along(ln.points, d)
        rep.check(same(p[0], fb(case["along"][1][0])) and same(p[1], fb(case["along"][1][1])) and
                  same(dr[0], fb(case["along"][2][0])) and same(dr[1], fb(case["along"][2][1])),
                  "line %d point along %r" % (i, d))
        qx, qz = fb(case["query"][0]), fb(case["query"][1])
        rep.check(bits(distance(ln, qx, qz, 160.0)) == case["query"][2], "line %d distance" % i)

    records = [load_region_record(r["spec"]) for r in dump["regions"]]
    border = border_points(records)
    want_border = [P(p) for p in dump["border_points"]]
    rep.check(border == want_border, "border points: C++ %r, reference %r" % (want_border, border))

    for r, rec in enumerate(records):
        _CTX[(r, True)] = make_ctx(rec, water, border)
        _CTX[(r, False)] = make_ctx(rec, water, [])

    # One flat list of tasks over every region and every field, on all cores:
    # first the landmarks (the longest tasks), samples and height rows; then,
    # once all heights are known, the ground rows with the height rows they
    # look at.
    workers = max(1, os.cpu_count() or 1)
    samples = {}
    tasks = []
    for r, region in enumerate(dump["regions"]):
        tasks.append(("landmarks", r, None, (r, True)))
    for r, region in enumerate(dump["regions"]):
        for key, field in (((r, True), "samples"), ((r, False), "bare_samples")):
            pts = [(fb(s[0]), fb(s[1])) for s in region[field]]
            samples[(r, field)] = pts
            for k, c in enumerate(chunks(pts, 64)):
                tasks.append(("samples", r, (field, k), (key, c)))
        for rows in chunks(list(range(257)), 64):
            tasks.append(("grid", r, rows[0], ((r, True), rows)))
    sample_parts = {}
    heights = [[None] * 66049 for _ in dump["regions"]]
    want_landmarks = {}
    with Pool(workers) as pool:
        for kind, r, tag, result in pool.imap_unordered(run_task, tasks):
            if kind == "landmarks":
                want_landmarks[r] = result
            elif kind == "samples":
                sample_parts[(r,) + tag] = result
            else:
                for iz, row in result:
                    heights[r][iz * 257:(iz + 1) * 257] = row
        tasks = []
        for r in range(len(dump["regions"])):
            for rows in chunks(list(range(257)), 64):
                first = max(0, rows[0] - 1)
                last = min(256, rows[-1] + 1)
                tasks.append(("ground", r, rows[0],
                              ((r, True), rows, heights[r][first * 257:(last + 1) * 257], first)))
        grounds = [[None] * 66049 for _ in dump["regions"]]
        for kind, r, tag, result in pool.imap_unordered(run_task, tasks):
            for iz, line in result:
                grounds[r][iz * 257:(iz + 1) * 257] = line

    for r, region in enumerate(dump["regions"]):
        rec = records[r]
        ctx = _CTX[(r, True)]
        mode = "pass" if rec["pass"] else "fen" if rec["fen"] else "normal"
        for field in ("samples", "bare_samples"):
            pts = samples[(r, field)]
            want = []
            k = 0
            while (r, field, k) in sample_parts:
                want += sample_parts[(r, field, k)]
                k += 1
            for (x, z), s, h in zip(pts, region[field], want):
                rep.check(same(fb(s[2]), h), "%s %s (%s) at (%r, %r): C++ %r, reference %r" %
                          (rec["name"], field, mode, x, z, fb(s[2]), h))
            rep.check(len(want) == len(pts), "%s %s count" % (rec["name"], field))
            print("%s: %d %s compared (%s mode)" % (rec["name"], len(pts), field, mode))

        roads = region["roads"]
        rep.check(len(roads) == len(ctx.roads), "%s road count" % rec["name"])
        for k, (wr, ln) in enumerate(zip(roads, ctx.roads)):
            rep.check([P(p) for p in wr["points"]] == ln.points and fb(wr["width"]) == mul(ln.hw, 2.0),
                      "%s world road %d" % (rec["name"], k))

        hs = heights[r]
        hex_heights = region["heights"]
        cpp_bytes = bytearray()
        ref_bytes = bytearray()
        for i in range(66049):
            cb = int(hex_heights[8 * i:8 * i + 8], 16)
            cpp_bytes += _I.pack(cb)
            ref_bytes += _fpack(hs[i][0])
            rep.check(same(fb(cb), hs[i][0]), "%s height grid point (%d, %d): C++ %r, reference %r" %
                      (rec["name"], i % 257, i // 257, fb(cb), hs[i][0]))
        gs = grounds[r]
        cpp_ground = bytes(int(c) for c in region["ground"])
        for i in range(66049):
            rep.check(cpp_ground[i] == gs[i], "%s ground grid point (%d, %d): C++ %d, reference %d" %
                      (rec["name"], i % 257, i // 257, cpp_ground[i], gs[i]))
        print("%s: heights digest C++ %016x reference %016x; ground digest C++ %016x reference %016x" %
              (rec["name"], fnv(cpp_bytes), fnv(ref_bytes), fnv(cpp_ground), fnv(bytes(gs))))

        want_lm = want_landmarks[r]
        got_lm = [(l[0], fb(l[1][0]), fb(l[1][1]), fb(l[2]), fb(l[3]), fb(l[4]), fb(l[5]), l[6])
                  for l in region["landmarks"]]
        rep.check(len(got_lm) == len(want_lm), "%s landmark count: C++ %d, reference %d" %
                  (rec["name"], len(got_lm), len(want_lm)))
        for k, (g, w) in enumerate(zip(got_lm, want_lm)):
            ok = g[0] == w[0] and g[7] == w[7] and all(same(a, b) for a, b in zip(g[1:7], w[1:7]))
            rep.check(ok, "%s landmark %d: C++ %r, reference %r" % (rec["name"], k, g, w))
        kinds = {}
        for l in want_lm:
            kinds[l[0]] = kinds.get(l[0], 0) + 1
        print("%s: %d landmarks %s" % (rec["name"], len(want_lm), sorted(kinds.items())))

    print("%d comparisons, %d mismatches" % (rep.checked, rep.failures))
    return 1 if rep.failures else 0


if __name__ == "__main__":
    sys.exit(main())
