"""One picture drawn supersampled, then keyed: plant pixels keep their own colour, dried
and darkened at the rim, and stay at or below PLANT_MAX; the rest is the white key."""

import random

import cairo
import numpy as np

SS = 4              # supersampling factor per axis
PLANT_MAX = 228     # brightest channel value any plant pixel may have
RIM = 0.3           # how much darker the outermost plant pixels get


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
