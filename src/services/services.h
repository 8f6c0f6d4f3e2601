#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include "engine/display/geometry.h"

namespace eng {
class DisplayObject;
class Group;
}  // namespace eng

// What the scenes ask of the game's outside-facing modules: ads, the offer wall, the maker's
// promotions, the prize draw, the answers' notes, sharing the question and the reminders.
// Scenes call only these. Each interface's own methods are the do-nothing default (no ad, no
// wall, no promoted game); the module that serves one installs its implementation at start-up
// and tests install fakes, both through `services::get()`.
namespace services {

inline constexpr const char* kPlacementEntrance = "enterance";
inline constexpr const char* kPlacementP1 = "P1";

// Interstitials of the two placements.
class FullscreenAds {
public:
    virtual ~FullscreenAds() = default;
    // At start-up: `onShown` gets the placement of every ad shown.
    virtual void init(std::function<void(const std::string& placement)> onShown) {}
    // The networks around a suspension of the app.
    virtual void resume() {}
    virtual void pause() {}
    // Prepares an ad for the placement.
    virtual void load(const std::string& placement) {}
    // Shows the placement's ad, loading it first; with immediateOnly only an ad already loaded.
    virtual void show(const std::string& placement, bool immediateOnly) {}
    // `show` with immediateOnly when no full-screen ad was shown within the span.
    virtual void showImmediateWithSpan(const std::string& placement, int spanSec) {}
    // First say on the Back key: true when an ad on screen took it.
    virtual bool onBackPressed() { return false; }
};

// The banner at the foot of the board and puzzle screens.
class Banners {
public:
    virtual ~Banners() = default;
    virtual void resume() {}
    virtual void pause() {}
    virtual void show() {}
    virtual void hide() {}
    // The banner's height in device pixels; by default a standard 50 dp banner on this device.
    virtual int getHeightInPixels();
    // Keeps the banner out of a picture taken of the screen (a native banner never is in one).
    virtual void setCaptured(bool inPicture) {}
};

// A 50 dp banner in device pixels (a dp being a pixel at 160 dots per inch); 0 without the size.
int standardBannerHeightPixels(int pixelHeight, double displayInchesHigh);

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    // At start-up: `onWatched` runs once for every video watched to the end.
    virtual void start(std::function<void()> onWatched) {}
    virtual void resume() {}
    virtual void pause() {}
    virtual bool isAvailable() { return false; }
    // The watched video pays through the service's own handler.
    virtual void show() {}
};

// Android's offer wall.
class Offerwall {
public:
    virtual ~Offerwall() = default;
    // At every start, with the wall's application id and token.
    virtual void configure() {}
    virtual bool isPresent() { return false; }
    virtual void showOfferwall() {}
    // Asks for the coins earned since the last refresh; `credit` gets the amount.
    virtual void refreshCoins(std::function<void(int coins)> credit) {}
};

// A game of the maker's to promote: its icon (a resource picture or an address), shown name,
// store link and id.
struct PromotedGame {
    std::string icon, name, link, id;
};

// The maker's logo at the foot of the main menu. It belongs to no scene: it stays on screen
// across scene changes until it is hidden.
class LogoPromotion {
public:
    virtual ~LogoPromotion() = default;
    // At the left edge at height y, in after delayMs; with onlyIfPromo only when a promotion is
    // due. `onTap` runs after a tap has done its work.
    virtual void show(float y, int delayMs, bool onlyIfPromo, std::function<void()> onTap) {}
    virtual void hide() {}
    virtual void hideIfNoPromo() {}
    // Where the logo shown stands, in content units; nothing while none is shown.
    virtual std::optional<eng::RectF> bounds() const { return std::nullopt; }
};

// The maker's games: the main menu's tile and the row of icons over the level-complete panel.
class AdBanner {
public:
    virtual ~AdBanner() = default;
    virtual std::optional<PromotedGame> pickGame() { return std::nullopt; }
    // A game's icon, size x size, added to parent; by default the resource picture `icon`.
    virtual std::shared_ptr<eng::DisplayObject> getGameIcon(eng::Group& parent, const std::string& icon,
                                                            const std::string& id, float size);
    // The row in `parent` centred at (x, y), `height` high, over a dimming layer when `overlay`.
    virtual void show(eng::Group& parent, float x, float y, float height, bool overlay) {}
    virtual void hide(int delayMs) {}
    // Takes the row away at once.
    virtual void remove() {}
    // How far the row of that height reaches above and below its centre (its dialog included).
    virtual std::pair<float, float> reach(float height, bool overlay) { return {height / 2, height / 2}; }
};

