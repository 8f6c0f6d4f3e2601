/*
 * Shows the pack's days and decides what each showing offers on top of them. create() picks the
 * pack, reads the star figures and draws the header, then waitForClock() either builds the grid at
 * once or puts up a spinner. The wait ends with the sync event, or with a timeout whose popup
 * leads to another try or to the grid on a stored day. Taps come back from the grid as callbacks
 * for an open day, a locked day, the prize or the first part. didShow() runs last: it gives the
 * follow-up and clears the stored star gain, which create() must have read by then.
 */
#include "scenes/menus/scene_levels.h"
#include <algorithm>
#include "calendar/comm_datetime_utils.h"
#include "calendar/network_clock.h"
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/anim/easing.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "model/crosswordDB.h"
#include "model/grid.h"
#include "model/levelStars.h"
#include "model/packInfo.h"
#include "navigation/appBackground.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/colors.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "scenes/menus/appRater.h"
#include "scenes/menus/levelsRules.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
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
constexpr const char* kOkImage = "res/ui/ok-Rectangle-1.png";
constexpr const char* kOkImageDown = "res/ui/ok-Rectangle-2.png";

// Nothing reads the flag; its initialiser is what enters the scene under its name during static
// initialisation.
[[maybe_unused]] const bool registered = navigation::addScene(kName, make);

// Null without an engine, when no scene stands under the name, or when that scene is of another
// type.
LevelsScene* current() {
    if (!eng::hasEngine()) return nullptr;
    return dynamic_cast<LevelsScene*>(eng::engine().scenes().scene(kName));
}

// The clamp comes before the narrowing to int, so a stored 5,000,000 reads as 1,000,000 instead of
// wrapping.
int storedInt(set::Key k) { return int(std::clamp<long long>(set::getInt(k), -1000000, 1000000)); }

popup::Images okImages() { return {kOkImage, kOkImageDown}; }

void openFirstPart() { eng::engine().services().urls().open(firstPartPage()); }

}  // namespace

std::string firstPartPage() {
    return build_settings::text(comm_device::facts().isiOS ? "/links/ios/firstPart" : "/links/android/firstPart");
}

LevelsScene::LevelsScene() = default;
LevelsScene::~LevelsScene() = default;

void LevelsScene::create(const nlohmann::json& params) {
    const auto& packs = crosswordDB::packs();
    if (!packs.empty()) {
        size_t index = 0;
        // The index counts from 1, so 3 picks packs[2]. A missing, non-integer or out-of-range
        // value falls back to the first pack and leaves the stored choice alone. Testing n >= 1
        // first keeps a negative number from turning into a huge size_t.
        if (params.is_object() && params.contains("packIndex") && params["packIndex"].is_number_integer()) {
            long long n = params["packIndex"].get<long long>();
            if (n >= 1 && size_t(n) <= packs.size()) {
                index = size_t(n - 1);
                set::set(set::sceneCurrentPackKey, n);
            }
        }
        // Points into the pack list and owns nothing. With an empty list it stays null, and the
        // header then shows an empty title.
        pack_ = &packs[index];
    }
    if (params.is_object() && params.contains("level") && params["level"].is_number_integer()) {
        newStarsLevel_ = params["level"].get<int>();
        // Copied now because didShow() zeroes the setting; a grid built later, after the clock's
        // sync, still gets the gain from this member. A negative value counts as no gain.
        starsGranted_ = std::max(0, storedInt(set::newGratedStars));
    }
    totalStars_ = levelStars::total();

    // Start-up puts it up; a scene entered first by a script finds it there too.
    appBackground::show();
    // The sky's moon and lanterns would show as scraps under the header and between the tiles.
    appBackground::cover(view(), appBackground::kPlainImage)->name = "days.background";
    const float W = screenWidth(), H = screenHeight();
    const float top = comm_device::facts().safeAreaTop;
    // The scrolled area takes what the notch and header leave: with H = 1422 and top = 40 it
    // starts at 132 and is 1290 high.
    scroll_ = scrollArea::create(view(), 0, top + kHeaderHeight, W, H - top - kHeaderHeight);
    drawHeader();
    waitForClock();

    // The callback looks the scene up on each dump instead of capturing this, so it may outlive
    // the scene and then reports null.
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
    // The group starts below the notch, so its children measure from there. The bar is moved back
    // up by the same amount: with top = 40 it runs from -40 to 92.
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
    // Set once the text exists, as its width is part of the sum. A star 60 wide at W - 50 has its
    // left edge at W - 80, so a text 120 wide is centred on W - 140.
    total->name = "days.total";
    // Ends where the star's box begins: the star's left point reaches the edge of its picture.
    total->setPosition(star->x - 0.5f * star->width() - 0.5f * total->width(), kHeaderHeight / 2 + 12);
}

