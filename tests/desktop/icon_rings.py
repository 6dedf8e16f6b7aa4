#!/usr/bin/python3
"""The desktop's larger icons against the program's own small ones: each pixel of a small icon
(16 or 32 px, made from resource 102) must be mostly its own colour in the same square of every
larger icon, and its background colour (the one in the corners) must be transparent there. So
the rings keep the small icons' proportions, and the larger icons carry no square behind them.

    icon_rings.py SMALL.png... -- LARGE.png...

A larger pixel is split into its shares of the small icon's ring colours and of transparency
(its premultiplied colour is their mix), and the shares are averaged over the square that one
small pixel covers. Smoothed edges leave a share of about a half where an edge crosses a small
pixel's centre; a ring edge one small pixel away leaves none.
"""
import math
import sys

import cairo
import numpy as np

# The least share of its own colour that each small pixel must keep: an edge through a pixel's
# centre leaves about 0.5, a misplaced edge 0.
LEAST_SHARE = 0.3


def premultiplied(path):
    """The picture as premultiplied RGBA floats from 0 to 1, rows by columns by 4."""
    png = cairo.ImageSurface.create_from_png(path)
    w, h = png.get_width(), png.get_height()
    argb = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(argb)
    ctx.set_source_surface(png)
    ctx.paint()
    argb.flush()
    bgra = np.frombuffer(argb.get_data(), np.uint8).reshape(h, argb.get_stride() // 4, 4)[:, :w]
    return bgra[..., [2, 1, 0, 3]].astype(float) / 255


def classes(small):
    """The small icon's colours, background first (its corner's), and each pixel's class."""
    pixels = small.reshape(-1, 4)
    colours, index = np.unique(pixels, axis=0, return_inverse=True)
    background = index[0]
    order = [background] + [i for i in range(len(colours)) if i != background]
    rank = np.argsort(order)
    return colours[order], rank[index].reshape(small.shape[:2])


# How far a larger pixel may be from the nearest mix of ring colours and transparency (the
# PNG's 8 bits round each channel by up to 1/510).
MIX_TOLERANCE = 0.01


def shares(large, colours, side):
    """Each small pixel's square of `large` as the shares of the ring colours (classes 1 on)
    and of transparency (class 0), side x side x classes; None where some larger pixel is no
    such mix (another colour, or an opaque background)."""
    rings = colours[1:].T  # 4 x rings: a mix of them is their premultiplied sum
    flat = large.reshape(-1, 4).T
    weights = np.linalg.lstsq(rings, flat, rcond=None)[0]
    if np.abs(rings @ weights - flat).max() > MIX_TOLERANCE:
        return None
    mix = weights.T.reshape(large.shape[0], large.shape[1], -1)
    # Repeat each pixel so that the small pixels' squares fall on whole pixels (48 px: twice,
    # then squares of 3), and average over each square.
    repeat = side // math.gcd(large.shape[0], side)
    mix = mix.repeat(repeat, 0).repeat(repeat, 1)
    block = mix.shape[0] // side
    mix = mix.reshape(side, block, side, block, -1).mean(axis=(1, 3))
    return np.concatenate([1 - mix.sum(axis=2, keepdims=True), mix], axis=2)


def main(argv):
    split = argv.index('--')
    smalls, larges = argv[:split], argv[split + 1:]
    failed = False
    for small_path in smalls:
        small = premultiplied(small_path)
        side = small.shape[0]
        colours, cls = classes(small)
        if not np.all(colours[:, 3] == 1):
            print('FAIL: %s is not opaque, as the embedded icon is' % small_path)
            return 1
        for large_path in larges:
            got = shares(premultiplied(large_path), colours, side)
            if got is None:
                print('FAIL: %s has pixels that are no mix of the rings of %s and transparency'
                      % (large_path, small_path))
                failed = True
                continue
            own = np.take_along_axis(got, cls[..., None], axis=2)[..., 0]
            worst = np.unravel_index(np.argmin(own), own.shape)
            print('%s against %s: least share of its own colour %.2f at (%d, %d)'
                  % (large_path, small_path, own[worst], worst[1], worst[0]))
            if own[worst] < LEAST_SHARE:
                failed = True
                print('FAIL: pixel (%d, %d) of %s is %s; the same square of %s only %.2f so'
                      % (worst[1], worst[0], small_path,
                         'background (transparent)' if cls[worst] == 0 else 'a ring',
                         large_path, own[worst]))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