// The prize draw's dialogs, drawn as cards in the calling scene's view. Each says whether it
// opened anything, so that a one-time chance is not spent on nothing.
class PrizeDraw {
public:
    virtual ~PrizeDraw() = default;
    // The announcement, or the notice that there is no prize, on the main menu.
    virtual bool showPrizeDialog(eng::Group& view) { return false; }
    // The registration dialog, for an eligible player or not; an eligible player already
    // registered is warned first.
    virtual bool showRegistration(eng::Group& view, bool eligible) { return false; }
    // The prize tile's information popup, for a player without enough stars.
    virtual bool showPrizeInfo(eng::Group& view) { return false; }
};

// The answers' notes.
class ExtraInfo {
public:
    virtual ~ExtraInfo() = default;
    // The answer's note in a dialog in `view`: true when one opened; `onClosed` runs when it closes.
    virtual bool show(eng::Group& view, const std::string& answer, bool returnsToBoard,
                      std::function<void()> onClosed) {
        return false;
    }
    // The web view a note's link may have opened.
    virtual void closeWebView() {}
};

// Where the puzzle screen's question panel stands, in content units.
struct QuestionLayout {
    float headerHeight = 0;  // the header's bottom edge
    float questionTop = 0;
    float titleHeight = 0;     // the panel's title bar
    float questionCenter = 0;  // the panel's vertical centre
    float questionWidth = 0;
    float questionBottom = 0;
    int levelNum = 0;
};

// Sharing the question from the puzzle screen.
class QuestionShare {
public:
    virtual ~QuestionShare() = default;
    // The share tab and the service buttons, made before the question panel, which covers them
    // while they are folded in.
    virtual void showShareIcons(eng::Group& view) {}
    // Places them beside the panel once it stands.
    virtual void placeShareIcons(const QuestionLayout& layout) {}
    // The hidden header and logo that stand in the shared screenshot in place of `header`.
    virtual void buildShareHeader(eng::Group& view, eng::DisplayObject& header) {}
};

// The new-puzzle reminders.
class MyNotifications {
public:
    virtual ~MyNotifications() = default;
    // Plans the coming days' reminders; afterSolve when a clue was just solved.
    virtual void notifyNewPuzzle(bool afterSolve) {}
};

// The one place where the game's services are held.
class GameServices {
public:
    GameServices();
    ~GameServices();
    FullscreenAds& fullscreenAds() { return *fullscreenAds_; }
    Banners& banners() { return *banners_; }
    RewardedVideo& rewardedVideo() { return *rewardedVideo_; }
    Offerwall& offerwall() { return *offerwall_; }
    LogoPromotion& logoPromotion() { return *logoPromotion_; }
    AdBanner& adBanner() { return *adBanner_; }
    PrizeDraw& prizeDraw() { return *prizeDraw_; }
    ExtraInfo& extraInfo() { return *extraInfo_; }
    QuestionShare& questionShare() { return *questionShare_; }
    MyNotifications& notifications() { return *notifications_; }

    // Replaces a service (its module at start-up, a fake in a test); null puts the default back.
    void install(std::unique_ptr<FullscreenAds> s);
    void install(std::unique_ptr<Banners> s);
    void install(std::unique_ptr<RewardedVideo> s);
    void install(std::unique_ptr<Offerwall> s);
    void install(std::unique_ptr<LogoPromotion> s);
    void install(std::unique_ptr<AdBanner> s);
    void install(std::unique_ptr<PrizeDraw> s);
    void install(std::unique_ptr<ExtraInfo> s);
    void install(std::unique_ptr<QuestionShare> s);
    void install(std::unique_ptr<MyNotifications> s);
    // Builds and installs a T, returning it: `auto& ads = services::get().emplace<FakeAds>();`
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T& r = *p;
        install(std::move(p));
        return r;
    }
    // Every service back to its default.
    void reset();

private:
    std::unique_ptr<FullscreenAds> fullscreenAds_;
    std::unique_ptr<Banners> banners_;
    std::unique_ptr<RewardedVideo> rewardedVideo_;
    std::unique_ptr<Offerwall> offerwall_;
    std::unique_ptr<LogoPromotion> logoPromotion_;
    std::unique_ptr<AdBanner> adBanner_;
    std::unique_ptr<PrizeDraw> prizeDraw_;
    std::unique_ptr<ExtraInfo> extraInfo_;
    std::unique_ptr<QuestionShare> questionShare_;
    std::unique_ptr<MyNotifications> notifications_;
};

// The run's services.
GameServices& get();

}  // namespace services
