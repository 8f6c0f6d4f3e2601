/*
 * Shows an answer's note on a card, opens the note's link in a web view above it and shares a
 * picture of it. The service looks the note up and hands it to show(), which builds the card and
 * records its parts in `shown`; the controls' handlers, closeWebView() and dump() work from that
 * record. Closing the card closes the web view, empties the record, restores the Back setting and
 * only then tells the caller.
 */
#include "scenes/puzzle/extraInfoDialog.h"
#include <cmath>
#include <memory>
#include "config/app_configuration.h"
#include "engine/anim/transitions.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "engine/services/services.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "platform/colors.h"
#include "scenes/menus/menuFonts.h"
#include "scenes/menus/richDialog.h"
#include "scenes/puzzle/imgUtils.h"
#include "services/services.h"

namespace extraInfoDialog {
namespace {

constexpr const char* kLogo = "res/ui/nasmaLog2.png";
constexpr const char* kLinkIcon = "res/ui/infoLink.png";
constexpr const char* kShareIcon = "res/ui/share.png";
constexpr float kControlsX = 150;  // each control's distance from the centre
constexpr float kIconGap = 12;

// The card on screen now, and what it shows.
struct Shown {
    // Weak, so that this record never keeps a removed card alive. An unexpired `cover` also serves
    // as the sign that the web view is up.
    std::weak_ptr<eng::Group> view;
    std::weak_ptr<richDialog::Card> card;
    std::weak_ptr<eng::Group> controls;
    std::weak_ptr<eng::Image> logo;
    std::weak_ptr<eng::Text> more, share;
    std::weak_ptr<eng::Rect> cover;
    std::weak_ptr<eng::Text> closeLabel;
    std::string answer, title, text, link;
    bool returnsToBoard = false;
};
Shown shown;

// Gives [x, y] in content coordinates to one decimal (123.456 becomes 123.5), or null when the
// label is gone or hidden, also through a hidden parent.
nlohmann::json centre(const std::weak_ptr<eng::Text>& w) {
    auto o = w.lock();
    if (!o || !o->visibleInTree()) return nullptr;
    eng::Vec2 c = o->localToContent(0, 0);
    return {std::round(c.x * 10) / 10, std::round(c.y * 10) / 10};
}

// A label with its picture beside it (on the label's left), and a tap area around the label.
std::shared_ptr<eng::Text> control(eng::Group& row, const std::string& label, const std::string& icon, float iconScale,
                                   float x, float widthMult, std::function<void()> onTap) {
    auto t = row.add<eng::Text>(label, menuFonts::font(), kControlSize);
    t->setColor(colors::toRGB(kColour));
    t->x = x;
    auto img = row.add<eng::Image>(icon);
    img->setScale(iconScale);
    // Leaves kIconGap between the label's left edge and the icon's right edge. A label 100 wide at
    // x 150 with an icon 40 wide at scale 0.85 puts the icon's centre at 150 - 50 - 12 - 17 = 71.
    img->x = x - t->width() / 2 - kIconGap - img->width() * iconScale / 2;
    imgUtils::TouchAreaOptions o;
    o.object = t.get();
    o.parent = &row;
    o.widthMult = widthMult;
    o.heightMult = 1.1f;
    o.onTap = std::move(onTap);
    imgUtils::addTouchArea(o);
    return t;
}

// The web view's place: 20 units in from the left, from 20% of the screen's height, 60% high.
eng::RectF webRect() {
    eng::RectF s = eng::engine().screenInContent();
    // A screen of 400 × 800 at the origin gives a rectangle at (20, 160), 360 wide and 480 high.
    return {s.x + 20, s.y + 0.2f * s.h, s.w - 40, 0.6f * s.h};
}

void openWebView() {
    auto view = shown.view.lock();
    // An unexpired cover means the page is already open, so a second tap adds no second cover.
    if (!view || shown.link.empty() || !shown.cover.expired()) return;
    auto& e = eng::engine();
    eng::RectF s = e.screenInContent();
    auto cover = view->add<eng::Rect>(s.w, s.h);
    cover->setAnchor(0, 0);
    cover->setPosition(s.x, s.y);
    cover->fill = {0, 0, 0, 1};
    cover->alpha = 0;
    cover->hitTestable = true;
    cover->name = "extraInfo.webCover";
    // The cover claims touches and taps itself; a tap reaching the card below would close the
    // whole card instead of only the page.
    cover->onTouch = [](const eng::TouchEvent&) { return true; };
    cover->onTap = [](const eng::TapEvent&) {
        closeWebView();
        return true;
    };
    eng::TweenProps p;
    p.alpha = 0.5f;
    eng::TweenOptions o;
    o.time = kCoverFadeMs;
    e.transitions().to(cover, p, o);
    auto label = view->add<eng::Text>(kCloseWebText, menuFonts::font(), 42);
    label->setColor({1, 1, 1, 1});
    // The label's right edge stands 30 units in from the screen's, and its centre 40 above the web
    // view's top.
    label->setPosition(s.x + s.w - 30 - label->width() / 2, s.y + 0.2f * s.h - 40);
    shown.cover = cover;
    shown.closeLabel = label;
    e.services().webView().open(shown.link, webRect());
}

void sharePicture() {
    auto card = shown.card.lock();
    if (!card) return;
    auto controls = shown.controls.lock();
    auto logo = shown.logo.lock();
    // The picture shows the game's logo in place of the controls.
    if (logo) logo->visible = true;
    if (controls) controls->visible = false;
    if (card->nextText) card->nextText->visible = false;
    std::string path = eng::joinPath(app_context::docsDir(), kPictureName);
    const bool saved = eng::engine().captureObject(*card, path);
    // Put back before the result is looked at, so that a failed capture also leaves the card with
    // its controls showing.
    if (logo) logo->visible = false;
    if (controls) controls->visible = true;
    if (card->nextText) card->nextText->visible = true;
    if (!saved) {
        eng::logWarning("ExtraInfo", "cannot save " + path);
        return;
    }
    // Handed over even if the card closes meanwhile.
    eng::engine().timers().after(kShareDelayMs, [path] { eng::engine().services().share().sharePanel("", path); });
}

class Service : public services::ExtraInfo {
public:
    bool show(eng::Group& view, const std::string& answer, bool returnsToBoard,
              std::function<void()> onClosed) override {
        // Written with the leading `::` because inside this class the plain name means the base
        // class. A false return means no card was opened and onClosed will not be called.
        auto note = ::ExtraInfo::getAnswerExtraInfo(answer);
        if (!note) return false;
        extraInfoDialog::show(view, answer, *note, returnsToBoard, std::move(onClosed));
        return true;
    }
    void closeWebView() override { extraInfoDialog::closeWebView(); }
};

}  // namespace

void show(eng::Group& view, const std::string& answer, const ExtraInfo::Note& note, bool returnsToBoard,
          std::function<void()> onClosed) {
    // Goes first, while `shown` still points at the old card's cover and label; the new card's
    // parts overwrite the record further down.
    closeWebView();
    if (auto old = shown.card.lock()) old->removeSelf();
    const std::string font = menuFonts::font();
    const eng::Color colour = colors::toRGB(kColour);
    // Laid out before the card exists, because the card's height follows from it: a paragraph 200
    // high asks for a body of 260.
    auto paragraph = std::make_shared<eng::Text>(note.desc, font, kTextSize, kTextWidth);
    const float body = paragraph->height() + 60;

    richDialog::Options o;
    o.parent = &view;
    o.height = body;
    o.wide = true;
    o.width = kWidth;
    o.closeable = true;
    o.dimmed = true;
    o.nextText = kDoneText;
    // A right answer turned Back off until the board; the card takes it while it is open.
    const bool backWasDisabled = navigation::backNavigation().backDisabled;
    navigation::backNavigation().backDisabled = false;
    // The order matters: closeWebView() needs the record that the next line empties, and the
    // record is emptied before onClosed runs, so a callback that shows another note does not have
    // it wiped afterwards.
    o.onClose = [onClosed, backWasDisabled] {
        closeWebView();
        shown = Shown{};
        navigation::backNavigation().backDisabled = backWasDisabled;
        if (onClosed) onClosed();
    };
    auto card = richDialog::create(o);
    if (!card) return;
    card->name = "extraInfo.dialog";
    // The card owns its tap handler, so a strong pointer captured there would keep the card alive
    // for good.
    std::weak_ptr<richDialog::Card> weak = card;
    // A tap anywhere on the card but its controls closes it, as Back does, except over the web view.
    card->onTap = [weak](const eng::TapEvent&) {
        if (auto c = weak.lock()) c->clearDialog();
        return true;
    };
    // Back works in two steps: the first press closes an open web view, the next one the card. The
    // key counts as taken either way.
    navigation::backNavigation().onBack = [weak] {
        if (!shown.cover.expired()) closeWebView();
        else if (auto c = weak.lock()) c->clearDialog();
        return true;
    };

    // Places on the card are measured from its centre, so the top edge is at minus half the
    // overall height.
    const float top = -card->overallHeight() / 2;
    const std::string title = note.title.empty() ? answer : note.title;
    auto titleText = card->add<eng::Text>(title, font, kTitleSize);
    titleText->setColor(colour);
    titleText->y = top + kTitleFromTop;
    card->insert(paragraph);
    paragraph->setColor(colour);
    paragraph->y = -20;

    // Just under the body: a body of 260 puts the row at 150 and the logo, hidden until a picture
    // is taken, at 175.
    const float rowY = body / 2 + 20;
    auto logo = card->add<eng::Image>(kLogo);
    logo->y = rowY + 25;
    logo->visible = false;

    auto row = card->add<eng::Group>();
    row->y = rowY;
    // A note without a link gets no such control, and dump() then reports null for its place.
    if (!note.link.empty()) shown.more = control(*row, kMoreText, kLinkIcon, 0.8f, -kControlsX, 1.8f, openWebView);
    shown.share = control(*row, kShareText, kShareIcon, 0.85f, kControlsX, 2.f, sharePicture);

    // The view must already be owned by a shared_ptr, or shared_from_this() throws.
    shown.view = std::static_pointer_cast<eng::Group>(view.shared_from_this());
    shown.card = card;
    shown.controls = row;
    shown.logo = logo;
    shown.answer = answer;
    shown.title = title;
    shown.text = note.desc;
    shown.link = note.link;
    shown.returnsToBoard = returnsToBoard;
    eng::logDebug("", "ExtraInfo: note of " + answer);
}

// May be called with nothing open: each part is checked before it is closed or removed.
void closeWebView() {
    if (!eng::hasEngine()) return;
    auto& web = eng::engine().services().webView();
    if (web.isOpen()) web.close();
    if (auto c = shown.cover.lock()) c->removeSelf();
    if (auto l = shown.closeLabel.lock()) l->removeSelf();
    // Emptied by hand, since something else may still hold the removed cover, and openWebView()
    // would then take the page for open.
    shown.cover.reset();
    shown.closeLabel.reset();
}

// `current` is false when no version is held, and otherwise compares it with the configured one: 3
// held against 4 asked for gives false.
nlohmann::json dump() {
    auto version = ::ExtraInfo::heldVersion();
    nlohmann::json j = {{"enabled", ::ExtraInfo::enabled()},
                        {"heldVersion", version ? nlohmann::json(*version) : nlohmann::json(nullptr)},
                        {"current",
                         version && *version >= app_configuration::getNumber(app_configuration::extraInfoVer)},
                        {"downloading", ::ExtraInfo::downloading()}};
    auto card = shown.card.lock();
    j["dialog"] = {
        {"open", card != nullptr},    {"answer", shown.answer},       {"title", shown.title},
        {"text", shown.text},         {"link", shown.link},           {"returnsToBoard", shown.returnsToBoard},
        {"more", centre(shown.more)}, {"share", centre(shown.share)}, {"webCover", !shown.cover.expired()}};
    return j;
}

// Until this has run, neither the service nor the dump's "extraInfo" field is registered from
// here.
void install() {
    services::get().install(std::make_unique<Service>());
    eng::Automation::instance().addDumpField("extraInfo", dump);
}

}  // namespace extraInfoDialog
