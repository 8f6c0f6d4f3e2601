#!/usr/bin/env bash
# Compares two folders of screenshots pixel by pixel; non-zero exit when any picture differs.
#   scripts/compare-screens.sh BEFORE_DIR AFTER_DIR
set -euo pipefail
exec python3 - "$@" <<'PY'
import sys, zlib, struct, pathlib

def pixels(path):
    data = path.read_bytes()
    pos, idat, hdr = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR": hdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT": idat += body
        pos += 12 + n
    w, h, depth, ctype = hdr[:4]
    bpp = {2: 3, 6: 4, 0: 1, 4: 2}[ctype] * depth // 8
    raw, stride, out, prev = zlib.decompress(idat), w * bpp, bytearray(), bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line; prev = line
    return (w, h, bpp), bytes(out)

before, after = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
bad = 0
for a in sorted(before.glob("*.png")):
    b = after / a.name
    if not b.exists():
        print(f"{a.name}: missing after"); bad += 1; continue
    (sa, pa), (sb, pb) = pixels(a), pixels(b)
    if sa != sb: print(f"{a.name}: size {sa} vs {sb}"); bad += 1; continue
    diff = sum(1 for i in range(0, len(pa), sa[2]) if pa[i:i + sa[2]] != pb[i:i + sa[2]])
    print(f"{a.name}: {'same' if diff == 0 else f'{diff} pixels differ'}")
    bad += diff != 0
print(f"{bad} of {len(list(before.glob('*.png')))} differ")
sys.exit(1 if bad else 0)
PY
