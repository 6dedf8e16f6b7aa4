#!/usr/bin/python3
"""Draws the thirteen pressed leaves and flowers (bitmaps 109 to 121) and writes them as
8-bit palette BMP files, plus a contact sheet of them on black.

Needs Debian's python3-cairo and python3-numpy. Run from anywhere:
    /usr/bin/python3 tools/leafgen/leafgen.py
Options: --res DIR (where the BMPs go), --sheet FILE (contact sheet PNG),
--preview DIR (each picture enlarged 3x on black and on grey, for checking by eye).

Every pixel ends up either pure white (the key colour, left transparent on screen) or a
plant colour whose channels stay at or below PLANT_MAX, so nothing near white can show
as a pale halo when the white is keyed out.
"""

import argparse
import math
import os
import random
import struct
import sys

import cairo
import numpy as np

SS = 4              # supersampling factor per axis
PLANT_MAX = 228     # brightest channel value any plant pixel may have
RIM = 0.3           # how much darker the outermost plant pixels get
WHITE = (255, 255, 255)


# ----------------------------------------------------------------------------------------
# geometry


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


# ----------------------------------------------------------------------------------------
# drawing


def path_poly(ctx, poly):
    ctx.move_to(*poly[0])
    for p in poly[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def path_line(ctx, pts):
    ctx.move_to(pts[0][0], pts[0][1])
    for p in pts[1:]:
        ctx.line_to(p[0], p[1])


def shade(c, k):
    """Darken (k < 1) or lighten (k > 1) a colour, staying inside 0..1."""
    if k <= 1:
        return tuple(v * k for v in c)
    return tuple(v + (1 - v) * (k - 1) for v in c)


def mix(a, b, u):
    return tuple(x + (y - x) * u for x, y in zip(a, b))


def rgb(*v):
    return tuple(x / 255.0 for x in v)


def tapered(ctx, pts, w0, w1):
    """Fills a stroke whose width runs from w0 at the first point to w1 at the last."""
    n = len(pts) - 1
    left, right = [], []
    for i, p in enumerate(pts):
        x, y = p[0], p[1]
        if i < n:
            dx, dy = pts[i + 1][0] - x, pts[i + 1][1] - y
        else:
            dx, dy = x - pts[i - 1][0], y - pts[i - 1][1]
        d = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / d, dx / d
        w = (w0 + (w1 - w0) * i / max(1, n)) / 2
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    path_poly(ctx, left + right[::-1])
    ctx.fill()


def curve_pts(p0, p1, p2, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        a = (1 - t) ** 2
        b = 2 * (1 - t) * t
        c = t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def draw_blade(ctx, poly, pts, colour, *, vein=None, veins=0, vein_angle=0.8, vein_reach=0.9,
               vein_start=0.08, vein_end=0.92, vein_width=0.45, rib_width=(1.4, 0.3),
               fold=0.12, rim=0.35, rim_width=1.6, base_tint=None, width=None, prof=None,
               outline_alpha=0.55, outline_width=0.55, midrib=True, parallel=0, rng=None):
    """Fills a leaf or petal: gradient along the midrib, one half a touch darker (the crease),
    a darker inner rim, veins and midrib clipped to the blade, and a thin dark outline."""
    ctx.save()
    bx, by, _ = pts[0]
    tx, ty, _ = pts[-1]
    g = cairo.LinearGradient(bx, by, tx, ty)
    g.add_color_stop_rgb(0, *(base_tint or shade(colour, 1.08)))
    g.add_color_stop_rgb(0.55, *colour)
    g.add_color_stop_rgb(1, *shade(colour, 0.9))
    path_poly(ctx, poly)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.clip()

    if fold:
        # one half of the blade is turned slightly away from the light
        half = [(p[0], p[1]) for p in pts]
        ln = len(poly) // 2
        side = poly[:ln + 1]
        path_poly(ctx, half[::-1] + side)
        ctx.set_source_rgba(0, 0, 0, fold)
        ctx.fill()

    vc = vein or shade(colour, 1.25)
    if veins and width:
        for k in range(veins):
            t = vein_start + (vein_end - vein_start) * (k + 0.5) / veins
            for side in (1, -1):
                x, y, a = rib_at(pts, t)
                t2 = min(1.0, t + 0.12 + 0.1 * (1 - t))
                x2, y2, a2 = rib_at(pts, t2)
                w = width * prof(t2) * vein_reach
                nx, ny = -math.sin(a2), math.cos(a2)
                ex, ey = x2 + side * nx * w, y2 + side * ny * w
                mx = x + (ex - x) * 0.45 + side * (-math.sin(a)) * w * 0.25
                my = y + (ey - y) * 0.45 + side * (math.cos(a)) * w * 0.25
                c = curve_pts((x, y), (mx, my), (ex, ey), 16)
                ctx.set_source_rgba(*vc, 0.55)
                tapered(ctx, c, vein_width * 1.3, vein_width * 0.4)
    if parallel and width:
        for k in range(1, parallel + 1):
            for side in (1, -1):
                off = k / (parallel + 1)
                line = []
                for i in range(0, len(pts), 4):
                    t = i / (len(pts) - 1)
                    x, y, a = pts[i]
                    w = width * prof(t) * off * side
                    line.append((x - math.sin(a) * w, y + math.cos(a) * w))
                ctx.set_source_rgba(*vc, 0.35)
                ctx.set_line_width(0.35)
                path_line(ctx, line)
                ctx.stroke()

    if midrib:
        ctx.set_source_rgba(*vc, 0.85)
        tapered(ctx, pts[: int(len(pts) * 0.95)], rib_width[0], rib_width[1])

    if rim:
        path_poly(ctx, poly)
        ctx.set_source_rgba(*shade(colour, 0.55), rim)
        ctx.set_line_width(rim_width)
        ctx.stroke()
    ctx.restore()

    if outline_alpha:
        path_poly(ctx, poly)
        ctx.set_source_rgba(*shade(colour, 0.45), outline_alpha)
        ctx.set_line_width(outline_width)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()


def leaf(ctx, base, angle, length, width, colour, prof, edge=None, bend=0.0, rng=None,
         jitter=0.0, **kw):
    pts = rib(base, angle, length, bend)
    poly = outline(pts, width, prof, edge, rng, jitter)
    draw_blade(ctx, poly, pts, colour, width=width, prof=prof, rng=rng, **kw)
    return pts, poly


def stalk(ctx, pts, w0, w1, colour, dark=0.6):
    """A stem: filled taper with a darker edge and a light line down its middle."""
    ctx.set_source_rgb(*shade(colour, dark))
    tapered(ctx, pts, w0 + 0.6, w1 + 0.5)
    ctx.set_source_rgb(*colour)
    tapered(ctx, pts, w0, w1)
    ctx.set_source_rgba(*shade(colour, 1.3), 0.6)
    tapered(ctx, pts, max(0.3, w0 * 0.3), max(0.2, w1 * 0.25))


def curve_rib(p0, p1, p2, n=80):
    """A quadratic curve as rib points with directions."""
    c = curve_pts(p0, p1, p2, n)
    out = []
    for i, (x, y) in enumerate(c):
        j = min(i, n - 1)
        a = math.atan2(c[j + 1][1] - c[j][1], c[j + 1][0] - c[j][0])
        out.append((x, y, a))
    return out


# ----------------------------------------------------------------------------------------
# the thirteen pictures


def pic109(ctx, w, h, rng):
    """A sprig of deeply toothed leaflets on a pale stalk (pinnate, like a rose leaf)."""
    stem_c = rgb(170, 168, 110)
    green = rgb(62, 120, 48)
    main = curve_rib((8, 101), (40, 64), (70, 43), 120)
    prof = profile(0.75, 0.85, 0.0)
    # lateral pairs first, so the stalk and terminal leaflet lie on top
    pairs = [(0.42, 26, 11.5), (0.78, 29, 13)]
    leaves = []
    for t, ln, wd in pairs:
        x, y, a = rib_at(main, t)
        for side in (1, -1):
            ang = a + side * 1.05
            g = mix(green, rgb(90, 140, 50), rng.uniform(0, 0.4))
            leaves.append(((x, y), ang, ln, wd, g, side))
    for (x, y), ang, ln, wd, g, side in leaves:
        base = (x + math.cos(ang) * 2.5, y + math.sin(ang) * 2.5)
        edge = combine(saw(9, 0.3, 0.08, 0.98, phase=rng.uniform(0, 0.3)),
                       saw(27, 0.05, 0.1, 0.98))
        leaf(ctx, base, ang, ln, wd, g, prof, edge, bend=-side * 0.2, veins=6, vein_reach=0.8,
             vein=rgb(150, 185, 95))
        ctx.set_source_rgb(*stem_c)
        tapered(ctx, [(x, y), base], 1.6, 1.3)
    stalk(ctx, main, 2.6, 1.8, stem_c)
    x, y, a = main[-1]
    edge = combine(saw(11, 0.28, 0.06, 0.98), saw(33, 0.05, 0.1, 0.98))
    leaf(ctx, (x - 1, y + 1), a - 0.05, 56, 18.5, rgb(58, 116, 44), profile(0.75, 0.9), edge,
         bend=-0.15, veins=8, vein_reach=0.82, vein=rgb(150, 185, 95), rib_width=(1.7, 0.3))
    # stipules at the base
    x, y, a = rib_at(main, 0.12)
    for side in (1, -1):
        leaf(ctx, (x, y), a + side * 0.5, 9, 2.6, rgb(110, 140, 70), profile(0.6, 1.0),
             veins=0, rim=0.2, fold=0)


def pic110(ctx, w, h, rng):
    """A single rounded, many-lobed leaf on a thin stalk."""
    cx, cy = 45.5, 45.0
    R = 41.0
    lobes = 9
    gap = 0.22
    green = rgb(78, 132, 52)
    jit = smooth_noise([rng.uniform(-0.05, 0.05) for _ in range(lobes)], 0)

    def rad(th):
        # th from 0 (up) clockwise; the sinus for the stalk sits at th = pi
        d = math.pi - abs((th % (2 * math.pi)) - math.pi)   # distance to up, 0..pi
        u = ((th + math.pi) / (2 * math.pi) * lobes) % 1.0   # lobe phase, notch at the sinus
        k = int(((th + math.pi) / (2 * math.pi) * lobes)) % lobes
        lobe = 0.84 + 0.16 * math.sin(math.pi * u) ** 0.55
        teeth = 1.0 - 0.045 * (1 - abs(((u * 5) % 1.0) * 2 - 1)) ** 1.2
        r = R * lobe * teeth * (1 + jit[k])
        back = math.pi - d  # distance to the stalk direction
        if back < gap:
            r *= 0.18 + 0.82 * (back / gap) ** 1.6
        return r * (0.95 + 0.05 * math.cos(th))

    poly = polar_outline(cx, cy, rad, 1440)
    # stalk from the centre down, under the blade
    st = curve_rib((cx + 0.5, cy + 2), (cx + 5, cy + 30), (cx - 4, h - 1.5), 60)
    stalk(ctx, st, 2.2, 1.7, rgb(120, 150, 70))
    ctx.save()
    g = cairo.RadialGradient(cx, cy, 2, cx, cy, R)
    g.add_color_stop_rgb(0, *shade(green, 1.15))
    g.add_color_stop_rgb(0.6, *green)
    g.add_color_stop_rgb(1, *shade(green, 0.85))
    path_poly(ctx, poly)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.clip()
    # lobes slightly turned: alternate darker sectors
    for k in range(lobes):
        th0 = -math.pi + 2 * math.pi * k / lobes
        th1 = th0 + 2 * math.pi / lobes
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, R * 1.2, th0 - math.pi / 2, th1 - math.pi / 2)
        ctx.close_path()
        ctx.set_source_rgba(0, 0, 0, 0.04 + 0.05 * (k % 2))
        ctx.fill()
    vc = rgb(160, 190, 100)
    for k in range(lobes):
        th = -math.pi + 2 * math.pi * (k + 0.5) / lobes
        r = rad(th) * 0.93
        ex, ey = cx + r * math.sin(th), cy - r * math.cos(th)
        c = curve_pts((cx, cy), (cx + r * 0.5 * math.sin(th + 0.12), cy - r * 0.5 * math.cos(th + 0.12)),
                      (ex, ey), 20)
        ctx.set_source_rgba(*vc, 0.8)
        tapered(ctx, c, 1.3, 0.3)
        # side veins from each main vein
        for j in range(1, 4):
            s = j / 4.2
            px, py = cx + r * s * math.sin(th), cy - r * s * math.cos(th)
            for side in (1, -1):
                th2 = th + side * 0.55
                L = r * (1 - s) * 0.7
                c2 = curve_pts((px, py), (px + L * 0.5 * math.sin(th2 - side * 0.1),
                                          py - L * 0.5 * math.cos(th2 - side * 0.1)),
                               (px + L * math.sin(th2), py - L * math.cos(th2)), 10)
                ctx.set_source_rgba(*vc, 0.45)
                tapered(ctx, c2, 0.6, 0.2)
    path_poly(ctx, poly)
    ctx.set_source_rgba(*shade(green, 0.55), 0.4)
    ctx.set_line_width(1.8)
    ctx.stroke()
    ctx.restore()
    path_poly(ctx, poly)
    ctx.set_source_rgba(*shade(green, 0.45), 0.6)
    ctx.set_line_width(0.55)
    ctx.stroke()


def pic111(ctx, w, h, rng):
    """A long feathery frond: many narrow leaflets in pairs along a stem."""
    main = curve_rib((3, 58), (90, 45), (183, 27), 200)
    green = rgb(56, 118, 50)
    stem_c = rgb(120, 110, 60)
    n = 17
    items = []
    for k in range(n):
        t = 0.05 + 0.9 * k / (n - 1)
        # leaflets are longest a third of the way along and shrink to the tip
        size = (math.sin(math.pi * min(1.0, (t + 0.15) / 1.05) ** 0.9)) ** 0.9
        ln = 4 + 27 * size
        wd = 1.3 + 2.5 * size
        x, y, a = rib_at(main, t)
        for side in (1, -1):
            ang = a + side * (1.2 - 0.3 * t)
            items.append(((x, y), ang, ln, wd, side, t))
    for (x, y), ang, ln, wd, side, t in items:
        g = mix(green, rgb(85, 140, 60), rng.uniform(0, 0.5))
        edge = scallop(max(3, int(ln / 3.2)), 0.42, 0.05, 0.95, 0.5)
        leaf(ctx, (x, y), ang, ln, wd, g, profile(0.35, 0.8), edge, bend=side * 0.25,
             veins=0, rim=0.25, rim_width=1.0, rib_width=(0.8, 0.2), fold=0.1,
             vein=rgb(140, 175, 90), outline_width=0.45)
    stalk(ctx, main, 2.4, 0.9, stem_c)


def petal_rib_and_poly(cx, cy, ang, r0, length, width, prof, edge=None, bend=0.0, rng=None,
                       jitter=0.0):
    base = (cx + math.cos(ang) * r0, cy + math.sin(ang) * r0)
    pts = rib(base, ang, length, bend)
    return pts, outline(pts, width, prof, edge, rng, jitter)


def disc(ctx, cx, cy, r, colour, dot, n=90, dot_r=0.9, rim=None):
    """A flower centre: a domed disc stippled with florets in a sunflower spiral."""
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, *shade(colour, 1.12))
    g.add_color_stop_rgb(1, *shade(colour, 0.75))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        rr = r * 0.92 * math.sqrt((i + 0.5) / n)
        a = i * golden
        ctx.arc(cx + rr * math.cos(a), cy + rr * math.sin(a), dot_r * (0.7 + 0.5 * rr / r),
                0, 2 * math.pi)
        ctx.set_source_rgba(*dot, 0.8)
        ctx.fill()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*(rim or shade(colour, 0.5)), 0.7)
    ctx.set_line_width(0.8)
    ctx.stroke()


