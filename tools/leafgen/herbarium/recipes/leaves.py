"""The eight leaves and sprigs: bitmaps 109, 110, 111, 114, 115, 117, 118 and 119."""

import math

import cairo

from ..drawing import leaf, mix, path_poly, rgb, shade, stalk, tapered
from ..geometry import (combine, curve_pts, curve_rib, oriented, outline, polar_outline, profile,
                        rib, rib_at, saw, scallop, smooth_noise)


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
