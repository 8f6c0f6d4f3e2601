/*
 * Lays out a congratulation card with a star total and shares a picture of it. create() builds
 * every element, with most of them transparent or hidden, and opened() runs the timed reveal over
 * the members that create() filled. A timer started in create() shows the close button and sets
 * closeAllowed_, which holds onBack() until then. A tap on a share icon leads to shareTo(), which
 * rearranges the card for the capture, restores it, settles the coin and hands the text and
 * picture path over after a delay.
 */
#include "scenes/menus/popup_starsCong.h"
#include <cmath>
#include "config/app_configuration.h"
#include "engine/anim/easing.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "engine/input/input.h"
#include "engine/services/services.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/app_context.h"
#include "platform/colors.h"
#include "scenes/menus/imageButton.h"
#include "scenes/menus/menuWidgets.h"
#include "settings/app_settings.h"
#include "social/ShareNetwork.h"
#include "store/coinsManager.h"

namespace popup_starsCong {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;

// The call runs during static initialisation; the bool only gives it a place to happen.
[[maybe_unused]] const bool registered = navigation::addScene(kName, make);

// Positions count from the card's centre, so a distance from the top edge loses half the height:
// below(48) is -266 and below(314) is 0.
float below(float d) { return d - kCardHeight / 2; }

constexpr float kIconRowY = 314 + 180 + 145.f / 2;  // 566.5 below the top

// Only tweens alpha up to 1, so the object must already be at alpha 0, as create() leaves it, for
// a fade to be seen.
void fadeIn(const eng::ObjectPtr& o, int64_t time, int64_t delay, eng::Easing e = {}) {
    eng::TweenProps p;
    p.alpha = 1;
    eng::engine().transitions().to(o, p, timed(time, delay, std::move(e)));
}

}  // namespace

std::string shareText(int n) {
    return "جمعت " + std::to_string(n) + (n <= 10 ? " نجوم" : " نجمة") + " في " + cfg::getString(cfg::shareHashTags) +
           "\nايفون: " + cfg::getString(cfg::appIphoneLinkKey) + "\nأندرويد: " + cfg::getString(cfg::appAndroidLinkKey);
}

// The highest rewarded total is kept, so with 20 stored a share at 20 or 15 gives nothing, while
// one at 23 stores 23 and adds a coin.
bool rewardShare(int n) {
    if (n <= app_settings::getInt(app_settings::starsSharedAwarded)) return false;
    app_settings::set(app_settings::starsSharedAwarded, n);
    coinsManager::update(1, "share", "share:" + std::to_string(n));
    return true;
}

