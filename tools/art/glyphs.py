"""Flat glyphs drawn in a 100 x 100 box, placed and coloured by the caller.

Each glyph is one colour so that the game can tint it (hint icons are tinted grey).
"""
import math

from style import rounded_star_path, sparkle_path


def place(svg, x, y, size, colour="#ffffff", opacity=1.0):
    """Put a glyph's 100-unit box at (x, y) with the given side."""
    k = size / 100.0
    return '<g transform="translate(%g,%g) scale(%g)" fill="%s" stroke="%s" opacity="%g">%s</g>' % (
        x, y, k, colour, colour, opacity, svg)


def _stroke(d, w, cap="round"):
    return '<path d="%s" fill="none" stroke-width="%g" stroke-linecap="%s" stroke-linejoin="round"/>' % (d, w, cap)


def _fill(d, rule="nonzero"):
    return '<path d="%s" stroke="none" fill-rule="%s"/>' % (d, rule)


def _circle(cx, cy, r):
    return '<circle cx="%g" cy="%g" r="%g" stroke="none"/>' % (cx, cy, r)


def _ring(cx, cy, r, w):
    return '<circle cx="%g" cy="%g" r="%g" fill="none" stroke-width="%g"/>' % (cx, cy, r, w)


def gear():
    teeth = []
    for i in range(8):
        a = i * 45
        teeth.append('<rect x="42" y="4" width="16" height="22" rx="4" stroke="none" transform="rotate(%d 50 50)"/>' % a)
    return "".join(teeth) + _fill("M50,18 a32,32 0 1,0 0.01,0Z M50,36 a14,14 0 1,1 -0.01,0Z", "evenodd")


def share():
    return (_circle(74, 22, 13) + _circle(26, 50, 13) + _circle(74, 78, 13)
            + _stroke("M74,22 L26,50 L74,78", 8))


def trophy():
    return (_fill("M28,12 H72 V40 A22,22 0 0 1 28,40Z")
            + _stroke("M28,20 H14 V28 A16,16 0 0 0 32,46 M72,20 H86 V28 A16,16 0 0 1 68,46", 7)
            + '<rect x="44" y="58" width="12" height="16" stroke="none"/>'
            + '<rect x="30" y="74" width="40" height="12" rx="3" stroke="none"/>')


def phone():
    return _fill("M30,4 H70 A10,10 0 0 1 80,14 V86 A10,10 0 0 1 70,96 H30 A10,10 0 0 1 20,86 V14 "
                 "A10,10 0 0 1 30,4Z M27,16 V80 H73 V16Z M50,84 a4,4 0 1,0 0.01,0Z", "evenodd")


def play():
    return _fill("M30,14 Q30,8 36,11 L84,44 Q90,50 84,56 L36,89 Q30,92 30,86Z")


def eye():
    return (_fill("M4,50 Q50,4 96,50 Q50,96 4,50Z M50,28 a22,22 0 1,0 0.01,0Z", "evenodd")
            + _circle(50, 50, 11))


def eraser():
    return (_fill("M58,10 L92,44 L50,86 H26 L8,68Z M40,38 L18,60 L32,74 H46 L62,58Z", "evenodd")
            + '<rect x="52" y="80" width="40" height="8" rx="4" stroke="none"/>')


def aperture():
    parts = [_ring(50, 50, 42, 8)]
    for i in range(6):
        a = math.radians(i * 60)
        b = math.radians(i * 60 + 60)
        x1, y1 = 50 + 40 * math.cos(a), 50 + 40 * math.sin(a)
        x2, y2 = 50 + 16 * math.cos(b), 50 + 16 * math.sin(b)
        parts.append(_stroke("M%.1f,%.1f L%.1f,%.1f" % (x1, y1, x2, y2), 6))
    return "".join(parts)


def photos():
    return (_fill("M30,8 H90 A6,6 0 0 1 96,14 V58 A6,6 0 0 1 90,64 H30 A6,6 0 0 1 24,58 V14 A6,6 0 0 1 30,8Z "
                  "M32,16 V52 L48,36 L60,48 L70,38 L88,54 V16Z", "evenodd")
            + _circle(76, 26, 6)
            + _stroke("M14,30 V84 A4,4 0 0 0 18,88 H76", 8))


def brush():
    return (_fill("M70,6 Q78,0 86,8 Q94,16 88,24 L54,62 L40,50Z")
            + _fill("M36,54 L50,66 Q48,82 34,88 Q20,94 8,90 Q16,84 16,74 Q18,58 36,54Z"))


