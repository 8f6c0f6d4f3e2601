#pragma once
// The stars congratulation: a card that counts the player's stars up and offers to share a
// picture of itself to one of four networks. The first share at a new total earns one coin.
// Parameter: {"numOfStars": total}.
#include <array>
#include <memory>
#include <string>
#include <vector>
#include "scenes/menus/menuOverlay.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace popup_starsCong {

inline constexpr const char* kName = "popup_starsCong";
inline constexpr float kCardWidth = 618;
inline constexpr float kCardHeight = 628;
inline constexpr int64_t kCloseAllowedMs = 4000;
inline constexpr int64_t kShareDelayMs = 600;
inline constexpr const char* kPictureName = "Q.png";
inline constexpr std::array<const char*, 4> kNetworks = {"facebook", "twitter", "instagram", "whatsapp"};

// "جمعت 20 نجمة في #…" and the store links: " نجوم" up to ten, " نجمة" above.
std::string shareText(int numOfStars);
// Gives the coin for a share at this total unless one was given at it (or a higher one).
// Returns whether it gave one.
bool rewardShare(int numOfStars);

class StarsCongOverlay : public menuOverlay {
public:
    void create(const nlohmann::json& params) override;
    void willShow(const nlohmann::json& params) override;
    bool closingAllowed() const { return closeAllowed_; }
    // Saves the card's picture and, 600 ms later, shares it to the network.
    void shareTo(const std::string& network);

protected:
    bool onBack() override;

private:
    void opened();
    void addShareIcon(int i, const std::string& network);

    int stars_ = 0;
    bool closeAllowed_ = false;
    std::shared_ptr<eng::Text> collected_, number_, prompt_;
    std::shared_ptr<eng::Image> logo_, bigStar_, gameName_;
    std::shared_ptr<eng::Text> inWord_;
    eng::ObjectPtr closeButton_;
    std::vector<eng::ObjectPtr> icons_;
};

// A new instance, as registered under kName.
std::unique_ptr<eng::Scene> make();

}  // namespace popup_starsCong
