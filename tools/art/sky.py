"""The Ramadan night: backgrounds, moon phases, stars, lanterns and the sky's ornaments."""
import math
import random

from style import (AMBER, BLUE, GOLD, NIGHT, Doc, arabesque_tile, crescent_path, rrect, shade,
                   sparkle_path)

MOON_LIGHT = "#fff6d6"
MOON_SHADE = "#e9d9a0"


def starfield(doc, w, h, n, seed, avoid=None, top_only=1.0):
    """Scattered stars: many faint dots, a few bright twinkles."""
    rnd = random.Random(seed)
    out = []
    glow = doc.blur(2.2)
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * top_only) ** 1.0
        y = h * top_only * (rnd.random() ** 1.6)   # denser towards the top of the sky
        if avoid and math.hypot(x - avoid[0], y - avoid[1]) < avoid[2]:
            continue
        r = rnd.choice([0.8, 1.0, 1.2, 1.4, 1.8])
        a = rnd.uniform(0.35, 0.95)
        out.append('<circle cx="%.1f" cy="%.1f" r="%g" fill="#ffffff" opacity="%.2f"/>' % (x, y, r, a))
    for _ in range(max(3, n // 25)):
        x, y = rnd.uniform(20, w - 20), h * top_only * (rnd.random() ** 1.3)
        if avoid and math.hypot(x - avoid[0], y - avoid[1]) < avoid[2] + 20:
            continue
        r = rnd.uniform(6, 11)
        col = rnd.choice(["#ffffff", GOLD, "#fff3b8"])
        out.append('<circle cx="%.1f" cy="%.1f" r="%g" fill="%s" opacity="0.35" filter="%s"/>' % (x, y, r * 0.5, col, glow))
        out.append('<path d="%s" fill="%s" opacity="0.9"/>' % (sparkle_path(x, y, r, 0.16), col))
    return "".join(out)


def lantern(doc, cx, top, s, chain, lit=True):
    """A fanous hanging from a chain that starts at y = top; s scales the body (about 100 units tall at 1)."""
    y = top + chain
    metal = doc.linear([(0, shade(AMBER, 1.35)), (0.5, AMBER), (1, shade(AMBER, 0.6))], 0, 0, 1, 0)
    glass = doc.radial([(0, "#fff8cf"), (0.55, GOLD), (1, AMBER)], 0.5, 0.45, 0.6)
    glow = doc.blur(14 * s)
    p = []
    p.append('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-dasharray="%g %g" '
             'stroke-linecap="round" opacity="0.85"/>' % (cx, top, cx, y, shade(GOLD, 0.8), 2.2 * s, 3 * s, 3 * s))
    if lit:
        p.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.45" filter="%s"/>'
                 % (cx, y + 55 * s, 38 * s, 44 * s, GOLD, glow))
    # ring, dome cap, body, base and finial
    p.append('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>' % (cx, y + 4 * s, 4 * s, metal, 2.2 * s))
    p.append('<path d="M%g,%g Q%g,%g %g,%gZ" fill="%s"/>' % (cx - 22 * s, y + 26 * s, cx, y - 4 * s, cx + 22 * s, y + 26 * s, metal))
    p.append(rrect(cx - 26 * s, y + 24 * s, 52 * s, 7 * s, 3 * s, metal))
    body = "M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g L%g,%gZ" % (
        cx - 22 * s, y + 31 * s, cx + 22 * s, y + 31 * s, cx + 30 * s, y + 58 * s,
        cx + 20 * s, y + 86 * s, cx - 20 * s, y + 86 * s, cx - 30 * s, y + 58 * s)
    p.append('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
             % (body, glass if lit else shade(BLUE, 0.8), metal, 3.2 * s))
    for dx in (-11, 11):
        p.append('<path d="M%g,%g L%g,%g L%g,%g" fill="none" stroke="%s" stroke-width="%g"/>' % (
            cx + dx * 0.7 * s, y + 31 * s, cx + dx * 1.25 * s, y + 58 * s, cx + dx * 0.8 * s, y + 86 * s, metal, 2 * s))
    p.append('<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="%g"/>' % (cx - 30 * s, y + 58 * s, cx + 30 * s, y + 58 * s, metal, 2 * s))
    p.append(rrect(cx - 24 * s, y + 85 * s, 48 * s, 7 * s, 3 * s, metal))
    p.append('<path d="M%g,%g L%g,%g L%g,%gZ" fill="%s"/>' % (cx - 14 * s, y + 92 * s, cx + 14 * s, y + 92 * s, cx, y + 106 * s, metal))
    p.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, y + 109 * s, 3.5 * s, metal))
    return "".join(p)


