#pragma once
#include <memory>
#include <string>
#include "scenes/menus/menuOverlay.h"

namespace eng {
class Text;
}

// The privacy question of the first start and the view behind "إعدادات" and the second settings
// card's "الخصوصية": personalised ads and anonymous play statistics, each its own switch.
namespace privacyDialog {

inline constexpr const char* kTitle = "الخصوصية";
inline constexpr const char* kText =
    "تعرض اللعبة إعلانات قد تكون مخصصة لاهتماماتك.\nوتجمع إحصاءات لعب مجهولة الهوية لتحسين اللعبة.";
inline constexpr const char* kAgree = "موافق";
inline constexpr const char* kSettings = "إعدادات";
inline constexpr const char* kOverlay = "popup_privacy";

// At a first start: on iOS the system's tracking question, then the game's question, unless
// both were answered at an earlier start.
void askIfNeeded();
// The game's question on its own.
void ask();
// The view of the two switches; `firstStart` when it stands in for the question (Back returns
// to it, and nothing is stored until "حفظ").
void openSettings(bool firstStart);

// The view: a card of the settings' look with two switches, the notice link and "حفظ".
class PrivacyOverlay : public menuOverlay {
public:
    ~PrivacyOverlay() override;
    void create(const nlohmann::json& params) override;
    nlohmann::json dump() const;

protected:
    bool onBack() override;

private:
    struct Switch {
        bool on = false;
        std::shared_ptr<eng::Rect> track;
        eng::GroupPtr knob;
    };
    void addSwitch(Switch& s, const std::string& name, const std::string& label, const std::string& detail, float at);
    void show(Switch& s);
    void save();

    bool firstStart_ = false;
    Switch ads_, analytics_;
};

std::unique_ptr<eng::Scene> make();

}  // namespace privacyDialog
