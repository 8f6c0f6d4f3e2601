"""Palette and drawing helpers shared by every interface image.

Every image is an SVG in content units (the game's 800-unit-wide space); the
renderer rasterises it at PIXELS_PER_UNIT so it stays sharp on a phone.
"""
import itertools
import math

_IDS = itertools.count(1)   # ids stay unique across pictures, so one can be drawn inside another

PIXELS_PER_UNIT = 2

# The game's named colours, written as the game writes them: "#" + alpha, red, green, blue.
GAME_COLOURS = {
    "newBlue": "#ff0163a2",
    "lightBlue": "#ff0163a2",
    "darkBlue": "#ff0c99b6",
    "newGreen": "#FF1292A3",
    "yellow": "#fffee15e",
    "redYellow": "#fff6ab00",
    "red": "#ffee4000",
    "green": "#ff3da428",
    "hintCounter": "#ffa30c50",
    "wordHolderTileColor": "#fff1e57a",
    "keyColor": "#ffaabb00",
}


def game(name):
    """SVG colour of a named game colour (alpha dropped: callers set opacity)."""
    return "#" + GAME_COLOURS[name][3:].lower()


BLUE = game("newBlue")        # deep sea blue: bars, panels
TEAL = game("darkBlue")       # bright blue: buttons, dialog boxes
GREEN_BLUE = game("newGreen")
GOLD = game("yellow")
AMBER = game("redYellow")
RED = game("red")
GREEN = game("green")
CREAM = "#fff8e4"
NIGHT = ["#030f24", "#06234a", "#0a3a6e", "#0d4f8c"]   # sky, top to horizon
INK = "#062a4d"

ARABIC_BOLD = "Noto Kufi Arabic"
ARABIC_TEXT = "Noto Naskh Arabic"
GAME_NAME = "نسمة رمضانية"
MAKER_NAME = "وردانة"


def shade(hex_colour, k):
    """Darken (k < 1) or lighten (k > 1, towards white) an #rrggbb colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if k <= 1:
        r, g, b = (round(c * k) for c in (r, g, b))
    else:
        t = min(k - 1, 1)
        r, g, b = (round(c + (255 - c) * t) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


class Doc:
    """One SVG picture: defs collect gradients, filters and clips with unique ids."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []

    def uid(self, stem):
        return "%s%d" % (stem, next(_IDS))

    def inline(self, svg):
        """Draw another picture's content (built at this size) into this one."""
        self.define(svg[svg.index("<defs>") + 6:svg.index("</defs>")])
        self.add(svg[svg.index("</defs>") + 7:svg.rindex("</svg>")])

    def add(self, *parts):
        self.body.extend(parts)

    def define(self, text):
        self.defs.append(text)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in _stops(stops))
        self.define('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
                    % (gid, x1, y1, x2, y2, s))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("r")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in _stops(stops))
        focus = ' fx="%g" fy="%g"' % (fx, fy) if fx is not None else ""
        self.define('<radialGradient id="%s" cx="%g" cy="%g" r="%g"%s>%s</radialGradient>'
                    % (gid, cx, cy, r, focus, s))
        return "url(#%s)" % gid

    def blur(self, sd):
        fid = self.uid("f")
        self.define('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                    '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, sd))
        return "url(#%s)" % fid

    def clip(self, shape):
        cid = self.uid("c")
        self.define('<clipPath id="%s">%s</clipPath>' % (cid, shape))
        return "url(#%s)" % cid

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">'
                '<defs>%s</defs>%s</svg>' % (self.w, self.h, self.w, self.h,
                                              "".join(self.defs), "".join(self.body)))


def _stops(stops):
    for s in stops:
        if len(s) == 2:
            yield s[0], s[1], 1
        else:
            yield s


def rrect(x, y, w, h, r, fill, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g" fill="%s" %s/>' % (
        x, y, w, h, r, r, fill, extra)


def rounded_path(x, y, w, h, tl, tr, br, bl):
    """A rectangle path with its own radius at each corner."""
    return ("M%g,%g H%g A%g,%g 0 0 1 %g,%g V%g A%g,%g 0 0 1 %g,%g H%g A%g,%g 0 0 1 %g,%g V%g "
            "A%g,%g 0 0 1 %g,%gZ" % (
                x + tl, y, x + w - tr, tr, tr, x + w, y + tr, y + h - br, br, br, x + w - br, y + h,
                x + bl, bl, bl, x, y + h - bl, y + tl, tl, tl, x + tl, y))


# How far below the "central" baseline the ink of a line of Arabic is centred, per font (measured).
_INK_DROP = {ARABIC_BOLD: 0.24, ARABIC_TEXT: 0.33}