void StarsCongOverlay::create(const nlohmann::json& params) {
    // A missing or non-integer total leaves stars_ at 0, and a negative one is raised to 0.
    if (params.is_object() && params.contains("numOfStars") && params["numOfStars"].is_number_integer())
        stars_ = std::max(0, params["numOfStars"].get<int>());
    const float W = screenWidth(), H = screenHeight();
    // opened() uses collected_, number_, bigStar_, prompt_ and icons_, which are filled further
    // down, so it must not run before create() is through.
    eng::Group& c = makeCard(W / 2, H / 2, guard([this] { opened(); }));
    c.name = "starsCong.card";

    auto box = c.add<eng::Rect>(kCardWidth, kCardHeight, 20);
    box->fill = colors::toRGB(colors::darkBlue);
    auto band = c.add<eng::Image>("res/ui/Title-Rectangle.png", kCardWidth, 96);
    band->y = below(48);
    addText(c, "أحـــســـنت !", 50, 0, below(48));
    collected_ = addText(c, "جــمــعــت", 50, 0, below(140));
    collected_->alpha = 0;
    logo_ = c.add<eng::Image>("res/ui/logoPromotion2.png", 140, 140);
    logo_->setPosition(-239, below(160));
    // Elements that opened() fades in start with alpha 0; those wanted only in the shared picture
    // are switched with visible, which shareTo() turns on and off.
    logo_->visible = false;

    const std::string numbers = app_settings::getString(app_settings::numbersFont);
    number_ = c.add<eng::Text>("", numbers, 130);
    number_->name = "starsCong.number";
    number_->setPosition(-100, below(314));
    // The star stands right of the whole total, wherever the count is.
    eng::Text full(std::to_string(stars_), numbers, 130);
    bigStar_ = c.add<eng::Image>("res/ui/starFilled_huge.png", 180, 180);
    // Half the total's width plus half the star's 180 puts their edges together: a total 200 wide
    // gives x = 90. The width is measured on a separate text because number_ is still empty here.
    bigStar_->setPosition(-100 + full.width() / 2 + 90, below(314) - 20);
    bigStar_->alpha = 0;

    prompt_ = addText(c, "انشر النتيجة (وأحصل على مساعدة)", 35, 0, below(434));
    prompt_->alpha = 0;
    inWord_ = addText(c, "في", 50, 0, below(0.66f * kCardHeight));
    inWord_->visible = false;
    gameName_ = c.add<eng::Image>("res/ui/congNasma2.png");
    gameName_->y = below(0.85f * kCardHeight);
    gameName_->visible = false;

    auto closeB = addButton(c, "res/ui/Exit.png", "", 0, 0, 269, below(40), [this] {
        eng::logDebug("", "close postCard");
        close(kCloseMs);
    });
    closeB->name = "starsCong.close";
    closeB->visible = false;
    closeButton_ = closeB;

    for (int i = 1; i <= int(kNetworks.size()); ++i) addShareIcon(i, kNetworks[size_t(i - 1)]);

    // Counted from create(), not from the end of the reveal. Flag and button change together, so
    // Back starts to work when the button shows.
    scheduleOnce(
        kCloseAllowedMs,
        [this] {
            closeButton_->visible = true;
            closeAllowed_ = true;
        },
        eng::Until::destroy);
}

// i counts from 1. Four icons stand 155.5 apart, with centres from -231.75 to 234.75.
void StarsCongOverlay::addShareIcon(int i, const std::string& network) {
    ShareNetwork net(network);
    auto icon = std::make_shared<eng::Group>();
    icon->name = "starsCong." + network;
    card().insert(icon);
    icon->setPosition(-309 + kCardWidth / 8 + float(i - 1) * (kCardWidth / 4 + 1), below(kIconRowY));
    auto rest = icon->add<eng::Image>(net.getClickedIcon());
    icon->alpha = 0;
    icons_.push_back(icon);
    // A network that is not installed gets a grey icon without handlers. It is already in icons_,
    // so it still fades in and is hidden for the picture like the others.
    if (!net.isInstalled()) {
        rest->tint = {0.6f, 0.6f, 0.6f, 1};
        return;
    }
    auto pressed = icon->add<eng::Image>(net.getIcon());
    pressed->visible = false;
    std::weak_ptr<eng::Image> pw = pressed;
    // A plain pointer, because a shared one inside the icon's own handler would keep the icon
    // alive for good.
    eng::DisplayObject* self = icon.get();
    icon->onTouch = [pw, self](const eng::TouchEvent& ev) {
        auto p = pw.lock();
        if (!p) return true;
        auto& tr = eng::engine().transitions();
        eng::TweenProps s;
        if (ev.phase == eng::TouchPhase::Began) {
            Sounds::play(Sounds::tap);
            eng::engine().input().setFocus(self);
            p->visible = true;
            s.xScale = s.yScale = 1.02f;
            tr.to(p, s, timed(100));
        } else if (ev.phase == eng::TouchPhase::Ended || ev.phase == eng::TouchPhase::Cancelled) {
            s.xScale = s.yScale = 1;
            eng::engine().input().setFocus(nullptr);
            // The pressed picture stays up while the icon shrinks back and is hidden only when
            // that tween ends.
            std::weak_ptr<eng::Image> again = p;
            tr.to(p, s, timed(200, 0, {}, [again] {
                      if (auto q = again.lock()) q->visible = false;
                  }));
        }
        return true;
    };
    // The network name is captured by value, since the parameter is a reference that need not
    // outlive this call.
    icon->onTap = [this, network](const eng::TapEvent&) {
        shareTo(network);
        return true;
    };
}

