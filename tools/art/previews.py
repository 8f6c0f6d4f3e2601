#!/usr/bin/env python3
"""Mock-ups of a few screens assembled from res/ui as the game lays them out, to judge the style.

    tools/art/previews.py [--out out]

Writes out/preview-menu.png, -days.png, -puzzle.png, -dialogs.png (one pixel per content unit).
These are pictures for people, not the game: the game draws its own screens.
"""
import argparse
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
W, H = 800, 1422
FONT = os.path.join(ROOT, "res", "fonts", "NotoSansArabic-Bold.ttf")


def ui(path, w=None, h=None):
    img = Image.open(os.path.join(ROOT, "res", "ui", path)).convert("RGBA")
    if w is None:
        w, h = img.width / 2, img.height / 2   # two pixels per unit
    return img.resize((max(1, round(w)), max(1, round(h))), Image.LANCZOS)


def tint(img, rgb, alpha=1.0):
    r, g, b, a = img.split()
    layer = Image.new("RGB", img.size, rgb)
    rgb_img = ImageChops.multiply(Image.merge("RGB", (r, g, b)), layer)
    a = a.point(lambda v: round(v * alpha))
    return Image.merge("RGBA", (*rgb_img.split(), a))


def put(canvas, img, x, y, rotate=0.0, alpha=1.0):
    """Paste img centred on (x, y), turned clockwise by rotate degrees."""
    if rotate:
        img = img.rotate(-rotate, resample=Image.BICUBIC, expand=True)
    if alpha < 1:
        img = tint(img, (255, 255, 255), alpha)
    canvas.alpha_composite(img, (round(x - img.width / 2), round(y - img.height / 2)))


def label(canvas, x, y, s, size, fill=(255, 255, 255)):
    try:
        from PIL import features
        has_raqm = features.check("raqm")
    except Exception:
        has_raqm = False
    d = ImageDraw.Draw(canvas)
    f = ImageFont.truetype(FONT, size, layout_engine=ImageFont.Layout.RAQM if has_raqm else ImageFont.Layout.BASIC)
    if has_raqm:
        d.text((x, y), s, font=f, fill=fill, anchor="mm", direction="rtl")
    else:
        d.text((x, y), s[::-1] if not s.isascii() else s, font=f, fill=fill, anchor="mm")


def moon(day, dark, fill=None):
    k = day if day <= 15 else 31 - day
    g = Image.new("RGBA", (240, 240))
    put(g, tint(ui("moon/moon_day15.png"), dark[:3], dark[3]), 120, 120)
    if 1 <= k <= 15:
        ph = ui("moon/moon_day%d.png" % k)
        put(g, tint(ph, fill) if fill else ph, 120, 120)
    return g.rotate(-(180 if day > 15 else 5), resample=Image.BICUBIC)


def menu():
    c = Image.new("RGBA", (W, H))
    put(c, ui("background_mainmenu.png", W, H), W / 2, H / 2)
    put(c, moon(10, (0x73, 0x73, 0x73, 0x10 / 255)), W / 2, 0.2 * H)
    put(c, ui("moon/moon_stars.png"), W / 2, 0.2 * H)
    put(c, ui("moon/star_big.png"), W / 4, 0.15 * H, rotate=0)
    label(c, W / 2, 0.2 * H + 0.8 * 230, "10 رمضان", 36)
    P, S = 0.0425 * W, 0.015 * W
    T = (W - 2 * P - 5 * S) / 6
    cell = lambda r, col, top=True: (P + (col - 0.5) * T + (col - 1) * S,
                                     P + (r - 0.5) * T + (r - 1) * S if top else H - P - (r - 0.5) * T - (r - 1) * S)
    tile = ui("mainmenu_bgtile.png", T, T)
    for r, cols, a, top in ((1, (2, 3, 4, 5), 0.5, True), (2, (1, 6), 0.3, True), (4, (1, 2, 6), 0.3, False),
                            (3, (1,), 0.5, False), (1, (3, 4), 0.5, False), (1, (5, 6), 0.3, False)):
        for col in cols:
            put(c, tile, *cell(r, col, top), alpha=a)
    logo = ui("mainmenu_logotype_ramadan2.png")
    logo = logo.resize((round(logo.width * 0.9), round(logo.height * 0.9)), Image.LANCZOS)
    put(c, logo, W / 2, 0.48 * H)
    num = ui("logotype_number2.png")
    put(c, num, W / 2 - 0.39 * logo.width, 0.48 * H + 0.39 * logo.height)
    b = T * 142 / 120
    put(c, ui("button_settings.png", b, b), *cell(1, 1))
    put(c, ui("button_sharegame.png", b, b), *cell(1, 6))
    put(c, ui("button_iphone.png", b, T * 184 / 120), *cell(2, 5, False))
    pb = (2 * T + S) * 262 / 242
    put(c, ui("button_play.png", pb, pb), *cell(2.5, 3.5, False))
    u = T + 6
    x, y = cell(3, 6, False)
    put(c, ui("board_piecewhite_filled.png", u, u), x, y)
    icon = ui("ad_wardana.png", u - 6 * u / 93, u - 11 * u / 93)
    icon.putalpha(ImageChops.multiply(icon.split()[3], ui("buttonMask2.jpg", icon.width, icon.height).convert("L")))
    put(c, icon, x - 3 * u / 93, y - 5.5 * u / 93)
    put(c, ui("logoPromotion2.png", 140, 140), 80, H - 100)
    return c


