"""Drawing helpers on a cairo context: colours, tapered strokes, blades with their veins,
stalks, flower centres and rings of petals."""

import math

import cairo

from .geometry import curve_pts, outline, petal_rib_and_poly, rib, rib_at


def rgb(*v):
    return tuple(x / 255.0 for x in v)


def shade(c, k):
    """Darken (k < 1) or lighten (k > 1) a colour, staying inside 0..1."""
    if k <= 1:
        return tuple(v * k for v in c)
    return tuple(v + (1 - v) * (k - 1) for v in c)


def mix(a, b, u):
    return tuple(x + (y - x) * u for x, y in zip(a, b))


def path_poly(ctx, poly):
    ctx.move_to(*poly[0])
    for p in poly[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def path_line(ctx, pts):
    ctx.move_to(pts[0][0], pts[0][1])
    for p in pts[1:]:
        ctx.line_to(p[0], p[1])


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
