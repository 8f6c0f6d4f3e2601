/*
 * Runs the screen on which one clue is answered. create() finds the board and the clue and builds
 * the parts from top to bottom, each placing itself by the marks_ left by the one before. The
 * keyboard reports a full answer row to onfullAnswer(), which after a short pause leads to
 * onCorrect() or onWrong(). A right answer plays the clue's finish, records the solution on the
 * board and leaves through returnToBoard(), after a delay or when the extra information closes.
 * Hint buttons make a short-lived hint and pass it through offerHint(), which refuses once the
 * right answer is in.
 */
#include "scenes/puzzle/scene_puzzle.h"
#include <algorithm>
#include <cmath>
#include "calendar/ramadan.h"
#include "config/app_configuration.h"
#include "content/stringUtils.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "engine/display/text_object.h"
#include "model/crosswordDB.h"
#include "model/levelMapper.h"
#include "navigation/backNavigation.h"
#include "navigation/sceneRegistry.h"
#include "platform/Sounds.h"
#include "platform/app_context.h"
#include "platform/colors.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/menuWidgets.h"
#include "scenes/puzzle/clueHintsState.h"
#include "scenes/puzzle/hintButtons.h"
#include "scenes/puzzle/hintOffers.h"
#include "scenes/puzzle/imgUtils.h"
#include "scenes/puzzle/letterHints.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "store/coinsManager.h"
#include "store/offerwallCoins.h"
#include "store/storeOverlay.h"