def pic112(ctx, w, h, rng):
    """A yellow flower with five broad petals, seen from the front."""
    cx, cy = 50.5, 51.0
    yellow = rgb(226, 186, 24)
    # sepals peeking between the petals
    for k in range(5):
        ang = -math.pi / 2 + 2 * math.pi * (k + 0.5) / 5 + 0.05
        leaf(ctx, (cx, cy), ang, 38, 7.5, rgb(88, 130, 50), profile(0.7, 1.1), veins=0,
             rim=0.3, fold=0.1, vein=rgb(140, 170, 80))
    prof = profile(1.4, 0.42, 0.0)
    petals = []
    for k in range(5):
        ang = -math.pi / 2 + 2 * math.pi * k / 5 + rng.uniform(-0.05, 0.05)
        edge = scallop(2, 0.06, 0.78, 1.0, 0.5)
        petals.append(petal_rib_and_poly(cx, cy, ang, 1, 46.5, 27, prof, edge, 0.0))
    # each petal overlaps its clockwise neighbour, as pressed petals lie
    for k in range(5):
        pts, poly = petals[k]
        ctx.save()
        path_poly(ctx, poly)
        ctx.set_source_rgba(0.25, 0.15, 0, 0.25)
        ctx.set_line_width(2.2)
        ctx.stroke()
        ctx.restore()
        col = mix(yellow, rgb(232, 196, 40), rng.uniform(0, 1))
        draw_blade(ctx, poly, pts, col, vein=rgb(200, 140, 10), veins=0, width=27, prof=prof,
                   fold=0.05, rim=0.3, rim_width=1.4, base_tint=rgb(214, 140, 10),
                   rib_width=(0.9, 0.2), outline_alpha=0.6)
        # fine veins fanning out from the base
        ctx.save()
        path_poly(ctx, poly)
        ctx.clip()
        x0, y0, a0 = pts[0]
        for j in range(-4, 5):
            if j == 0:
                continue
            t = 0.92
            x, y, a = rib_at(pts, t)
            off = j / 4.5 * 27 * prof(t) * 0.85
            ex, ey = x - math.sin(a) * off, y + math.cos(a) * off
            mx, my = rib_at(pts, 0.45)[:2]
            mx -= math.sin(a) * off * 0.7
            my += math.cos(a) * off * 0.7
            ctx.set_source_rgba(0.75, 0.5, 0.02, 0.45)
            tapered(ctx, curve_pts((x0, y0), (mx, my), (ex, ey), 16), 0.6, 0.2)
        ctx.restore()
    # stamens around a green centre
    ctx.arc(cx, cy, 9, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb(170, 120, 10))
    ctx.fill()
    for i in range(40):
        a = i * 2.39996
        r = 5 + (i % 4) * 1.2
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        ctx.set_source_rgb(*rgb(150, 100, 10))
        ctx.set_line_width(0.5)
        ctx.move_to(cx, cy)
        ctx.line_to(x, y)
        ctx.stroke()
        ctx.arc(x, y, 1.1, 0, 2 * math.pi)
        ctx.set_source_rgb(*rgb(230, 170, 30))
        ctx.fill()
    ctx.arc(cx, cy, 4.2, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb(120, 150, 40))
    ctx.fill()
    disc(ctx, cx, cy, 3.6, rgb(130, 160, 50), rgb(90, 120, 30), n=16, dot_r=0.5)


