"""Icons, stars, coins, logos and the camera: the small pictures that carry meaning."""
import math

import glyphs
from style import (AMBER, ARABIC_BOLD, BLUE, CREAM, GAME_NAME, GOLD, GREEN, INK, MAKER_NAME, RED,
                   TEAL, Doc, arabesque_tile, crescent_path, fit_size, press3d, rounded_path,
                   rounded_star_path, rrect, shade, sparkle_path, text)

SERVICES = {
    # brand-like colour and glyph of each share target
    "facebook": ("#1877f2", glyphs.facebook),
    "twitter": ("#1d9bf0", glyphs.twitter),
    "instagram": ("#d62976", glyphs.camera_outline),
    "whatsapp": ("#25b05a", glyphs.whatsapp),
}


def glyph_only(glyph, colour="#ffffff", margin=0.06):
    """A bare glyph, white unless told: the game tints hint icons itself."""
    def build(w, h):
        d = Doc(w, h)
        side = min(w, h) * (1 - 2 * margin)
        d.add(glyphs.place(glyph, (w - side) / 2, (h - side) / 2, side, colour))
        return d.svg()
    return build


def disc_icon(fill, glyph, ring="#ffffff", glyph_colour="#ffffff", glyph_k=0.5, gradient=None):
    """A round, glossy icon with a glyph."""
    def build(w, h):
        d = Doc(w, h)
        c, r = w / 2, w / 2 - 3
        face = d.linear(gradient) if gradient else d.linear([(0, shade(fill, 1.3)), (0.6, fill), (1, shade(fill, 0.8))])
        d.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c + 2, r, shade(fill, 0.5)))
        d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (c, c, r - 1, face, ring, w * 0.045))
        gl = d.linear([(0, "#ffffff", 0.5), (1, "#ffffff", 0)])
        d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (c, c - r * 0.45, r * 0.62, r * 0.36, gl))
        side = w * glyph_k
        d.add(glyphs.place(glyph, c - side / 2, c - side / 2, side, glyph_colour))
        return d.svg()
    return build


INSTA_GRADIENT = [(0, "#feda75"), (0.35, "#fa7e1e"), (0.65, "#d62976"), (1, "#4f5bd5")]


def close_button(fill, ring):
    return disc_icon(fill, glyphs.cross(16), ring=ring, glyph_k=0.46)


def star_image(filled, outline_k=0.06):
    def build(w, h):
        d = Doc(w, h)
        c = w / 2
        path = rounded_star_path(c, c * 1.06, c * 0.94, c * 0.42, round_k=0.14)
        if filled:
            fill = d.linear([(0, "#fff6c2"), (0.45, GOLD), (1, AMBER)])
            d.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (
                path, fill, shade(AMBER, 0.75), w * outline_k))
            hi = rounded_star_path(c * 0.92, c * 0.86, c * 0.36, c * 0.16, round_k=0.2)
            d.add('<path d="%s" fill="#ffffff" opacity="0.55"/>' % hi)
        else:
            d.add('<path d="%s" fill="%s" fill-opacity="0.55" stroke="#9cc6e8" stroke-width="%g" stroke-linejoin="round"/>'
                  % (path, INK, w * outline_k))
        return d.svg()
    return build


def huge_star(w, h):
    d = Doc(w, h)
    glow = d.blur(w * 0.05)
    c = w / 2
    d.add('<path d="%s" fill="%s" opacity="0.6" filter="%s"/>' % (rounded_star_path(c, c * 1.06, c * 0.9, c * 0.42), GOLD, glow))
    d.inline(star_image(True, 0.045)(w, h))
    return d.svg()


def coin(w, h):
    d = Doc(w, h)
    c, r = w / 2, w / 2 - 2
    rim = d.linear([(0, "#fff3b8"), (0.5, AMBER), (1, shade(AMBER, 0.7))])
    face = d.radial([(0, "#fff6c2"), (0.7, GOLD), (1, shade(AMBER, 1.05))], 0.4, 0.35, 0.7)
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, r, rim))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (c, c, r * 0.8, face, shade(AMBER, 0.8), w * 0.03))
    d.add('<path d="%s" fill="%s"/>' % (crescent_path(c - r * 0.05, c + r * 0.02, r * 0.46, 0.8, 0.42), shade(AMBER, 0.72)))
    d.add('<path d="%s" fill="%s"/>' % (sparkle_path(c + r * 0.3, c - r * 0.18, r * 0.2), shade(AMBER, 0.72)))
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="0.35"/>' % (c - r * 0.25, c - r * 0.4, r * 0.3, r * 0.14))
    return d.svg()