void StarsCongOverlay::willShow(const nlohmann::json&) { Sounds::play(Sounds::starsAchieve); }

// Times from the call: the count runs from 300 to 1000 ms, the star fades in from 700 to 1500 and
// shrinks from 1000 to 2000, the prompt comes from 1000 to 1400, and the icons start at 1700, 200
// ms apart, the last one done at 2600.
void StarsCongOverlay::opened() {
    auto& tr = eng::engine().transitions();
    fadeIn(collected_, 300, 0);
    // The count shows whole stars only.
    auto count = std::make_shared<float>(0);
    std::weak_ptr<eng::Text> nw = number_;
    eng::TweenValue v;
    v.get = [count] { return *count; };
    v.set = [count, nw](float x) {
        *count = x;
        // The small addition keeps a float that lands just under a whole number from showing one
        // star too few: 19.99995 shows 20, while 12.7 still shows 12.
        if (auto n = nw.lock()) n->setText(std::to_string(int(std::floor(x + 1e-4f))));
    };
    v.to = float(stars_);
    tr.tween({v}, timed(700, 300));
    fadeIn(bigStar_, 800, 700, eng::easing::inCubic);
    // Set at once, so the star is already six times its size when its fade begins, 300 ms before
    // the shrinking.
    bigStar_->setScale(6);
    eng::TweenProps shrink;
    shrink.xScale = shrink.yScale = 1;
    tr.to(bigStar_, shrink, timed(1000, 1000, eng::easing::inCubic));
    fadeIn(prompt_, 400, 1000);
    for (size_t i = 0; i < icons_.size(); ++i) {
        auto& icon = icons_[i];
        icon->xScale = 0;
        eng::TweenProps p;
        p.alpha = 1;
        p.xScale = 1;
        tr.to(icon, p, timed(300, 1500 + 200 * int64_t(i + 1)));
    }
}

void StarsCongOverlay::shareTo(const std::string& network) {
    // The picture: the total with the game's name, without the share row and the close button.
    logo_->visible = inWord_->visible = gameName_->visible = true;
    // The icons can be tapped before the close button is due, so the earlier visibility is put
    // back rather than simply set to true; otherwise a share would reveal the button early.
    const bool promptWas = prompt_->visible, closeWas = closeButton_->visible;
    prompt_->visible = closeButton_->visible = false;
    for (auto& i : icons_) i->visible = false;
    std::string path = eng::joinPath(app_context::docsDir(), kPictureName);
    bool saved = eng::engine().captureObject(*card_, path);
    logo_->visible = inWord_->visible = gameName_->visible = false;
    prompt_->visible = promptWas;
    closeButton_->visible = closeWas;
    for (auto& i : icons_) i->visible = true;

    // Depends on the total alone: neither a failed capture nor the outcome of the share changes
    // it.
    rewardShare(stars_);
    std::string text = shareText(stars_);
    // Without a saved picture the share still goes out, with the text and an empty path.
    if (!saved) path.clear();
    // Handed over even if the card closes meanwhile.
    eng::engine().timers().after(kShareDelayMs, [network, text, path] {
        eng::engine().services().share().share(network, text, path);
    });
}

bool StarsCongOverlay::onBack() {
    // Reports Back as handled without closing, so the card stays up.
    if (!closeAllowed_) return true;
    eng::logDebug("", "close overlay");
    return menuOverlay::onBack();
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<StarsCongOverlay>(); }

}  // namespace popup_starsCong
