"""Tiles, buttons and dialog parts: rounded shapes standing on a darker lip."""
import math

import glyphs
from style import (AMBER, BLUE, CREAM, GOLD, GREEN, INK, RED, TEAL, Doc, arabesque_tile, press3d,
                   rounded_path, rrect, rounded_star_path, shade, sparkle_path, text)

PANEL = "#0b4a82"          # the body of every blue dialog
PANEL_EDGE = "#073660"
TRIM = GOLD


# --- board and letter tiles -------------------------------------------------

def tile(face, lip=None, pressed=False, outline=None):
    def build(w, h):
        d = Doc(w, h)
        body, _, _ = press3d(d, 2, 2, w - 4, h - 4, w * 0.16, face, pressed, lip=lip, lip_h=h * 0.09,
                             outline=outline)
        d.add(body)
        return d.svg()
    return build


def silhouette(w, h):
    """The flash overlay of a letter tile: the tile's outline in plain white."""
    d = Doc(w, h)
    d.add(rrect(2, 2, w - 4, h - 4, w * 0.16, "#ffffff"))
    return d.svg()


def frame_tile(pressed):
    """The white frame of the menu's game tile: a face at top left, a lip to the right and below."""
    def build(w, h):
        d = Doc(w, h)
        q = w / 93.0
        fw, fh = w - 6 * q, h - 11 * q
        d.add(rrect(6 * q - 1, 11 * q - 1, fw, fh, 14 * q, "#9fb6cc"))
        d.add(rrect(3 * q, 6 * q, fw + 1.5 * q, fh + 3 * q, 14 * q, "#c4d4e3"))
        sx, sy = (2 * q, 3 * q) if pressed else (0, 0)
        face = d.linear([(0, "#e2eaf3"), (1, "#bfcddc")] if pressed else [(0, "#ffffff"), (1, "#e4edf6")])
        d.add(rrect(sx + 1, sy + 1, fw, fh, 14 * q, face, 'stroke="%s" stroke-width="%g"' % (GOLD, 2 * q)))
        return d.svg()
    return build


def button_mask(w, h):
    """Where the game's icon shows inside the frame: white inside, black outside."""
    d = Doc(w, h)
    d.add('<rect width="%g" height="%g" fill="#000000"/>' % (w, h))
    d.add(rrect(1, 1, w - 2, h - 2, 13, "#ffffff"))
    return d.svg()


# --- buttons with icons -----------------------------------------------------

def icon_button(face, glyph, label=None, pressed=False, glyph_k=0.52):
    def build(w, h):
        d = Doc(w, h)
        body, sink, fh = press3d(d, 3, 3, w - 6, h - 6, min(w, h) * 0.2, face, pressed, lip_h=h * 0.08,
                                 outline=shade(face, 0.7))
        d.add(body)
        side = min(w, fh) * glyph_k
        cy = 3 + sink + fh * (0.42 if label else 0.5)
        d.add(glyphs.place(glyph, w / 2 - side / 2 + 2, cy - side / 2 + 3, side, INK, 0.25))
        d.add(glyphs.place(glyph, w / 2 - side / 2, cy - side / 2, side))
        if label:
            d.add(text(w / 2, 3 + sink + fh * 0.84, label, fh * 0.13))
        return d.svg()
    return build


def play_button(pressed):
    def build(w, h):
        d = Doc(w, h)
        body, sink, fh = press3d(d, 4, 4, w - 8, h - 8, w * 0.22, GOLD, pressed, lip=AMBER and shade(AMBER, 0.75),
                                 lip_h=h * 0.07, outline=shade(AMBER, 0.8))
        d.add(body)
        d.add(arabesque_tile(w / 2, 4 + sink + fh * 0.5, w * 0.36, "#ffffff", 3, 0.35))
        side = w * 0.42
        cy = 4 + sink + fh * 0.42
        d.add(glyphs.place(glyphs.play(), w / 2 - side / 2 + w * 0.03, cy - side / 2, side, BLUE))
        d.add(text(w / 2, 4 + sink + fh * 0.8, "العب", fh * 0.15, BLUE))
        return d.svg()
    return build


