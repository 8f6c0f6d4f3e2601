#pragma once
#include <functional>
#include <memory>
#include "engine/scene/scene_manager.h"

namespace eng {
class Rect;
}

// What the settings and the stars congratulation share: a modal overlay whose dark layer fades
// in while its card grows in, which takes Back while it is fully shown and closes with a fade.
class menuOverlay : public eng::Scene {
public:
    static constexpr float kShadeAlpha = 0.6f;
    static constexpr int64_t kOpenMs = 400;
    static constexpr int64_t kCloseMs = 250;
    static constexpr int64_t kBackMs = 100;

    void didShow(const nlohmann::json& params) override;
    void willHide() override;

protected:
    // The dark layer and the card, the card centred at (x, y); the card grows in, then onOpened.
    eng::Group& makeCard(float x, float y, std::function<void()> onOpened = nullptr);
    eng::Group& card() { return *card_; }
    // Hides the overlay with a fade.
    void close(int64_t fadeMs);
    // Back while the overlay is fully shown: true when it took the key (this overlay always does).
    virtual bool onBack();

    std::shared_ptr<eng::Rect> shade_;
    eng::GroupPtr card_;
    bool closing_ = false;
};