def text(x, y, s, size, fill="#ffffff", font=ARABIC_BOLD, weight="bold", anchor="middle", extra=""):
    """Text whose ink is centred on y; Arabic runs right to left."""
    return ('<text x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%g" fill="%s" '
            'text-anchor="%s" dominant-baseline="central" direction="rtl" %s>%s</text>'
            % (x, y + size * _INK_DROP.get(font, 0), font, weight, size, fill, anchor, extra, s))


def fit_size(s, width, height, per_char=0.56):
    """A font size at which the text fills about width x height (Kufi's advance is about 0.56 em a letter)."""
    return min(height, width / (per_char * len(s)))


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly(pts, fill, extra=""):
    return '<polygon points="%s" fill="%s" %s/>' % (
        " ".join("%.2f,%.2f" % p for p in pts), fill, extra)


def rounded_star_path(cx, cy, outer, inner, n=5, rot=-90, round_k=0.18):
    """A star whose points and valleys are softened with quadratic curves."""
    pts = star_points(cx, cy, outer, inner, n, rot)
    m = len(pts)
    d = []
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * round_k, p1[1] + (p0[1] - p1[1]) * round_k)
        b = (p1[0] + (p2[0] - p1[0]) * round_k, p1[1] + (p2[1] - p1[1]) * round_k)
        d.append(("M" if i == 0 else "L") + "%.2f,%.2f" % a)
        d.append("Q%.2f,%.2f %.2f,%.2f" % (p1[0], p1[1], b[0], b[1]))
    return "".join(d) + "Z"


def sparkle_path(cx, cy, r, waist=0.18):
    """A four-pointed twinkle."""
    w = r * waist
    return ("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%gZ" % (
        cx, cy - r, cx + w, cy - w, cx + r, cy, cx + w, cy + w, cx, cy + r,
        cx - w, cy + w, cx - r, cy, cx - w, cy - w, cx, cy - r))


def crescent_path(cx, cy, r, cut=0.78, shift=0.38):
    """A crescent opening to the left: outer disc minus a disc moved right and up."""
    r2 = r * cut
    ox, oy = cx + r * shift, cy - r * shift * 0.5
    # Intersections of the two circles, for an exact outline (no masks needed).
    dx, dy = ox - cx, oy - cy
    dd = math.hypot(dx, dy)
    a = (r * r - r2 * r2 + dd * dd) / (2 * dd)
    hgt = math.sqrt(max(r * r - a * a, 0))
    mx, my = cx + a * dx / dd, cy + a * dy / dd
    p1 = (mx + hgt * dy / dd, my - hgt * dx / dd)
    p2 = (mx - hgt * dy / dd, my + hgt * dx / dd)
    return ("M%.2f,%.2f A%g,%g 0 1 0 %.2f,%.2f A%g,%g 0 1 1 %.2f,%.2fZ"
            % (p1[0], p1[1], r, r, p2[0], p2[1], r2, r2, p1[0], p1[1]))


def press3d(doc, x, y, w, h, r, face, pressed=False, lip=None, lip_h=None, gloss=True, outline=None):
    """A raised button: a face standing on a darker lip; pressed, it sinks onto the lip and darkens."""
    lip_h = lip_h if lip_h is not None else max(4, h * 0.08)
    lip = lip or shade(face, 0.62)
    sink = lip_h * 0.75 if pressed else 0
    face_col = shade(face, 0.82) if pressed else face
    fh = h - lip_h
    parts = [rrect(x, y + lip_h, w, fh, r, lip)]
    grad = doc.linear([(0, shade(face_col, 1.22)), (0.55, face_col), (1, shade(face_col, 0.88))])
    parts.append(rrect(x, y + sink, w, fh, r, grad,
                       'stroke="%s" stroke-width="%g"' % (outline, max(1.5, h * 0.02)) if outline else ""))
    if gloss:
        gl = doc.linear([(0, "#ffffff", 0.45 if not pressed else 0.2), (1, "#ffffff", 0)])
        parts.append(rrect(x + r * 0.35, y + sink + fh * 0.06, w - r * 0.7, fh * 0.42, r * 0.8, gl))
    return "".join(parts), sink, fh


def arabesque_tile(cx, cy, r, stroke, width, opacity=1.0):
    """An eight-pointed star inside a ring: the tile motif of the night sky."""
    sq1 = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (0, 90, 180, 270)]
    sq2 = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (45, 135, 225, 315)]
    pts = lambda ps: " ".join("%.2f,%.2f" % p for p in ps)
    st = 'fill="none" stroke="%s" stroke-width="%g" stroke-opacity="%g" stroke-linejoin="round"' % (
        stroke, width, opacity)
    return ('<polygon points="%s" %s/><polygon points="%s" %s/><circle cx="%g" cy="%g" r="%g" %s/>'
            % (pts(sq1), st, pts(sq2), st, cx, cy, r * 0.42, st))