def radar():
    return (_ring(50, 50, 40, 6) + _ring(50, 50, 22, 5)
            + _fill("M50,50 L50,8 A42,42 0 0 1 86,30Z") + _circle(50, 50, 6)
            + _circle(68, 66, 5) + _circle(30, 34, 4))


def bulb():
    rays = "".join(_stroke("M%.1f,%.1f L%.1f,%.1f" % (
        50 + 40 * math.cos(math.radians(a)), 40 + 40 * math.sin(math.radians(a)),
        50 + 48 * math.cos(math.radians(a)), 40 + 48 * math.sin(math.radians(a))), 5)
        for a in (-160, -125, -90, -55, -20))
    return (_fill("M50,16 A24,24 0 0 1 66,58 Q62,62 62,70 H38 Q38,62 34,58 A24,24 0 0 1 50,16Z")
            + '<rect x="38" y="74" width="24" height="7" rx="3" stroke="none"/>'
            + '<rect x="41" y="84" width="18" height="7" rx="3" stroke="none"/>' + rays)


def bubble():
    return (_fill("M14,12 H86 A10,10 0 0 1 96,22 V62 A10,10 0 0 1 86,72 H44 L24,90 V72 H14 A10,10 0 0 1 4,62 V22 "
                  "A10,10 0 0 1 14,12Z M30,36 a6,6 0 1,0 0.01,0Z M50,36 a6,6 0 1,0 0.01,0Z "
                  "M70,36 a6,6 0 1,0 0.01,0Z", "evenodd"))


def speaker(off=False):
    g = _fill("M10,36 H28 L52,14 V86 L28,64 H10Z")
    if off:
        return g + _stroke("M64,36 L90,62 M90,36 L64,62", 8)
    return g + _stroke("M64,34 Q74,50 64,66", 7) + _stroke("M74,22 Q92,50 74,78", 7)


def bell(off=False):
    g = (_fill("M50,8 A6,6 0 0 1 56,14 A26,26 0 0 1 76,40 V62 L86,74 H14 L24,62 V40 A26,26 0 0 1 44,14 "
               "A6,6 0 0 1 50,8Z") + _fill("M40,80 H60 A10,10 0 0 1 40,80Z"))
    if off:
        return g + _stroke("M12,10 L88,90", 9)
    return g


def book(off=False):
    g = (_fill("M8,20 Q30,12 48,22 V88 Q30,78 8,86Z") + _fill("M92,20 Q70,12 52,22 V88 Q70,78 92,86Z"))
    if off:
        return g + '<path d="M12,8 L88,94" stroke="#000" stroke-width="0"/>' + _stroke("M10,8 L90,94", 9)
    return g + _fill(sparkle_path(78, 8, 9))


def grid4():
    return "".join('<rect x="%d" y="%d" width="38" height="38" rx="9" stroke="none"/>' % (x, y)
                   for x in (8, 54) for y in (8, 54))


def heart():
    return _fill("M50,88 C20,66 6,50 6,32 A20,20 0 0 1 50,22 A20,20 0 0 1 94,32 C94,50 80,66 50,88Z")


def follow():
    return (_circle(40, 30, 18) + _fill("M8,90 Q8,56 40,56 Q72,56 72,90Z")
            + _stroke("M82,30 V58 M68,44 H96", 8))


def clock():
    return _ring(50, 50, 40, 9) + _stroke("M50,26 V52 L66,62", 8)


def star():
    return _fill(rounded_star_path(50, 53, 48, 20))


def download():
    return (_stroke("M50,8 V60 M28,40 L50,62 L72,40", 10)
            + _stroke("M12,66 V86 H88 V66", 9))


def cart():
    return (_stroke("M4,14 H18 L30,64 H80 L90,28 H24", 8)
            + _circle(36, 82, 8) + _circle(74, 82, 8))


def video():
    return _fill("M12,18 H88 A8,8 0 0 1 96,26 V74 A8,8 0 0 1 88,82 H12 A8,8 0 0 1 4,74 V26 A8,8 0 0 1 12,18Z "
                 "M40,34 V66 L66,50Z", "evenodd")


def camera_outline():
    return ('<rect x="10" y="10" width="80" height="80" rx="24" fill="none" stroke-width="9"/>'
            + _ring(50, 50, 19, 9) + _circle(73, 27, 6))


def facebook():
    return _fill("M56,96 V56 H70 L72,40 H56 V30 Q56,22 64,22 H73 V8 Q66,6 58,6 Q38,6 38,28 V40 H25 V56 H38 V96Z")


