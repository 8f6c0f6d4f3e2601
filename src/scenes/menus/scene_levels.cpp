#include "scenes/menus/scene_levels.h"
#include <algorithm>
#include <cmath>
#include "calendar/comm_datetime_utils.h"
#include "calendar/network_clock.h"
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "content/stringUtils.h"
#include "engine/anim/easing.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "engine/input/input.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "model/crosswordDB.h"
#include "model/grid.h"
#include "model/levelStars.h"
#include "navigation/appBackground.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/colors.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "scenes/menus/appRater.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/menus/moonView.h"
#include "scenes/menus/popup.h"
#include "scenes/menus/richDialog.h"
#include "services/services.h"
#include "settings/app_settings.h"

namespace scene_levels {

namespace {

using namespace menuWidgets;
namespace cfg = app_configuration;
namespace set = app_settings;

constexpr const char* kDumpField = "days";
constexpr float kTileAspect = 1.0344827586206897f;  // 240 : 232
constexpr float kCaptionAt = 0.24166666666666667f;  // of half the tile's height, from its top
constexpr const char* kOkImage = "res/ui/ok-Rectangle-1.png";
constexpr const char* kOkImageDown = "res/ui/ok-Rectangle-2.png";
constexpr const char* kCardBlue = "#ff0163a2";
constexpr float kParagraphRoom = 146;  // the countdown card's paragraphs are 150 apart

[[maybe_unused]] const bool registered = navigation::addScene(kName, make);

LevelsScene* current() {
    if (!eng::hasEngine()) return nullptr;
    return dynamic_cast<LevelsScene*>(eng::engine().scenes().scene(kName));
}

int storedInt(set::Key k) { return int(std::clamp<long long>(set::getInt(k), -1000000, 1000000)); }

popup::Images okImages() { return {kOkImage, kOkImageDown}; }

// A tile's background, today's or any other day's, with its pressed form hidden at rest.
std::pair<eng::GroupPtr, std::shared_ptr<eng::Image>> tileBase(const std::string& name, bool today, float w, float h) {
    auto tile = std::make_shared<eng::Group>();
    tile->name = name;
    tile->add<eng::Image>(today ? "res/ui/button_day_a.png" : "res/ui/button_day.png", w, h);
    auto down = tile->add<eng::Image>(today ? "res/ui/button_day_a_down.png" : "res/ui/button_day_down.png", w, h);
    down->visible = false;
    return {tile, down};
}

}  // namespace

std::string firstPartPage() {
    return build_settings::text(comm_device::facts().isiOS ? "/links/ios/firstPart" : "/links/android/firstPart");
}

std::string countdownDays(double seconds) {
    return std::to_string(calendar::Span::fromSeconds(seconds).wholeDays()) + "  أيام";
}

std::string countdownTime(double seconds) { return calendar::Span::fromSeconds(seconds).format("%H:%M:%S"); }

LevelsScene::LevelsScene() = default;
LevelsScene::~LevelsScene() = default;

void LevelsScene::create(const nlohmann::json& params) {
    const auto& packs = crosswordDB::packs();
    if (!packs.empty()) {
        size_t index = 0;
        if (params.is_object() && params.contains("packIndex") && params["packIndex"].is_number_integer()) {
            long long n = params["packIndex"].get<long long>();
            if (n >= 1 && size_t(n) <= packs.size()) {
                index = size_t(n - 1);
                set::set(set::sceneCurrentPackKey, n);
            }
        }
        pack_ = &packs[index];
    }
    if (params.is_object() && params.contains("level") && params["level"].is_number_integer()) {
        newStarsLevel_ = params["level"].get<int>();
        starsGranted_ = std::max(0, storedInt(set::newGratedStars));
    }
    totalStars_ = levelStars::total();

    // Start-up puts it up; a scene entered first by a script finds it there too.
    appBackground::show();
    const float W = screenWidth(), H = screenHeight();
    const float top = comm_device::facts().safeAreaTop;
    scroll_ = scrollArea::create(view(), 0, top + kHeaderHeight, W, H - top - kHeaderHeight);
    drawHeader();
    waitForClock();

    eng::Automation::instance().addDumpField(kDumpField, [] {
        auto* s = current();
        return s ? s->dump() : nlohmann::json();
    });
}

void LevelsScene::drawHeader() {
    const float W = screenWidth();
    // Below the notch and status bar; the bar's colour fills the band behind them.
    const float top = comm_device::facts().safeAreaTop;
    auto header = view().add<eng::Group>();
    header->name = "days.header";
    header->y = top;
    eng::Group& v = *header;
    auto bar = v.add<eng::Rect>(W, top + kHeaderHeight);
    bar->setAnchor(0, 0);
    bar->y = -top;
    bar->fill = colors::toRGB(colors::newBlue);
    // The bar takes the touches that would reach the scrolled days beneath it.
    bar->onTouch = [](const eng::TouchEvent&) { return true; };

    auto back = v.add<eng::Group>();
    back->name = "days.back";
    auto shade = back->add<eng::Rect>(180, kHeaderHeight);
    shade->setAnchor(0, 0);
    shade->fill = {0, 0, 0, 1};
    shade->alpha = 0.15f;
    auto arrow = back->add<eng::Image>("res/ui/Back-Button.png");
    arrow->setPosition(40, kHeaderHeight / 2);
    addText(*back, "رجوع", 37, 110, kHeaderHeight / 2);
    back->onTap = [](const eng::TapEvent&) {
        eng::SceneOptions o;
        o.effect = "slideRight";
        o.time = 300;
        eng::engine().scenes().gotoScene(kMainMenu, o);
        return true;
    };
    Sounds::setBackTapSound(*back);

    addText(v, pack_ ? pack_->name : "", 37, W / 2, kHeaderHeight / 2);

    auto star = v.add<eng::Image>("res/ui/star_lighted.png");
    star->setPosition(W - 50, kHeaderHeight / 2);
    auto total = v.add<eng::Text>(std::to_string(totalStars_) + "/" + std::to_string(kMaxStars),
                                  set::getString(set::lightNumbersFont), 54);
    total->name = "days.total";
    // Ends where the star's box begins: the star's left point reaches the edge of its picture.
    total->setPosition(star->x - 0.5f * star->width() - 0.5f * total->width(), kHeaderHeight / 2 + 12);
}

void LevelsScene::waitForClock() {
    auto* clock = NetworkClock::shared();
    if (clock && clock->isSynced()) {
        buildGrid(std::nullopt);
        return;
    }
    syncTimeout_ = scheduleOnce(kSyncTimeoutMs, [this] {
        syncTimeout_ = 0;
        syncFailed();
    });
    if (clock) clock->sync();
    const float W = screenWidth(), H = screenHeight();
    spinner_ = view().add<eng::Image>("res/ui/geometry752.png", 400, 400);
    spinner_->name = "days.spinner";
    spinner_->setPosition(W / 2, H / 2);
    // A full turn back every second, for as long as it waits.
    std::weak_ptr<eng::Image> weakSpinner = spinner_;
    spinTurn_ = std::make_shared<std::function<void()>>();
    *spinTurn_ = [weakSpinner, weakTurn = std::weak_ptr<std::function<void()>>(spinTurn_)] {
        auto s = weakSpinner.lock();
        if (!s) return;
        s->rotation = 0;
        eng::TweenProps p;
        p.rotation = -360;
        eng::engine().transitions().to(s, p, timed(1000, 0, eng::easing::inOutSine, [weakTurn] {
                                           if (auto t = weakTurn.lock()) (*t)();
                                       }));
    };
    (*spinTurn_)();
    syncListener_ = listen(NetworkClock::kSyncedEvent, [this](const nlohmann::json&) {
        buildGrid(std::nullopt);
    });
}

void LevelsScene::stopWaiting() {
    unlisten(syncListener_);
    syncListener_ = 0;
    unschedule(syncTimeout_);
    syncTimeout_ = 0;
    if (spinner_) spinner_->removeSelf();
    spinner_.reset();
    spinTurn_.reset();
}

void LevelsScene::syncFailed() {
    stopWaiting();
    std::optional<int> stored = ramadan::lastSynced();
    popup::Params p;
    p.title = kFailTitle;
    p.text = "رجاء تحقق من اتصالك بالإنترنت ليتم تحميل لغز اليوم";
    p.buttonTextSize = 42;
    p.positiveText = kRetry;
    if (stored) p.negativeText = kContinue;
    else p.positiveImage = okImages();
    p.onComplete = guard([this, stored](const std::string& id, const eng::TouchEvent&) {
        if (id == popup::kPositive) waitForClock();
        else buildGrid(stored);
    });
    popup::show(std::move(p));
}

void LevelsScene::buildGrid(std::optional<int> storedDay) {
    stopWaiting();
    if (grid_) grid_->removeSelf();
    tiles_.clear();
    ramadanDay_ = storedDay ? storedDay : ramadan::ramadanDay();
    ramadanMode_ = ramadan::inRamadanMode();
    const float W = screenWidth();

    int days = pack_ ? std::max(0, pack_->endLevel - pack_->startLevel + 1) : 0;
    bool prizeTile = comm_datetime_utils::hasPrize() && ramadanMode_;
    int count = days + (prizeTile ? 1 : 0) + 1;
    grid::Area a;
    a.cols = 3;
    a.rows = (count + 2) / 3;
    a.width = 0.95f * W;
    a.height = 8 * screenHeight();
    a.centerX = W / 2;
    a.cellAspectRatio = kTileAspect;
    a.rowPadding = a.colPadding = 0.04f * W;
    a.verAlign = "top";
    a.dontResizeChild = true;
    // The first row starts one gap below the header, at the top of the scrolling area.
    a.centerY = a.rowPadding + a.height / 2;
    grid_ = grid::newInArea(a);
    const float w = grid_->getCellWidth(), h = w * 240 / 232;

    for (int d = pack_ ? pack_->startLevel : 1; pack_ && d <= pack_->endLevel; ++d)
        grid_->addTile(makeDayTile(d, w, h, ramadanMode_));
    if (prizeTile) grid_->addTile(makePrizeTile(w, h));
    grid_->addTile(makeFirstPartTile(w, h));
    grid_->layoutCells();
    scroll_->content().insert(grid_);
    scroll_->setContentHeight(a.rowPadding + grid_->gridHeight + 250);
    built_ = true;
    countdown();
}

void LevelsScene::pressable(const eng::GroupPtr& tile, const std::shared_ptr<eng::Image>& pressedImage, bool active,
                            std::function<void()> onTap) {
    std::weak_ptr<eng::Image> pw = pressedImage;
    std::weak_ptr<scrollArea> sw = scroll_;
    eng::DisplayObject* self = tile.get();
    tile->onTouch = [pw, sw, self, active](const eng::TouchEvent& ev) {
        auto show = [&](bool on) {
            if (auto p = pw.lock()) p->visible = on && active;
        };
        auto& input = eng::engine().input();
        switch (ev.phase) {
        case eng::TouchPhase::Began:
            show(true);
            input.setFocus(self);
            break;
        case eng::TouchPhase::Moved:
            // A drag scrolls the days instead.
            if (std::abs(ev.y - ev.yStart) > eng::Input::kTapSlop || std::abs(ev.x - ev.xStart) > eng::Input::kTapSlop) {
                show(false);
                if (auto s = sw.lock()) s->takeOver(ev);
            }
            break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Cancelled:
            show(false);
            input.setFocus(nullptr);
            break;
        }
        return true;
    };
    tile->onTap = [pw, onTap = std::move(onTap)](const eng::TapEvent&) {
        if (auto p = pw.lock()) p->visible = false;
        if (onTap) onTap();
        return true;
    };
    if (active) Sounds::setTapSound(*tile);
}

eng::GroupPtr LevelsScene::makeDayTile(int d, float w, float h, bool ramadanMode) {
    levelsRules::OpenState os;
    os.ramadanMode = ramadanMode;
    os.ramadanDay = ramadanDay_;
    os.maxSolved = storedInt(set::maxSolvedLevelKey);
    os.reviewWindow = comm_datetime_utils::withReviewGuy(1);
    os.allOpen = cfg::getBool(cfg::allOpen);
    const bool open = levelsRules::isOpen(d, os);
    const bool today = ramadanDay_ && d == *ramadanDay_;
    const float s = w / 232;

    auto [tile, down] = tileBase("days.day" + std::to_string(d), today, w, h);

    moonView::Options mo;
    mo.day = d;
    if (open) {
        mo.darkColor = "#50ffffff";
    } else {
        mo.darkColor = "#ff1380a8";
        mo.fillColor = "#ff0e90c6";
    }
    auto moon = moonView::create(*tile, mo);
    moon->setScale(0.48f * s);
    moon->y = -0.04f * h / s;

    // Stars: the ones just won are drawn empty and grow in, lit, one after another.
    const int stars = levelStars::get(d);
    const bool justPlayed = newStarsLevel_ && *newStarsLevel_ == d;
    const int firstNew = justPlayed ? stars - std::min(starsGranted_, stars) + 1 : stars + 1;
    const float side = 72 * s, rowY = 0.5f * h - 0.7f * side;
    for (int i = 1; i <= 3; ++i) {
        float left = -107 * s + 8 * s + float(i - 1) * (side - 8 * s);
        bool lit = i <= stars && i < firstNew;
        auto star = tile->add<eng::Image>(lit ? "res/ui/star_lighted.png" : "res/ui/star_empty.png", side, side);
        star->setPosition(left + side / 2, rowY);
        if (i >= firstNew && i <= stars) {
            auto grow = tile->add<eng::Image>("res/ui/star_lighted.png", side, side);
            grow->name = "days.newStar";
            grow->setPosition(star->x, star->y);
            grow->setScale(0.2f);
            grow->alpha = 0;
            eng::TweenProps p;
            p.xScale = p.yScale = 1;
            p.alpha = 1;
            eng::engine().transitions().to(grow, p, timed(1000, (i - 1) * kStarStepMs, stringUtils::overShoot));
        }
    }

    addText(*tile, ramadanMode ? std::to_string(d) + " رمضان" : std::to_string(d), 35, 0,
            -0.5f * h + kCaptionAt * 0.5f * h);

    pressable(tile, down, open, guard([this, d, open] {
        if (open) openDay(d);
        else showLocked();
    }));
    tiles_.push_back({d, open, today, stars, tile});
    return tile;
}

eng::GroupPtr LevelsScene::makePrizeTile(float w, float h) {
    auto [tile, down] = tileBase("days.prize", true, w, h);
    auto picture = tile->add<eng::Image>("res/ui/button_day_prize.png", w, w * 283 / 232);
    picture->y = 0.35f * h;
    addText(*tile, "إشترك", 38, 0, -0.5f * h + kCaptionAt * 0.5f * h);
    const bool eligible = totalStars_ >= cfg::getInt(cfg::starsForPrize);
    pressable(tile, down, eligible, guard([this, eligible] {
        if (eligible) services::get().prizeDraw().showRegistration(view(), true);
        else services::get().prizeDraw().showPrizeInfo(view());
    }));
    return tile;
}

eng::GroupPtr LevelsScene::makeFirstPartTile(float w, float h) {
    auto [tile, down] = tileBase("days.firstPart", false, w, h);
    const float iw = 0.8f * w, ih = iw * 200 / 220;
    auto picture = tile->add<eng::Image>("res/ui/ad_nasma3.png", iw, ih);
    picture->y = 0.085f * h;
    addText(*tile, cfg::getString(cfg::wardanaAdsText2), 35, 0, picture->y - ih / 2);
    pressable(tile, down, true, [] { eng::engine().services().urls().open(firstPartPage()); });
    return tile;
}

void LevelsScene::openDay(int day) {
    services::get().logoPromotion().hide();
    services::get().fullscreenAds().showImmediateWithSpan(services::kPlacementEntrance,
                                                          int(cfg::getInt(cfg::adsFsSpanSec)));
    eng::SceneOptions o;
    o.effect = "slideLeft";
    o.time = 300;
    o.params = {{"levelNum", day}};
    eng::engine().scenes().gotoScene(kBoard, o);
}

void LevelsScene::showLocked() {
    popup::Params p;
    p.title = kLockedTitle;
    p.text = levelsRules::lockedText(ramadanMode_);
    p.positiveText = "حســـــــــــناً";
    p.positiveImage = okImages();
    popup::show(std::move(p));
}

void LevelsScene::countdown() {
    std::optional<calendar::Span> till = ramadan::tillRamadan();
    if (!till || till->ticks() <= 0) return;
    if (countdownCard_) countdownCard_->removeSelf();
    unschedule(countdownTimer_);

    richDialog::Options o;
    o.parent = &view();
    o.height = 600;
    o.nextText = "رائــع";
    o.dimmed = true;
    // The card goes when the player closes it; its timer ticks on until the scene is left.
    o.onClose = [this] { countdownCard_.reset(); };
    auto card = richDialog::create(o);
    countdownCard_ = card;
    const float top = -card->overallHeight() / 2, wrap = 0.8f * card->cardWidth();
    const eng::Color blue = colors::toRGB(kCardBlue);
    auto logo = card->add<eng::Image>("res/ui/nasmaLog2.png");
    logo->y = top + 120;
    auto text = [&](const std::string& s, float size, float at, float wrapAt) {
        auto t = addText(*card, s, size, 0, top + at, wrapAt);
        t->setColor(blue);
        return t;
    };
    auto daysText = text("", 50, 240, 0);
    daysText->name = "countdown.days";
    auto timeText = text("", 42, 300, 0);
    timeText->name = "countdown.time";
    // The two paragraphs stand 150 apart: each is made to fit its place rather than run into the next.
    for (auto [s, at] : {std::pair<const char*, float>{"بداية من ١ رمضان سيتم فتح اللغز الأول, وبعدها سيتم فتح لغز "
                                                       "جديد يومياً في الساعة السادسة مساءً",
                                                       450},
                         {"حالياً ننصحك بالتدرب على النسخة الأولى من اللعبة,إضغط للتحميل", 600}}) {
        auto t = text(s, 35, at, wrap);
        stringUtils::fixTextSize(*t, 35, wrap, kParagraphRoom);
    }
    auto ad = card->add<eng::Image>("res/ui/ad_nasma3.png");
    ad->name = "countdown.firstPart";
    ad->y = top + 760;
    ad->onTap = [](const eng::TapEvent&) {
        eng::engine().services().urls().open(firstPartPage());
        return true;
    };
    text("نسمة الجزء الأول", 28, 880, wrap);

    auto left = std::make_shared<double>(till->seconds());
    std::weak_ptr<eng::Text> dw = daysText, tw = timeText;
    countdownTimer_ = schedule(1000, [left, dw, tw](int) {
        *left -= 1;
        if (auto d = dw.lock()) d->setText(countdownDays(*left));
        if (auto t = tw.lock()) t->setText(countdownTime(*left));
    });
}

void LevelsScene::willShow(const nlohmann::json&) {
    navigation::backNavigation().returnTo = kMainMenu;
    if (comm_datetime_utils::withReviewGuy(1) && !comm_eventRecorder::hasOccurredRecently("fullscreenAdShown", 120))
        services::get().fullscreenAds().show(services::kPlacementP1, false);
}

void LevelsScene::didShow(const nlohmann::json&) {
    comm_crash_report::log("scene_levels did show");
    comm_analytics::showScene("scene_levels");
    // A registration card is no overlay, but the notice would cover it all the same.
    if (!followUps()) hintsNotice();
    set::set(set::newGratedStars, 0);
}

bool LevelsScene::followUps() {
    levelsRules::ShowingState st;
    st.totalStars = totalStars_;
    st.starsForPrize = int(cfg::getInt(cfg::starsForPrize));
    st.showReg4Prize = set::getBool(set::showReg4Prize);
    auto* clock = NetworkClock::shared();
    st.clockSynced = clock && clock->isSynced();
    st.starsShared = storedInt(set::starsShared);
    st.maxSolved = storedInt(set::maxSolvedLevelKey);
    st.appRatingAskedOn = storedInt(set::appRatingAskedOn);
    st.regNasmaAsked = storedInt(set::regNasmaAsked);
    levelsRules::FollowUp next = levelsRules::followUp(st);
    if (next == levelsRules::FollowUp::Registration) {
        if (services::get().prizeDraw().showRegistration(view(), true)) {
            Sounds::play(Sounds::starsAchieve);
            return true;
        }
        // Nothing came up: the showing's one follow-up is still to give.
        st.showReg4Prize = false;
        next = levelsRules::followUp(st);
    }
    switch (next) {
    case levelsRules::FollowUp::Registration:
        break;
    case levelsRules::FollowUp::StarsCongratulation: {
        set::set(set::starsShared, levelsRules::starsBand(st.totalStars));
        eng::SceneOptions o;
        o.isModal = true;
        o.params = {{"numOfStars", st.totalStars}};
        eng::engine().scenes().showOverlay(kStarsOverlay, o);
        break;
    }
    case levelsRules::FollowUp::Rating:
        set::set(set::appRatingAskedOn, st.maxSolved);
        appRater::ratingMomentHappened();
        break;
    case levelsRules::FollowUp::RegularEdition:
        set::set(set::regNasmaAsked, st.maxSolved);
        offerRegularEdition();
        break;
    case levelsRules::FollowUp::None:
        break;
    }
    return false;
}

void LevelsScene::offerRegularEdition() {
    popup::Params p;
    p.title = "هل تريد المزيد؟";
    p.text = "إذا أعجبتك اللعبة وتريد المزيد من المراحل فحمّل النسخة العادية من نسمة مع مئات المراحل!";
    p.positiveText = "أكيد";
    p.negativeText = "لا أريد";
    p.closeable = false;
    p.onComplete = [](const std::string& id, const eng::TouchEvent&) {
        if (id != popup::kPositive) return;
        // Accepted at 10 or 20: asked once more only at 30.
        if (storedInt(set::regNasmaAsked) < 30) set::set(set::regNasmaAsked, 29);
        eng::engine().services().urls().open(firstPartPage());
    };
    popup::show(std::move(p));
}

void LevelsScene::hintsNotice() {
    if (cfg::getInt(cfg::levelCompletedGift) <= 0) return;
    if (set::getBool(set::popHintsForStars) || storedInt(set::Ach_3Stars) <= 0) return;
    // A follow-up of this showing is up: the notice would replace it, so it waits for a later visit.
    if (!eng::engine().scenes().overlay().empty()) return;
    set::set(set::popHintsForStars, true);
    popup::Params p;
    p.title = "مبروك !";
    p.text = "حصلت على مساعدات! \n كل مرة تحل اللغز كاملاً تحصل على مساعدة واحدة أو أكثر!";
    p.positiveText = "رائــــــــــع  !";
    p.positiveImage = okImages();
    popup::show(std::move(p));
}

// The scene's timers and listeners have ended here; the spinner goes with them.
void LevelsScene::willHide() {
    stopWaiting();
    countdownTimer_ = 0;
}

void LevelsScene::didHide() {
    comm_analytics::hideScene("scene_levels");
    eng::engine().timers().after(0, [] { eng::engine().scenes().removeHidden(); });
}

nlohmann::json LevelsScene::dump() const {
    nlohmann::json tiles = nlohmann::json::array();
    for (auto& t : tiles_) {
        tiles.push_back({{"day", t.day},
                         {"open", t.open},
                         {"current", t.current},
                         {"stars", t.stars},
                         {"centre", centreOf(*t.group)}});
    }
    return {{"waiting", waiting()},
            {"built", built_},
            {"ramadanDay", ramadanDay_ ? nlohmann::json(*ramadanDay_) : nlohmann::json()},
            {"ramadanMode", ramadanMode_},
            {"totalStars", totalStars_},
            {"countdown", countdownCard_ != nullptr},
            {"tiles", tiles}};
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<LevelsScene>(); }

}  // namespace scene_levels