def badge(w, h):
    d = Doc(w, h)
    c, r = w / 2, w / 2 - 3
    face = d.linear([(0, shade(RED, 1.25)), (1, shade(RED, 0.8))])
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="#ffffff" stroke-width="%g"/>' % (c, c, r - w * 0.03, face, w * 0.06))
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="0.3"/>' % (c, c - r * 0.45, r * 0.55, r * 0.26))
    return d.svg()


def back_button(w, h):
    return glyph_only(glyphs.back_arrow(), margin=0.1)(w, h)


def delete_icon(w, h):
    d = Doc(w, h)
    d.add(glyphs.place(glyphs.backspace(), 1, 1, w - 2, RED))
    d.add(glyphs.place(glyphs.cross(16), w * 0.34, w * 0.22, w * 0.52))
    return d.svg()


def wait_icon(w, h):
    d = Doc(w, h)
    c = w / 2
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" fill-opacity="0.85" stroke="%s" stroke-width="4"/>' % (c, c, c - 4, INK, GOLD))
    d.add(glyphs.place(glyphs.hourglass(), c - w * 0.27, c - w * 0.27, w * 0.54, GOLD))
    return d.svg()


def finger(w, h):
    """A pointing hand; its fingertip sits near the top so it touches the cell above the anchor."""
    d = Doc(w, h)
    s = w / 90.0
    line = 'stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (INK, 4 * s)
    skin = d.linear([(0, "#ffffff"), (1, "#dfe9f4")], 0, 0, 1, 0)
    d.add('<g transform="scale(%g)">' % s
          + '<path d="M26,48 Q22,66 28,84 Q34,106 58,108 Q80,108 84,86 L86,62 Q86,52 78,52 Q72,52 70,58 '
            'Q70,48 62,48 Q55,48 54,55 Q54,46 46,46 Q42,46 40,49 V12 Q40,4 32,4 Q24,4 24,12 V60 '
            'L16,52 Q10,46 4,52 Q0,58 6,64 Z" fill="%s" %s/>' % (skin, line)
          + '<path d="M54,55 V70 M70,58 V72" fill="none" %s/>' % line
          + '<rect x="28" y="104" width="52" height="14" rx="4" fill="%s"/>' % TEAL
          + '</g>')
    return d.svg()


def smartphone(w, h):
    d = Doc(w, h)
    d.add(rrect(4, 4, w - 8, h - 8, w * 0.14, "#2b2b2b"))
    d.add(rrect(w * 0.08, h * 0.1, w * 0.84, h * 0.78, w * 0.04, "#8a8a8a"))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="#8a8a8a"/>' % (w / 2, h * 0.94, w * 0.05))
    d.add(rrect(w * 0.38, h * 0.045, w * 0.24, h * 0.018, 4, "#8a8a8a"))
    return d.svg()


def white_card(w, h):
    d = Doc(w, h)
    blur = d.blur(6)
    d.add(rrect(10, 12, w - 20, h - 20, 26, INK, 'opacity="0.45" filter="%s"' % blur))
    d.add(rrect(8, 6, w - 16, h - 20, 24, "#ffffff", 'stroke="%s" stroke-width="4"' % BLUE))
    d.add('<path d="%s" fill="%s"/>' % (crescent_path(44, h / 2 - 8, 16, 0.8, 0.4), GOLD))
    d.add('<path d="%s" fill="%s"/>' % (crescent_path(w - 44, h / 2 - 8, 16, 0.8, 0.4), GOLD))
    return d.svg()


# --- share targets ----------------------------------------------------------------

def share_square(service, pressed):
    colour, glyph = SERVICES[service]

    def build(w, h):
        d = Doc(w, h)
        # The stars card centres the row 61.5 units above its bottom edge: the button stands in the
        # upper part of its square and ends above that edge, lip included.
        side_w = h * 118 / 145
        x0, y0 = (w - side_w) / 2, h * 10 / 145
        r = side_w * 0.22
        body, sink, fh = press3d(d, x0, y0, side_w, side_w, r, colour, pressed, lip_h=side_w * 0.07)
        if service == "instagram":
            # the face takes the camera app's sunset gradient instead of a flat colour
            k = 0.82 if pressed else 1
            grad = d.linear([(o, shade(c, k)) for o, c in INSTA_GRADIENT], 0, 1, 1, 0)
            body = body.replace(body[body.index('<rect', 1):body.index('/>', body.index('<rect', 1)) + 2],
                                rrect(x0, y0 + sink, side_w, fh, r, grad), 1)
        d.add(body)
        side = fh * 0.56
        d.add(glyphs.place(glyph(), w / 2 - side / 2, y0 + sink + fh / 2 - side / 2, side))
        return d.svg()
    return build


