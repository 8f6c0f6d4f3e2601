#!/usr/bin/env python3
"""Writes every interface image's SVG, renders it to res/ui/ and writes res/ui/manifest.json.

    tools/art/render_ui.py [--only SUBSTRING] [--no-optimise]

Needs rsvg-convert, pngquant, optipng and ImageMagick (tools/art/setup.sh installs them).
Text is set in the fonts the game ships, found through a fontconfig file made here.
"""
import argparse
import concurrent.futures as cf
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalog  # noqa: E402
from style import PIXELS_PER_UNIT  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "res")
UI = os.path.join(RES, "ui")
STATIC = os.path.join(ROOT, "backend", "static")
WORK = os.path.join(ROOT, "out", "art")
CONVERT = "/usr/bin/convert"   # ImageMagick itself, whatever else is on PATH


def fontconfig():
    os.makedirs(WORK, exist_ok=True)
    conf = os.path.join(WORK, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                '  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n'
                % (os.path.join(ROOT, "res", "fonts"), os.path.join(WORK, "fc-cache")))
    return conf


def pixels(img):
    return round(img.w * PIXELS_PER_UNIT), round(img.h * PIXELS_PER_UNIT)


def render(img, env, optimise, folder=UI):
    svg_path = os.path.join(WORK, "svg", img.path + ".svg")
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    with open(svg_path, "w") as f:
        f.write(img.build(img.w, img.h))
    out = os.path.join(folder, img.path)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    pw, ph = pixels(img)
    png = out if out.endswith(".png") else svg_path[:-4] + ".png"
    subprocess.run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-o", png, svg_path], check=True, env=env)
    if out.endswith(".png.txt"):   # a PNG under another name, copied out byte for byte by the game
        subprocess.run(["optipng", "-quiet", "-o2", png], check=True)
        shutil.copyfile(png, out)
    elif out.endswith(".jpg"):
        subprocess.run([CONVERT, png, "-background", "black", "-flatten", "-quality", "92", out], check=True)
    elif optimise:
        # Palette quantisation keeps the files small; gradients survive with dithering.
        r = subprocess.run(["pngquant", "--quality=75-98", "--speed=1", "--strip", "--force", "--output", out, out])
        if r.returncode not in (0, 99):   # 99: the result would look worse, keep the full-colour file
            r.check_returncode()
        subprocess.run(["optipng", "-quiet", "-o2", out], check=True)
    return img.path, os.path.getsize(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", help="render only images whose path contains this")
    ap.add_argument("--no-optimise", action="store_true")
    args = ap.parse_args()

    for tool in ("rsvg-convert", "pngquant", "optipng"):
        if not shutil.which(tool):
            sys.exit("%s is missing: run tools/art/setup.sh" % tool)
    env = dict(os.environ, FONTCONFIG_FILE=fontconfig())
    imgs = catalog.images()
    paths = [i.path for i in imgs]
    dup = {p for p in paths if paths.count(p) > 1}
    if dup:
        sys.exit("listed twice: %s" % ", ".join(sorted(dup)))
    todo = [i for i in imgs if not args.only or args.only in i.path]
    total = 0
    with cf.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for path, size in pool.map(lambda i: render(i, env, not args.no_optimise), todo):
            total += size
        served = [i for i in catalog.static_images() if not args.only or args.only in i.path]
        for path, size in pool.map(lambda i: render(i, env, not args.no_optimise, STATIC), served):
            total += size
        shipped = [i for i in catalog.res_images() if not args.only or args.only in i.path]
        for path, size in pool.map(lambda i: render(i, env, not args.no_optimise, RES), shipped):
            total += size
    print("rendered %d images, %.1f kB" % (len(todo) + len(served) + len(shipped), total / 1024))

    manifest = {
        "pixelsPerUnit": PIXELS_PER_UNIT,
        "note": "size: the content units the game draws the image at (or its natural size); "
                "pixels: the file's size, pixelsPerUnit times that",
        "images": [],
    }
    for i in sorted(imgs, key=lambda i: i.path):
        e = {"path": "res/ui/" + i.path, "pixels": list(pixels(i)), "size": [i.w, i.h], "drawn": i.drawn}
        if i.anchor:
            e["anchor"] = list(i.anchor)
        manifest["images"].append(e)
    with open(os.path.join(UI, "manifest.json"), "w") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
