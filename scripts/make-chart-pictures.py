#!/usr/bin/env python3
"""Writes the chart library's built-in pictures as XPM sources.

The chart draws three of its looks from small pictures compiled into the
program: the shading strips of the three bar kinds, the lit grey ball that the
pie diagram colours slice by slice, and the glossy pill of a legend swatch.
Run it from the repository's top folder; it rewrites the files under
source/library/chart/pictures, which are committed.
"""
import math
import os

OUT = os.path.join("source", "library", "chart", "pictures")


def hexrgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def codes(count):
    """Two-character pixel codes, none of them the XPM quote or backslash."""
    alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    out = []
    for a in alphabet:
        for b in alphabet:
            out.append(a + b)
            if len(out) == count:
                return out
    raise ValueError("too many colours")


def write_xpm(name, width, height, pixels, palette, whole_palette=False):
    """pixels: rows of palette indexes (None = transparent)."""
    used = sorted({p for row in pixels for p in row if p is not None})
    if whole_palette:
        used = list(range(len(palette)))
    has_none = any(p is None for row in pixels for p in row)
    keys = codes(len(used) + (1 if has_none else 0))
    index = {}
    lines = ['"%d %d %d 2",' % (width, height, len(keys))]
    for key, p in zip(keys, used):
        index[p] = key
        lines.append('"%s c #%02X%02X%02X",' % ((key,) + palette[p]))
    if has_none:
        index[None] = keys[-1]
        lines.append('"%s c None",' % keys[-1])
    for row in pixels:
        lines.append('"' + "".join(index[p] for p in row) + '",')
    lines[-1] = lines[-1].rstrip(",")
    with open(os.path.join(OUT, name + ".xpm"), "w") as f:
        f.write("/* XPM */\n")
        f.write("/* Made by scripts/make-chart-pictures.py; do not edit. */\n")
        f.write("static const char* const %s_xpm[] = {\n" % name)
        f.write("\n".join(lines))
        f.write("\n};\n")


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def strip(name, keys):
    """A 74 x 1 strip through the key colours, linear between them."""
    stops = [(0, keys[0]), (15, keys[1]), (19, keys[1]), (36, keys[2]),
             (55, keys[3]), (73, keys[4])]
    row = []
    for x in range(74):
        for (x0, c0), (x1, c1) in zip(stops, stops[1:]):
            if x0 <= x <= x1:
                row.append(blend(hexrgb(c0), hexrgb(c1), (x - x0) / (x1 - x0)))
                break
    palette = sorted(set(row))
    write_xpm(name, 74, 1, [[palette.index(c) for c in row]], palette)


def ball():
    """A 300 x 300 grey ball lit from the upper left on white."""
    size, radius = 300, 150.0
    cx = cy = size / 2.0
    hx, hy = size / 3.0, size / 5.0          # the brightest spot
    palette = [(g, g, g) for g in range(256)]
    rows = []
    for r in range(size):
        row = []
        for c in range(size):
            px, py = c + 0.5, r + 0.5
            dist = math.hypot(px - cx, py - cy)
            d = math.hypot(px - hx, py - hy)
            grey = 4 + 180 * math.exp(-(d / 34.0) ** 2) + 14 * math.exp(-(d / 110.0) ** 2)
            cover = min(1.0, max(0.0, radius - dist + 0.5))   # anti-aliased rim
            g = int(round(cover * grey + (1 - cover) * 255))
            row.append(max(0, min(255, g)))
        rows.append(row)
    write_xpm("chart_ball", size, size, rows, palette, whole_palette=True)


def swatch():
    """A 34 x 16 glossy grey pill; first and last rows and corners clear."""
    width, height = 34, 16
    top, bottom = 1, 14                       # rows of the shape
    radius = (bottom - top + 1) / 2.0
    # Grey by row: light near the top, mid grey in the middle, dark lower
    # down and nearly black along the bottom edge.
    greys = {1: 0xA4, 2: 0xB4, 3: 0xAC, 4: 0xA0, 5: 0x98, 6: 0x90, 7: 0x88,
             8: 0x82, 9: 0x7A, 10: 0x70, 11: 0x68, 12: 0x5E, 13: 0x48, 14: 0x32}
    palette = []
    rows = []
    for r in range(height):
        row = []
        for c in range(width):
            if r < top or r > bottom:
                row.append(None)
                continue
            cy = top + radius - 0.5
            # Distance beyond the straight part, for the rounded ends.
            ex = 0.0
            if c < radius:
                ex = radius - 0.5 - c
            elif c > width - 1 - radius:
                ex = c - (width - 1 - radius + 0.5)
            if ex > 0 and math.hypot(ex, r - cy) > radius:
                row.append(None)
                continue
            # A faint gloss across: a little lighter left of the middle.
            gloss = 6 * math.exp(-((c - width * 0.4) / 9.0) ** 2)
            g = int(min(255, greys[r] + gloss))
            colour = (g, g, g)
            if colour not in palette:
                palette.append(colour)
            row.append(palette.index(colour))
        rows.append(row)
    write_xpm("chart_swatch", width, height, rows, palette)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    strip("chart_bar_green", ["#67DE45", "#77E84F", "#67DE45", "#49CA31", "#28B41A"])
    strip("chart_bar_blue", ["#25A3FE", "#42ADFF", "#21A3FF", "#008EF4", "#0077DD"])
    strip("chart_bar_orange", ["#FC7E4E", "#FF8F59", "#FF7F4F", "#FF5D2D", "#FC3907"])
    ball()
    swatch()