// Runs from create() and again for each retry. Without a clock there is nothing to ask, but the
// timeout still runs and leads to the popup.
void LevelsScene::waitForClock() {
    auto* clock = NetworkClock::shared();
    if (clock && clock->isSynced()) {
        buildGrid(std::nullopt);
        return;
    }
    syncTimeout_ = scheduleOnce(kSyncTimeoutMs, [this] {
        // Zeroed first: the timer has fired, and stopWaiting(), called by syncFailed(), would
        // otherwise unschedule a spent id.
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
    // The function starts itself again at the end of each turn, so it holds itself weakly; a
    // strong capture would be a cycle that keeps it alive. Once stopWaiting() drops this pointer,
    // the lock at the turn's end fails and the chain stops.
    spinTurn_ = std::make_shared<std::function<void()>>();
    *spinTurn_ = [weakSpinner, weakTurn = std::weak_ptr<std::function<void()>>(spinTurn_)] {
        auto s = weakSpinner.lock();
        if (!s) return;
        // Without the reset the second turn would begin at -360, its own target, and the picture
        // would stand still.
        s->rotation = 0;
        eng::TweenProps p;
        p.rotation = -360;
        eng::engine().transitions().to(s, p, timed(1000, 0, eng::easing::inOutSine, [weakTurn] {
                                           if (auto t = weakTurn.lock()) (*t)();
                                       }));
    };
    (*spinTurn_)();
    // buildGrid() begins with stopWaiting(), which drops this listener and the timeout, so the
    // popup cannot follow a sync that came in time.
    syncListener_ = listen(NetworkClock::kSyncedEvent, [this](const nlohmann::json&) { buildGrid(std::nullopt); });
}

// Called on every way out of the wait, and also when there was none: the ids are then 0 and the
// pointers null. Dropping spinner_ is what turns waiting() false.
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
    // Taken before the popup and captured by its handler, so the day played on is the one that
    // decided whether the second button appears.
    std::optional<int> stored = ramadan::lastSynced();
    popup::Params p;
    p.title = kFailTitle;
    p.text = "رجاء تحقق من اتصالك بالإنترنت ليتم تحميل لغز اليوم";
    p.buttonTextSize = 42;
    p.positiveText = kRetry;
    if (stored) p.negativeText = kContinue;
    else p.positiveImage = okImages();
    // Whatever is not the retry builds the grid. With no stored day buildGrid() gets an empty
    // value and asks the calendar itself.
    p.onComplete = guard([this, stored](const std::string& id, const eng::TouchEvent&) {
        if (id == popup::kPositive) waitForClock();
        else buildGrid(stored);
    });
    popup::show(std::move(p));
}

// A given day overrides the calendar: buildGrid(12) uses 12 without asking, while an empty value
// takes ramadanDay(), which may be empty too. It may run again, so the old grid and its tile
// records go first.
void LevelsScene::buildGrid(std::optional<int> storedDay) {
    stopWaiting();
    if (grid_) grid_->removeSelf();
    tiles_.clear();
    ramadanDay_ = storedDay ? storedDay : ramadan::ramadanDay();
    ramadanMode_ = ramadan::inRamadanMode();
    daysGrid::Options o;
    o.pack = pack_;
    o.ramadanDay = ramadanDay_;
    o.ramadanMode = ramadanMode_;
    o.newStarsLevel = newStarsLevel_;
    o.starsGranted = starsGranted_;
    o.totalStars = totalStars_;
    o.onOpen = guard([this](int day) { openDay(day); });
    o.onLocked = guard([this] { showLocked(); });
    o.onPrize = guard([this](bool eligible) {
        if (eligible) services::get().prizeDraw().showRegistration(view(), true);
        else services::get().prizeDraw().showPrizeInfo(view());
    });
    o.onFirstPart = openFirstPart;
    // The tile records that dump() reports are gathered here, which is why the vector was emptied
    // above.
    grid_ = daysGrid::build(scroll_, o, tiles_);
    built_ = true;
    countdown();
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
    // No card once Ramadan has begun or when the span is unknown.
    if (!till || till->ticks() <= 0) return;
    if (countdownCard_) countdownCard_->removeSelf();
    unschedule(countdownTimer_);

    // The card goes when the player closes it; its timer ticks on until the scene is left.
    auto shown = countdownCard::show(view(), till->seconds(), openFirstPart, [this] { countdownCard_.reset(); });
    // Closing the card resets this pointer through the callback above, so the dump's "countdown"
    // turns false and a later countdown() has no closed card to remove.
    countdownCard_ = shown.card;
    countdownTimer_ = schedule(1000, [tick = shown.tick](int) { tick(); });
}

void LevelsScene::willShow(const nlohmann::json&) {
    // Set at each showing, since the main menu clears it at its own.
    navigation::backNavigation().returnTo = kMainMenu;
    if (comm_datetime_utils::withReviewGuy(1) && !comm_eventRecorder::hasOccurredRecently("fullscreenAdShown", 120))
        services::get().fullscreenAds().show(services::kPlacementP1, false);
}

void LevelsScene::didShow(const nlohmann::json&) {
    comm_crash_report::log("scene_levels did show");
    comm_analytics::showScene("scene_levels");
    // A registration card is no overlay, but the notice would cover it all the same.
    if (!followUps()) hintsNotice();
    // Cleared after the showing so that the same stars do not grow in again on the next visit.
    set::set(set::newGratedStars, 0);
}

// The settings are gathered into one state and levelsRules picks a single follow-up from it. The
// stars, rating and edition branches store their mark before they show anything, so the next
// showing's state already counts them as asked.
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
        // Only the local copy of the flag was cleared; the stored setting stays, and registration
        // can be tried again at a later showing.
        next = levelsRules::followUp(st);
    }
    switch (next) {
        // Reached only if the second choice is registration again; nothing comes up then.
        case levelsRules::FollowUp::Registration: break;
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
        case levelsRules::FollowUp::None: break;
    }
    // False even when an overlay or popup went up; hintsNotice() looks for an overlay itself.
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
        // Any other answer keeps the mark followUps() stored, the highest solved level. After a
        // yes, 20 becomes 29 while 30 stays as it is.
        if (id != popup::kPositive) return;
        // Accepted at 10 or 20: asked once more only at 30.
        if (storedInt(set::regNasmaAsked) < 30) set::set(set::regNasmaAsked, 29);
        openFirstPart();
    };
    popup::show(std::move(p));
}

void LevelsScene::hintsNotice() {
    if (cfg::getInt(cfg::levelCompletedGift) <= 0) return;
    if (set::getBool(set::popHintsForStars) || storedInt(set::Ach_3Stars) <= 0) return;
    // A follow-up of this showing is up: the notice would replace it, so it waits for a later visit.
    if (!eng::engine().scenes().overlay().empty()) return;
    // Stored only after the checks above, so a showing that already has an overlay does not use up
    // the one notice.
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
    // Put off to the loop, because removing the hidden scene here would destroy it inside its own
    // call. The next visit gets a new instance and a fresh create().
    eng::engine().timers().after(0, [] { eng::engine().scenes().removeHidden(); });
}

nlohmann::json LevelsScene::dump() const {
    return {{"waiting", waiting()},
            {"built", built_},
            {"ramadanDay", ramadanDay_ ? nlohmann::json(*ramadanDay_) : nlohmann::json()},
            {"ramadanMode", ramadanMode_},
            {"totalStars", totalStars_},
            {"countdown", countdownCard_ != nullptr},
            {"tiles", daysGrid::dump(tiles_)}};
}

std::unique_ptr<eng::Scene> make() { return std::make_unique<LevelsScene>(); }

}  // namespace scene_levels
