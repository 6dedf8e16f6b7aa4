"""A palette of its own for each picture: white at entry 0 and up to 255 plant colours."""

import math

import numpy as np

from .render import PLANT_MAX

WHITE = (255, 255, 255)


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


def to_rgb(palette, index):
    return palette[index]
