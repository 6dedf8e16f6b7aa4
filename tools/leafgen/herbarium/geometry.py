"""Outlines without drawing: midribs, blade profiles, toothed and lobed edges, curves
and petal shapes, all as lists of points."""

import math


def rib(base, angle, length, bend=0.0, n=160, wave=0.0):
    """Points (x, y, direction) along a curved midrib; the direction turns by `bend`
    radians from base to tip."""
    pts = []
    x, y = base
    ds = length / n
    for i in range(n + 1):
        t = i / n
        a = angle + bend * t + wave * math.sin(t * math.pi * 2)
        pts.append((x, y, a))
        am = angle + bend * (t + 0.5 / n)
        x += math.cos(am) * ds
        y += math.sin(am) * ds
    return pts


def rib_at(pts, t):
    f = t * (len(pts) - 1)
    i = min(int(f), len(pts) - 2)
    u = f - i
    (x0, y0, a0), (x1, y1, a1) = pts[i], pts[i + 1]
    return (x0 + (x1 - x0) * u, y0 + (y1 - y0) * u, a0 + (a1 - a0) * u)


def curve_pts(p0, p1, p2, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        a = (1 - t) ** 2
        b = 2 * (1 - t) * t
        c = t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def curve_rib(p0, p1, p2, n=80):
    """A quadratic curve as rib points with directions."""
    c = curve_pts(p0, p1, p2, n)
    out = []
    for i, (x, y) in enumerate(c):
        j = min(i, n - 1)
        a = math.atan2(c[j + 1][1] - c[j][1], c[j + 1][0] - c[j][0])
        out.append((x, y, a))
    return out


def profile(a, b, tip_round=0.0):
    """Half-width profile t^a (1-t)^b scaled to peak 1; tip_round blunts the tip."""
    tm = a / (a + b)
    peak = tm ** a * (1 - tm) ** b

    def f(t):
        t = min(max(t, 0.0), 1.0)
        v = (t ** a) * ((1 - t) ** b) / peak
        if tip_round:
            v = max(v, tip_round * math.sqrt(max(0.0, 1 - t)) * min(1.0, t * 4))
        return v
    return f


def saw(count, depth, start=0.1, end=1.0, sharp=0.8, phase=0.0):
    """Forward-pointing teeth: the edge rises slowly to each tip and drops steeply."""
    def f(t, side):
        if t < start or t > end:
            return 1.0
        u = ((t - start) / (end - start) * count + phase) % 1.0
        if u < sharp:
            v = u / sharp
            v = v ** 0.8
        else:
            v = (1 - u) / (1 - sharp)
        # fade the teeth in at the start so the base stays smooth
        fade = min(1.0, (t - start) / max(1e-6, (end - start) * 0.12))
        return 1.0 - depth * fade * (1 - v)
    return f


def scallop(count, depth, start=0.05, end=1.0, power=0.6):
    """Rounded lobes with sharp notches between them."""
    def f(t, side):
        if t < start or t > end:
            return 1.0
        u = ((t - start) / (end - start) * count) % 1.0
        v = math.sin(math.pi * u) ** power
        return 1.0 - depth * (1 - v)
    return f


def combine(*fs):
    def f(t, side):
        v = 1.0
        for g in fs:
            v *= g(t, side)
        return v
    return f


def outline(pts, width, prof, edge=None, rng=None, jitter=0.0, asym=0.0):
    """Closed outline around a midrib: left edge from base to tip, right edge back."""
    n = len(pts) - 1
    left, right = [], []
    for i, (x, y, a) in enumerate(pts):
        t = i / n
        w = width * prof(t)
        nx, ny = -math.sin(a), math.cos(a)
        for side, dst in ((1, left), (-1, right)):
            f = edge(t, side) if edge else 1.0
            j = 1.0
            if jitter and rng:
                j += rng.uniform(-jitter, jitter)
            ws = w * f * j * (1 + asym * side)
            dst.append((x + side * nx * ws, y + side * ny * ws))
    return left + right[::-1]


def smooth_noise(values, passes=2):
    v = list(values)
    for _ in range(passes):
        v = [(v[i - 1] + 2 * v[i] + v[(i + 1) % len(v)]) / 4 for i in range(len(v))]
    return v


def polar_outline(cx, cy, radius_fn, n=720, rot=0.0):
    pts = []
    for i in range(n):
        th = 2 * math.pi * i / n
        r = radius_fn(th)
        pts.append((cx + r * math.sin(th + rot), cy - r * math.cos(th + rot)))
    return pts


def oriented(poly):
    """Same winding for every polygon, so that a path of several fills as their union."""
    area = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        area += x0 * y1 - x1 * y0
    return poly if area >= 0 else poly[::-1]


def petal_rib_and_poly(cx, cy, ang, r0, length, width, prof, edge=None, bend=0.0, rng=None,
                       jitter=0.0):
    base = (cx + math.cos(ang) * r0, cy + math.sin(ang) * r0)
    pts = rib(base, ang, length, bend)
    return pts, outline(pts, width, prof, edge, rng, jitter)


def fringed_petal(pts, w0, w1, teeth, depth, rng):
    """A strap that widens towards a cut-off tip torn into a few unequal points."""
    n = len(pts) - 1
    tcut = 1.0 - depth
    left, right = [], []
    for i, (x, y, a) in enumerate(pts):
        t = i / n
        if t > tcut:
            break
        u = t / tcut
        w = (w0 + (w1 - w0) * u ** 0.8) / 2 * min(1.0, 0.35 + t * 6)
        nx, ny = -math.sin(a), math.cos(a)
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    tip = []
    length = petal_len(pts)
    x, y, a = rib_at(pts, tcut)
    nx, ny = -math.sin(a), math.cos(a)
    dx, dy = math.cos(a), math.sin(a)
    for j in range(2 * teeth + 1):
        s = 1 - 2 * j / (2 * teeth)          # +1 (left) .. -1 (right)
        if j % 2 == 1:
            reach = depth * rng.uniform(0.7, 1.15)    # a point
        else:
            reach = depth * rng.uniform(0.0, 0.25)    # a notch
        if j in (0, 2 * teeth):
            reach = 0
        L = reach * length
        tip.append((x + nx * s * w1 / 2 + dx * L, y + ny * s * w1 / 2 + dy * L))
    return left + tip[1:-1] + right[::-1]


def petal_len(pts):
    return sum(math.hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1])
               for i in range(len(pts) - 1))