def ray_flower(ctx, cx, cy, rng, *, rays, layers, length, width, r0, colour, colour2, prof,
               edge_fn=None, vein=None, spread=0.08, len_var=0.08, bend_var=0.08,
               rim=0.35, veins_per=2, outline_alpha=0.5, shape=None):
    """Rays around a centre, in layers, each ray a petal with veins along it."""
    for layer in range(layers):
        off = rng.uniform(0, 2 * math.pi)
        for k in range(rays):
            ang = off + 2 * math.pi * (k + 0.5 * layer) / rays + rng.uniform(-spread, spread)
            ln = length * (1 - 0.07 * layer) * (1 + rng.uniform(-len_var, len_var))
            wd = width * (1 + rng.uniform(-0.12, 0.12))
            edge = edge_fn(rng) if edge_fn else None
            pts, poly = petal_rib_and_poly(cx, cy, ang, r0, ln, wd, prof, edge,
                                           rng.uniform(-bend_var, bend_var))
            if shape:
                poly = shape(pts, wd, rng)
            col = mix(colour, colour2, rng.uniform(0, 1))
            if layer < layers - 1:
                col = shade(col, 0.88)
            ctx.save()
            path_poly(ctx, poly)
            ctx.set_source_rgba(0, 0, 0, 0.22)
            ctx.set_line_width(1.6)
            ctx.stroke()
            ctx.restore()
            draw_blade(ctx, poly, pts, col, vein=vein or shade(col, 0.78), veins=0, width=wd,
                       prof=prof, fold=0.06, rim=rim, rim_width=1.0, rib_width=(0.5, 0.2),
                       parallel=veins_per, outline_alpha=outline_alpha, outline_width=0.45,
                       base_tint=shade(col, 0.8))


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