def row_button(face, pressed, radius_k=0.2, knob=None, knob_on=True):
    """A wide button; the optional knob at its right end carries a switch's state."""
    def build(w, h):
        d = Doc(w, h)
        body, sink, fh = press3d(d, 3, 3, w - 6, h - 6, h * radius_k, face, pressed, lip_h=h * 0.09,
                                 outline=shade(face, 0.72))
        d.add(body)
        cy = 3 + sink + fh / 2
        kx = w - 3 - fh * 0.62
        if knob is None:
            d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" opacity="0.25"/>' % (kx, cy, fh * 0.4, INK))
        else:
            col = GREEN if knob_on else "#7f8ea3"
            d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (kx, cy, fh * 0.4, col))
            side = fh * 0.46
            d.add(glyphs.place(knob, kx - side / 2, cy - side / 2, side))
        return d.svg()
    return build


def half_button(face, side, pressed, glyph=None, label=None, radius=20, foot=6):
    """One half of a popup's bottom row; its outer bottom corner follows the box's corner."""
    def build(w, h):
        d = Doc(w, h)
        hh = h - foot
        lip_h = hh * 0.1
        sink = lip_h * 0.75 if pressed else 0
        col = shade(face, 0.82) if pressed else face
        tl = tr = 10
        bl = radius if side == "left" else 6
        br = radius if side == "right" else 6
        if side == "full":
            bl = br = radius
        m = 3
        d.add('<path d="%s" fill="%s"/>' % (rounded_path(m, m + lip_h, w - 2 * m, hh - lip_h - m, tl, tr, br, bl), shade(face, 0.6)))
        grad = d.linear([(0, shade(col, 1.2)), (0.6, col), (1, shade(col, 0.9))])
        d.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (
            rounded_path(m, m + sink, w - 2 * m, hh - lip_h - m, tl, tr, br, bl), grad, shade(face, 0.7)))
        gl = d.linear([(0, "#ffffff", 0.4 if not pressed else 0.18), (1, "#ffffff", 0)])
        d.add(rrect(m + 12, m + sink + 4, w - 2 * m - 24, (hh - lip_h) * 0.4, 8, gl))
        cy = m + sink + (hh - lip_h - m) / 2
        if glyph and label:
            side_px = hh * 0.44
            tw = len(label) * hh * 0.2
            gx = w / 2 + tw / 2 + 6
            d.add(glyphs.place(glyph, gx, cy - side_px / 2, side_px))
            d.add(text(w / 2 - side_px / 2, cy + 2, label, hh * 0.34))
        elif glyph:
            side_px = hh * 0.5
            d.add(glyphs.place(glyph, w / 2 - side_px / 2, cy - side_px / 2, side_px))
        return d.svg()
    return build


def like_button(pressed):
    base = half_button(GREEN, "right", pressed, glyphs.heart(), "نعم")
    return base


def later_button(pressed):
    return half_button("#4a6a8f", "left", pressed, glyphs.clock(), "لاحقاً")


# --- day tiles ----------------------------------------------------------------

def day_tile(current, pressed):
    def build(w, h):
        d = Doc(w, h)
        face = "#1689b8" if current else "#0e568f"
        lip_h = h * 0.045
        sink = lip_h * 0.8 if pressed else 0
        col = shade(face, 0.8) if pressed else face
        r = w * 0.12
        d.add(rrect(3, 3 + lip_h, w - 6, h - 6 - lip_h, r, shade(face, 0.55)))
        grad = d.linear([(0, shade(col, 1.25)), (0.45, col), (1, shade(col, 0.8))])
        border = 'stroke="%s" stroke-width="%g"' % ((GOLD, 5) if current else (shade(face, 1.45), 2.5))
        d.add(rrect(3, 3 + sink, w - 6, h - 6 - lip_h, r, grad, border))
        d.add(rrect(14, 10 + sink, w - 28, h * 0.2, r * 0.6, "#ffffff", 'opacity="0.12"'))
        d.add('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2" opacity="0.6"/>' % (
            30, h * 0.24 + sink, w - 30, h * 0.24 + sink, GOLD if current else "#ffffff"))
        for x in (30, w - 30):
            d.add('<path d="%s" fill="%s" opacity="0.8"/>' % (sparkle_path(x, h * 0.24 + sink, 6), GOLD))
        if current:
            glow = d.blur(10)
            d.add('<circle cx="%g" cy="%g" r="%g" fill="#ffffff" opacity="0.18" filter="%s"/>' % (w / 2, h * 0.46 + sink, w * 0.28, glow))
        return d.svg()
    return build


