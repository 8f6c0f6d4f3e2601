"""Every interface image the game draws: its path, its size in content units, how it is drawn.

The size is the one at which the game shows the image (or its natural size when the game
shows it unscaled); the renderer makes PIXELS_PER_UNIT pixels per unit.
"""
import emblems as em
import glyphs as g
import panels as pn
import promo
import sky
from style import AMBER, BLUE, CREAM, GOLD, GREEN, GREEN_BLUE, RED, TEAL, shade

ORANGE = "#ec8a06"     # hint buttons: warm, so they stand out on the blue panel


class Image:
    def __init__(self, path, w, h, build, drawn, anchor=None):
        self.path, self.w, self.h, self.build, self.drawn, self.anchor = path, w, h, build, drawn, anchor


def _pair(path_up, path_down, w, h, make, drawn):
    """A button's normal and pressed ("_down") forms."""
    return [Image(path_up, w, h, make(False), drawn), Image(path_down, w, h, make(True), drawn + ", pressed")]


def upside_down(make):
    """The same picture turned over top to bottom, drawn upright: a picture the game flipped would
    be resampled from its other edge and miss the pictures beside it by a pixel."""
    def build(w, h):
        svg = make(w, h)
        head, body = svg.split("</defs>", 1)
        return '%s</defs><g transform="matrix(1 0 0 -1 0 %g)">%s</g></svg>' % (head, h, body[:-len("</svg>")])
    return build