def pic113(ctx, w, h, rng):
    """A violet flower head with many narrow, ragged petals."""
    cx, cy = 72.0, 70.0
    st = curve_rib((cx + 2, cy), (cx + 6, cy + 45), (cx + 2, h - 1), 40)
    stalk(ctx, st, 3.0, 2.4, rgb(100, 125, 70))
    layers = [
        (18, 60, 3.0, 11.0, rgb(112, 66, 176), rgb(132, 84, 196), 0.0),
        (16, 47, 2.6, 9.5, rgb(126, 76, 190), rgb(146, 96, 206), 0.5),
        (12, 30, 2.2, 7.0, rgb(98, 56, 160), rgb(116, 70, 176), 0.25),
    ]
    for rays, length, w0, w1, c1, c2, ph in layers:
        off = rng.uniform(0, 1) + ph
        for k in range(rays):
            ang = 2 * math.pi * (k + off) / rays + rng.uniform(-0.08, 0.08)
            ln = length * (1 + rng.uniform(-0.08, 0.06))
            base = (cx + math.cos(ang) * 5, cy + math.sin(ang) * 5)
            pts = rib(base, ang, ln, rng.uniform(-0.12, 0.12), 80)
            poly = fringed_petal(pts, w0, w1 * (1 + rng.uniform(-0.1, 0.1)),
                                 rng.choice([3, 4, 4, 5]), 0.16, rng)
            col = mix(c1, c2, rng.uniform(0, 1))
            ctx.save()
            path_poly(ctx, poly)
            ctx.set_source_rgba(0, 0, 0, 0.25)
            ctx.set_line_width(1.6)
            ctx.stroke()
            ctx.restore()
            draw_blade(ctx, poly, pts, col, vein=shade(col, 0.72), veins=0, width=w1 / 2,
                       prof=lambda t: 0.5 + 0.5 * t, fold=0.08, rim=0.3, rim_width=1.0,
                       rib_width=(0.5, 0.3), parallel=1, outline_alpha=0.5,
                       outline_width=0.45, base_tint=shade(col, 0.75))
    # dark violet stamens in the middle
    disc(ctx, cx, cy, 9, rgb(70, 36, 100), rgb(160, 120, 210), n=36, dot_r=0.8)