def twitter():
    return _fill("M94,22 Q86,26 80,26 Q88,20 90,12 Q82,17 74,18 Q66,10 56,10 Q38,12 36,32 V38 "
                 "Q20,36 8,22 Q2,40 16,52 Q10,52 6,50 Q8,64 24,70 Q18,72 12,71 Q18,84 34,84 "
                 "Q20,94 4,92 Q22,100 42,98 Q84,92 86,44 V38 Q92,32 94,22Z")


def whatsapp():
    return (_fill("M50,4 A44,44 0 0 1 50,92 Q38,92 26,86 L6,94 L14,74 Q6,62 6,48 A44,44 0 0 1 50,4Z "
                  "M50,14 A34,34 0 0 0 22,68 L18,80 L30,76 A34,34 0 1 0 50,14Z", "evenodd")
            + _fill("M36,28 Q40,26 42,30 L46,40 Q47,44 44,46 L41,49 Q46,60 56,66 L59,62 Q62,60 66,62 L74,66 "
                    "Q78,68 76,72 Q72,80 64,80 Q44,78 30,58 Q22,42 30,32Z"))


def info():
    return _ring(50, 50, 42, 9) + _circle(50, 30, 7) + '<rect x="43" y="44" width="14" height="32" rx="5" stroke="none"/>'


def link_out():
    return (_stroke("M58,10 H90 V42 M90,10 L48,52", 10)
            + _stroke("M74,60 V86 A4,4 0 0 1 70,90 H14 A4,4 0 0 1 10,86 V30 A4,4 0 0 1 14,26 H40", 9))


def cross(w=14):
    return _stroke("M22,22 L78,78 M78,22 L22,78", w)


def back_arrow():
    return _stroke("M60,14 L24,50 L60,86", 14) + _stroke("M28,50 H86", 14)


def backspace():
    return (_fill("M34,16 H86 A8,8 0 0 1 94,24 V76 A8,8 0 0 1 86,84 H34 L6,50Z") )


def hourglass():
    return (_fill("M20,6 H80 V14 H74 Q74,40 56,50 Q74,60 74,86 H80 V94 H20 V86 H26 Q26,60 44,50 "
                  "Q26,40 26,14 H20Z M34,14 Q34,36 50,44 Q66,36 66,14Z M36,86 H64 Q62,70 50,64 Q38,70 36,86Z",
                  "evenodd"))


def rose():
    """The maker's flower: layered petals around a curl."""
    return (_fill("M50,12 Q72,14 76,36 Q80,58 50,66 Q20,58 24,36 Q28,14 50,12Z M50,22 Q62,26 60,38 "
                  "Q56,50 44,46 Q36,40 42,30 Q46,26 52,30 Q54,36 48,38", "evenodd")
            + _stroke("M50,66 Q48,80 52,96", 6)
            + _fill("M52,80 Q66,68 80,74 Q70,86 52,84Z") + _fill("M50,86 Q36,74 22,80 Q32,92 50,90Z"))


def moon_star():
    return _fill("M58,8 A42,42 0 1,0 92,66 A34,34 0 1,1 58,8Z") + _fill(sparkle_path(70, 34, 14))


GLYPHS = {name: fn for name, fn in globals().items()
          if callable(fn) and not name.startswith("_") and name not in ("place", "rounded_star_path", "sparkle_path")}


def dots():
    return _circle(18, 50, 11) + _circle(50, 50, 11) + _circle(82, 50, 11)


def cloud_up():
    return (_stroke("M28,80 A18,18 0 0 1 24,44 A24,24 0 0 1 70,34 A20,20 0 0 1 76,80Z", 8)
            + _stroke("M50,70 V46 M39,57 L50,46 L61,57", 8))


def restore():
    return _stroke("M24,30 A34,34 0 1 1 16,56", 9) + _fill("M10,18 L34,22 L16,40Z") + _stroke("M50,32 V52 L64,60", 8)


def trash():
    return (_stroke("M16,24 H84 M40,24 V14 H60 V24", 8)
            + _fill("M24,32 H76 L70,88 A6,6 0 0 1 64,94 H36 A6,6 0 0 1 30,88Z"))


def shield():
    return (_stroke("M50,10 L84,22 V48 C84,70 68,86 50,92 C32,86 16,70 16,48 V22Z", 8)
            + _stroke("M34,50 L46,62 L68,38", 9))


def person_card():
    return (_stroke("M12,22 H88 V80 H12Z", 7) + _circle(34, 44, 9) + _fill("M20,70 A14,12 0 0 1 48,70Z")
            + _stroke("M58,40 H78 M58,54 H78 M58,66 H72", 7))