def prize_card(w, h):
    """The prize of the draw: a phone wrapped with a gold ribbon under a banner for the caption."""
    d = Doc(w, h)
    glow = d.blur(12)
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.35" filter="%s"/>' % (w / 2, h * 0.6, w * 0.36, h * 0.32, GOLD, glow))
    # the phone
    px, py, pw, ph = w * 0.27, h * 0.26, w * 0.46, h * 0.62
    d.add(rrect(px + 4, py + 6, pw, ph, pw * 0.16, INK, 'opacity="0.4"'))
    d.add(rrect(px, py, pw, ph, pw * 0.16, "#1d2838", 'stroke="%s" stroke-width="3"' % shade(GOLD, 0.9)))
    screen = d.linear([(0, "#2f86c8"), (1, "#0a3a6e")])
    d.add(rrect(px + pw * 0.08, py + ph * 0.08, pw * 0.84, ph * 0.8, pw * 0.06, screen))
    d.add('<path d="%s" fill="%s"/>' % (rounded_star_path(w / 2, py + ph * 0.46, pw * 0.3, pw * 0.13), GOLD))
    # ribbon across, with a bow
    d.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" opacity="0.95"/>' % (px - 6, py + ph * 0.72, pw + 12, ph * 0.08, RED))
    bx, by = w * 0.7, py + ph * 0.76
    d.add('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%gZ" fill="%s"/>' % (bx, by, bx + 30, by - 34, bx + 34, by - 4, bx + 30, by + 10, bx, by, RED))
    d.add('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%gZ" fill="%s"/>' % (bx, by, bx - 30, by - 34, bx - 34, by - 4, bx - 30, by + 10, bx, by, shade(RED, 0.85)))
    d.add('<circle cx="%g" cy="%g" r="7" fill="%s"/>' % (bx, by, shade(RED, 0.7)))
    # the caption banner
    band = d.linear([(0, shade(AMBER, 1.3)), (1, AMBER)])
    d.add('<path d="M%g,%g H%g L%g,%g L%g,%g H%g L%g,%g Z" fill="%s"/>' % (
        w * 0.06, h * 0.05, w * 0.94, w * 0.99, h * 0.12, w * 0.94, h * 0.19, w * 0.06, w * 0.01, h * 0.12,
        band))
    d.add('<path d="M%g,%g H%g" stroke="#ffffff" stroke-opacity="0.5" stroke-width="2"/>' % (w * 0.1, h * 0.07, w * 0.9))
    for i, (x, y) in enumerate(((0.12, 0.32), (0.88, 0.4), (0.16, 0.7), (0.86, 0.86))):
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * x, h * y, 9 - i), GOLD))
    return d.svg()


# --- dialog parts ---------------------------------------------------------------

def band_top(face=BLUE, radius=24, trim=True):
    """The title band across the top of a dialog."""
    def build(w, h):
        d = Doc(w, h)
        grad = d.linear([(0, shade(face, 1.25)), (0.7, face), (1, shade(face, 0.85))])
        d.add('<path d="%s" fill="%s"/>' % (rounded_path(0, 0, w, h, radius, radius, 0, 0), grad))
        if trim:
            d.add('<rect x="0" y="%g" width="%g" height="%g" fill="%s"/>' % (h - h * 0.07, w, h * 0.07, TRIM))
            d.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>' % rounded_path(
                4, 4, w - 8, h - 4 - h * 0.09, radius - 4, radius - 4, 0, 0))
            for x in (h * 0.5, w - h * 0.5):
                d.add('<path d="%s" fill="%s" opacity="0.9"/>' % (sparkle_path(x, h * 0.46, h * 0.16), GOLD))
        return d.svg()
    return build