def share_tab(fill, glyph, pressed, gradient=None):
    """A tab that slides out from behind the question panel's right edge; only its right part shows."""
    def build(w, h):
        d = Doc(w, h)
        r = h * 0.3
        k = 0.8 if pressed else 1
        face = d.linear(gradient and [(o, shade(c, k)) for o, c in gradient] or
                        [(0, shade(shade(fill, 1.25), k)), (1, shade(fill, 0.85 * k))], 0, 0, 1, 1)
        d.add('<path d="%s" fill="%s"/>' % (rounded_path(0, 4, w - 2, h - 6, 4, r, r, 4), shade(fill, 0.55)))
        off = 3 if pressed else 0
        d.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="3"/>' % (rounded_path(1.5, 1.5 + off, w - 5, h - 9, 4, r, r, 4), face))
        side = h * 0.48
        cx = w * 0.6
        d.add(glyphs.place(glyph, cx - side / 2, (h - 6) / 2 + off - side / 2, side))
        return d.svg()
    return build


# --- lettering ----------------------------------------------------------------

def _lettering(d, x, y, s, size, fill, outline=None, shadow=True, font=ARABIC_BOLD):
    parts = []
    if shadow:
        parts.append(text(x + size * 0.03, y + size * 0.06, s, size, INK, font, extra='opacity="0.55"'))
    if outline:
        parts.append(text(x, y, s, size, outline, font,
                          extra='stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (outline, size * 0.12)))
    parts.append(text(x, y, s, size, fill, font))
    return "".join(parts)


def main_logo(w, h):
    """The menu's title: the game's name under a crescent that carries a lantern."""
    d = Doc(w, h)
    gold = d.linear([(0, "#fff6c2"), (0.5, GOLD), (1, AMBER)])
    glow = d.blur(18)
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#7fc8ff" opacity="0.22" filter="%s"/>' % (w / 2, h * 0.55, w * 0.42, h * 0.34, glow))
    cx, cy, r = w * 0.8, h * 0.27, h * 0.17
    d.add('<path d="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (crescent_path(cx, cy, r, 0.8, 0.38), gold, shade(AMBER, 0.7)))
    from sky import lantern
    d.add(lantern(d, cx - r * 0.12, cy + r * 0.9, 0.6, 8, True))
    d.add(_lettering(d, w * 0.42, h * 0.3, "نسمة", h * 0.34, gold, outline=INK))
    # the right end of the second line leaves the lower left free for the number medal
    d.add(_lettering(d, w * 0.5, h * 0.76, "رمضانية", h * 0.24, "#ffffff", outline=BLUE))
    for x, y, r2 in ((0.1, 0.2, 12), (0.2, 0.06, 8), (0.7, 0.08, 9), (0.06, 0.6, 7), (0.95, 0.72, 10)):
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * x, h * y, r2), GOLD))
    return d.svg()


def number_medal(w, h):
    d = Doc(w, h)
    c = w / 2
    gold = d.linear([(0, "#fff6c2"), (0.5, GOLD), (1, AMBER)])
    sq = lambda a: " ".join("%.1f,%.1f" % (c + c * 0.96 * math.cos(math.radians(a + i * 90)), c + c * 0.96 * math.sin(math.radians(a + i * 90))) for i in range(4))
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (sq(0), gold, shade(AMBER, 0.7)))
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (sq(45), gold, shade(AMBER, 0.7)))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="3"/>' % (c, c, c * 0.62, BLUE, "#ffffff"))
    d.add(text(c, c * 1.06, "٢", c * 0.95, "#ffffff"))
    return d.svg()


def name_line(fill, accent, size_k=0.62):
    """The game's name on one line, for the branded bar of shared pictures."""
    def build(w, h):
        d = Doc(w, h)
        size = fit_size(GAME_NAME, w * 0.76, h * size_k)
        d.add(_lettering(d, w * 0.44, h * 0.5, GAME_NAME, size, fill, shadow=fill != BLUE))
        d.add('<path d="%s" fill="%s"/>' % (crescent_path(w * 0.92, h * 0.46, h * 0.3, 0.8, 0.4), accent))
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * 0.96, h * 0.18, h * 0.1), accent))
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * 0.04, h * 0.3, h * 0.1), accent))
        return d.svg()
    return build