def skyline(w, base, h, colour, opacity, seed):
    """Domes and minarets along the bottom edge."""
    rnd = random.Random(seed)
    p = ["M0,%g" % base]
    x = 0
    shapes = []
    while x < w:
        kind = rnd.choice(["dome", "dome", "minaret", "block"])
        if kind == "dome":
            bw = rnd.uniform(70, 130)
            bh = rnd.uniform(0.25, 0.45) * h
            top = base - bh
            r = bw * 0.38
            shapes.append(rrect(x, top, bw, bh + 2, 2, colour))
            shapes.append('<path d="M%g,%g A%g,%g 0 0 1 %g,%g Z" fill="%s"/>' % (
                x + bw / 2 - r, top + 1, r, r * 1.1, x + bw / 2 + r, top + 1, colour))
            shapes.append('<rect x="%g" y="%g" width="2" height="%g" fill="%s"/>' % (x + bw / 2 - 1, top - r * 1.1 - 14, 16, colour))
            shapes.append('<path d="%s" fill="%s"/>' % (crescent_path(x + bw / 2, top - r * 1.1 - 19, 5, 0.8, 0.45), colour))
            x += bw
        elif kind == "minaret":
            mw = rnd.uniform(16, 24)
            mh = rnd.uniform(0.7, 0.95) * h
            top = base - mh
            shapes.append(rrect(x, top, mw, mh + 2, 1, colour))
            shapes.append(rrect(x - 5, top + mh * 0.22, mw + 10, 6, 2, colour))
            shapes.append('<path d="M%g,%g L%g,%g L%g,%gZ" fill="%s"/>' % (x - 2, top + 1, x + mw / 2, top - 30, x + mw + 2, top + 1, colour))
            x += mw + rnd.uniform(6, 20)
        else:
            bw = rnd.uniform(40, 90)
            bh = rnd.uniform(0.12, 0.22) * h
            shapes.append(rrect(x, base - bh, bw, bh + 2, 2, colour))
            x += bw
    ground = '<rect x="0" y="%g" width="%g" height="%g" fill="%s"/>' % (base, w, 4000, colour)
    return '<g opacity="%g">%s%s</g>' % (opacity, "".join(shapes), ground)


def night_sky(doc, w, h, stops=None):
    fill = doc.linear(stops or [(0, NIGHT[0]), (0.45, NIGHT[1]), (0.8, NIGHT[2]), (1, NIGHT[3])])
    return '<rect width="%g" height="%g" fill="%s"/>' % (w, h, fill)


def faint_pattern(w, h, step, opacity):
    out = []
    for j in range(int(h / step) + 2):
        for i in range(int(w / step) + 2):
            cx = i * step + (step / 2 if j % 2 else 0)
            out.append(arabesque_tile(cx, j * step, step * 0.32, "#ffffff", 1.2, 1))
    return '<g opacity="%g">%s</g>' % (opacity, "".join(out))


