/*
 * Keeps one replaceable object per outside service, such as ads, the prize draw or notifications,
 * in a single GameServices shared through get(). The constructor fills the slots through reset,
 * and install swaps one of them at a time. The banner's pixel height is also worked out here, from
 * the device's screen.
 */
#include "services/services.h"
#include <cmath>
#include "platform/app_context.h"
#include "engine/device/device_profile.h"
#include "engine/display/object.h"

namespace services {

// Scales 50 units by the screen's density, with one pixel per unit at 160 pixels per inch: 1920
// pixels over 4 inches is 480 per inch, giving 150. A height in inches of zero or less gives 0 and
// avoids the division.
int standardBannerHeightPixels(int pixelHeight, double displayInchesHigh) {
    if (displayInchesHigh <= 0) return 0;
    return int(std::lround(50.0 * (pixelHeight / displayInchesHigh) / 160.0));
}

int Banners::getHeightInPixels() {
    const auto& d = app_context::device();
    return standardBannerHeightPixels(d.pixelHeight, d.displayInchesHigh);
}

std::shared_ptr<eng::DisplayObject> AdBanner::getGameIcon(eng::Group& parent, const std::string& icon,
                                                          const std::string& id, float size) {
    return parent.add<eng::Image>(icon, size, size);
}

namespace {
// A null service means the default.
template <class T>
void put(std::unique_ptr<T>& slot, std::unique_ptr<T> s) {
    // The default is a plain T, so each service class must stay concrete and
    // default-constructible. Assignment destroys the previous service, so no reference to it may
    // be kept across an install.
    slot = s ? std::move(s) : std::make_unique<T>();
}
}  // namespace

GameServices::GameServices() { reset(); }
GameServices::~GameServices() = default;

void GameServices::install(std::unique_ptr<FullscreenAds> s) { put(fullscreenAds_, std::move(s)); }
void GameServices::install(std::unique_ptr<Banners> s) { put(banners_, std::move(s)); }
void GameServices::install(std::unique_ptr<RewardedVideo> s) { put(rewardedVideo_, std::move(s)); }
void GameServices::install(std::unique_ptr<Offerwall> s) { put(offerwall_, std::move(s)); }
void GameServices::install(std::unique_ptr<LogoPromotion> s) { put(logoPromotion_, std::move(s)); }
void GameServices::install(std::unique_ptr<AdBanner> s) { put(adBanner_, std::move(s)); }
void GameServices::install(std::unique_ptr<PrizeDraw> s) { put(prizeDraw_, std::move(s)); }
void GameServices::install(std::unique_ptr<ExtraInfo> s) { put(extraInfo_, std::move(s)); }
void GameServices::install(std::unique_ptr<QuestionShare> s) { put(questionShare_, std::move(s)); }
void GameServices::install(std::unique_ptr<MyNotifications> s) { put(notifications_, std::move(s)); }

// The typed null pointers select the overload; a bare nullptr would be ambiguous between them.
void GameServices::reset() {
    install(std::unique_ptr<FullscreenAds>());
    install(std::unique_ptr<Banners>());
    install(std::unique_ptr<RewardedVideo>());
    install(std::unique_ptr<Offerwall>());
    install(std::unique_ptr<LogoPromotion>());
    install(std::unique_ptr<AdBanner>());
    install(std::unique_ptr<PrizeDraw>());
    install(std::unique_ptr<ExtraInfo>());
    install(std::unique_ptr<QuestionShare>());
    install(std::unique_ptr<MyNotifications>());
}

// Built on the first call, then the same object for the rest of the run.
GameServices& get() {
    static GameServices s;
    return s;
}

}  // namespace services
