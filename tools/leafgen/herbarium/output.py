"""Writing: the 8-bit palette BMP that the program embeds, PNG previews and the contact sheet."""

import struct

import cairo
import numpy as np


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