def pic114(ctx, w, h, rng):
    """A leaf split into narrow toothed lobes on a long reddish stalk pointing up."""
    cx, cy = 53.0, 50.0
    red = rgb(160, 62, 48)
    st = curve_rib((cx, cy + 4), (cx - 6, cy + 50), (cx + 4, h - 1.5), 80)
    stalk(ctx, st, 2.6, 2.0, red)
    green = rgb(64, 124, 52)
    angles = [-2.05, -1.05, 0.0, 1.05, 2.05]
    lengths = [40, 48, 50, 48, 40]
    order = [0, 4, 1, 3, 2]
    for i in order:
        th = angles[i] + rng.uniform(-0.05, 0.05)
        ang = th - math.pi / 2
        ln = lengths[i] * (1 + rng.uniform(-0.04, 0.04))
        edge = combine(saw(3, 0.62, 0.3, 1.0, sharp=0.72),
                       saw(10, 0.14, 0.25, 1.0))
        col = mix(green, rgb(84, 140, 58), rng.uniform(0, 0.6))
        leaf(ctx, (cx, cy), ang, ln, 8.5 if i in (0, 4) else 9.5, col, profile(0.8, 0.8), edge,
             bend=rng.uniform(-0.15, 0.15), veins=3, vein_start=0.3, vein_reach=0.7,
             vein=rgb(150, 180, 95), rib_width=(1.3, 0.3), fold=0.1)
    # where the lobes join
    ctx.arc(cx, cy, 4.0, 0, 2 * math.pi)
    ctx.set_source_rgb(*green)
    ctx.fill()
    ctx.arc(cx, cy + 1, 1.4, 0, 2 * math.pi)
    ctx.set_source_rgb(*mix(red, green, 0.5))
    ctx.fill()


def pic115(ctx, w, h, rng):
    """A broad dull-green leaf with five pointed lobes (a maple leaf)."""
    cx, cy = 59.5, 72.0
    dull = rgb(106, 128, 70)
    st = curve_rib((cx, cy), (cx + 2, cy + 28), (cx - 6, h - 1.5), 40)
    stalk(ctx, st, 2.2, 1.8, rgb(140, 120, 60))
    # lobes: angle from up, length, width
    lobes = [(0.0, 66, 22), (-1.05, 57, 20), (1.05, 57, 20), (-2.1, 36, 14), (2.1, 36, 14)]
    polys = []
    ribs = []
    for th, ln, wd in lobes:
        ang = th - math.pi / 2
        edge = combine(saw(3, 0.5, 0.38, 1.0, sharp=0.75), saw(7, 0.1, 0.3, 1.0))
        pts = rib((cx, cy), ang, ln, rng.uniform(-0.05, 0.05))
        poly = outline(pts, wd, profile(0.9, 1.0), edge)
        polys.append(oriented(poly))
        ribs.append(pts)
    hub = oriented(polar_outline(cx, cy + 1, lambda t: 14, 60))
    parts = polys + [hub]

    def union_path():
        for p in parts:
            ctx.new_sub_path()
            path_poly(ctx, p)

    # dark outline first: the union's fill then covers every inner stroke and leaves only
    # the outer half of the stroke along the leaf's own edge
    union_path()
    ctx.set_source_rgb(*shade(dull, 0.45))
    ctx.set_line_width(1.3)
    ctx.stroke()
    ctx.save()
    union_path()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    g = cairo.RadialGradient(cx, cy, 3, cx, cy - 20, 70)
    g.add_color_stop_rgb(0, *rgb(130, 140, 70))
    g.add_color_stop_rgb(0.5, *dull)
    g.add_color_stop_rgb(1, *shade(dull, 0.8))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.clip()
    # gentle mottling of a dried leaf
    for i in range(14):
        x, y = rng.uniform(10, w - 10), rng.uniform(5, h - 20)
        r = rng.uniform(6, 16)
        gg = cairo.RadialGradient(x, y, 0, x, y, r)
        c = rng.choice([rgb(140, 130, 60), rgb(80, 110, 60), rgb(120, 120, 50)])
        gg.add_color_stop_rgba(0, *c, 0.35)
        gg.add_color_stop_rgba(1, *c, 0.0)
        ctx.set_source(gg)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.fill()
    vc = rgb(168, 172, 110)
    for (th, ln, wd), pts in zip(lobes, ribs):
        ctx.set_source_rgba(*vc, 0.85)
        tapered(ctx, pts[: int(len(pts) * 0.92)], 1.6, 0.3)
        for k in range(4):
            t = 0.22 + 0.17 * k
            x, y, a = rib_at(pts, t)
            t2 = min(1.0, t + 0.16)
            x2, y2, a2 = rib_at(pts, t2)
            for side in (1, -1):
                ww = wd * profile(0.8, 0.75)(t2) * 0.85
                ex, ey = x2 - side * math.sin(a2) * ww, y2 + side * math.cos(a2) * ww
                ctx.set_source_rgba(*vc, 0.5)
                tapered(ctx, curve_pts((x, y), ((x + ex) / 2 - side * math.sin(a) * 2,
                                                (y + ey) / 2 + side * math.cos(a) * 2),
                                       (ex, ey), 12), 0.7, 0.25)
    ctx.restore()