def images():
    T = 112.0                      # the menu's tile side on an 800-unit-wide screen
    out = [
        Image("background.png", 800, 1422, sky.background, "800 × 1422, scaled to cover the screen behind every scene"),
        Image("background_days.png", 800, 1422, sky.background_days,
              "800 × 1422, scaled to cover the screen behind the days"),
        Image("background_mainmenu.png", 800, 1422, sky.background_mainmenu, "800 × 1422, scaled to fill the screen"),
        Image("background_mainmenu_wide.png", 1066.67, 1422, sky.background_mainmenu_wide,
              "1066.67 × 1422, scaled to fill a wide screen (tablets)"),
        Image("moon/moon_stars.png", 800, 600, sky.moon_stars, "natural size, centred on the moon"),
        Image("moon/star_big.png", 96, 96, sky.star_big, "natural size, grows and turns in"),
        Image("mainmenu_bgtile.png", T, T, sky.mainmenu_bgtile, "T × T (112), at alpha 0.3 or 0.5"),
        Image("mainmenu_logotype_ramadan2.png", 620, 420, em.main_logo, "natural size at scale 0.9"),
        Image("logotype_number2.png", 120, 120, em.number_medal, "natural size, at the logo's lower left"),
        Image("buttonMask2.jpg", 86, 82, pn.button_mask, "mask, scaled to the frame's face"),
        Image("geometry752.png", 400, 400, sky.geometry752, "400 × 400 spinner"),
        Image("wait.png", 150, 150, em.wait_icon, "natural size, screen centre"),
    ]
    for k in range(1, 16):
        out.append(Image("moon/moon_day%d.png" % k, 230, 230, sky.moon_phase(k),
                         "natural size (0.48 × tile scale on day tiles); tinted" +
                         (": the full moon, also the dark disc" if k == 15 else "")))
    out += _pair("board_piecewhite_filled.png", "board_piecewhite_filled_down.png", T + 6, T + 6, pn.frame_tile,
                 "u × u (118), the game tile's frame")
    for name, w, h, make in (("button_settings", 132.5, 132.5, lambda p: pn.icon_button(TEAL, g.gear(), pressed=p)),
                             ("button_sharegame", 132.5, 132.5, lambda p: pn.icon_button(GREEN, g.share(), pressed=p)),
                             ("button_achievements", 132.5, 132.5, lambda p: pn.icon_button(AMBER, g.trophy(), pressed=p)),
                             ("button_iphone", 132.5, 171.7, lambda p: pn.icon_button(RED, g.phone(), "الجائزة", pressed=p)),
                             ("button_play", 255.5, 255.5, pn.play_button)):
        out += _pair(name + ".png", name + "_down.png", w, h, make, "%g × %g" % (w, h))

    # board, tray and answer slots
    out += [
        Image("board_piece_empty_v4.png", 112, 112, pn.tile("#ffffff", "#b9cde0"), "stretched to the cell; tinted white or pink"),
        Image("board_piece_filled.png", 112, 112, pn.tile(BLUE, shade(BLUE, 0.55)), "stretched to the cell, white letter"),
        Image("board_piece_yellow_filled.png", 112, 112, pn.tile("#ffe985", shade(AMBER, 0.8)), "stretched to the key, blue letter"),
        Image("letter_button.png", 112, 112, pn.tile("#0a8fc2", "#05577a"), "stretched to the key, white letter"),
        Image("letter_button_white.png", 112, 112, pn.silhouette, "the key's flash, tinted"),
        Image("finger.png", 90, 120, em.finger, "natural size, centred on a cell's bottom edge"),
        Image("Back-Button.png", 46, 46, em.back_button, "natural size in the header's back area"),
        Image("Coins-icon.png", 64, 64, em.coin, "natural size in the header; 65 × 65 in the store"),
        Image("starFilled.png", 52, 52, em.star_image(True), "natural size, header stars 55 apart"),
        Image("starEmpty.png", 52, 52, em.star_image(False), "natural size, header stars 55 apart"),
        Image("star_100.png", 100, 100, em.star_image(True), "100 × 100"),
        Image("star_lighted.png", 72, 72, em.star_image(True), "72s × 72s on day tiles"),
        Image("star_empty.png", 72, 72, em.star_image(False), "72s × 72s on day tiles"),
        Image("starFilled_huge.png", 180, 180, em.huge_star, "180 × 180"),
        Image("New-pack.png", 420, 210, em.new_pack, "natural size, screen centre"),
        Image("delete.png", 40, 40, em.delete_icon, "40 × 40"),
        Image("question_mask.png", 469, 350, pn.question_mask, "mask, scaled to 598 × 450"),
        Image("cam.png", 658, 658, em.lens_frame, "d × d, d = 1.1 × width (658)"),
        Image("shutter.png", 658, 658, em.blade, "d × d, turned about its anchor", anchor=(0.25, 0.15)),
        Image("Title-Rectangle2.png", 603, 87.8, pn.title_bar(6), "603 × 603 / 6.8667"),
        Image("Title-Rectangle.png", 618, 96, pn.title_bar(20, 1.2), "618 × 96; the close button at its right end"),
        Image("nasmaLog2.png", 270, 124, em.name_stack(BLUE, shade(BLUE, 0.8), AMBER), "natural size on cream cards"),
        Image("LogoLine2.png", 440, 76, em.name_line("#ffffff", GOLD), "natural size on the 92-high blue bar"),
        Image("congNasma2.png", 360, 170, em.name_stack(GOLD, "#ffffff", GOLD, outline=shade(BLUE, 0.6)), "natural size on the stars card"),
        Image("logoPromotion2.png", 184, 184, em.maker_logo, "natural size; 140 × 140 and 184 × 184"),
        Image("infoLink.png", 64, 64, em.glyph_only(g.link_out(), BLUE), "natural size at 80%"),
        Image("share.png", 64, 64, em.glyph_only(g.share(), BLUE), "natural size at 85%"),
    ]
    out += _pair("Hint-R.png", "Hint-used-R.png", 302, 102, lambda p: pn.wide_bar(ORANGE, p, 20), "width × ceil(width × 102 / 302)")
    out += _pair("Hint-L.png", "Hint-used-L.png", 302, 102, lambda p: pn.wide_bar(ORANGE, p, 20), "width × ceil(width × 102 / 302)")
    for name, glyph in (("reveal", g.eye()), ("erase", g.eraser()), ("shutter", g.aperture()),
                        ("sec-img", g.photos()), ("color", g.brush()), ("map", g.radar()),
                        ("light", g.bulb()), ("tell", g.bubble())):
        out.append(Image("hint-%s.png" % name, 64, 64, em.glyph_only(glyph), "0.6 × button height square, tinted grey"))

    # share targets
    for svc in ("facebook", "twitter", "instagram", "whatsapp"):
        colour, glyph = em.SERVICES[svc]
        grad = em.INSTA_GRADIENT if svc == "instagram" else None
        out.append(Image("share/%s-icon-2.png" % svc, 145, 145, em.share_square(svc, False), "natural size, row slots 154.5 wide"))
        out.append(Image("share/%s-icon-1.png" % svc, 145, 145, em.share_square(svc, True), "natural size, pressed or not installed"))
        out.append(Image("share/%s-q-1.png" % svc, 90, 90, em.share_tab(colour, glyph(), False, grad), "90 high, slides out from the panel"))
        out.append(Image("share/%s-q-2.png" % svc, 90, 90, em.share_tab(colour, glyph(), True, grad), "90 high, pressed"))
    out.append(Image("share/share-icon-Que-1.png", 88, 88, em.share_tab(AMBER, g.share(), False), "88 units, the share tab"))
    out.append(Image("share/share-icon-Que-2.png", 88, 88, em.share_tab(AMBER, g.share(), True), "88 units, pressed"))

    # dialogs
    out += [
        Image("dialog_big_top.png", 762, 85, pn.band_top(), "762 × 85 (scaled to the panel's width)"),
        Image("dialog_big_mid1px.png", 762, 4, pn.band_mid, "stretched to any height"),
        Image("dialog_big_bott.png", 762, 40, pn.band_bottom, "the panel's width"),
        Image("dialog_settings_top.png", 534, 85, pn.band_top(TEAL, 26), "534 wide; 90% of the screen in the games row"),
        Image("dialog_settings_bott.png", 534, 60, pn.band_bottom, "534 wide"),
        Image("dialog_deco_top.png", 658, 235, pn.deco_top, "width × 235k, above the middle"),
        Image("dialog_deco_top_w.png", 720, 235, pn.deco_top, "width × 235k, above the middle"),
        Image("dialog_deco_bott.png", 658, 235, upside_down(pn.deco_top), "width × 235k, below the middle"),
        Image("dialog_deco_bott_w.png", 720, 235, upside_down(pn.deco_top), "width × 235k, below the middle"),
        Image("dialog_deco_mid1px.png", 658, 4, pn.deco_mid, "stretched to the card's middle"),
        Image("dialog_deco_mid1px_w.png", 720, 4, pn.deco_mid, "stretched to the card's middle"),
        Image("Exit.png", 70, 70, em.close_button(RED, "#ffffff"), "natural size; 70 × 70 as a row icon"),
        Image("settings_close.png", 64, 64, em.close_button(BLUE, GOLD), "natural size at the card's top right"),
        Image("popup-close.png", 60, 60, em.close_button("#1b1f26", "#d0d6de"), "natural size on a promotion picture"),
        Image("badge.png", 90, 90, em.badge, "2 × size square"),
        Image("white_card.png", 760, 150, em.white_card, "natural size at the top centre"),
        Image("smartphone.png", 300, 520, em.smartphone, "natural size, tinted black at alpha 0.12"),
        Image("ad_wardana.png", 184, 184, em.maker_icon, "a game icon square (0.23 × screen width)"),
        Image("ad_wardana2.png", 520, 140, em.maker_banner, "natural size on the prize card"),
        Image("ad_nasma3.png", 220, 200, em.first_part_ad, "0.8w × 0.8w × 200 / 220"),
        Image("button_day_prize.png", 232, 283, pn.prize_card, "w × w × 283 / 232"),
        Image("rate-1-icon.png", 70, 70, em.disc_icon(GOLD, g.star(), glyph_colour="#ffffff"), "70 × 70"),
        Image("share-1-icon.png", 70, 70, em.disc_icon(GREEN, g.share()), "70 × 70"),
        Image("insta_circle.png", 70, 70, em.disc_icon("#d62976", g.camera_outline(), gradient=em.INSTA_GRADIENT), "70 × 70"),
        Image("play-video-icon.png", 70, 70, em.disc_icon(RED, g.video()), "70 × 70"),
        Image("download-icon.png", 70, 70, em.disc_icon(GREEN_BLUE, g.download()), "70 × 70"),
        Image("buy-1-icon.png", 70, 70, em.disc_icon(AMBER, g.cart()), "70 × 70; natural size by a price"),
        Image("settings_icon_moregames.png", 70, 70, em.glyph_only(g.grid4(), margin=0.12), "natural size on a link row"),
        Image("settings_icon_followus.png", 70, 70, em.glyph_only(g.follow(), margin=0.1), "natural size on a link row"),
        Image("settings_icon_more.png", 70, 70, em.glyph_only(g.dots(), margin=0.1), "natural size on a link row"),
        Image("settings_icon_save.png", 70, 70, em.glyph_only(g.cloud_up(), margin=0.08), "natural size on a link row"),
        Image("settings_icon_restore.png", 70, 70, em.glyph_only(g.restore(), margin=0.1), "natural size on a link row"),
        Image("settings_icon_delete.png", 70, 70, em.glyph_only(g.trash(), margin=0.1), "natural size on a link row"),
        Image("settings_icon_privacy.png", 70, 70, em.glyph_only(g.shield(), margin=0.08), "natural size on a link row"),
        Image("settings_icon_mydata.png", 70, 70, em.glyph_only(g.person_card(), margin=0.08), "natural size on a link row"),
    ]
    out += promo.ui_images(Image)
    out += _pair("ok-Rectangle-1.png", "ok-Rectangle-2.png", 618, 102, lambda p: pn.half_button(GREEN, "full", p),
                 "618 × 102")
    out += _pair("dialog_big_button.png", "dialog_big_button_down.png", 718, 169, lambda p: pn.wide_bar(TEAL, p, 34),
                 "718/762 of the panel × 169/718 of its width")
    out += _pair("dialog_gift_confirm.png", "dialog_gift_confirm_down.png", 762, 102,
                 lambda p: pn.half_button(GREEN, "full", p, radius=26), "p × p × 102 / 762")
    out += _pair("dialog_gift_button.png", "dialog_gift_button_down.png", 220, 228, pn.gift_box, "b × b × 228 / 220")
    out += _pair("dialog_answer_right.png", "dialog_answer_right_down.png", 309, 102,
                 lambda p: pn.half_button(GREEN, "right", p), "natural size, the right half of the popup's foot")
    out += _pair("dialog_answer_left.png", "dialog_answer_left_down.png", 309, 102,
                 lambda p: pn.half_button("#4a6a8f", "left", p), "natural size, the left half of the popup's foot")
    out += _pair("dialog_answer_likev2.png", "dialog_answer_likev2_down.png", 309, 102, pn.like_button,
                 "natural size, right half; carries its own label")
    out += _pair("dialog_answer_later.png", "dialog_answer_later_down.png", 309, 102, pn.later_button,
                 "natural size, left half; carries its own label")
    out += _pair("button_day.png", "button_day_down.png", 232, 240, lambda p: pn.day_tile(False, p), "w × h = 232 × 240 (scale s)")
    out += _pair("button_day_a.png", "button_day_a_down.png", 232, 240, lambda p: pn.day_tile(True, p), "w × h, today's tile")
    out += _pair("settings_button.png", "settings_button_down.png", 494, 116, lambda p: pn.row_button(TEAL, p),
                 "natural size, a link row 116 high")
    for name, glyph in (("sound", g.speaker), ("noti", g.bell), ("extra", g.book)):
        for state in ("on", "off"):
            on = state == "on"
            out += _pair("settings_%s_%s.png" % (name, state), "settings_%s_%s_down.png" % (name, state), 494, 116,
                         lambda p, glyph=glyph, on=on: pn.row_button(TEAL, p, knob=glyph(off=not on), knob_on=on),
                         "natural size, a switch row 116 high")
    return out


def static_images():
    """Pictures the local backend serves (backend/static/), not shipped with the game."""
    return promo.static_images(Image)


def res_images():
    """Pictures shipped at the top of res/, outside the interface's manifest."""
    return promo.res_images(Image)
