#!/usr/bin/python3
"""Draws the thirteen pressed leaves and flowers (bitmaps 109 to 121) and writes them as
8-bit palette BMP files, plus a contact sheet of them on black. The drawing itself is the
package herbarium beside this file (geometry, drawing helpers, the thirteen recipes,
rendering, palettes, output).

Needs Debian's python3-cairo and python3-numpy. Run from anywhere:
    /usr/bin/python3 tools/leafgen/leafgen.py
Options: --res DIR (where the BMPs go), --sheet FILE (contact sheet PNG),
--preview DIR (each picture enlarged 3x on black and on grey, for checking by eye).

Every pixel ends up either pure white (the key colour, left transparent on screen) or a
plant colour whose channels stay at or below PLANT_MAX, so nothing near white can show
as a pale halo when the white is keyed out.
"""

import argparse
import os
import sys

import numpy as np

from herbarium.output import contact_sheet, write_bmp, write_png
from herbarium.palette import quantise, to_rgb
from herbarium.recipes import PICTURES
from herbarium.render import render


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