def pic116(ctx, w, h, rng):
    """A purple daisy-like flower with a yellow centre (an aster)."""
    cx, cy = 64.0, 62.0
    st = curve_rib((cx, cy), (cx - 3, cy + 40), (cx + 3, h - 1), 40)
    stalk(ctx, st, 2.6, 2.2, rgb(90, 120, 60))

    def tip(rng):
        return scallop(2, 0.12, 0.85, 1.0, 0.5) if rng.random() < 0.5 else None

    prof = profile(0.9, 0.22, 0.3)
    ray_flower(ctx, cx, cy, rng, rays=22, layers=2, length=50, width=5.4, r0=8,
               colour=rgb(124, 66, 168), colour2=rgb(150, 86, 190), prof=prof, edge_fn=tip,
               vein=rgb(96, 46, 136), spread=0.05, len_var=0.07, veins_per=1)
    disc(ctx, cx, cy, 13.5, rgb(222, 176, 36), rgb(176, 112, 18), n=110, dot_r=0.85)


def pic117(ctx, w, h, rng):
    """A stem with pairs of small oval grey-green leaflets, lying diagonally."""
    grey = rgb(118, 142, 116)
    main = curve_rib((6, 103), (55, 62), (108, 18), 160)
    pairs = 7
    items = []
    for k in range(pairs):
        t = 0.12 + 0.8 * k / (pairs - 1)
        x, y, a = rib_at(main, t)
        for side in (1, -1):
            ang = a + side * (1.2 - 0.2 * t)
            items.append(((x, y), ang, 18 - 2.5 * t, 5.4 - 0.6 * t, side))
    for (x, y), ang, ln, wd, side in items:
        b = (x + math.cos(ang) * 1.8, y + math.sin(ang) * 1.8)
        col = mix(grey, rgb(132, 152, 118), rng.uniform(0, 1))
        leaf(ctx, b, ang + rng.uniform(-0.08, 0.08), ln, wd, col, profile(0.5, 0.55),
             veins=3, vein_reach=0.7, vein=rgb(172, 186, 160), rib_width=(0.8, 0.2), fold=0.1,
             rim=0.3, rim_width=1.2)
    stalk(ctx, main, 2.0, 1.2, rgb(124, 130, 100))
    x, y, a = main[-1]
    leaf(ctx, (x, y), a, 17, 5.2, grey, profile(0.5, 0.55), veins=3, vein_reach=0.7,
         vein=rgb(172, 186, 160), rib_width=(0.8, 0.2), fold=0.1, rim=0.3, rim_width=1.2)


def pic118(ctx, w, h, rng):
    """A deeply toothed leaf on a long stalk running to the lower right."""
    green = rgb(60, 122, 46)
    st = curve_rib((58, 56), (80, 86), (104, 106), 60)
    stalk(ctx, st, 2.6, 1.8, rgb(120, 140, 60))
    # blade points to the upper left
    base = (62, 60)
    ang = math.atan2(4 - 60, 3 - 62)
    prof = profile(0.55, 0.8, 0.0)
    edge = combine(saw(7, 0.5, 0.06, 1.0, sharp=0.72), saw(21, 0.1, 0.08, 1.0))
    leaf(ctx, base, ang, 78, 28, green, prof, edge, bend=0.12, veins=7, vein_reach=0.85,
         vein=rgb(150, 185, 95), rib_width=(2.2, 0.3), vein_width=0.6)


def pic119(ctx, w, h, rng):
    """A tuft of narrow pointed leaves fanning out from one base."""
    bx, by = 52.0, 110.0
    n = 11
    leaves = []
    for k in range(n):
        th = -1.0 + 2.0 * k / (n - 1) + rng.uniform(-0.06, 0.06)
        ln = (104 - 36 * abs(th)) * (1 + rng.uniform(-0.08, 0.04))
        leaves.append((abs(th), th, ln))
    leaves.sort(reverse=True)   # the outer leaves lie underneath
    for _, th, ln in leaves:
        ang = th * 0.7 - math.pi / 2
        bend = th * 0.35 + rng.uniform(-0.1, 0.1)
        col = mix(rgb(58, 120, 48), rgb(100, 146, 56), rng.uniform(0, 1))
        leaf(ctx, (bx + th * 3, by), ang, ln, 3.6 + rng.uniform(0, 0.8), col,
             profile(0.25, 1.0, 0.0), bend=bend, veins=0, parallel=1, rim=0.3, rim_width=1.0,
             rib_width=(0.9, 0.2), vein=rgb(140, 176, 90), fold=0.14, outline_width=0.45)
    # the sheath at the base
    ctx.save()
    ctx.move_to(bx - 4.5, h - 1)
    ctx.curve_to(bx - 4, by - 6, bx - 1.5, by - 9, bx, by - 10)
    ctx.curve_to(bx + 1.5, by - 9, bx + 4, by - 6, bx + 4.5, h - 1)
    ctx.close_path()
    g = cairo.LinearGradient(bx - 7, 0, bx + 7, 0)
    g.add_color_stop_rgb(0, *rgb(130, 110, 60))
    g.add_color_stop_rgb(0.5, *rgb(170, 150, 90))
    g.add_color_stop_rgb(1, *rgb(120, 100, 55))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(80, 60, 30), 0.6)
    ctx.set_line_width(0.6)
    ctx.stroke()
    ctx.restore()


def pic120(ctx, w, h, rng):
    """A pink daisy-like flower with an orange-yellow centre."""
    cx, cy = 57.0, 56.0
    prof = profile(0.8, 0.3, 0.3)

    def tip(rng):
        return scallop(2, 0.14, 0.84, 1.0, 0.6)

    ray_flower(ctx, cx, cy, rng, rays=16, layers=1, length=43, width=9.0, r0=8,
               colour=rgb(214, 106, 156), colour2=rgb(226, 124, 170), prof=prof, edge_fn=tip,
               vein=rgb(180, 70, 124), spread=0.04, len_var=0.05, veins_per=2)
    disc(ctx, cx, cy, 15, rgb(230, 150, 30), rgb(190, 96, 16), n=120, dot_r=0.9)