namespace scene_puzzle {
namespace {

namespace cfg = app_configuration;
constexpr const char* kDumpField = "puzzle";
constexpr const char* kTutorialAnswer = "جوال";

// The initialiser does the registering as the program starts; the value itself is not needed.
const bool registered = navigation::addScene(kName, [] { return std::make_unique<PuzzleScene>(); });

// The interface font, read once: a change in the settings shows from the next run on.
const std::string& sceneFont() {
    static const std::string font = menuFonts::font();
    return font;
}

nlohmann::json point(const eng::DisplayObject& o) {
    eng::Vec2 c = o.localToContent(0, 0);
    return {std::round(c.x * 10) / 10, std::round(c.y * 10) / 10};
}

// Left, top, width and height on screen, in content units.
nlohmann::json bounds(const eng::DisplayObject& o) {
    eng::RectF b = o.contentBounds();
    return {b.x, b.y, b.w, b.h};
}

}  // namespace

std::string titleOf(int level, bool inRamadan) {
    return inRamadan ? "لغز - " + std::to_string(level) + " رمضان" : "لغز رقم " + std::to_string(level);
}

// The wait before returning to the board, long enough for the finish: 2000 covers the doubled
// picture's 1400 ms fade, 1300 the flag's 1000 and the map's 800, and 1500 the shadow's last step
// at 800.
int64_t finishDelayMs(const clue& c, int splitRevealed) {
    switch (pictureKindOf(c)) {
        case PictureKind::camera:
        case PictureKind::doubled: return 2000;
        case PictureKind::map:
        case PictureKind::flag: return 1300;
        case PictureKind::shadow: return 1500;
        case PictureKind::plain: return 300;
        case PictureKind::text: break;
    }
    if (splitClue::isSplit(c)) {
        const int parts = int(splitClue::parts(c.question).size());
        // Four statements with one revealed by hints give 3000 ms: the other two appear at 0 and
        // 1000, and the last one can be read for two seconds. The max guards against a stored
        // count above the number of parts.
        return int64_t(std::max(0, parts - splitRevealed)) * 1000;
    }
    return 300;
}

std::vector<std::string> buildKeybordLetters(const std::string& answer, const std::string& extra) {
    std::vector<std::string> letters = stringUtils::strToArr(answer);
    const std::vector<std::string> decoys = stringUtils::strToArr(extra);
    // Until a first level is solved, the tutorial word gets a fixed tray instead of a shuffled
    // one: its letters backwards, then the extra ones.
    if (app_settings::getInt(app_settings::maxSolvedLevelKey) < 1 && answer == kTutorialAnswer) {
        std::reverse(letters.begin(), letters.end());
        letters.insert(letters.end(), decoys.begin(), decoys.end());
        return letters;
    }
    letters.insert(letters.end(), decoys.begin(), decoys.end());
    // Shuffled with the generator of the hints, after the decoys have been added, so that their
    // place does not give them away.
    std::shuffle(letters.begin(), letters.end(), hintRandom());
    return letters;
}

// Columns for two rows, rounded up: 13 letters need 7. Short words still get 6, so that the keys
// do not grow too wide.
int trayColumns(int letters) { return std::max((letters + 1) / 2, 6); }

// Only two cases go without a banner: a short iPhone when the configuration says so, and a real
// Android device lower than the configured height. Simulators fall through to true on Android.
bool showsAd() {
    const auto& f = comm_device::facts();
    if (f.isiOS) return !(f.isIphone4Size && cfg::getBool(cfg::noBannerInShort));
    if (f.isAndroid && !f.isSimulator) return !(f.androidHeightInches < cfg::getNumber(cfg::bannerLimitH));
    return true;
}

// The height to keep free at the bottom, in content units. iOS and simulators use fixed sizes; an
// Android device converts pixels by their share of the screen, so 150 of 1920 pixels with a
// content height of 1280 gives 100.
float bannerRoom(bool toShowAd, float contentHeight) {
    if (!toShowAd) return 0;
    const auto& f = comm_device::facts();
    if (f.isiOS || f.isSimulator) return f.is_iPad ? 122.f : f.isIphone4Size ? 111.f : 115.f;
    const int screenPx = app_context::device().pixelHeight;
    // Without a known screen height the division below has no meaning, so no room is kept.
    if (screenPx <= 0) return 0;
    return float(services::get().banners().getHeightInPixels()) / float(screenPx) * contentHeight;
}

PuzzleScene::PuzzleScene() = default;

// The dump field's function holds this scene's pointer, so the field must be gone before the
// object is; destroy() removes it too.
PuzzleScene::~PuzzleScene() { eng::Automation::instance().removeDumpField(kDumpField); }

// ---- building

void PuzzleScene::create(const nlohmann::json& params) {
    // A missing or wrongly typed value leaves the member as it is, where a bare get would throw.
    if (params.contains("levelNum") && params["levelNum"].is_number_integer())
        levelNum_ = params["levelNum"].get<int>();
    if (params.contains("clueId") && params["clueId"].is_string()) clueId_ = params["clueId"].get<std::string>();
    // Levels count from 1; for anything lower board_ stays null and the screen ends up with a
    // header only.
    if (levelNum_ >= 1) board_ = crosswordDB::puzzleAt(levelMapper::getLevel(levelNum_));
    if (board_)
        for (auto& c : board_->allClues())
            if (c->clueId == clueId_) clue_ = c;
    font_ = sceneFont();
    toShowAd_ = showsAd();
    // Added before the early return below, so a screen without a clue can be dumped too.
    eng::Automation::instance().addDumpField(kDumpField, [this] { return dump(); });

    // The first mark, from which the positions of the header and the question are worked out.
    marks_.headerHeight = comm_device::facts().safeAreaTop + kHeaderHeight;
    showHeader();
    auto& share = services::get().questionShare();
    // Made before the question panel, which is therefore drawn over the tucked-in tab and buttons.
    share.showShareIcons(view());
    if (!board_ || !clue_) {
        // Nothing to answer: the header's back control still leads to the board.
        eng::logLine("scene_puzzle: no clue " + clueId_ + " on level " + std::to_string(levelNum_));
        return;
    }
    // The order from here on matters: showClue sets the question's marks and alreadySolved_,
    // showHints moves questionBottom down by its row, the cleaner and the answer row stand below
    // that, and the key tray fills what is left.
    showClue();
    if (!alreadySolved_) {
        playShowSound();
        showHints();
    }
    buildClener();
    showKeys();
    // Filled last, because questionBottom now includes the hint row, while questionCenter is still
    // the middle of the question alone.
    services::QuestionLayout layout;
    layout.headerHeight = marks_.headerHeight;
    layout.questionTop = marks_.questionTop;
    layout.titleHeight = marks_.clueTitleH;
    layout.questionCenter = marks_.questionCenter;
    layout.questionWidth = marks_.questionWidth;
    layout.questionBottom = marks_.questionBottom;
    layout.levelNum = levelNum_;
    share.placeShareIcons(layout);
}

std::shared_ptr<eng::Text> PuzzleScene::addText(const std::string& text, float size, float x, float y, float wrap) {
    return addText(view(), text, size, x, y, wrap);
}

std::shared_ptr<eng::Text> PuzzleScene::addText(eng::Group& parent, const std::string& text, float size, float x,
                                                float y, float wrap) {
    auto t = parent.add<eng::Text>(text, font_, size, wrap);
    t->setPosition(x, y);
    return t;
}

void PuzzleScene::showHeader() {
    auto& e = eng::engine();
    const float cw = e.contentWidth();
    // Below the notch and status bar; the bar's colour fills the band behind them.
    const float top = marks_.headerHeight - kHeaderHeight;
    const float mid = top + kHeaderHeight / 2;
    // One group, so that the shared screenshot can show the branded header in its place.
    header_ = view().add<eng::Group>();
    header_->name = "header";
    eng::Group& h = *header_;
    auto bar = h.add<eng::Rect>(cw, marks_.headerHeight);
    bar->setAnchor(0, 0);
    bar->fill = colors::toRGB(colors::newBlue);

    auto back = h.add<eng::Rect>(kBackAreaWidth, kHeaderHeight);
    back->setAnchor(0, 0);
    back->y = top;
    back->fill = {0, 0, 0, 0.15f};
    back->name = "backArea";
    back->onTap = [this](const eng::TapEvent&) {
        // justSolved_ is already true while a finish or the extra information is showing, so
        // leaving early by this way still reports the solution.
        returnToBoard(justSolved_);
        return true;
    };
    Sounds::setBackTapSound(*back);
    auto arrow = h.add<eng::Image>("res/ui/Back-Button.png");
    arrow->setPosition(40, mid);
    addText(h, "رجوع", 37, 110, mid);

    titleText_ = addText(h, titleOf(levelNum_, ramadan::inRamadanMode()), 44, cw / 2, mid);

    auto zone = h.add<eng::Rect>(kCoinZoneWidth, kHeaderHeight);
    zone->setAnchor(1, 0);
    zone->setPosition(cw, top);
    // Not drawn but still touchable: it makes the whole right end of the header open the store,
    // not just the icon and the number.
    zone->visible = false;
    zone->hitTestable = true;
    zone->name = "coinsZone";
    zone->onTap = [](const eng::TapEvent&) {
        storeOverlay::open("all");
        if (comm_device::facts().isAndroid) offerwallCoins::refresh();
        comm_analytics::reportOnce("coinsButtonClicked");
        return true;
    };
    auto icon = h.add<eng::Image>("res/ui/Coins-icon.png");
    icon->name = menuWidgets::kBalanceIcon;
    icon->setPosition(cw - 20 - icon->width() / 2, mid);
    Sounds::setTapSound(*icon);  // the tap goes on to the zone behind
    coinsText_ = addText(h, std::to_string(coinsManager::coins()), 37, 0, mid);
    // Anchored at its right end, so a balance with more digits grows to the left, away from the
    // icon.
    coinsText_->setAnchor(1, 0.5f);
    coinsText_->x = icon->x - icon->width() / 2 - 12;
}

void PuzzleScene::showClue() {
    exposedLetters_ = board_->getExposedLetters(*clue_);
    // Solved means that the board already shows as many letters of this clue as the answer has.
    // With the debug key set, a solved clue can be played again.
    alreadySolved_ = int(exposedLetters_.size()) == clue_->answerLen() && !cfg::getBool(cfg::debugKey);

    const float cw = eng::engine().contentWidth();
    const bool picture = clue_->isImage();
    // Only the share controls are placed by this width and the hint buttons sized by it; the panel
    // itself is kPanelWidth wide for both sorts of clue.
    marks_.questionWidth = picture ? kPictureWidth : kPanelWidth;
    marks_.questionTop = marks_.headerHeight + kQuestionGap;
    marks_.questionBottom = marks_.questionTop + kContentHeight + marks_.clueTitleH;
    // Taken before showHints adds its row to questionBottom, so it stays the middle of the
    // question.
    marks_.questionCenter = (marks_.questionTop + marks_.questionBottom) / 2;

    // Reaches down behind the hint buttons while there are some.
    const float bgHeight = kContentHeight + marks_.clueTitleH * (alreadySolved_ ? 1 : 2);
    auto bg = view().add<eng::Image>("res/ui/dialog_big_mid1px.png", kPanelWidth, bgHeight);
    bg->setPosition(cw / 2, marks_.questionTop + bgHeight / 2);
    auto bar = view().add<eng::Image>("res/ui/Title-Rectangle2.png", kPanelWidth, marks_.clueTitleH);
    bar->setPosition(cw / 2, marks_.questionTop + marks_.clueTitleH / 2);

    const float contentY = marks_.questionTop + marks_.clueTitleH + kContentHeight / 2;
    if (picture) showImageClue(contentY);
    else showTextClue(contentY);
}

void PuzzleScene::showTextClue(float contentY) {
    const float cw = eng::engine().contentWidth();
    const float titleY = marks_.questionTop + marks_.clueTitleH / 2;
    auto title = addText(clue_->title, kTextSize, cw / 2, titleY);
    // The bar's ends carry ornaments; a long heading is made smaller to stay between them.
    stringUtils::fixTextSize(*title, kTextSize, kPanelWidth - 2 * marks_.clueTitleH, marks_.clueTitleH * 0.8f);

    std::string text = clue_->question;
    // A size of 0 in the clue means the default.
    float size = clue_->tSize > 0 ? float(clue_->tSize) : kTextSize;
    if (splitClue::isSplit(*clue_)) {
        // For a split clue the stored hint state says how many further statements were revealed,
        // so a return to the clue shows them again.
        text = splitClue::shownText(splitClue::parts(clue_->question), int(clueHintsState::get(clue_->clueId)));
        // Split clues use one size of their own, whatever size the clue asks for, as the text
        // grows with each statement.
        size = kSplitTextSize;
    }
    clueText_ = addText(text, size, cw / 2, contentY, kTextWrap);
    // A question taller than its area is made smaller rather than spill over the title or the buttons.
    const float room = kContentHeight - 10;
    if (clueText_->height() > room) {
        stringUtils::fixTextSize(*clueText_, size, kTextWrap, room);
        // The search may stop on the size just too large.
        while (clueText_->height() > room && clueText_->style().size > 10)
            clueText_->setFontSize(clueText_->style().size - 1);
    }
}

void PuzzleScene::showImageClue(float contentY) {
    const float cw = eng::engine().contentWidth();
    // With no question text to size, the clue's own size is applied to the heading here, unlike in
    // a text clue.
    const float titleSize = clue_->tSize > 0 ? float(clue_->tSize) : kTextSize;
    auto title = addText(clue_->title, titleSize, cw / 2, marks_.questionTop + marks_.clueTitleH / 2);
    stringUtils::fixTextSize(*title, titleSize, kPanelWidth - 2 * marks_.clueTitleH, marks_.clueTitleH * 0.8f);
    // Only a camera clue gets cam_; the others get img_. The rest of the scene tells them apart by
    // which of the two is set.
    if (pictureKindOf(*clue_) == PictureKind::camera) {
        cam_ = shutter::newCamera(clue::picturePath(clue_->question), kPictureWidth, kContentHeight);
        cam_->setPosition(cw / 2, contentY);
        view().insert(cam_);
        // The shutter does not read the hint state by itself here, so the opening is worked out
        // outside; questionPicture below restores its own state.
        cam_->openBy(cameraStartOpening(*clue_, alreadySolved_));
    } else {
        img_ = std::make_shared<questionPicture>(view(), *clue_, cw / 2, contentY, kPictureWidth, kContentHeight);
    }
}

void PuzzleScene::playShowSound() {
    if (cam_) return;  // the camera's focus sound plays instead
    const char* sound = clue_->isImage() ? Sounds::showQImg : Sounds::showQTxt;
    scheduleOnce(kShowSoundMs, [sound] { Sounds::play(sound); });
}

void PuzzleScene::showHints() {
    const float cw = eng::engine().contentWidth();
    const float w = hintButtons::width(marks_.questionWidth);
    const float h = hintButtons::height(marks_.questionWidth);
    const float y = marks_.questionBottom + h / 2;
    struct Side {
        bool right;
        hintButtons::Choice choice;
        float x;
    };
    const Side sides[] = {{false, hintButtons::left(), cw / 2 - hintButtons::kCentreGap - w / 2},
                          {true, hintButtons::right(*clue_), cw / 2 + hintButtons::kCentreGap + w / 2}};
    for (const Side& s : sides) {
        auto b = hintButtons::make(s.right, w, h, s.choice, font_);
        b->setPosition(s.x, y);
        view().insert(b);
        // A copy for the handler, which outlives the local array of sides.
        hintButtons::Action action = s.choice.action;
        // The button acts on release. The handlers for picture hints pass a target that may be
        // null, which offerOn takes as nothing to do.
        b->onRelease = [this, action](const eng::TouchEvent&) {
            switch (action) {
                case hintButtons::Action::reveal: revealLetterClicked(); break;
                case hintButtons::Action::remove: removeLetterClicked(); break;
                case hintButtons::Action::tellMore: tellMoreClicked(); break;
                case hintButtons::Action::shutter: enlargeShutter(); break;
                case hintButtons::Action::radar: showAround(); break;
                case hintButtons::Action::colour: colorizeImage(); break;
                case hintButtons::Action::doubleImg: showSecImage(); break;
                case hintButtons::Action::addLight: addLightHintClicked(); break;
            }
        };
        // Kept with its label for the dump, which falls back on it when the button has no text
        // object.
        hintButtons_.emplace_back(b, s.choice.label);
    }
    marks_.hintHeight = h;
    // Pushes the cleaner, the answer row and the tray below the hint row. A solved clue skips
    // this, so its answer stands higher.
    marks_.questionBottom += h;
}

void PuzzleScene::buildClener() {
    const float cw = eng::engine().contentWidth();
    cleaner_ = view().add<eng::Image>("res/ui/delete.png", kCleanerSize, kCleanerSize);
    cleaner_->setPosition(cw / 2, marks_.questionBottom + kCleanerGap);
    cleaner_->name = "cleaner";
    imgUtils::TouchAreaOptions o;
    o.object = cleaner_.get();
    // A finger's room at least; behind everything else, so that where it reaches the hints above
    // or the answer below they keep their touches.
    const float finger = menuWidgets::pointsInContent(kFingerPoints) / kCleanerSize;
    // Relative to the picture's size: if a finger needs 1.8 times the picture, both factors are
    // 1.8; if it needs 0.9, the area is 1.5 wide and 1 high.
    o.widthMult = std::max(1.5f, finger);
    o.heightMult = std::max(1.f, finger);
    o.onTap = [this] {
        // The area exists before the keyboard, which showKeys makes later.
        if (keyboard_) keyboard_->clearWord();
        hideCleaner();
    };
    auto area = imgUtils::addTouchArea(o);
    area->name = "cleanerArea";
    view().insertAt(0, area);
    // Starts in the state that hideCleaner fades to, so the first fade-in looks like the later
    // ones.
    cleaner_->alpha = 0;
    cleaner_->setScale(0.8f);
}

void PuzzleScene::fadeCleaner(float alpha, float scale) {
    if (!cleaner_) return;
    auto& tr = eng::engine().transitions();
    // Showing and hiding can overlap, and the older fade would go on changing alpha and scale.
    tr.cancelObject(cleaner_.get());
    eng::TweenProps p;
    p.alpha = alpha;
    p.xScale = scale;
    p.yScale = scale;
    eng::TweenOptions o;
    o.time = kCleanerFadeMs;
    tr.to(cleaner_, p, o);
}

void PuzzleScene::showCleaner() {
    fadeCleaner(1, 1);
    // A new wrong answer restarts the full showing time; the old timer would hide the cleaner
    // early.
    unschedule(cleanerTimer_);
    cleanerTimer_ = scheduleOnce(kCleanerShownMs, [this] { hideCleaner(); });
}

void PuzzleScene::hideCleaner() { fadeCleaner(0, 0.8f); }

void PuzzleScene::createHolder(int length) {
    auto& r = eng::engine();
    // Counted from questionBottom, which must already include the hint row.
    const float centreY = marks_.questionBottom + kRowGap + kRowHeight / 2;
    auto holder = std::make_shared<wordHolder>(r.contentWidth() / 2, centreY, r.contentWidth() - kRowMargin, kRowHeight,
                                               length);
    view().insert(holder->view());
    // The tray's height and place are worked out from this, so createHolder has to run before
    // createKeys.
    marks_.holderBottom = centreY + kRowHeight / 2;
    holder_ = holder;
}

void PuzzleScene::createKeys(const std::vector<std::string>& letters) {
    auto& r = eng::engine();
    const float cw = r.contentWidth(), ch = r.contentHeight();
    // A content width of 640 gives about 589; from 870 upwards the width stays at 800.
    const float width = std::min(0.92f * cw, 800.f);
    // What remains between the answer row and the bottom once the safe area, the banner and a gap
    // are taken off, so a larger banner makes the keys smaller.
    const float height = ch - float(comm_device::facts().safeAreaBottom) - bannerRoom(toShowAd_, ch) - kTrayBottomGap -
                         marks_.holderBottom;
    auto tray = std::make_shared<keys>(cw / 2, marks_.holderBottom + height / 2 - 2, width, height, 2,
                                       trayColumns(int(letters.size())), letters);
    view().insert(tray->view());
    tray_ = tray;
}

void PuzzleScene::showKeys() {
    createHolder(clue_->answerLen());
    // The tray, the row's check in onfullAnswer and the tutorial test all use the answer in the
    // form getAnswer(true) gives, so they must change together.
    createKeys(buildKeybordLetters(clue_->getAnswer(true), clue_->extra));
    // Stays empty for a solved clue, so that filling the row with the known letters does not start
    // the check again.
    std::function<void(const std::string&)> listener;
    if (!alreadySolved_) listener = [this](const std::string& word) { onfullAnswer(word); };
    keyboard_ = std::make_shared<keyboard>(tray_, holder_, listener);
    std::vector<keyboard::Entry> exposed;
    for (auto& x : exposedLetters_) exposed.push_back({x.index, x.letter});
    // Puts in the letters the board already shows, from crossing answers or earlier hints; for a
    // solved clue that is the whole word.
    keyboard_->lettersToHolder(exposed, true);
    if (alreadySolved_) {
        keyboard_->hideAllKeys();
        // No closing callback, since the player stays on the solved clue and leaves by the back
        // control.
        services::get().extraInfo().show(view(), clue_->answer, false, nullptr);
    } else {
        keyboard_->animateIn();
    }
}

// ---- life

void PuzzleScene::willShow(const nlohmann::json&) {
    // Heard until the scene has left the screen.
    coinsListener_ = listen(
        coinsManager::kEventCoinsChanged, [this](const nlohmann::json& ev) { onCoinsChanged(ev); },
        eng::Until::destroy);
    // Tells the general back handling where this screen returns to and with which clue, in place
    // of the header's own control.
    auto& b = navigation::backNavigation();
    b.returnTo = kBoardScene;
    b.returnParams = {{"levelNum", levelNum_}, {"clueId", clueId_}};
}

void PuzzleScene::didShow(const nlohmann::json&) {
    comm_crash_report::log("scene_puzzle did show");
    comm_analytics::showScene(kName);
    if (toShowAd_) services::get().banners().show();
    else services::get().banners().hide();
    if (comm_device::facts().isAndroid) offerwallCoins::refresh();
    comm_analytics::reportOnce("2PuzzleOpen");
    // Needs the header group, which the branded one replaces in a shared picture, and the layout
    // that create() passed on.
    if (header_) services::get().questionShare().buildShareHeader(view(), *header_);
}

void PuzzleScene::willHide() {
    // A web view stands over the window, not in the scene: it goes with the scene.
    services::get().extraInfo().closeWebView();
}

void PuzzleScene::didHide() {
    comm_analytics::hideScene(kName);
    // The listener was registered to last until destroy, so it is removed here by hand once the
    // scene has left the screen.
    unlisten(coinsListener_);
    coinsListener_ = 0;
    // Built afresh on every visit: this scene goes too, so nothing may follow.
    eng::engine().scenes().removeHidden();
}

void PuzzleScene::destroy() { eng::Automation::instance().removeDumpField(kDumpField); }

void PuzzleScene::onCoinsChanged(const nlohmann::json& ev) {
    // An event without a whole number as its total is ignored, and the shown balance stays.
    if (!ev.contains("newTotal") || !ev["newTotal"].is_number_integer()) return;
    long long total = ev["newTotal"].get<long long>();
    eng::logDebug("", "scene puzzle: onCoinsChanged " + std::to_string(total));
    coinsText_->setText(std::to_string(total));
}

// ---- answering

void PuzzleScene::onfullAnswer(const std::string& word) {
    // The outcome is the one decided when the row filled.
    unschedule(correctTimer_);
    unschedule(wrongTimer_);
    if (word == clue_->getAnswer(true)) {
        // Set before the pause, not in onCorrect(), so a hint tapped in between cannot change the
        // accepted word.
        answerAccepted_ = true;
        // Back is blocked from here, so that the player cannot leave before the solution is
        // recorded.
        navigation::backNavigation().backDisabled = true;
        correctTimer_ = scheduleOnce(kCheckMs, [this] { onCorrect(); });
    } else {
        wrongTimer_ = scheduleOnce(kCheckMs, [this] { onWrong(); });
    }
}

void PuzzleScene::startFinish(int64_t& delayMs) {
    // Worked out before the finish runs, because the finish may change the stored hint state that
    // the delay is computed from.
    delayMs = finishDelayMs(*clue_, int(clueHintsState::get(clue_->clueId)));
    // Goes through the scene's own timer function, as the finish steps touch the scene's objects.
    auto later = [this](int64_t ms, std::function<void()> fn) { scheduleOnce(ms, std::move(fn)); };
    switch (pictureKindOf(*clue_)) {
        case PictureKind::camera: pictureFinish::camera(*clue_, *cam_); return;
        case PictureKind::doubled: pictureFinish::doubled(*img_); return;
        case PictureKind::map: pictureFinish::map(*img_); return;
        case PictureKind::flag: pictureFinish::flag(*img_); return;
        // img_ is passed as a weak pointer, so the scheduled steps do not keep the picture alive.
        case PictureKind::shadow: pictureFinish::shadow(*clue_, img_, later); return;
        case PictureKind::plain: return;
        case PictureKind::text: break;
    }
    if (!splitClue::isSplit(*clue_) || !clueText_) return;
    // The remaining statements appear one a second, the first at once, free of charge.
    const int shown = int(clueHintsState::get(clue_->clueId));
    const int parts = int(splitClue::parts(clue_->question).size());
    // With four statements and one revealed, i runs over 2 and 3, at 0 and 1000 ms. The end is
    // parts - 1 because the first statement shows from the beginning and is not counted.
    for (int i = shown + 1; i <= parts - 1; ++i)
        later(int64_t(i - shown - 1) * 1000, [this] { tellMoreHint(*clue_, *clueText_, nullptr).apply(); });
}

void PuzzleScene::onCorrect() {
    if (alreadySolved_) return;
    int64_t delay = 0;
    // Must come before the return is scheduled below, as it also sets the delay.
    startFinish(delay);
    Sounds::play(Sounds::correctWord);
    keyboard_->correctAnimate();
    // Recorded before any waiting, so leaving early does not lose the solution.
    board_->clueSolved(*clue_);
    if (levelNum_ == 1 || levelNum_ == 2)
        comm_analytics::reportOnce(std::to_string(levelNum_) + "_sol_" + clue_->answer);
    justSolved_ = true;
    // When a dialog opened, its closing leads back to the board and no timer is set; the timer
    // would take the dialog away while it is being read.
    if (services::get().extraInfo().show(view(), clue_->answer, true, guard([this] { returnToBoard(true); }))) return;
    correctTimer_ = scheduleOnce(delay, [this] { returnToBoard(true); });
}

void PuzzleScene::onWrong() {
    // Offers to clear the row; the cleaner hides by itself if it is not used.
    showCleaner();
    keyboard_->wrongAnimate();
    Sounds::play(Sounds::wrongWord);
}

void PuzzleScene::returnToBoard(bool solved) {
    // The timer, the back control and the closing dialog can each ask to leave; only the first
    // starts the transition.
    if (leaving_) return;
    leaving_ = true;
    navigation::backNavigation().returnParams = nullptr;
    // Done here as well as in willHide(), so the web view does not stand over the window during
    // the slide.
    services::get().extraInfo().closeWebView();
    eng::SceneOptions o;
    o.effect = "slideRight";
    o.time = kReturnMs;
    // The board gets the clue and whether it was solved during this visit; a clue that was solved
    // before arrives with false.
    o.params = {{"levelNum", levelNum_}, {"clueId", clueId_}, {"solved", solved}};
    eng::engine().scenes().gotoScene(kBoardScene, o);
}

// ---- hints

void PuzzleScene::offerHint(Hint& hint) {
    // Once the right answer is in, a hint would only take letters out of it, and charge for that.
    if (answerAccepted_) return;
    hintOffers::offerHint(hint, levelNum_, clue_->answer);
}

void PuzzleScene::revealLetterClicked() {
    // The hint is a local object, so offerHint must be done with it when it returns. Unlike the
    // others, it needs the board too and cannot go through offerOn.
    revealHint h(*clue_, *keyboard_, *board_, hintOffers::charge);
    offerHint(h);
}

// Works for a hint whose constructor takes the clue, a reference to the target and the charging
// callback. Picture hints share img_ as target, so the target's presence alone does not prove that
// the kind fits.
template <class H, class Target>
void PuzzleScene::offerOn(Target* target) {
    if (!target) return;  // the clue's kind has no such target
    H h(*clue_, *target, hintOffers::charge);
    offerHint(h);
}

void PuzzleScene::removeLetterClicked() { offerOn<removeHint>(keyboard_.get()); }
void PuzzleScene::tellMoreClicked() { offerOn<tellMoreHint>(clueText_.get()); }
void PuzzleScene::enlargeShutter() { offerOn<ShutterHint>(cam_.get()); }
void PuzzleScene::showAround() { offerOn<RadarHint>(img_.get()); }
void PuzzleScene::showSecImage() { offerOn<DoubleImgHint>(img_.get()); }
void PuzzleScene::colorizeImage() { offerOn<ColorHint>(img_.get()); }
void PuzzleScene::addLightHintClicked() { offerOn<addLightHint>(img_.get()); }

// ---- automation

nlohmann::json PuzzleScene::dump() const {
    nlohmann::json j = {{"levelNum", levelNum_},
                        {"clueId", clueId_},
                        {"alreadySolved", alreadySolved_},
                        {"justSolved", justSolved_},
                        {"toShowAd", toShowAd_},
                        {"title", titleText_ ? titleText_->text() : ""},
                        {"coins", coinsText_ ? coinsText_->text() : ""}};
    // Without a clue only the general fields above are written; readers must not expect keys,
    // slots or a picture.
    if (!clue_) return j;
    j["kind"] = pictureKindName(pictureKindOf(*clue_));
    j["question"] = clueText_ ? clueText_->text() : clue_->question;
    nlohmann::json ks = nlohmann::json::array(), slots = nlohmann::json::array(), hints = nlohmann::json::array();
    if (keyboard_ && keyboard_->getKeys()) {
        const auto& tray = *keyboard_->getKeys();
        for (auto& k : tray.allKeys())
            ks.push_back({{"row", k.pos.row},
                          {"column", k.pos.col},
                          {"letter", k.tile->getLetter()},
                          {"visible", tray.isVisible(k.pos)},
                          {"centre", point(*k.tile)}});
    }
    if (keyboard_) {
        const auto& row = *keyboard_->getHolder();
        // Slots are numbered from 1, and the dump keeps that numbering.
        for (int i = 1; i <= row.len(); ++i) {
            auto slot = row.getTile(i);
            const auto& tile = slot->getLetter();
            // An empty slot is listed with an empty letter and not fixed, so the number of entries
            // always equals the word's length.
            slots.push_back({{"index", i},
                             {"letter", tile ? tile->getLetter() : ""},
                             {"fixed", tile ? tile->fixed : false},
                             {"centre", point(*slot)}});
        }
    }
    for (auto& [b, label] : hintButtons_) {
        // Prefers the text the button shows now to the one it was made with.
        nlohmann::json h = {{"label", b->label() ? b->label()->text() : label},
                            {"centre", point(*b)},
                            {"size", {b->width(), b->height()}}};
        if (b->label()) h["labelBounds"] = bounds(*b->label());
        hints.push_back(std::move(h));
    }
    j["keys"] = ks;
    j["slots"] = slots;
    j["hints"] = hints;
    if (cleaner_) j["cleaner"] = {{"alpha", std::round(cleaner_->alpha * 100) / 100}, {"centre", point(*cleaner_)}};
    j["marks"] = {{"questionTop", marks_.questionTop},
                  {"questionBottom", marks_.questionBottom},
                  {"hintHeight", marks_.hintHeight},
                  {"holderBottom", marks_.holderBottom}};
    // cam_ and img_ are never both set, so the picture field has one of two shapes, told apart by
    // the clue's kind.
    if (cam_) j["picture"] = {{"opened", cam_->getOpened()}, {"flash", cam_->flash()->alpha}};
    // scale, desaturate and the alphas are the values at this moment of an animation, while grey
    // is the level last set, which may lie above 1.
    if (img_) {
        j["picture"] = {
            {"scale", img_->image->xScale},     {"orgScale", img_->orgScale},
            {"stepScale", img_->stepScale},     {"desaturate", img_->holder->desaturate},
            {"grey", img_->greyLevel()},        {"doubleExposed", img_->doubleExposed},
            {"firstAlpha", img_->image->alpha}, {"secondAlpha", img_->secImage ? img_->secImage->alpha : 0.f}};
    }
    return j;
}

}  // namespace scene_puzzle
