#!/usr/bin/python3
"""Draws the game's home-screen icon as PNGs (no image library: our own
rasteriser, 4x4 samples a pixel): a sky-to-pink tile, the road running to
the horizon and a gold coin with a white star over it.

    /usr/bin/python3 tools/web_icon.py OUT_DIR 192 512
writes OUT_DIR/icon-192.png and OUT_DIR/icon-512.png."""
import math
import os
import struct
import sys
import zlib


def star_contains(x, y, cx, cy, outer, inner):
    # A five-pointed star, point up: inside when the angle's radius is larger.
    dx, dy = x - cx, cy - y
    r = math.hypot(dx, dy)
    if r > outer:
        return False
    a = (math.atan2(dx, dy) % (2 * math.pi / 5)) / (2 * math.pi / 5)  # 0..1 across one point
    t = abs(a - 0.5) * 2  # 1 at a point, 0 between points
    # The edge between a point (outer) and a notch (inner) is straight.
    edge = 1 / ((1 - t) / inner + t / outer) if t < 1 else outer
    return r <= edge


def colour_at(u, v):
    """RGBA (0..1) of the icon at u, v in 0..1 (v down)."""
    # The tile: rounded corners, the full square for maskable launchers.
    sky_top, sky_low, pink = (0.42, 0.71, 0.94), (0.75, 0.89, 1.0), (1.0, 0.84, 0.92)
    if v < 0.62:
        t = v / 0.62
        c = [sky_top[i] + (sky_low[i] - sky_top[i]) * t for i in range(3)]
    else:
        t = (v - 0.62) / 0.38
        c = [sky_low[i] + (pink[i] - sky_low[i]) * t for i in range(3)]
    # The road from the bottom to the horizon, pink kerbs.
    if v > 0.55:
        t = (v - 0.55) / 0.45
        half = 0.03 + 0.42 * t
        d = abs(u - 0.5)
        if d < half:
            c = [0.93, 0.86, 0.72] if d < half * 0.86 else [1.0, 0.37, 0.64]
    # The coin: gold disc, darker rim, white star.
    cx, cy, r = 0.5, 0.42, 0.27
    d = math.hypot(u - cx, v - cy)
    if d < r:
        c = [0.86, 0.56, 0.08] if d > r * 0.85 else [1.0, 0.78, 0.16]
        if star_contains(u, v, cx, cy + 0.01, r * 0.62, r * 0.26):
            c = [1.0, 1.0, 1.0]
    return c


def draw(size):
    rows = []
    n = 4
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(int(round(255 * a / (n * n))) for a in acc) + b"\xff"
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for size in (int(s) for s in sys.argv[2:]):
        with open(os.path.join(out, "icon-%d.png" % size), "wb") as f:
            f.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
