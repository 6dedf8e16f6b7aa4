"""The five flowers: bitmaps 112, 113, 116, 120 and 121."""

import math

from ..drawing import disc, draw_blade, leaf, mix, path_poly, ray_flower, rgb, shade, stalk, tapered
from ..geometry import (curve_pts, curve_rib, fringed_petal, petal_rib_and_poly, profile, rib,
                        rib_at, scallop)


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