def background(w, h, ornaments=True):
    """Behind every scene: a calm sky so that the boards and panels stay readable."""
    d = Doc(w, h)
    glow = d.blur(30)
    d.add(night_sky(d, w, h))
    d.add(faint_pattern(w, h, 160, 0.035))
    d.add(starfield(d, w, h, 170, 11, avoid=(655, 215, 90), top_only=0.8))
    if ornaments:
        d.add('<circle cx="655" cy="215" r="70" fill="%s" opacity="0.25" filter="%s"/>' % (GOLD, glow))
        d.add('<path d="%s" fill="%s"/>' % (crescent_path(655, 215, 58, 0.82, 0.36), MOON_LIGHT))
        d.add(lantern(d, 70, 0, 1.0, 150, True))
        d.add(lantern(d, 150, 0, 0.7, 70, True))
    d.add(skyline(w, h - 70, 230, "#02132b", 0.95, 5))
    d.add(skyline(w, h - 20, 160, "#010b1c", 1, 9))
    return d.svg()


def background_days(w, h):
    """The days' sky: no moon or lanterns, which the header and the tiles would cut into scraps."""
    return background(w, h, ornaments=False)


def _menu_sky(w, h, lanterns):
    """The menu's sky: brighter, with lanterns either side; the moon is drawn on top by the game.
    `lanterns` are (x, scale, chain) hanging from the top edge."""
    d = Doc(w, h)
    glow = d.blur(60)
    cx = w / 2
    d.add(night_sky(d, w, h, [(0, NIGHT[0]), (0.35, NIGHT[1]), (0.75, NIGHT[2]), (1, shade(NIGHT[3], 1.1))]))
    d.add('<circle cx="%g" cy="284" r="250" fill="%s" opacity="0.16" filter="%s"/>' % (cx, "#7fc8ff", glow))
    d.add(faint_pattern(w, h, 140, 0.04))
    d.add(starfield(d, w, h, 260, 23, avoid=(cx, 284, 150), top_only=0.85))
    for x, scale, chain in lanterns:
        d.add(lantern(d, x, 0, scale, chain, True))
    d.add(skyline(w, h - 120, 300, "#031a38", 0.9, 3))
    d.add(skyline(w, h - 40, 200, "#010b1c", 1, 8))
    return d.svg()


def background_mainmenu(w, h):
    """For phones: drawn at 800 x 1422, the lanterns' bodies between the menu's tile rows."""
    return _menu_sky(w, h, [(92, 1.25, 330), (708, 1.25, 380), (178, 0.8, 230), (622, 0.8, 260)])


def background_mainmenu_wide(w, h):
    """For screens less than 1.4 times as high as wide (tablets, 3 : 4). The menu's tiles stand on a
    grid of six columns (margin 0.0425 w, spacing 0.015 w); the chains hang in the gaps between
    columns and the bodies sit in rows that hold no tile: the big ones in the third top row, the
    small ones in the second, between the corner tiles and clear of the moon."""
    margin, spacing = 0.0425 * w, 0.015 * w
    tile = (w - 2 * margin - 5 * spacing) / 6

    def gap_after(c):  # x of the gap right of column c
        return margin + c * tile + (c - 0.5) * spacing

    def row_top(r):
        return margin + (r - 1) * (tile + spacing)

    # a lantern's body starts about 10 x scale below the chain's end
    big, small = 1.25, 0.8
    return _menu_sky(w, h, [(gap_after(1), big, row_top(3) + 6), (gap_after(5), big, row_top(3) + 40),
                            (gap_after(2), small, row_top(2) + 4), (gap_after(4), small, row_top(2) + 30)])


def _moon_disc(d, c, r):
    fill = d.radial([(0, "#fffdf0"), (0.6, MOON_LIGHT), (1, MOON_SHADE)], 0.56, 0.42, 0.62)
    craters = "".join('<circle cx="%g" cy="%g" r="%g" fill="%s" opacity="%g"/>' % (
        c + dx * r, c + dy * r, rr * r, MOON_SHADE, op) for dx, dy, rr, op in (
        (0.28, -0.32, 0.16, 0.55), (-0.2, 0.12, 0.22, 0.45), (0.38, 0.3, 0.12, 0.5),
        (-0.42, -0.36, 0.1, 0.4), (0.05, 0.5, 0.09, 0.45), (0.1, -0.05, 0.07, 0.35)))
    return '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, r, fill) + craters