def pic121(ctx, w, h, rng):
    """A yellow flower head of notched petals around a dark centre."""
    cx, cy = 54.0, 51.0

    def wedge(pts, wd, rng):
        return fringed_petal(pts, wd * 0.3, wd, 3, 0.1, rng)

    ray_flower(ctx, cx, cy, rng, rays=12, layers=1, length=40, width=17.0, r0=7,
               colour=rgb(226, 180, 20), colour2=rgb(232, 194, 40), prof=lambda t: 0.3 + 0.7 * t,
               shape=wedge, vein=rgb(196, 130, 10), spread=0.04, len_var=0.04, veins_per=2)
    disc(ctx, cx, cy, 13, rgb(84, 48, 26), rgb(40, 22, 12), n=100, dot_r=0.9,
         rim=rgb(30, 16, 8))


PICTURES = [
    (109, 122, 105, pic109),
    (110, 91, 98, pic110),
    (111, 186, 82, pic111),
    (112, 101, 102, pic112),
    (113, 144, 148, pic113),
    (114, 107, 137, pic114),
    (115, 119, 116, pic115),
    (116, 128, 134, pic116),
    (117, 129, 108, pic117),
    (118, 109, 111, pic118),
    (119, 104, 115, pic119),
    (120, 114, 112, pic120),
    (121, 108, 102, pic121),
]


# ----------------------------------------------------------------------------------------
# rendering, keying, quantising


