#!/usr/bin/env python3
"""Makes the program's icon: PNG images of a white heart on a blue tile.

    scripts/make-icon.py [--out DIR] [--check]

Writes DIR/AppIcon/vlm-<size>.png for the sizes the desktop asks for
(16 to 256 pixels square); DIR is data/ of the repository unless told. With
--check nothing is written: the files under DIR must be byte for byte what
this script makes.

Each pixel is the share of 8 x 8 samples inside each shape, so the edges are
smooth at every size; the files are the same on every run (no time stamps,
a fixed compression level).
"""
import argparse
import os
import struct
import sys
import zlib

from generated_files import write_or_check

SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 8

TILE = (28, 86, 168)      # the blue of the light colour style's discs
TILE_EDGE = (28, 56, 120)
HEART = (255, 255, 255)


def in_tile(x, y, r=0.22):
    """A rounded square filling the unit square less a small margin."""
    m = 0.04
    cx = min(max(x, m + r), 1 - m - r)
    cy = min(max(y, m + r), 1 - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_tile_inner(x, y):
    """The tile less its rim: the rim is drawn in the darker blue."""
    m = 0.04 + 0.035
    r = 0.22 - 0.035
    cx = min(max(x, m + r), 1 - m - r)
    cy = min(max(y, m + r), 1 - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_heart(x, y):
    """The curve (u^2 + v^2 - 1)^3 <= u^2 v^3, centred on the tile."""
    u = (x - 0.5) / 0.30
    v = (0.53 - y) / 0.30
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def image(size):
    rows = []
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            tile = inner = heart = 0
            for sy in range(SAMPLES):
                y = (py * SAMPLES + sy + 0.5) * step
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    if not in_tile(x, y):
                        continue
                    tile += 1
                    if in_heart(x, y):
                        heart += 1
                    elif in_tile_inner(x, y):
                        inner += 1
            rim = tile - heart - inner
            if tile == 0:
                row += bytes(4)
                continue
            colour = [
                (HEART[i] * heart + TILE[i] * inner + TILE_EDGE[i] * rim + tile // 2) // tile
                for i in range(3)
            ]
            alpha = (255 * tile + SAMPLES * SAMPLES // 2) // (SAMPLES * SAMPLES)
            row += bytes(colour + [alpha])
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size, raw):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "data"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    files = ((os.path.join("AppIcon", "vlm-%d.png" % size), image(size)) for size in SIZES)
    differing = write_or_check(args.out, files, args.check)
    if differing:
        print("not what make-icon.py makes: " + ", ".join(differing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
