#!/usr/bin/env python3
"""Writes the two small pictures of the engine demo: a colourful picture and a rounded mask."""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def picture(x, y, w=240, h=180):
    # Night sky gradient, a crescent and a lantern-coloured hill.
    t = y / h
    r, g, b = int(10 + 30 * t), int(30 + 70 * t), int(90 + 90 * t)
    cx, cy = w * 0.7, h * 0.3
    d1 = math.hypot(x - cx, y - cy)
    d2 = math.hypot(x - cx - 14, y - cy + 6)
    if d1 < 30 and d2 > 26:
        r, g, b = 254, 225, 94
    if y > h * 0.72 + 12 * math.sin(x / 25):
        r, g, b = 200, 60, 40
    return (r, g, b, 255)


def rounded_mask(x, y, w=256, h=256, rad=48):
    # White inside a rounded square, black outside, one pixel of soft edge.
    qx = max(rad - x, 0, x - (w - 1 - rad))
    qy = max(rad - y, 0, y - (h - 1 - rad))
    d = math.hypot(qx, qy) - rad
    v = 255 if d <= -1 else 0 if d >= 0 else int(-d * 255)
    return (v, v, v, 255)


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "res/demo")
    out.mkdir(parents=True, exist_ok=True)
    png(out / "picture.png", 240, 180, picture)
    png(out / "mask_rounded.png", 256, 256, rounded_mask)