def value_noise(h, w, cell, gen):
    gh, gw = int(h / cell) + 3, int(w / cell) + 3
    g = gen.random((gh, gw))
    ys = np.arange(h) / cell
    xs = np.arange(w) / cell
    y0 = ys.astype(int)
    x0 = xs.astype(int)
    fy = (ys - y0)[:, None]
    fx = (xs - x0)[None, :]
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    a = g[y0][:, x0]
    b = g[y0][:, x0 + 1]
    c = g[y0 + 1][:, x0]
    d = g[y0 + 1][:, x0 + 1]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def render(pid, w, h, fn):
    """Draws one picture supersampled and returns (rgb uint8 HxWx3, plant mask HxW)."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * SS, h * SS)
    ctx = cairo.Context(surf)
    ctx.scale(SS, SS)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    fn(ctx, w, h, random.Random(pid))
    surf.flush()
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h * SS, stride)
    px = buf[:, : w * SS * 4].reshape(h * SS, w * SS, 4).astype(np.float64)
    # premultiplied BGRA averaged over each block of SS x SS samples
    px = px.reshape(h, SS, w, SS, 4).mean(axis=(1, 3))
    alpha = px[..., 3] / 255.0
    mask = alpha >= 0.5
    col = np.zeros((h, w, 3))
    a = np.where(alpha > 0, alpha, 1.0)[..., None]
    col[..., 0] = px[..., 2]
    col[..., 1] = px[..., 1]
    col[..., 2] = px[..., 0]
    col = col / a   # the plant's own colour at the edge, never blended with the background
    gen = np.random.default_rng(pid)
    # the uneven colour of a pressed, dried plant
    n = 0.6 * value_noise(h, w, 9.0, gen) + 0.4 * value_noise(h, w, 3.5, gen)
    col *= (0.93 + 0.14 * n)[..., None]
    # edges of a pressed plant dry a little darker
    m = mask.astype(np.float64)
    p = np.pad(m, 2)
    blur = sum(p[dy:dy + h, dx:dx + w] for dy in range(5) for dx in range(5)) / 25.0
    col *= (1.0 - RIM * (1.0 - blur))[..., None]
    col = np.clip(col, 0, 255)
    top = col.max(axis=2, keepdims=True)
    col = np.where(top > PLANT_MAX, col * (PLANT_MAX / np.maximum(top, 1)), col)
    out = np.full((h, w, 3), 255, dtype=np.uint8)
    out[mask] = np.rint(col[mask]).astype(np.uint8)
    return out, mask


def median_cut(colours, counts, k):
    """Splits the colour cube into k boxes at weighted medians; returns the box means."""
    boxes = [np.arange(len(colours))]
    while len(boxes) < k:
        best, score = -1, 0.0
        for i, b in enumerate(boxes):
            if len(b) < 2:
                continue
            c = colours[b]
            rng = (c.max(axis=0) - c.min(axis=0)).max()
            s = rng * math.sqrt(counts[b].sum())
            if s > score:
                best, score = i, s
        if best < 0:
            break
        b = boxes.pop(best)
        c = colours[b]
        ch = int(np.argmax(c.max(axis=0) - c.min(axis=0)))
        order = b[np.argsort(c[:, ch], kind="stable")]
        cum = np.cumsum(counts[order])
        cut = int(np.searchsorted(cum, cum[-1] / 2))
        cut = min(max(cut, 1), len(order) - 1)
        boxes += [order[:cut], order[cut:]]
    pal = np.array([(colours[b] * counts[b][:, None]).sum(axis=0) / counts[b].sum()
                    for b in boxes])
    return pal


def nearest(colours, pal):
    d = ((colours[:, None, :] - pal[None, :, :]) ** 2).sum(axis=2)
    return d.argmin(axis=1)


def quantise(img, mask):
    """A palette of its own for each picture: entry 0 pure white, up to 255 plant colours
    by median cut refined with a few k-means passes. Returns (palette 256x3, index HxW)."""
    plant = img[mask].astype(np.float64)
    uniq, inv, counts = np.unique(plant, axis=0, return_inverse=True, return_counts=True)
    inv = inv.reshape(-1)
    pal = median_cut(uniq, counts.astype(np.float64), 255)
    for _ in range(6):
        lab = nearest(uniq, pal)
        for j in range(len(pal)):
            sel = lab == j
            if sel.any():
                pal[j] = (uniq[sel] * counts[sel][:, None]).sum(axis=0) / counts[sel].sum()
    pal = np.clip(np.rint(pal), 0, PLANT_MAX)
    lab = nearest(uniq, pal)
    palette = np.zeros((256, 3), dtype=np.uint8)
    palette[0] = WHITE
    palette[1:1 + len(pal)] = pal.astype(np.uint8)
    # spare entries repeat the darkest plant colour, well away from the key
    if len(pal) < 255:
        palette[1 + len(pal):] = palette[1 + int(np.argmin(pal.sum(axis=1)))]
    index = np.zeros(mask.shape, dtype=np.uint8)
    index[mask] = (lab[inv] + 1).astype(np.uint8)
    return palette, index


def write_bmp(path, palette, index):
    h, w = index.shape
    stride = (w + 3) & ~3
    pal_bytes = b"".join(struct.pack("<BBBB", int(b), int(g), int(r), 0)
                         for r, g, b in palette)
    offset = 14 + 40 + len(pal_bytes)
    size = offset + stride * h
    rows = bytearray()
    for y in range(h - 1, -1, -1):   # bottom-up
        rows += index[y].tobytes() + b"\0" * (stride - w)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", size, 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, stride * h, 2835, 2835, 256, 0))
        f.write(pal_bytes)
        f.write(rows)


def to_rgb(palette, index):
    return palette[index]


def write_png(path, rgbimg, scale=1, key_bg=None):
    """Writes an RGB array as PNG, enlarged by pixel repetition; white replaced by key_bg."""
    img = rgbimg.copy()
    if key_bg is not None:
        white = (img == 255).all(axis=2)
        img[white] = key_bg
    img = img.repeat(scale, axis=0).repeat(scale, axis=1)
    h, w, _ = img.shape
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    stride = surf.get_stride()
    buf = np.ndarray((h, stride // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    buf[:, :w, 0] = img[..., 2]
    buf[:, :w, 1] = img[..., 1]
    buf[:, :w, 2] = img[..., 0]
    buf[:, :w, 3] = 255
    surf.mark_dirty()
    surf.write_to_png(path)


def contact_sheet(path, images, scale=1, cols=5, bg=(0, 0, 0), label=True):
    pad = 14
    cell_w = max(im.shape[1] for _, im in images) + pad
    cell_h = max(im.shape[0] for _, im in images) + pad + (12 if label else 0)
    rows = (len(images) + cols - 1) // cols
    W, H = cols * cell_w + pad, rows * cell_h + pad
    sheet = np.zeros((H, W, 3), dtype=np.uint8)
    sheet[:] = bg
    spots = []
    for i, (pid, im) in enumerate(images):
        r, c = divmod(i, cols)
        h, w, _ = im.shape
        x0 = pad + c * cell_w + (cell_w - pad - w) // 2
        y0 = pad + r * cell_h + (cell_h - pad - (12 if label else 0) - h) // 2
        region = sheet[y0:y0 + h, x0:x0 + w]
        keep = ~(im == 255).all(axis=2)
        region[keep] = im[keep]
        spots.append((pid, pad + c * cell_w + (cell_w - pad) // 2, pad + r * cell_h + cell_h - pad - 2))
    write_png(path, sheet, scale)
    if label:
        surf = cairo.ImageSurface.create_from_png(path)
        ctx = cairo.Context(surf)
        ctx.select_font_face("sans-serif")
        ctx.set_font_size(10 * scale)
        ctx.set_source_rgb(0.55, 0.55, 0.55)
        for pid, x, y in spots:
            t = str(pid)
            ext = ctx.text_extents(t)
            ctx.move_to(x * scale - ext.width / 2, y * scale)
            ctx.show_text(t)
        surf.write_to_png(path)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--res", default=os.path.join(root, "res"))
    ap.add_argument("--sheet", default=os.path.join(root, "docs", "pictures.png"))
    ap.add_argument("--sheet-scale", type=int, default=2)
    ap.add_argument("--preview", default=None)
    ap.add_argument("--only", type=int, nargs="*", default=None)
    args = ap.parse_args(argv)

    images = []
    for pid, w, h, fn in PICTURES:
        if args.only and pid not in args.only:
            continue
        img, mask = render(pid, w, h, fn)
        palette, index = quantise(img, mask)
        os.makedirs(args.res, exist_ok=True)
        write_bmp(os.path.join(args.res, "leaf%d.bmp" % pid), palette, index)
        final = to_rgb(palette, index)
        images.append((pid, final))
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            write_png(os.path.join(args.preview, "%d_black.png" % pid), final, 3, (0, 0, 0))
            write_png(os.path.join(args.preview, "%d_white.png" % pid), final, 3)
        ys, xs = np.nonzero(mask)
        print("leaf%d.bmp  %dx%d  %5d plant pixels  margins l%d t%d r%d b%d"
              % (pid, w, h, int(mask.sum()), xs.min(), ys.min(), w - 1 - xs.max(), h - 1 - ys.max()))
    if args.sheet and not args.only:
        os.makedirs(os.path.dirname(args.sheet), exist_ok=True)
        contact_sheet(args.sheet, images, args.sheet_scale)
        print("contact sheet", args.sheet)
    if args.preview:
        contact_sheet(os.path.join(args.preview, "sheet3_black.png"), images, 3)
        contact_sheet(os.path.join(args.preview, "sheet3_grey.png"), images, 3, bg=(96, 96, 96))


if __name__ == "__main__":
    main(sys.argv[1:])
