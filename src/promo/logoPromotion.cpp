/*
 * Keeps one logo, and whatever its promotion puts on screen, in a single state object and draws
 * them on a layer beneath the other overlays. `show` asks `isDue` whether the logo gets a badge
 * and perhaps a header card; `tapped` then reads the badge to choose between `play` and the
 * ordinary logo link. `play` branches on the configured kind into a popup, a picture download or a
 * link. Counts saved in app_settings are compared with the configured update number to tell what
 * the player has already had.
 */
#include "promo/logoPromotion.h"
#include <algorithm>
#include <memory>
#include <optional>
#include "calendar/network_clock.h"
#include "config/app_configuration.h"
#include "content/stringUtils.h"
#include "engine/anim/easing.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine/net/http_client.h"
#include "navigation/backNavigation.h"
#include "platform/colors.h"
#include "platform/comm_device.h"
#include "promo/AdBanner.h"
#include "promo/badge.h"
#include "promo/comm_utils.h"
#include "promo/makerGames.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/popup.h"
#include "scenes/puzzle/imgUtils.h"
#include "settings/app_settings.h"
#include "social/Browser.h"
#include "social/comm_follow.h"

namespace logoPromotion {

namespace {

namespace cfg = app_configuration;
using menuWidgets::timed;
using nlohmann::json;

constexpr const char* kLayer = "promo.layer";
constexpr const char* kLogoImage = "res/ui/logoPromotion2.png";
constexpr float kBadgeSize = 45;
constexpr float kCardEnds = 64;  // the white card's ornaments at each end
constexpr int64_t kSlideMs = 500;
const popup::Images kOkImages{"res/ui/ok-Rectangle-1.png", "res/ui/ok-Rectangle-2.png"};
constexpr const char* kOk = "حسنـــاً";

// `rest` is worked out when the logo is made, because the group itself is still moving during the
// slide. `mark` stays null when no promotion was due at that moment, so each reader checks it
// before asking for its number.
struct Logo {
    std::shared_ptr<eng::Group> group;
    eng::RectF rest;  // where it comes to rest
    std::unique_ptr<badge> mark;
    long long updatesAtShow = 0;
    std::function<void()> onTap;
};
// `previousOverlayOnBack` has meaning only while `picture` is set, and `download` is 0 when no
// request is running. `reset` puts a fresh State in place, so a new field needs a default that
// means "nothing yet".
struct State {
    std::optional<Logo> logo;
    std::shared_ptr<eng::Group> header;
    std::string headerText;
    std::shared_ptr<eng::Group> picture;  // the downloaded promotion on screen
    std::function<bool()> previousOverlayOnBack;
    eng::net::RequestId download = 0;
    std::string lastKind;         // the last promotion played
    json plays = json::object();  // how often each kind was played this run
};
// Never destroyed: the service that resets it may go after it at exit.
State& st() {
    static auto* s = new State;
    return *s;
}

// Above the scenes, under every overlay: the logo stays while scenes change beneath it.
eng::Group& layer() {
    // Looked up by name on each call instead of being cached, so a layer that is gone from the
    // stage is made anew. Index 0 puts it behind the overlays already there.
    eng::Group& overlays = eng::engine().stage().overlays();
    if (auto found = overlays.find(kLayer)) return static_cast<eng::Group&>(*found);
    auto g = std::make_shared<eng::Group>();
    g->name = kLayer;
    overlays.insertAt(0, g);
    return *g;
}

// The visible area in content units. Callers add its x and y to what they place, rather than
// taking the screen's corner to be at 0, 0.
eng::RectF screen() { return eng::engine().screenInContent(); }

void open(const std::string& url) { Browser::openURL(url); }

// A tap on the object runs `act`; touches on it go no further.
void onTapOnly(eng::DisplayObject& o, std::function<void()> act) {
    o.onTouch = [](const eng::TouchEvent&) { return true; };
    o.onTap = [act](const eng::TapEvent&) {
        act();
        return true;
    };
}

// The promotion's content doubles as the release number for a new-version promotion. It may be a
// number or text, and the text must be numeric to its last character: "12" gives 12, while "12
// beta" stops after two of its seven characters and gives 0. Text that does not parse makes stod
// throw, which also gives 0, so `isDue` sees nothing newer than a positive release number.
double releaseOnOffer() {
    json v = cfg::get(cfg::promoContent);
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return 0;
    try {
        size_t used = 0;
        std::string s = v.get<std::string>();
        double d = std::stod(s, &used);
        return used == s.size() ? d : 0;
    } catch (...) {
        return 0;
    }
}

// Compares whole strings because the Arabic question mark takes more than one byte in UTF-8. A
// space or line break after the mark makes the answer false, and the text popup then gets a single
// button.
bool endsWithQuestion(const std::string& s) {
    auto ends = [&](const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends("?") || ends("؟");
}

void noConnection() {
    popup::Params p;
    p.title = "تعذّر الإتصال";
    p.text = "تحقق من اتصالك بالانترنت ثم حالو مرة أخرى";
    p.closeable = false;
    p.positiveText = kOk;
    p.positiveImage = kOkImages;
    popup::show(std::move(p));
}

// --- header card ----------------------------------------------------------------------------

std::string headerTextOf(const std::string& kind) {
    if (kind == kNewVersion) return "يوجد تحديث للعبة مع ميزات جديدة, حمله الآن!";
    if (kind == kText) return cfg::getString(cfg::promoContent);
    return "هناك خبر من وردانة, اضغط على الأيقونة بالأسفل";
}

// Shows the card once for each value of promoUpdates: with 3 stored and 4 configured it drops and
// stores 4, and the next call stops at 4 >= 4. The number is stored before the card is built, so
// the card counts as shown even if the player leaves before it lands.
void dropHeader(const std::string& kind) {
    if (!cfg::getBool(cfg::promoShowHeader)) return;
    const long long updates = cfg::getInt(cfg::promoUpdates);
    if (app_settings::getInt(app_settings::headersShown) >= updates) return;
    app_settings::set(app_settings::headersShown, updates);
    State& s = st();
    if (s.header) s.header->removeSelf();
    eng::RectF scr = screen();
    const float W = menuWidgets::screenWidth();
    auto card = layer().add<eng::Group>();
    card->name = "promo.header";
    auto back = card->add<eng::Image>("res/ui/white_card.png");
    s.headerText = headerTextOf(kind);
    // Over 95% of the screen, but clear of the card's crescents at both ends.
    const float textW = std::min(0.95f * W, back->width() - 2 * kCardEnds);
    auto t = card->add<eng::Text>(s.headerText, menuFonts::font(), 35, textW);
    t->setColor(colors::toRGB(colors::newBlue));
    // Shrinks the text from size 35 until it suits the same width and 85% of the card's height, as
    // the wording may come from the configuration and be of any length.
    stringUtils::fixTextSize(*t, 35, textW, back->height() * 0.85f);
    const float restY = scr.y + comm_device::facts().safeAreaTop + back->height() / 2 + 10;
    card->setPosition(scr.x + scr.w / 2, scr.y - 300);
    // Read now and captured, so the card keeps the link that belongs to its text even if the
    // configuration changes while it hangs there.
    const std::string link = kind == kNewVersion ? cfg::getString(cfg::appPageLinkKey) : cfg::getString(cfg::promoLink);
    onTapOnly(*card, [link] { open(link); });
    s.header = card;
    auto& tr = eng::engine().transitions();
    eng::TweenProps down;
    down.y = restY;
    // Lands at 1500 ms (1000 of delay, 500 of travel) and stays until the second tween lifts it at
    // 6500, which leaves five seconds to read it. Both are queued here on the same y, so a longer
    // drop must not run into the second delay.
    tr.to(card, down, timed(500, 1000, eng::easing::outQuad));
    eng::TweenProps up;
    up.y = scr.y - 300;
    // Weak, so the pending tween's callback does not keep a removed card alive. The comparison
    // with `st().header` keeps an old card's callback from clearing a newer card that has taken
    // its place.
    std::weak_ptr<eng::Group> wc = card;
    tr.to(card, up, timed(1000, 6500, eng::easing::inQuad, [wc] {
              auto c = wc.lock();
              if (!c) return;
              c->removeSelf();
              if (st().header == c) st().header.reset();
          }));
}

// --- the downloaded picture ------------------------------------------------------------------

void closePicture() {
    State& s = st();
    if (!s.picture) return;
    s.picture->removeSelf();
    s.picture.reset();
    navigation::backNavigation().overlayOnBack = s.previousOverlayOnBack;
    s.previousOverlayOnBack = nullptr;
}

// Returns false, with its group taken down again, when the file does not load; the Back handler
// has not been touched by then, and the caller falls back to the link.
bool showPicture(const std::string& path) {
    State& s = st();
    // Must come before the Back handler is saved below. With an older picture still up, this
    // function's own handler would be saved as the previous one, and the real one would be lost.
    closePicture();
    eng::RectF scr = screen();
    const float cx = scr.x + scr.w / 2, cy = scr.y + scr.h / 2;
    auto g = layer().add<eng::Group>();
    g->name = "promo.picture";
    auto shade = comm_utils::createBgOverlay(*g, 0.6f, 0, 500);
    auto fitted = imgUtils::fitIn(g.get(), path, 0.8f * scr.w, 0.7f * scr.h, cx, cy);
    if (!fitted.image || !fitted.image->loaded()) {
        g->removeSelf();
        return false;
    }
    auto pic = fitted.image;
    pic->name = "promo.image";
    const std::string link = cfg::getString(cfg::promoLink);
    // Shade and picture share this action: a tap anywhere but on the close button opens the link
    // and then closes the picture.
    auto elsewhere = [link] {
        open(link);
        closePicture();
    };
    onTapOnly(*shade, elsewhere);
    onTapOnly(*pic, elsewhere);
    // The size on screen after fitting, used to centre the close button on the picture's top right
    // corner. A 1000 x 500 picture fitted at 0.5 covers 500 x 250, so the button goes 250 right of
    // and 125 above the centre.
    const float w = pic->width() * fitted.scale, h = pic->height() * fitted.scale;
    auto close = g->add<eng::Image>("res/ui/popup-close.png");
    close->name = "promo.imageClose";
    close->setPosition(cx + w / 2, cy - h / 2);
    close->alpha = 0;
    imgUtils::TouchAreaOptions area;
    area.object = close.get();
    area.widthMult = 1.8f;
    area.heightMult = 1.4f;
    area.onTap = [] { closePicture(); };
    imgUtils::addTouchArea(area)->name = "promo.imageCloseArea";
    auto& tr = eng::engine().transitions();
    eng::TweenProps fade;
    fade.alpha = 1;
    tr.to(close, fade, timed(800, 1500));
    // Set only after w and h are taken from the fitted scale. The picture starts at twice its
    // final size and settles between 200 and 1000 ms; the close button starts to appear at 1500,
    // once it is still.
    pic->setScale(2 * fitted.scale);
    eng::TweenProps zoom;
    zoom.xScale = zoom.yScale = fitted.scale;
    tr.to(pic, zoom, timed(800, 200, eng::easing::outQuad));
    s.picture = g;
    auto& nav = navigation::backNavigation();
    s.previousOverlayOnBack = nav.overlayOnBack;
    // Returning false when no picture is up tells the caller that Back was not used here.
    nav.overlayOnBack = [] {
        if (!st().picture) return false;
        closePicture();
        return true;
    };
    return true;
}

// Each picture goes to the same temporary file, so an earlier request is cancelled before a new
// one is sent. If the download fails or the file cannot be shown, the promotion's link opens
// instead and the tap still leads somewhere.
void playImage() {
    const std::string url = cfg::getString(cfg::promoContent);
    const std::string path = eng::joinPath(eng::dirs().temp, kImageFile);
    eng::logDebug("", "downloading " + url);
    eng::net::Request req;
    req.url = url;
    req.downloadPath = path;
    req.timeoutMs = kImageTimeoutMs;
    State& s = st();
    if (s.download) eng::engine().http().cancel(s.download);
    s.download = eng::engine().http().send(req, [path](const eng::net::Response& r) {
        // Cleared first, before the branches that return early, so that `dump` stops reporting a
        // download and the next `playImage` does not cancel a finished request.
        st().download = 0;
        const bool error = !r.ok || !r.saved;
        eng::logDebug("", std::string("downloadListener is Error ") + (error ? "true" : "false"));
        const std::string link = cfg::getString(cfg::promoLink);
        if (error) return open(link);
        eng::logDebug("", std::string("event.response.filename ") + kImageFile);
        // Only a picture of sane size is shown; anything else was never a promotion.
        if (!AdBanner::isPictureFile(path) || !showPicture(path)) {
            eng::logLine("promotion picture cannot be shown");
            eng::removeFile(path);
            open(link);
        }
    });
}

// The callback holds the group itself, because `hide` has already dropped the state's reference by
// the time this runs. The target is a full group width left of the screen's edge.
void slideOut(const std::shared_ptr<eng::Group>& g) {
    eng::TweenProps out;
    out.x = screen().x - g->width();
    out.alpha = 0;
    eng::engine().transitions().to(g, out, timed(kSlideMs, 0, eng::easing::inSine, [g] { g->removeSelf(); }));
}

void tapped() {
    State& s = st();
    if (!s.logo) return;
    // Copied out because `hide` below destroys the Logo that owns it.
    std::function<void()> onTap = s.logo->onTap;
    if (s.logo->mark && s.logo->mark->number() > 0) {
        auto* clock = NetworkClock::shared();
        // Without a synced network clock the promotion is not played: the badge stays, nothing is
        // marked as seen and the caller's `onTap` does not run, so the player can tap again later.
        if (!clock || !clock->isSynced()) return noConnection();
        const std::string kind = cfg::getString(cfg::promoType);
        play(kind);
        // Stores the number from when the logo appeared, not the current one. If promoUpdates went
        // from 5 to 6 meanwhile, 5 is stored and update 6 still counts as unseen. A new version is
        // not marked at all, so it keeps being offered.
        if (kind != kNewVersion) app_settings::set(app_settings::promosShown, s.logo->updatesAtShow);
        s.logo->mark->setNumber(0);
        hide();
    } else {
        std::string link = cfg::getString(cfg::logoLink);
        if (link == "follow") link = comm_follow::getMyNetworkLink().value_or("");
        open(link);
    }
    if (onTap) onTap();
}

}  // namespace

// Two separate ways to be due. With promosShown 4, promoUpdates 5, a level limit of 10 and 12
// levels solved, the promotion is unseen and the player far enough, so it is due; once 5 is stored
// it is not. A new version skips both tests and is due whenever the release on offer is above the
// installed one, even for a beginner.
bool isDue() {
    const bool seen = app_settings::getInt(app_settings::promosShown) >= cfg::getInt(cfg::promoUpdates);
    const bool enough = app_settings::getInt(app_settings::maxSolvedLevelKey) >= cfg::getInt(cfg::promoLevelLimit);
    if (enough && !seen) return true;
    return cfg::getString(cfg::promoType) == kNewVersion && comm_device::getMyReleaseNumber() < releaseOnOffer();
}

void show(float y, int64_t delayMs, bool onlyIfPromo, std::function<void()> onTap) {
    if (!eng::hasEngine()) return;
    State& s = st();
    // One logo at a time: a second call changes nothing, and its `onTap` is dropped in favour of
    // the first caller's.
    if (s.logo) return;
    const bool due = isDue();
    if (onlyIfPromo && !due) return;
    Logo l;
    l.onTap = std::move(onTap);
    l.updatesAtShow = cfg::getInt(cfg::promoUpdates);
    l.group = layer().add<eng::Group>();
    l.group->name = "promo.logo";
    auto img = l.group->add<eng::Image>(kLogoImage);
    const float w = img->width(), h = img->height();
    eng::RectF scr = screen();
    // Positions are centres. For a logo 100 wide on a screen starting at 0, it rests at x 50 and
    // starts at -50, just out of sight, while `rest` holds the left and top edges.
    const float x = scr.x + w / 2;
    l.rest = {scr.x, y - h / 2, w, h};
    l.group->setPosition(x - w, y);
    l.group->alpha = 0;
    l.group->xScale = 0.2f;
    eng::TweenProps in;
    in.x = x;
    in.alpha = 1;
    in.xScale = 1;
    eng::engine().transitions().to(l.group, in, timed(kSlideMs, delayMs, eng::easing::outSine));
    onTapOnly(*l.group, [] { tapped(); });
    if (due) {
        // Sits inside the logo's top right corner: half a badge is 22.5, so on a 120 x 80 logo its
        // centre is at 37.5, -17.5. The extra 500 ms equals kSlideMs, so the badge pops in when
        // the slide has ended; change the two together.
        l.mark = std::make_unique<badge>(*l.group, w / 2 - kBadgeSize * 0.5f, -h / 2 + kBadgeSize * 0.5f, kBadgeSize, 1,
                                         delayMs + 500);
        dropHeader(cfg::getString(cfg::promoType));
    }
    s.logo = std::move(l);
}

std::optional<eng::RectF> restBounds() {
    const State& s = st();
    if (!s.logo) return std::nullopt;
    return s.logo->rest;
}

void hide() {
    State& s = st();
    if (!s.logo || !eng::hasEngine()) return;
    auto g = s.logo->group;
    // Forgotten before the slide starts, so `show` can bring a new logo at once, and a tap on the
    // leaving one finds no logo to act on.
    s.logo.reset();
    // Stops a slide-in that is still running or waiting, which would otherwise pull the same x and
    // alpha the other way.
    eng::engine().transitions().cancelObject(g.get());
    slideOut(g);
}

void hideIfNoPromo() {
    State& s = st();
    if (s.logo && !(s.logo->mark && s.logo->mark->number() > 0)) hide();
}

// Does not look at the badge, the clock or the seen count; those belong to `tapped`. Each call is
// counted under its kind, unknown kinds included.
void play(const std::string& kind) {
    State& s = st();
    s.lastKind = kind;
    s.plays[kind] = s.plays.value(kind, 0) + 1;
    eng::logDebug("", "promotion " + kind);
    if (kind == kText) {
        const std::string text = cfg::getString(cfg::promoContent);
        popup::Params p;
        p.title = "أخبار وردانة";
        p.text = text;
        p.width = 618;
        p.height = 436;
        if (endsWithQuestion(text)) {
            p.positiveText = "نعم";
            p.negativeText = "لا";
        } else {
            p.positiveText = kOk;
            p.positiveImage = kOkImages;
        }
        p.onComplete = [](const std::string& id, const eng::TouchEvent&) {
            // The link is looked up when the button is pressed, not when the popup opens. Any
            // other way out of the popup does nothing more.
            if (id == popup::kPositive) open(cfg::getString(cfg::promoLink));
        };
        popup::show(std::move(p));
    } else if (kind == kNewVersion) {
        popup::Params p;
        p.title = "نسخة جديدة";
        p.text = "تحديث جديد بإنتظارك حمله لتحصل على آخر الاضافات والتجديدات";
        p.width = 700;
        p.height = 400;
        p.closeable = false;
        p.positiveText = kOk;
        p.negativeText = "لا";
        p.onComplete = [](const std::string& id, const eng::TouchEvent&) {
            if (id == popup::kPositive) open(cfg::getString(cfg::appPageLinkKey));
        };
        popup::show(std::move(p));
    } else if (kind == kImage) {
        playImage();
    } else {
        // "link", and any kind this release does not know.
        open(cfg::getString(cfg::promoLink));
    }
}

// Starts from the games' dump and adds its own keys to it. "badge" tells that a promotion waits on
// the logo, while "badgeVisible" turns true only once the badge has come into view.
json dump() {
    State& s = st();
    json logo;
    if (s.logo) {
        const bool badged = s.logo->mark && s.logo->mark->number() > 0;
        logo = {{"shown", true},
                {"badge", badged},
                {"badgeVisible", s.logo->mark && s.logo->mark->visible()},
                {"centre", menuWidgets::centreOf(*s.logo->group)},
                {"rect", menuWidgets::rectOf(*s.logo->group)}};
    } else {
        logo = {{"shown", false}, {"badge", false}};
    }
    json out = AdBanner::dump();
    out["logo"] = logo;
    out["due"] = isDue();
    out["headerCard"] = s.header ? json{{"text", s.headerText}, {"centre", menuWidgets::centreOf(*s.header)}} : json();
    out["promotion"] = {{"kind", s.lastKind.empty() ? json() : json(s.lastKind)},
                        {"plays", s.plays},
                        {"downloading", s.download != 0},
                        {"picture", s.picture != nullptr}};
    out["promosShown"] = app_settings::getInt(app_settings::promosShown);
    out["headersShown"] = app_settings::getInt(app_settings::headersShown);
    return out;
}

void reset() {
    State& s = st();
    if (s.logo) s.logo->group->removeSelf();
    if (s.header) s.header->removeSelf();
    if (s.picture) s.picture->removeSelf();
    s = State{};
    AdBanner::reset();
}

}  // namespace logoPromotion