def moon_phase(k):
    """Phase k of 15 (15 full); the lit part grows from the right, as a waxing moon over Arabia."""
    def build(w, h):
        d = Doc(w, h)
        c, r = w / 2, w / 2 - 2
        if k >= 15:
            d.add(_moon_disc(d, c, r))
            return d.svg()
        theta = math.pi * (k + 1.5) / 16.5
        a = r * abs(math.cos(theta))
        sweep = 0 if math.cos(theta) > 0 else 1
        lit = "M%g,%g A%g,%g 0 0 1 %g,%g A%g,%g 0 0 %d %g,%gZ" % (c, c - r, r, r, c, c + r, a, r, sweep, c, c - r)
        clip = d.clip('<path d="%s"/>' % lit)
        d.add('<g clip-path="%s">%s</g>' % (clip, _moon_disc(d, c, r)))
        return d.svg()
    return build


def moon_stars(w, h):
    d = Doc(w, h)
    d.add(starfield(d, w, h, 150, 41, avoid=(w / 2, h / 2, 165), top_only=1.0))
    rnd = random.Random(7)
    for _ in range(18):
        a = rnd.uniform(0, 2 * math.pi)
        dist = rnd.uniform(175, min(w, h) / 2 - 15)
        x, y = w / 2 + dist * math.cos(a), h / 2 + dist * math.sin(a) * 0.8
        d.add('<path d="%s" fill="%s" opacity="0.9"/>' % (sparkle_path(x, y, rnd.uniform(8, 17), 0.15), rnd.choice([GOLD, "#ffffff"])))
    return d.svg()


def star_big(w, h):
    d = Doc(w, h)
    c = w / 2
    glow = d.blur(6)
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" opacity="0.55" filter="%s"/>' % (c, c, w * 0.18, GOLD, glow))
    fill = d.radial([(0, "#ffffff"), (0.5, "#fff3b8"), (1, GOLD)], 0.5, 0.5, 0.5)
    d.add('<path d="%s" fill="%s"/>' % (sparkle_path(c, c, w * 0.47, 0.14), fill))
    d.add('<path d="%s" fill="#ffffff" opacity="0.8" transform="rotate(45 %g %g)"/>' % (sparkle_path(c, c, w * 0.24, 0.16), c, c))
    return d.svg()


def mainmenu_bgtile(w, h):
    d = Doc(w, h)
    d.add(rrect(2, 2, w - 4, h - 4, w * 0.16, "#ffffff", 'fill-opacity="0.22" stroke="#ffffff" stroke-opacity="0.55" stroke-width="2"'))
    d.add(arabesque_tile(w / 2, h / 2, w * 0.34, "#ffffff", 2.6, 0.75))
    return d.svg()


def geometry752(w, h):
    """The waiting ornament: an interlaced eight-pointed rosette, turned by the game."""
    d = Doc(w, h)
    c = w / 2
    glow = d.blur(8)
    gold = d.linear([(0, "#fff3b8"), (1, AMBER)])
    parts = []
    for r, sw, op in ((0.46, 7, 0.95), (0.33, 5, 0.9), (0.2, 4, 0.85)):
        parts.append(arabesque_tile(c, c, w * r, "#000", sw, 1).replace('stroke="#000"', 'stroke="%s"' % gold).replace(
            'stroke-opacity="1"', 'stroke-opacity="%g"' % op))
    dots = "".join('<circle cx="%.1f" cy="%.1f" r="%g" fill="%s"/>' % (
        c + w * 0.46 * math.cos(math.radians(a)), c + w * 0.46 * math.sin(math.radians(a)), w * 0.018, GOLD)
        for a in range(0, 360, 45))
    d.add('<g filter="%s" opacity="0.5">%s</g>' % (glow, "".join(parts)))
    d.add("".join(parts) + dots)
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, w * 0.05, GOLD))
    return d.svg()
