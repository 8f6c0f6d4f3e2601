"""The maker's other games as store icons, and the news poster the logo promotion downloads.

The icons go to res/ui/ (the built-in list of promoted games) and, with the poster, to the local
backend's static folder (backend/static/promo/), from where a configured list and an image
promotion fetch them.
"""
import glyphs
from emblems import _lettering
from style import AMBER, BLUE, CREAM, GAME_NAME, GOLD, GREEN, INK, MAKER_NAME, NIGHT, RED, TEAL, Doc, crescent_path
from style import fit_size
from style import rrect, shade, sparkle_path, text

# file stem, colour, glyph, the word on the icon (the shown names are build settings)
GAMES = [
    ("huroof", "#7b3fb5", glyphs.grid4, "حروف"),
    ("suwar", "#e0612b", glyphs.photos, "صور"),
    ("alam", GREEN, glyphs.radar, "أعلام"),
    ("sibaq", RED, glyphs.clock, "سباق"),
    ("amthal", TEAL, glyphs.book, "أمثال"),
]


def game_icon(fill, glyph, word):
    """A rounded store icon: a glyph over the game's word, on a glossy gradient."""
    def build(w, h):
        d = Doc(w, h)
        face = d.linear([(0, shade(fill, 1.35)), (0.55, fill), (1, shade(fill, 0.7))], 0, 0, 1, 1)
        d.add(rrect(4, 8, w - 8, h - 10, w * 0.22, shade(fill, 0.45)))
        d.add(rrect(4, 4, w - 8, h - 10, w * 0.22, face, 'stroke="#ffffff" stroke-width="%g"' % (w * 0.025)))
        gloss = d.linear([(0, "#ffffff", 0.45), (1, "#ffffff", 0)])
        d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (w / 2, h * 0.2, w * 0.36, h * 0.14, gloss))
        d.add(glyphs.place(glyph(), w * 0.27, h * 0.1, w * 0.46))
        size = fit_size(word, w * 0.74, h * 0.2)
        d.add(_lettering(d, w / 2, h * 0.76, word, size, "#ffffff"))
        return d.svg()
    return build


def news_poster(w, h):
    """The maker's news, shown over the menu when an image promotion is played."""
    d = Doc(w, h)
    sky = d.linear([(0, "#8e1046"), (0.55, "#c2185b"), (1, "#f06292")])
    d.add(rrect(0, 0, w, h, w * 0.06, sky))
    d.add(rrect(w * 0.04, w * 0.04, w * 0.92, h - w * 0.08, w * 0.05, "none",
                'stroke="%s" stroke-width="%g"' % (GOLD, w * 0.012)))
    d.add('<path d="%s" fill="%s"/>' % (crescent_path(w * 0.78, h * 0.14, w * 0.09, 0.8, 0.4), GOLD))
    for x, y, r in ((0.18, 0.1, 14), (0.3, 0.2, 9), (0.62, 0.07, 10), (0.9, 0.3, 8)):
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * x, h * y, r), GOLD))
    d.add(glyphs.place(glyphs.rose(), w * 0.32, h * 0.2, w * 0.36, CREAM))
    d.add(_lettering(d, w / 2, h * 0.58, "جديد " + MAKER_NAME, fit_size("جديد " + MAKER_NAME, w * 0.8, h * 0.1),
                     "#ffffff", outline=shade("#8e1046", 0.6)))
    d.add(text(w / 2, h * 0.7, "لعبة جديدة في رمضان", fit_size("لعبة جديدة في رمضان", w * 0.8, h * 0.06), CREAM))
    band = d.linear([(0, shade(AMBER, 1.2)), (1, AMBER)])
    d.add(rrect(w * 0.18, h * 0.8, w * 0.64, h * 0.1, h * 0.05, band, 'stroke="%s" stroke-width="3"' % INK))
    d.add(text(w / 2, h * 0.85, "اضغط للتفاصيل", fit_size("اضغط للتفاصيل", w * 0.56, h * 0.06), BLUE))
    return d.svg()


def share_picture(w, h):
    """The game's own picture, posted with the invitation when the player shares the game."""
    d = Doc(w, h)
    sky = d.linear([(i / (len(NIGHT) - 1), c) for i, c in enumerate(NIGHT)])
    d.add(rrect(0, 0, w, h, 0, sky))
    d.add(rrect(w * 0.04, w * 0.04, w * 0.92, h - w * 0.08, w * 0.05, "none",
                'stroke="%s" stroke-width="%g"' % (GOLD, w * 0.012)))
    d.add('<path d="%s" fill="%s"/>' % (crescent_path(w * 0.5, h * 0.3, w * 0.16, 0.8, 0.4), GOLD))
    for x, y, r in ((0.2, 0.14, 10), (0.32, 0.3, 7), (0.74, 0.16, 9), (0.84, 0.36, 6)):
        d.add('<path d="%s" fill="%s"/>' % (sparkle_path(w * x, h * y, r), GOLD))
    d.add(_lettering(d, w / 2, h * 0.66, GAME_NAME, fit_size(GAME_NAME, w * 0.8, h * 0.14), "#ffffff",
                     outline=INK))
    d.add(text(w / 2, h * 0.82, "كلمات متقاطعة", fit_size("كلمات متقاطعة", w * 0.6, h * 0.08), CREAM))
    return d.svg()


def ui_images(Image):
    """The icons of the built-in list, as catalogue entries."""
    return [Image("ad_game_%s.png" % stem, 184, 184, game_icon(fill, glyph, word),
                  "a game icon square (0.23 × screen width); the menu tile's face")
            for stem, fill, glyph, word in GAMES]


def static_images(Image):
    """What the local backend serves under promo/: the same icons and the news poster."""
    return [Image("promo/icons/%s.png" % stem, 184, 184, game_icon(fill, glyph, word), "a downloaded game icon")
            for stem, fill, glyph, word in GAMES] + [
        Image("promo/news.png", 560, 760, news_poster, "fitted into 80% × 70% of the screen")]


def res_images(Image):
    """Pictures the game copies out of its resources as they are (res/)."""
    return [Image("share_icon.png.txt", 300, 300, share_picture, "copied for a share, never drawn")]
