#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: a few small BMP files of each kind the decoder
takes, the program's icon, and command lines of both programs (arguments split by NUL bytes).

    python3 fuzz/corpus/make_seeds.py     (from the top of the tree)
"""
import os
import shutil
import struct

here = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bits, rows, palette=b"", header=40, compression=0, masks=b"", used=0):
    """A BMP file: `rows` are the stored rows (bottom-up unless height < 0), unpadded."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(r.ljust(stride, b"\0") for r in rows)
    if header == 12:
        dib = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        dib = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                          2835, 2835, used, 0)
    offset = 14 + len(dib) + len(masks) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + dib + masks + palette + pixels


def quad(*rgb):
    return b"".join(bytes((b, g, r, 0)) for r, g, b in rgb)


def write(folder, name, data):
    os.makedirs(os.path.join(here, folder), exist_ok=True)
    with open(os.path.join(here, folder, name), "wb") as f:
        f.write(data)


write("bmp", "1bit-9x2.bmp", bmp(9, 2, 1, [b"\xaa\x80", b"\x55\x00"], quad((0, 0, 0), (255, 255, 255))))
write("bmp", "4bit-5x3.bmp", bmp(5, 3, 4, [b"\x01\x23\x40", b"\x56\x78\x90", b"\xab\xcd\xe0"],
                                 quad(*[(i * 16, 255 - i * 16, i * 8) for i in range(16)])))
write("bmp", "8bit-used4-4x3.bmp", bmp(4, 3, 8, [b"\x00\x01\x02\x03", b"\x03\x02\x01\x00", b"\x01\x01\x02\x02"],
                                       quad((255, 255, 255), (200, 0, 0), (0, 160, 0), (0, 0, 120)), used=4))
write("bmp", "24bit-3x2.bmp", bmp(3, 2, 24, [b"\x00\x00\xff" * 3, b"\xff\x00\x00\x00\xff\x00\x10\x20\x30"]))
write("bmp", "32bit-fields-topdown-2x2.bmp",
      bmp(2, -2, 32, [b"\x00\x00\xff\x00\x00\xff\x00\x00", b"\xff\x00\x00\x00\x80\x80\x80\x00"],
          compression=3, masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)))
write("bmp", "16bit-2x2.bmp", bmp(2, 2, 16, [b"\x1f\x00\xe0\x03", b"\x00\x7c\xff\x7f"]))
write("bmp", "core-8bit-2x2.bmp", bmp(2, 2, 8, [b"\x00\x01", b"\x01\x00"], b"\x00\x00\x00\xff\xff\xff" * 128, header=12))

shutil.copy(os.path.join(here, "..", "..", "res", "icon102.ico"), os.path.join(here, "icon", "icon102.ico"))

velloran = {
    "fit": ["--fit"],
    "paced-window": ["-window", "-pace", "--speed=2"],
    "hack": ["-root", "-cycle", "5", "-screen", "3"],
    "preview": ["--root", "--window-id", "0x400001", "--speed", "4.0"],
    "display": ["--display", ":1", "--monitor=1", "--fit"],
    "help-after": ["--fit", "-h", "--bogus"],
    "ambiguous": ["-s", "2"],
    "escape": ["--speed", "\x1b[2J\n"],
}
frames = {
    "shot": ["--screen", "3", "--passes", "100", "--out", "a.png"],
    "paced": ["-pace", "-sec", "1.5", "-sp", "2", "-o", "p.png"],
    "greeting": ["--greeting", "--size=640x480", "-o", "g.png"],
    "sheet": ["--sheet", "s.png", "--seed=5"],
    "gif": ["--gif", "a.gif", "--sheet", "--fps", "10", "--seconds", "1", "--scale", "0.5"],
    "gif-short": ["--gif", "-", "--screen", "1", "--seconds", "0.039"],
    "version": ["--out", "x.png", "--version"],
}
for folder, lines in (("velloran_cmdline", velloran), ("frames_cmdline", frames)):
    for name, args in lines.items():
        write(folder, name, "\0".join(args).encode())