def name_stack(fill, second, accent, outline=None):
    """The game's name on two lines under a crescent: the logo on cards."""
    def build(w, h):
        d = Doc(w, h)
        big = fit_size("نسمة", w * 0.5, h * 0.5)
        small = fit_size("رمضانية", w * 0.7, h * 0.34)
        d.add(_lettering(d, w * 0.45, h * 0.3, "نسمة", big, fill, outline=outline, shadow=outline is not None))
        d.add(_lettering(d, w * 0.47, h * 0.74, "رمضانية", small, second, outline=outline, shadow=outline is not None))
        d.add('<path d="%s" fill="%s"/>' % (crescent_path(w * 0.83, h * 0.26, h * 0.18, 0.8, 0.4), accent))
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * 0.12, h * 0.2, h * 0.08), accent))
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * 0.9, h * 0.7, h * 0.06), accent))
        return d.svg()
    return build


def maker_logo(w, h):
    """The maker's round seal: a rose and the maker's name."""
    d = Doc(w, h)
    c = w / 2
    face = d.radial([(0, "#ffffff"), (1, CREAM)], 0.5, 0.4, 0.6)
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c + 3, c - 4, shade(RED, 0.5)))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="#c2185b" stroke-width="%g"/>' % (c, c, c - 5, face, w * 0.04))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="2"/>' % (c, c, c * 0.8, GOLD))
    d.add(glyphs.place(glyphs.rose(), c - w * 0.23, w * 0.12, w * 0.46, "#c2185b"))
    d.add(text(c, w * 0.72, MAKER_NAME, w * 0.17, "#8e1046"))
    return d.svg()


def maker_icon(w, h):
    d = Doc(w, h)
    grad = d.linear([(0, "#f06292"), (1, "#8e1046")], 0, 0, 1, 1)
    d.add(rrect(4, 4, w - 8, h - 8, w * 0.22, grad))
    d.add(glyphs.place(glyphs.rose(), w * 0.22, w * 0.1, w * 0.56))
    d.add(text(w / 2, w * 0.78, MAKER_NAME, w * 0.16))
    return d.svg()


def maker_banner(w, h):
    d = Doc(w, h)
    grad = d.linear([(0, "#f06292"), (1, "#8e1046")], 0, 0, 1, 0)
    d.add(rrect(4, 6, w - 8, h - 10, h * 0.3, shade("#8e1046", 0.6)))
    d.add(rrect(4, 2, w - 8, h - 10, h * 0.3, grad, 'stroke="#ffffff" stroke-width="3"'))
    d.add(glyphs.place(glyphs.rose(), w - h * 0.95, h * 0.1, h * 0.72))
    d.add(text(w * 0.44, h * 0.34, MAKER_NAME, h * 0.34))
    d.add(text(w * 0.44, h * 0.7, "تفاصيل المسابقة والجوائز", h * 0.19, "#ffe0ec"))
    return d.svg()


def first_part_ad(w, h):
    """The first part of the game, as its store icon."""
    d = Doc(w, h)
    grad = d.linear([(0, "#1f8fd0"), (1, "#06234a")])
    d.add(rrect(6, 8, w - 12, h - 12, w * 0.18, INK))
    d.add(rrect(6, 4, w - 12, h - 12, w * 0.18, grad, 'stroke="%s" stroke-width="4"' % GOLD))
    d.add('<path d="%s" fill="%s"/>' % (crescent_path(w * 0.83, h * 0.22, h * 0.11, 0.8, 0.4), GOLD))
    d.add(_lettering(d, w * 0.42, h * 0.38, "نسمة", h * 0.3, GOLD, shadow=True))
    band = d.linear([(0, shade(RED, 1.2)), (1, RED)])
    d.add(rrect(w * 0.12, h * 0.64, w * 0.76, h * 0.2, h * 0.08, band))
    d.add(text(w / 2, h * 0.74, "الجزء الأول", h * 0.12))
    return d.svg()