# The gold rail down each side of a blue dialog, as fractions of its width: where its centre is and
# how wide it is. The body and the bottom cap draw it alike, so it runs on into the cap's curve.
RAIL_AT, RAIL_WIDE = 0.012, 0.008


def _body(d, w, h):
    """The body's shading from the edges in, and its two rails, as solid strips at exact places."""
    shade_in = d.linear([(0, PANEL_EDGE), (0.02, PANEL_EDGE), (0.06, PANEL), (0.94, PANEL), (0.98, PANEL_EDGE),
                         (1, PANEL_EDGE)], 0, 0, 1, 0)
    out = '<rect width="%g" height="%g" fill="%s"/>' % (w, h, shade_in)
    for x in (w * (RAIL_AT - RAIL_WIDE / 2), w * (1 - RAIL_AT - RAIL_WIDE / 2)):
        out += '<rect x="%g" width="%g" height="%g" fill="%s"/>' % (x, w * RAIL_WIDE, h, TRIM)
    return out


def band_mid(w, h):
    """The stretchable body of a blue dialog: one row of pixels repeated downwards."""
    d = Doc(w, h)
    d.add(_body(d, w, h))
    return d.svg()


def band_bottom(w, h):
    d = Doc(w, h)
    r = min(24, h * 0.6)
    d.add('<path d="%s" fill="%s"/>' % (rounded_path(0, 0, w, h, 0, 0, r, r), PANEL_EDGE))
    # The body's own row down to where the rails bend, then the rails round the corners.
    bend = h * 0.72 - r * 0.6
    d.add(_body(d, w, bend))
    x0, x1 = w * RAIL_AT, w * (1 - RAIL_AT)
    inner = rounded_path(x0, bend - 1, x1 - x0, h * 0.72 - bend + 1 + r * 0.1, 0, 0, r * 0.7, r * 0.7)
    d.add('<path d="%s" fill="%s"/>' % (inner, PANEL))
    d.add('<path d="%s" fill="none" stroke="%s" stroke-width="%g"/>' % (
        "M%g,%g V%g A%g,%g 0 0 0 %g,%g H%g A%g,%g 0 0 0 %g,%g V%g" % (
            x0, bend - 1, bend, r * 0.7, r * 0.7, x0 + r * 0.7, bend + r * 0.7,
            x1 - r * 0.7, r * 0.7, r * 0.7, x1, bend, bend - 1), TRIM, w * RAIL_WIDE))
    return d.svg()


def title_bar(radius, ornament_at=0.55):
    """The title bar of the question panel and of the stars card; the ornaments stand `ornament_at`
    bar heights in from either end (the stars card keeps its right end for the close button)."""
    def build(w, h):
        d = Doc(w, h)
        grad = d.linear([(0, "#1f8fd0"), (0.5, BLUE), (1, shade(BLUE, 0.75))])
        d.add('<path d="%s" fill="%s"/>' % (rounded_path(0, 0, w, h, radius, radius, 0, 0), grad))
        d.add('<rect x="0" y="%g" width="%g" height="%g" fill="%s"/>' % (h * 0.92, w, h * 0.08, TRIM))
        d.add('<path d="M%g,%g H%g" stroke="#ffffff" stroke-opacity="0.3" stroke-width="2"/>' % (radius, 5, w - radius))
        for x in (h * ornament_at, w - h * ornament_at):
            d.add(arabesque_tile(x, h * 0.46, h * 0.26, GOLD, 2.5, 0.9))
        return d.svg()
    return build


def question_mask(w, h):
    """White where the picture shows, transparent elsewhere: works as an alpha or a luminance mask."""
    d = Doc(w, h)
    d.add(rrect(0, 0, w, h, 28, "#ffffff"))
    return d.svg()


