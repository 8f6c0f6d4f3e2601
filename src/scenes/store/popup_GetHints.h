#pragma once
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/scene/scene_manager.h"

// The hints store: the ways to get more coins right now (rate, share, follow, a video, the offer
// wall, coin packs), the share panel and the purchase panel.
namespace popup_GetHints {

inline constexpr int64_t kRateRewardDelayMs = 6000;
inline constexpr int64_t kFollowRewardDelayMs = 10000;
inline constexpr int64_t kShareRewardDelayMs = 6000;
inline constexpr size_t kMaxRows = 4;

class StoreOverlay : public eng::Scene {
public:
    void create(const nlohmann::json& params) override;
    void willShow(const nlohmann::json& params) override;
    void didShow(const nlohmann::json& params) override;
    void willHide() override;
    // What the automation dump shows: the open panel and its rows.
    nlohmann::json dump() const;

private:
    struct Row {
        std::string kind, label, price;
        bool enabled = true;
        std::shared_ptr<eng::DisplayObject> object;
    };
    void buildMain();
    void addMainRow(const std::string& kind, const std::string& text, const std::string& icon, bool closes,
                    std::function<void()> action);
    void openShare();
    void openPurchases();
    void flyCoins(int coins);
    void share(const std::string& service);
    void close(int64_t fadeMs);
    eng::Group& addCloseImage(eng::Group& parent, float x, float y);

    eng::GroupPtr main_, share_, buy_;
    std::shared_ptr<eng::Rect> shade_;
    std::vector<Row> mainRows_, shareRows_, buyRows_;
    bool closing_ = false;
};

std::unique_ptr<eng::Scene> make();

}  // namespace popup_GetHints
