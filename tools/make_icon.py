#!/usr/bin/env python3
"""Writes res/icon102.ico: the program's icon, three concentric rings (blue outside, yellow,
red inside) on a dark blue square, as a 32x32 and a 16x16 image in 16 colours. With --desktop
it writes the same rings for the desktop instead, of the 32x32 image's proportions on a
transparent background: a scalable SVG and, through rsvg-convert (librsvg2-bin), the PNGs of
the sizes that the embedded icon does not have.

Usage: tools/make_icon.py [OUTPUT]      (default: res/icon102.ico beside this folder)
       tools/make_icon.py --desktop DIR (DIR/scalable/apps/velloran.svg, DIR/NxN/apps/velloran.png)
"""
import math
import struct
import subprocess
import sys
from pathlib import Path

# The classic 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DARK_BLUE, RED, YELLOW, BLUE = 4, 9, 11, 12

# Ring edges as fractions of the half side, from the outside in: blue, yellow, red; the
# centre and the corners stay dark blue.
RINGS = [(0.9375, 0.75, BLUE), (0.75, 0.5625, YELLOW), (0.5625, 0.375, RED)]


def colour_index(x, y, size):
    half = size / 2
    d = math.hypot(x + 0.5 - half, y + 0.5 - half) / half
    for outer, inner, colour in RINGS:
        if inner <= d < outer:
            return colour
    return DARK_BLUE


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def image(size):
    """One icon image: a DIB header with doubled height, the palette, 4-bit colour rows and
    the 1-bit AND mask, both bottom-up. The square is opaque, so the mask is all zeros."""
    xor_stride, and_stride = row_bytes(size, 4), row_bytes(size, 1)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0,
                         (xor_stride + and_stride) * size, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    rows = []
    for y in reversed(range(size)):
        row = bytearray(xor_stride)
        for x in range(size):
            row[x // 2] |= colour_index(x, y, size) << (0 if x % 2 else 4)
        rows.append(bytes(row))
    mask = bytes(and_stride * size)
    return header + palette + b''.join(rows) + mask


def icon(sizes):
    images = [image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


# The desktop's sizes beyond the embedded 16 and 32, which are made from the icon resource itself.
DESKTOP_SIZES = [48, 64, 128, 256]


def hex_colour(index):
    return '#%02x%02x%02x' % PALETTE[index]


# The scalable icon's square is 32 units, so that its edges are the 32x32 image's.
SVG_HALF = 16


def circle_path(r):
    """A circle about the centre as path data: two half arcs."""
    return 'M%g,%ga%g,%g 0 1 0 %g,0a%g,%g 0 1 0 %g,0Z' % (SVG_HALF - r, SVG_HALF, r, r, 2 * r, r, r, -2 * r)


def svg():
    """The rings on a transparent background. The discs are painted from the outside in and
    clipped once to the outer edge and the centre's hole (even-odd), so that neighbouring
    colours meet without a seam and only the outer and inner edges are smoothed into the
    background."""
    outer, hole = RINGS[0][0] * SVG_HALF, RINGS[-1][1] * SVG_HALF
    discs = ['    <circle cx="%g" cy="%g" r="%g" fill="%s"/>'
             % (SVG_HALF, SVG_HALF, ring_outer * SVG_HALF, hex_colour(colour))
             for ring_outer, _, colour in RINGS]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
            '  <title>Velloran</title>\n'
            '  <defs>\n'
            '    <clipPath id="rings">\n'
            '      <path clip-rule="evenodd" d="%s"/>\n'
            '    </clipPath>\n'
            '  </defs>\n'
            '  <g clip-path="url(#rings)">\n' % (circle_path(outer) + circle_path(hole)) +
            '\n'.join(discs) + '\n  </g>\n</svg>\n')


def desktop_icons(top):
    scalable = top / 'scalable' / 'apps' / 'velloran.svg'
    scalable.parent.mkdir(parents=True, exist_ok=True)
    scalable.write_text(svg())
    for size in DESKTOP_SIZES:
        png = top / ('%dx%d' % (size, size)) / 'apps' / 'velloran.png'
        png.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(['rsvg-convert', '--width', str(size), '--height', str(size),
                        '--output', str(png), str(scalable)], check=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--desktop':
        desktop_icons(Path(sys.argv[2]))
        return
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / 'res' / 'icon102.ico'
    target.write_bytes(icon([32, 16]))


if __name__ == '__main__':
    main()
