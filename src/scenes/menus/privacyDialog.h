#pragma once
#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/scene/scene_manager.h"
#include "scenes/menus/frontCard.h"

// The privacy question of the first start and the card behind its "إعدادات" and the second
// settings card's "الخصوصية": personalised ads and anonymous play statistics, each its own switch.
namespace privacyDialog {

inline constexpr const char* kTitle = "الخصوصية";
inline constexpr const char* kText =
    "تعرض اللعبة إعلانات قد تكون مخصصة لاهتماماتك.\nوتجمع إحصاءات لعب مجهولة الهوية لتحسين اللعبة.";
inline constexpr const char* kAgree = "موافق";
inline constexpr const char* kSettings = "إعدادات";
inline constexpr const char* kOverlay = "popup_privacy";

// The row "الخصوصية" of the settings' second card and the dump's "privacyView"; once.
void install();
// At a first start: on iOS the system's tracking question, then the game's question, unless
// both were answered at an earlier start.
void askIfNeeded();
// The game's question on its own.
void ask();

// The card of the two switches, the notice link and "حفظ", with a dark layer under it, added to
// `parent` (an overlay's view, or the front layer of the settings' second card). At the first
// start (`firstStart`) the switches start off and the card has no close button. `onClosed` runs
// once the card is gone, after "حفظ" stored the choice or after close() left it as it was.
class Card {
public:
    static std::shared_ptr<Card> open(eng::Group& parent, bool firstStart, std::function<void()> onClosed);
    ~Card();
    void close();
    nlohmann::json dump() const;

private:
    struct Switch {
        bool on = false;
        std::shared_ptr<eng::Rect> track;
        eng::GroupPtr knob;
    };
    void build(eng::Group& parent);
    void addSwitch(Switch& s, const std::string& name, const std::string& label, const std::string& detail, float at);
    static void show(Switch& s);
    void save();

    bool firstStart_ = false, closing_ = false;
    Switch ads_, analytics_;
    std::unique_ptr<frontCard> frame_;
    std::function<void()> onClosed_;
};

// The card as the first start's overlay: Back leads back to the question, nothing stored.
class PrivacyOverlay : public eng::Scene {
public:
    void create(const nlohmann::json& params) override;
    void didShow(const nlohmann::json& params) override;
    void willHide() override;

private:
    std::shared_ptr<Card> card_;
};

std::unique_ptr<eng::Scene> make();

}  // namespace privacyDialog
