#!/usr/bin/env python3
"""Contact sheets of every interface image in res/ui/manifest.json, on a checkerboard with its name.

    tools/art/contact_sheet.py [--cols 6] [--rows 5] [--cell 300] [--out out]

Writes out/contact-sheet-1.png, -2.png, ... (Pillow: Debian's python3-pil).
"""
import argparse
import json
import os

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def checker(w, h, step=12):
    # mid greys, so that white glyphs and dark shapes both show
    img = Image.new("RGB", (w, h), (112, 118, 128))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=(150, 156, 166))
    return img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cols", type=int, default=6)
    ap.add_argument("--rows", type=int, default=5)
    ap.add_argument("--cell", type=int, default=300)
    ap.add_argument("--out", default=os.path.join(ROOT, "out"))
    ap.add_argument("--only", help="show only images whose path contains this")
    ap.add_argument("--name", default="contact-sheet")
    args = ap.parse_args()

    with open(os.path.join(ROOT, "res", "ui", "manifest.json")) as f:
        entries = [e for e in json.load(f)["images"] if not args.only or args.only in e["path"]]
    font = ImageFont.truetype(os.path.join(ROOT, "res", "fonts", "DejaVuSans.ttf"), 15)
    label_h = 40
    per = args.cols * args.rows
    os.makedirs(args.out, exist_ok=True)
    for page in range((len(entries) + per - 1) // per):
        sheet = Image.new("RGB", (args.cols * args.cell, args.rows * (args.cell + label_h)), (40, 44, 52))
        draw = ImageDraw.Draw(sheet)
        for n, e in enumerate(entries[page * per:(page + 1) * per]):
            cx, cy = (n % args.cols) * args.cell, (n // args.cols) * (args.cell + label_h)
            box = args.cell - 12
            sheet.paste(checker(box, box), (cx + 6, cy + 6))
            img = Image.open(os.path.join(ROOT, e["path"])).convert("RGBA")
            k = min(box / img.width, box / img.height, 1.0)
            if k < 1:
                img = img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))), Image.LANCZOS)
            sheet.paste(img, (cx + 6 + (box - img.width) // 2, cy + 6 + (box - img.height) // 2), img)
            name = e["path"][len("res/ui/"):]
            draw.text((cx + 8, cy + args.cell - 4), name, font=font, fill=(255, 255, 255))
            draw.text((cx + 8, cy + args.cell + 14), "%gx%g u, %dx%d px" % (e["size"][0], e["size"][1], *e["pixels"]),
                      font=font, fill=(170, 180, 195))
        path = os.path.join(args.out, "%s-%d.png" % (args.name, page + 1))
        sheet.save(path)
        print(path)


if __name__ == "__main__":
    main()