def new_pack(w, h):
    d = Doc(w, h)
    glow = d.blur(16)
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.45" filter="%s"/>' % (w / 2, h / 2, w * 0.42, h * 0.36, GOLD, glow))
    band = d.linear([(0, shade(AMBER, 1.35)), (0.6, AMBER), (1, shade(AMBER, 0.75))])
    y0, y1 = h * 0.3, h * 0.8
    d.add('<path d="M%g,%g H%g L%g,%g L%g,%g H%g L%g,%gZ" fill="%s"/>' % (
        0, y0 + 14, w * 0.14, w * 0.14, y1 + 14, 0, y1 + 14, 0, w * 0.06, (y0 + y1) / 2 + 14, shade(AMBER, 0.6)))
    d.add('<path d="M%g,%g H%g L%g,%g L%g,%g H%g L%g,%gZ" fill="%s"/>' % (
        w, y0 + 14, w * 0.86, w * 0.86, y1 + 14, w, y1 + 14, w, w * 0.94, (y0 + y1) / 2 + 14, shade(AMBER, 0.6)))
    d.add(rrect(w * 0.08, y0, w * 0.84, y1 - y0, 14, band, 'stroke="#ffffff" stroke-width="4"'))
    d.add(text(w / 2, (y0 + y1) / 2 + 2, "مجموعة جديدة !", (y1 - y0) * 0.42, BLUE))
    d.add('<path d="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (rounded_star_path(w / 2, h * 0.17, h * 0.16, h * 0.07), GOLD, shade(AMBER, 0.7)))
    for x in (0.3, 0.7):
        d.add('<path d="%s" fill="#ffffff"/>' % sparkle_path(w * x, h * 0.16, h * 0.06))
    return d.svg()


# --- the camera picture ----------------------------------------------------------

HOLE = 0.33          # radius of the lens opening, as a share of the frame's side
BLADE_EDGE = ((0.4, 0.6), 20)   # a point on the blade's inner edge (image share) and its normal's angle


def blade(w, h):
    """One iris blade: the part of the square beyond a straight edge, hinged at (0.25, 0.15)."""
    d = Doc(w, h)
    (ex, ey), ang = BLADE_EDGE
    nx, ny = math.cos(math.radians(ang)), math.sin(math.radians(ang))
    # clip the half plane (p - e) . n > 0 to the square
    corners = [(0, 0), (w, 0), (w, h), (0, h)]
    px, py = ex * w, ey * h
    inside = lambda p: (p[0] - px) * nx + (p[1] - py) * ny > 0
    poly = []
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        if inside(a):
            poly.append(a)
        if inside(a) != inside(b):
            fa = (a[0] - px) * nx + (a[1] - py) * ny
            fb = (b[0] - px) * nx + (b[1] - py) * ny
            t = fa / (fa - fb)
            poly.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    metal = d.linear([(0, "#59657a"), (0.5, "#2f3847"), (1, "#1a212c")], 0, 0, 1, 1)
    pts = " ".join("%.1f,%.1f" % p for p in poly)
    d.add('<polygon points="%s" fill="%s" stroke="#8894a8" stroke-width="%g" stroke-linejoin="round"/>' % (pts, metal, w * 0.006))
    # a bright rim along the cutting edge
    edge = [p for p in poly if abs((p[0] - px) * nx + (p[1] - py) * ny) < 1e-6 * w + 0.5]
    if len(edge) == 2:
        d.add('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#c9d2e0" stroke-width="%g"/>' % (
            edge[0][0], edge[0][1], edge[1][0], edge[1][1], w * 0.008))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="#c9d2e0"/>' % (0.25 * w, 0.15 * h, w * 0.012))
    return d.svg()


def lens_frame(w, h):
    """The camera's body around the round opening; the picture and blades show through the hole."""
    d = Doc(w, h)
    c = w / 2
    rh = HOLE * w
    body = d.linear([(0, "#3a4456"), (1, "#141a23")])
    d.add('<path d="M0,0 H%g V%g H0Z M%g,%g a%g,%g 0 1,0 0.01,0Z" fill="%s" fill-rule="evenodd"/>' % (
        w, h, c, c - rh - 16, rh + 16, rh + 16, body))
    ring = d.linear([(0, "#c9d2e0"), (0.5, "#5c6880"), (1, "#d8dee8")], 0, 0, 1, 1)
    d.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="18"/>' % (c, c, rh + 8, ring))
    d.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#0b0f15" stroke-width="3"/>' % (c, c, rh + 0.5))
    ticks = []
    for i in range(60):
        a = math.radians(i * 6)
        r1, r2 = rh + 24, rh + (40 if i % 5 == 0 else 32)
        ticks.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#e8ecf2" stroke-width="%g" opacity="0.8"/>' % (
            c + r1 * math.cos(a), c + r1 * math.sin(a), c + r2 * math.cos(a), c + r2 * math.sin(a), 3 if i % 5 == 0 else 1.6))
    d.add("".join(ticks))
    d.add('<circle cx="%g" cy="%g" r="10" fill="%s"/>' % (c + rh + 70, c - rh * 0.55, RED))
    return d.svg()