def header(c, title):
    ImageDraw.Draw(c).rectangle([0, 0, W, 92], fill=(0x01, 0x63, 0xa2, 255))
    c.alpha_composite(Image.new("RGBA", (180, 92), (0, 0, 0, 38)))
    put(c, ui("Back-Button.png"), 40, 46)
    label(c, 110, 46, "رجوع", 34)
    label(c, W / 2, 46, title, 36)


def days():
    c = Image.new("RGBA", (W, H))
    put(c, ui("background.png", W, H), W / 2, H / 2)
    header(c, "أيام رمضان")
    put(c, ui("star_lighted.png"), W - 50, 46)
    label(c, W - 140, 52, "90/14", 40)
    w = 232
    h = w * 240 / 232
    gap = 0.04 * W
    rnd = random.Random(3)
    for i in range(12):
        d = i + 1
        x = (W - 3 * w - 2 * gap) / 2 + w / 2 + (i % 3) * (w + gap)
        y = 92 + 120 - 100 + h / 2 + (i // 3) * (h + gap)
        today = d == 8
        locked = d > 8
        put(c, ui("button_day_a.png" if today else "button_day.png", w, h), x, y)
        m = moon(d, (0x13, 0x80, 0xa8, 1) if locked else (255, 255, 255, 0x50 / 255), (0x0e, 0x90, 0xc6) if locked else None)
        m = m.resize((round(m.width * 0.48), round(m.height * 0.48)), Image.LANCZOS)
        put(c, m, x, y - 0.04 * h)
        label(c, x, y - 0.5 * h + 0.2417 * 0.5 * h, "%d رمضان" % d, 30)
        stars = 0 if locked else rnd.randint(0, 3)
        for k in range(3):
            sx = x - 107 + 8 + k * 64 + 36
            put(c, ui("star_lighted.png" if k < stars else "star_empty.png", 72, 72), sx, y + 0.5 * h - 0.7 * 72)
    return c


def camera(width, height, opened, picture):
    d = 1.1 * width
    g = Image.new("RGBA", (round(d), round(d)))
    pic = picture.resize((round(width), round(height)), Image.LANCZOS)
    put(g, pic, d / 2, d / 2)
    blade = ui("shutter.png", d, d)
    big = Image.new("RGBA", (round(3 * d), round(3 * d)))
    big.alpha_composite(blade, (round(1.5 * d - 0.25 * d), round(1.5 * d - 0.15 * d)))   # anchor at the middle
    order = [30, 340, 210, 150, 280, 90]          # 280 and 90 in front
    for a in order:
        phi = math.radians(a + 30.19)
        rot = 90 - a - opened
        turned = big.rotate(-rot, resample=Image.BICUBIC)
        ax, ay = d / 2 + d / 2 * math.cos(phi), d / 2 - d / 2 * math.sin(phi)
        tmp = Image.new("RGBA", g.size)
        tmp.paste(turned, (round(ax - 1.5 * d), round(ay - 1.5 * d)), turned)
        g.alpha_composite(tmp)
    put(g, ui("cam.png", d, d), d / 2, d / 2)
    mask = ui("question_mask.png", width, height).split()[3]
    out = Image.new("RGBA", (round(width), round(height)))
    out.paste(g.crop((round((d - width) / 2), round((d - height) / 2), round((d + width) / 2), round((d + height) / 2))), (0, 0))
    out.putalpha(ImageChops.multiply(out.split()[3], mask))
    return out


def sample_picture():
    """A stand-in content picture: a sunset over the sea."""
    img = Image.new("RGBA", (598, 450))
    d = ImageDraw.Draw(img)
    for y in range(450):
        t = y / 450
        d.line([(0, y), (598, y)], fill=(int(250 - 120 * t), int(170 - 60 * t), int(80 + 100 * t), 255))
    d.ellipse([230, 170, 370, 310], fill=(255, 230, 120, 255))
    d.rectangle([0, 300, 598, 450], fill=(20, 70, 130, 255))
    return img


def puzzle():
    c = Image.new("RGBA", (W, H))
    put(c, ui("background.png", W, H), W / 2, H / 2)
    header(c, "لغز - 3 رمضان")
    put(c, ui("Coins-icon.png"), W - 45, 46)
    label(c, W - 110, 50, "12", 37)
    top = 92 + 70
    th = 603 / 6.8667
    put(c, ui("share/share-icon-Que-1.png"), W / 2 + 301.5 + 88 / 3, top + th + 50)
    put(c, ui("dialog_big_mid1px.png", 603, 450 + 2 * th), W / 2, top + (450 + 2 * th) / 2)
    put(c, ui("Title-Rectangle2.png", 603, th), W / 2, top + th / 2)
    label(c, W / 2, top + th / 2, "ما اسم هذا المكان؟", 40)
    put(c, camera(598, 450, 31, sample_picture()), W / 2, top + th + 225)
    bottom = top + th + 450
    hw, hh = 301.5, 102
    for side, x, icon, text in (("L", W / 2 - 3 - hw / 2, "hint-reveal.png", "اكشف حرف"),
                                ("R", W / 2 + 3 + hw / 2, "hint-shutter.png", "وسّع العدسة")):
        put(c, ui("Hint-%s.png" % side, hw, hh), x, bottom + hh / 2)
        put(c, tint(ui(icon, 0.6 * hh, 0.6 * hh), (230, 230, 230)), x + hw / 2 - hh * 0.5, bottom + hh / 2 - 3)
        label(c, x - 30, bottom + hh / 2 - 3, text, 30)
    bottom += hh
    put(c, ui("delete.png", 40, 40), W / 2, bottom + 25)
    row_y = bottom + 55 + 50
    n = 5
    cellw = min(100, (W - 60 - 10 * (n - 1)) / n)
    for i in range(n):
        x = W / 2 + (n / 2 - i - 0.5) * (cellw + 10)
        put(c, ui("board_piece_empty_v4.png", cellw, cellw), x, row_y)
        if i == 0:
            put(c, ui("board_piece_yellow_filled.png", cellw, cellw), x, row_y)
            label(c, x, row_y - 8, "ب", 60, (0x0c, 0x99, 0xb6))
        if i == 1:
            put(c, ui("letter_button.png", cellw, cellw), x, row_y)
            label(c, x, row_y - 8, "ح", 60)
    letters = "رسبحرمتيلوقك"
    key = (min(0.92 * W, 800) - 50) / 6
    for i, ch in enumerate(letters):
        x = W / 2 + (i % 6 - 2.5) * (key + 10)
        y = row_y + 90 + (i // 6) * (key + 10)
        put(c, ui("letter_button.png", key, key), x, y)
        label(c, x, y - 8, ch, 60)
    return c


def dialogs():
    c = Image.new("RGBA", (W, H))
    put(c, ui("background.png", W, H), W / 2, H / 2)
    shade = Image.new("RGBA", (W, H), (0, 0, 0, 150))
    c.alpha_composite(shade)
    # a message popup with two buttons
    bw, bh = 618, 436
    x0, y0 = (W - bw) / 2, 60
    d = ImageDraw.Draw(c)
    d.rounded_rectangle([x0, y0, x0 + bw, y0 + bh], 20, fill=(0x0c, 0x99, 0xb6, 255))
    band = 618 * 85 / 762 * 1.2
    put(c, ui("dialog_big_mid1px.png", bw, bh - band), W / 2, y0 + band + (bh - band) / 2)
    put(c, ui("dialog_big_top.png", bw, band), W / 2, y0 + band / 2)
    label(c, W / 2, y0 + band / 2 + 2, "هل أعجبتك اللعبة ؟", 44)
    label(c, W / 2, y0 + bh / 2, "رجاءً ساعدنا وقيّمها بخمس نجوم !", 34)
    put(c, ui("dialog_answer_later.png"), x0 + bw / 4, y0 + bh - 45)
    put(c, ui("dialog_answer_likev2.png"), x0 + 3 * bw / 4, y0 + bh - 45)
    # a rich card
    cw, mid = 658, 330
    cy = 560 + 235 + mid / 2
    put(c, ui("dialog_deco_mid1px.png", cw, mid), W / 2, cy)
    put(c, ui("dialog_deco_top.png", cw, 235), W / 2, cy - mid / 2 - 117.5)
    put(c, ui("dialog_deco_bott.png", cw, 235), W / 2, cy + mid / 2 + 117.5)
    ctop = cy - mid / 2 - 235
    put(c, ui("nasmaLog2.png"), W / 2, ctop + 120)
    label(c, W / 2, ctop + 240, "تسلّى...تعلّم...وإربح", 44, (0x01, 0x63, 0xa2))
    put(c, tint(ui("smartphone.png"), (0, 0, 0), 0.12), W / 2, ctop + 500, rotate=10)
    put(c, ui("ad_wardana2.png"), W / 2, ctop + 640)
    label(c, W / 2, cy + mid / 2 + 23.5 + 30, "رائع !", 44, (0x01, 0x63, 0xa2))
    return c


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "out"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in (("menu", menu), ("days", days), ("puzzle", puzzle), ("dialogs", dialogs)):
        path = os.path.join(args.out, "preview-%s.png" % name)
        make().save(path)
        print(path)


if __name__ == "__main__":
    main()