def deco_top(w, h):
    """The cream card's decorated top; the game turns it over for the bottom."""
    d = Doc(w, h)
    r = 34
    card = d.linear([(0, "#fffdf6"), (1, CREAM)])
    d.add('<path d="%s" fill="%s"/>' % (rounded_path(0, 0, w, h, r, r, 0, 0), card))
    band = 36
    d.add('<path d="%s" fill="%s"/>' % (rounded_path(0, 0, w, band, r, r, 0, 0), BLUE))
    # scalloped edge under the band
    n = int(w / 42)
    step = w / n
    arcs = "".join("A%g,%g 0 0 0 %g,%g " % (step / 2, step / 2.6, (i + 1) * step, band) for i in range(n))
    d.add('<path d="M0,%g %s V%g H0Z" fill="%s"/>' % (band, arcs, band - 6, BLUE))
    d.add('<path d="M0,%g %s" fill="none" stroke="%s" stroke-width="3"/>' % (band, arcs, GOLD))
    for i in range(n):
        d.add('<circle cx="%g" cy="%g" r="3.2" fill="%s"/>' % ((i + 0.5) * step, band + 12, GOLD))
    for i in range(1, n, 2):
        d.add(arabesque_tile(i * step, band / 2, 10, GOLD, 1.8, 0.9))
    # side rules continue into the stretched middle
    _deco_rules(d, w, 70, h)
    d.add('<path d="M%g,70 Q%g,70 %g,%g" fill="none" stroke="%s" stroke-width="3" opacity="0.85"/>' % (
        w * 0.018, w * 0.018, w * 0.018, 70, GOLD))
    return d.svg()


def _deco_rules(d, w, top, bottom):
    """The cream card's gold side rules; drawn the same way on the decorations and the middle, so
    they meet without a step."""
    for x in (w * 0.018, w * 0.982):
        d.add('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="3" opacity="0.85"/>' % (
            x, top, x, bottom, GOLD))


def deco_mid(w, h):
    d = Doc(w, h)
    d.add('<rect width="%g" height="%g" fill="%s"/>' % (w, h, CREAM))
    _deco_rules(d, w, 0, h)
    return d.svg()


def gift_box(pressed):
    def build(w, h):
        d = Doc(w, h)
        lip = h * 0.04
        sink = lip * 0.8 if pressed else 0
        k = 0.82 if pressed else 1
        r = w * 0.12
        split = h - 0.2543859649122807 * w - 4
        d.add(rrect(3, 3 + lip, w - 6, h - 6 - lip, r, shade(BLUE, 0.5)))
        top = d.linear([(0, shade(shade(TEAL, 1.15), k)), (1, shade(BLUE, k))])
        d.add('<path d="%s" fill="%s"/>' % (rounded_path(3, 3 + sink, w - 6, split - 3, r, r, 0, 0), top))
        d.add('<path d="%s" fill="%s"/>' % (rounded_path(3, split + sink, w - 6, h - 6 - lip - split + 3, 0, 0, r, r),
                                              shade(CREAM, k)))
        d.add('<rect x="3" y="%g" width="%g" height="4" fill="%s"/>' % (split + sink - 2, w - 6, GOLD))
        # ribbon and bow, faint so the amount stays readable
        d.add('<g opacity="0.28" fill="%s">' % GOLD
              + '<rect x="%g" y="%g" width="%g" height="%g"/>' % (w / 2 - 9, 3 + sink, 18, split - 3)
              + '<rect x="3" y="%g" width="%g" height="18"/>' % (split * 0.52 + sink, w - 6) + '</g>')
        bx, by = w / 2, 22 + sink
        d.add('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%gZ M%g,%g Q%g,%g %g,%g Q%g,%g %g,%gZ" fill="%s"/>' % (
            bx, by, bx + 26, by - 22, bx + 34, by + 2, bx + 22, by + 12, bx, by,
            bx, by, bx - 26, by - 22, bx - 34, by + 2, bx - 22, by + 12, bx, by, GOLD))
        d.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>' % rounded_path(
            8, 8 + sink, w - 16, split - 10, r - 4, r - 4, 0, 0))
        return d.svg()
    return build


def wide_bar(face, pressed, radius=22):
    """An OK bar across the bottom of a panel."""
    def build(w, h):
        d = Doc(w, h)
        body, _, _ = press3d(d, 3, 3, w - 6, h - 6, radius, face, pressed, lip_h=h * 0.1, outline=shade(face, 0.72))
        d.add(body)
        return d.svg()
    return build
