/*
 * Puts the store over the current scene: a shade and one of three panels, which are the ways to
 * earn or buy coins, the share services, or the coin packs. create() always builds the main panel;
 * the other two are built on demand and hide it for the rest of the overlay's life. Each panel
 * records its rows as it builds them, and dump() reports the open panel from those records.
 * Rewards, purchases and videos are handed to other modules, and a coin change comes back as an
 * event that can close the store.
 */
#include "scenes/store/popup_GetHints.h"
#include "calendar/comm_datetime_utils.h"
#include "calendar/network_clock.h"
#include "engine/anim/transitions.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "engine/services/services.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/app_context.h"
#include "platform/colors.h"
#include "platform/comm_analytics.h"
#include "platform/comm_device.h"
#include "scenes/menus/HalfRoundedRect.h"
#include "scenes/menus/imageButton.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "social/ShareNetwork.h"
#include "social/comm_follow.h"
#include "store/coinsManager.h"
#include "store/freeRewards.h"
#include "store/iap.h"
#include "store/storeOverlay.h"

namespace popup_GetHints {
namespace {

using namespace menuWidgets;
namespace st = app_settings;

[[maybe_unused]] const bool registered = navigation::addScene(storeOverlay::kName, make);

constexpr float kPanelShare = 0.9525f;  // of the content width
// Sizes in units of the panel artwork; buildMain() scales them by k = panel width / 762. A content
// width of 800 gives a panel 762 wide, so k is 1 there.
constexpr float kArtWidth = 762, kTopHigh = 85, kBottomHigh = 40, kButtonWide = 718, kButtonHigh = 169;
constexpr float kRowGap = 30;
constexpr const char* kShareServices[] = {"facebook", "twitter", "instagram", "whatsapp"};
constexpr const char* kShareImage = "share_icon.png";

bool clockSynced() {
    NetworkClock* c = NetworkClock::shared();
    return c && c->isSynced();
}

void spin(const std::shared_ptr<eng::DisplayObject>& o) {
    eng::TweenProps turn;
    turn.rotation = o->rotation + 360;
    eng::engine().transitions().to(o, turn, timed(300));
}

std::shared_ptr<eng::Text> whiteText(eng::Group& g, const std::string& s, float size, float x, float y) {
    auto t = addText(g, s, size, x, y);
    t->setColor({1, 1, 1, 1});
    return t;
}

// The picture shared with the game's invitation, copied where the share service can read it.
void copyShareImage() {
    // The picture lies among the resources as share_icon.png.txt and gets its plain name only in
    // the copy. A failed read or write is logged and no more: share() still goes on with the path.
    auto data = eng::readFile(eng::joinPath(eng::dirs().res, std::string(kShareImage) + ".txt"));
    if (!data) {
        eng::logLine("writeFileName open error!");
        return;
    }
    if (!eng::writeFileAtomic(eng::joinPath(app_context::docsDir(), kShareImage), *data)) eng::logLine("write error!");
}

}  // namespace

void StoreOverlay::create(const nlohmann::json& params) {
    shade_ = addShade(view(), 0);
    eng::TweenProps dark;
    dark.alpha = 0.7f;
    eng::engine().transitions().to(shade_, dark, timed(600, 50));
    // The main panel comes first even for "share", because openShare() hides main_ and would meet
    // a null pointer otherwise. params has to be a JSON object, since value() throws on other
    // types.
    buildMain();
    if (params.value("method", "all") == "share") openShare();
}

void StoreOverlay::willShow(const nlohmann::json&) {
    listen(coinsManager::kEventCoinsChanged, [this](const nlohmann::json&) {
        // After a watched video the store goes, unless another video is ready.
        if (!services::get().rewardedVideo().isAvailable()) close(200);
    });
}

void StoreOverlay::didShow(const nlohmann::json&) {
    navigation::backNavigation().overlayOnBack = guard([this] {
        eng::logDebug("", "close overlay");
        close(300);
        return true;
    });
}

// The back handler captures this scene, so it is dropped here and does not stay behind for the
// next screen.
void StoreOverlay::willHide() { navigation::backNavigation().overlayOnBack = nullptr; }

void StoreOverlay::close(int64_t fadeMs) {
    // Taps, the back handler and the coin event can all ask to close; the first one wins and sets
    // the fade. closing_ is not reset, so an overlay closes once.
    if (closing_) return;
    closing_ = true;
    eng::engine().scenes().hideOverlay("fade", fadeMs);
}

eng::Group& StoreOverlay::addCloseImage(eng::Group& parent, float x, float y) {
    auto b = addButton(parent, "res/ui/Exit.png", "", 0, 0, x, y, [this] { close(300); });
    b->name = "store.close";
    return *b;
}

void StoreOverlay::buildMain() {
    const float W = screenWidth(), H = screenHeight(), pw = kPanelShare * W, k = pw / kArtWidth;
    main_ = view().add<eng::Group>();
    main_->name = "store.main";
    auto body = main_->add<eng::Image>("res/ui/dialog_big_mid1px.png", pw, 4);
    auto top = main_->add<eng::Image>("res/ui/dialog_big_top.png", pw, kTopHigh * k);
    top->y = kTopHigh * k / 2;
    whiteText(*main_, "أضف مساعدات", 50, 0, top->y);
    addCloseImage(*main_, pw / 2 - 45 * k, top->y);

    const bool synced = clockSynced(), review = comm_datetime_utils::withReviewGuy(2);
    const auto& dev = comm_device::facts();
    auto& sv = services::get();
    // The first three rows need no room check, as together they stay below kMaxRows. If all three
    // are offered, an available video takes the fourth place, and the offer wall and purchase rows
    // are left out.
    if (synced && st::getInt(st::rateTimes) == 0 && !review)
        addMainRow("rate", "قيّم التطبيق وأحصل على 3 مساعدات", "res/ui/rate-1-icon.png", false,
                   [] { freeRewards::rate(kRateRewardDelayMs); });
    if (synced && st::getInt(st::shareTimes) < 2)
        addMainRow("share", "انشر اللعبة وأحصل على 3 مساعدات", "res/ui/share-1-icon.png", false,
                   [this] { openShare(); });
    if (synced && st::getInt(st::followUsCount) < 2 && comm_follow::getMyNetworkLink())
        addMainRow("follow", "تابعنا وأحصل على 3 مساعدات", "res/ui/insta_circle.png", true,
                   [] { freeRewards::follow(kFollowRewardDelayMs); });
    // The last three only while the panel has room: never more than four rows.
    if (mainRows_.size() < kMaxRows && sv.rewardedVideo().isAvailable())
        addMainRow("video", "شاهد فيديو وأحصل على مساعدة", "res/ui/play-video-icon.png", false,
                   [] { services::get().rewardedVideo().show(); });
    if (mainRows_.size() < kMaxRows && dev.isAndroid && !review)
        addMainRow("offerwall", "حمّل تطبيق وأحصل على مساعدات", "res/ui/download-icon.png", true,
                   [] { services::get().offerwall().showOfferwall(); });
    if (mainRows_.size() < kMaxRows && (dev.isiOS || dev.isSimulator))
        addMainRow("buy", "قم بشراء مساعدات", "res/ui/buy-1-icon.png", false, [this] { openPurchases(); });
    if (mainRows_.empty())
        addMainRow("none", " غير متوفرة الآن حاول لاحقاً !", "res/ui/Exit.png", false, [this] { close(200); });

    // Has to match the height and gap addMainRow() uses, or the body no longer fits its rows. With
    // k = 1 and four rows the body is 30 + 4 * (169 + 30) = 826 high, and the whole panel 85 + 826
    // + 40 = 951.
    const float rowH = kButtonHigh / kButtonWide * kButtonWide * k;
    const float bodyH = kRowGap * k + float(mainRows_.size()) * (rowH + kRowGap * k);
    body->setHeight(bodyH);
    body->y = kTopHigh * k + bodyH / 2;
    auto bottom = main_->add<eng::Image>("res/ui/dialog_big_bott.png", pw, kBottomHigh * k);
    bottom->y = kTopHigh * k + bodyH + kBottomHigh * k / 2;
    const float total = kTopHigh * k + bodyH + kBottomHigh * k;
    // The group's y is the panel's top edge, so -total hides it just above the screen. At a screen
    // height of 1200, a panel 951 high starts at -951 and drops to 124.5, the middle.
    main_->setPosition(W / 2, -total);
    eng::TweenProps drop;
    drop.y = (H - total) / 2;
    eng::engine().transitions().to(main_, drop, timed(600));
}

// Stacks a row under those already in mainRows_, whose count gives its place, so the order of the
// calls is the order on screen. With k = 1 the first centre is 85 + 30 + 84.5 = 199.5 and the next
// 398.5.
void StoreOverlay::addMainRow(const std::string& kind, const std::string& text, const std::string& icon, bool closes,
                              std::function<void()> action) {
    const float k = kPanelShare * screenWidth() / kArtWidth, w = kButtonWide * k, h = kButtonHigh * k;
    const float y = kTopHigh * k + kRowGap * k + float(mainRows_.size()) * (h + kRowGap * k) + h / 2;
    auto b = imageButton::create("res/ui/dialog_big_button.png", "res/ui/dialog_big_button_down.png", w, h);
    main_->insert(b);
    b->name = "store.row." + kind;
    b->y = y;
    auto pic = b->add<eng::Image>(icon, 70, 70);
    pic->x = w / 2 - 70;
    auto label = b->add<eng::Text>(text, menuFonts::font(), 35);
    label->setAnchor(1, 0.5f);
    label->x = pic->x - 55;
    label->setColor({1, 1, 1, 1});
    b->onPress = [] { Sounds::play(Sounds::tap); };
    // Holds the icon but not the button: a button whose own handler kept a shared pointer to it
    // would never be freed. The action runs before the close, which applies just to rows added
    // with closes set.
    b->onRelease = [this, pic, closes, action = std::move(action)](const eng::TouchEvent&) {
        spin(pic);
        action();
        if (closes) close(100);
    };
    mainRows_.push_back({kind, text, "", true, b});
}

// Swaps the main panel for four service icons. main_ is hidden, not destroyed, since a tap that
// leads here is still running inside one of its rows.
void StoreOverlay::openShare() {
    main_->alpha = 0;
    main_->visible = false;
    const float W = screenWidth(), H = screenHeight(), pw = 618, ph = 300;
    share_ = view().add<eng::Group>();
    share_->name = "store.share";
    share_->setPosition(W / 2, H / 2);
    auto bg = share_->add<eng::Rect>(pw, ph, 20);
    bg->fill = colors::toRGB(colors::darkBlue);
    auto head = HalfRoundedRect::create(*share_, 0, -ph / 2 + 85.f / 2, pw, 85, 16, "up");
    head->setFillColor(colors::lightBlue);
    whiteText(*share_, "أنشر وأحصل على مساعدات", 40, -25, head->y);  // clear of the close image
    addCloseImage(*share_, pw / 2 - 45, head->y);
    for (int i = 0; i < 4; ++i) {
        ShareNetwork net(kShareServices[i]);
        // Four equal columns with an icon in the middle of each: 618 / 4 = 154.5 apart, from
        // -231.75 to 231.75.
        const float x = -pw / 2 + pw / 8 + float(i) * pw / 4, y = 42;
        // An installed service rests on getClickedIcon() and shows getIcon() while held. One not
        // installed is darkened and gets no press handler, but is still recorded for dump(), as
        // disabled.
        const bool on = net.isInstalled();
        auto rest = share_->add<eng::Image>(on ? net.getClickedIcon() : net.getIcon());
        rest->setPosition(x, y);
        rest->name = std::string("store.share.") + kShareServices[i];
        shareRows_.push_back({kShareServices[i], kShareServices[i], "", on, rest});
        if (!on) {
            rest->tint = {0.5f, 0.5f, 0.5f, 1};
            continue;
        }
        auto pressed = share_->add<eng::Image>(net.getIcon());
        pressed->setPosition(x, y);
        pressed->visible = false;
        std::string service = kShareServices[i];
        makePressable(
            *rest, [pressed](bool down) { pressed->visible = down; }, [this, service] { share(service); });
    }
}

void StoreOverlay::share(const std::string& service) {
    comm_analytics::report("Share", "for hints", service);
    copyShareImage();
    if (st::getInt(st::shareTimes) == 0) freeRewards::creditLater(kShareRewardDelayMs, "share");
    st::set(st::shareTimes, st::getInt(st::shareTimes) + 1);
    const std::string image = eng::joinPath(app_context::docsDir(), kShareImage);
    // The system's share sheet comes after the tap has shown.
    eng::engine().timers().after(500, [service, image] {
        // Both strings are copied in and the scene is not captured, so this works even if the
        // store has closed within the half second.
        eng::engine().services().share().share(service, ShareNetwork::gameShareText(), image);
    });
}

void StoreOverlay::openPurchases() {
    main_->alpha = 0;
    main_->visible = false;
    const float W = screenWidth(), H = screenHeight(), pw = 740, k = pw / kArtWidth, rw = 0.9f * pw;
    // Rows are 666 wide and about 157 high at a fixed step of 180, leaving some 23 between them; a
    // larger rowH needs a larger step. The step also sizes the body, so one more pack in kPacks
    // lengthens the panel by 180.
    const float rowH = kButtonHigh / kButtonWide * rw, step = 180;
    buy_ = view().add<eng::Group>();
    buy_->name = "store.purchase";
    const float topH = kTopHigh * k, bodyH = kRowGap + float(std::size(iap::kPacks)) * step;
    auto body = buy_->add<eng::Image>("res/ui/dialog_big_mid1px.png", pw, bodyH);
    body->y = topH + bodyH / 2;
    auto top = buy_->add<eng::Image>("res/ui/dialog_big_top.png", pw, topH);
    top->y = topH / 2;
    whiteText(*buy_, "شراء مساعدات", 42, 0, top->y);
    addCloseImage(*buy_, pw / 2 - 45 * k, top->y);
    const auto& prices = iap::localizedPrices();
    const std::string numbers = st::getString(st::numbersFont);
    for (size_t i = 0; i < std::size(iap::kPacks); ++i) {
        const iap::Pack& p = iap::kPacks[i];
        auto row = imageButton::create("res/ui/dialog_big_button.png", "res/ui/dialog_big_button_down.png", rw, rowH);
        buy_->insert(row);
        row->name = std::string("store.pack.") + p.id;
        row->y = topH + kRowGap + step * float(i) + step / 2;
        auto coin = row->add<eng::Image>("res/ui/Coins-icon.png", 65, 65);
        coin->x = rw / 2 - 60;
        if (i + 1 == std::size(iap::kPacks)) coin->tint = {0.1f, 1, 0.4f, 1};
        const std::string label = std::to_string(p.coins) + " مساعدة";
        auto text = row->add<eng::Text>(label, menuFonts::font(), 43, 0.55f * rw, eng::text::Align::Right);
        text->setAnchor(1, 0.5f);
        text->x = coin->x - 50;
        text->setColor({1, 1, 1, 1});
        auto found = prices.find(p.id);
        // The localized price wins when the product is listed. Otherwise the pack's fallback price
        // is shown, with an icon at the left and the text moved 60 to the right to clear it.
        const bool localized = found != prices.end();
        const std::string price = localized ? found->second : p.fallbackPrice;
        auto priceText = row->add<eng::Text>(price, numbers, 40);
        priceText->setColor({1, 1, 1, 1});
        priceText->name = "store.price";
        if (localized) {
            priceText->x = -rw / 2 + 110;
        } else {
            auto buyIcon = row->add<eng::Image>("res/ui/buy-1-icon.png");
            buyIcon->x = -rw / 2 + 55;
            priceText->x = -rw / 2 + 170;
        }
        row->onPress = [] { Sounds::play(Sounds::tap); };
        std::string id = p.id;
        row->onRelease = [coin, id](const eng::TouchEvent&) {
            spin(coin);
            iap::purchase(id);
        };
        buyRows_.push_back({"pack", label, price, iap::isAvailable(), row});
    }
    auto bottom = buy_->add<eng::Image>("res/ui/dialog_big_bott.png", pw, kBottomHigh * k);
    bottom->y = topH + bodyH + kBottomHigh * k / 2;
    buy_->setPosition(W / 2, (H - (topH + bodyH + kBottomHigh * k)) / 2);
}

nlohmann::json StoreOverlay::dump() const {
    // The group pointers tell which panel is open: neither buy_ nor share_ is cleared once set,
    // and with both null it is the main one.
    const std::vector<Row>* rows = &mainRows_;
    std::string panel = "main";
    if (buy_) rows = &buyRows_, panel = "purchase";
    else if (share_) rows = &shareRows_, panel = "share";
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : *rows) {
        nlohmann::json j = {{"kind", r.kind}, {"label", r.label}, {"enabled", r.enabled}};
        if (!r.price.empty()) j["price"] = r.price;
        if (r.object) j["centre"] = centreOf(*r.object);
        list.push_back(j);
    }
    return {{"panel", panel}, {"rows", list}};
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<StoreOverlay>(); }

}  // namespace popup_GetHints
