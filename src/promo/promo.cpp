#include "promo/promo.h"
#include <memory>
#include "engine/automation/automation.h"
#include "promo/AdBanner.h"
#include "promo/logoPromotion.h"
#include "promo/makerGames.h"
#include "services/services.h"

namespace promo {

namespace {

class Logo : public services::LogoPromotion {
public:
    ~Logo() override { logoPromotion::reset(); }
    void show(float y, int delayMs, bool onlyIfPromo, std::function<void()> onTap) override {
        logoPromotion::show(y, delayMs, onlyIfPromo, std::move(onTap));
    }
    void hide() override { logoPromotion::hide(); }
    void hideIfNoPromo() override { logoPromotion::hideIfNoPromo(); }
    std::optional<eng::RectF> bounds() const override { return logoPromotion::restBounds(); }
};

class Games : public services::AdBanner {
public:
    ~Games() override { ::AdBanner::reset(); }
    std::optional<services::PromotedGame> pickGame() override {
        auto g = ::AdBanner::pickGame();
        ::AdBanner::notePicked(g);
        if (!g) return std::nullopt;
        return services::PromotedGame{g->icon, g->name, g->getLink(), g->id};
    }
    std::shared_ptr<eng::DisplayObject> getGameIcon(eng::Group& parent, const std::string& icon, const std::string& id,
                                                    float size) override {
        return ::AdBanner::getGameIcon(parent, icon, id, size);
    }
    void show(eng::Group& parent, float x, float y, float height, bool overlay) override {
        ::AdBanner::RowOptions o;
        o.x = x;
        o.y = y;
        o.height = height;
        o.addOverlay = overlay;
        ::AdBanner::show(&parent, o);
    }
    void hide(int delayMs) override { ::AdBanner::hide(delayMs); }
    void remove() override { ::AdBanner::remove(); }
    std::pair<float, float> reach(float height, bool overlay) override {
        auto r = ::AdBanner::reach(height, overlay);
        return {r.above, r.below};
    }
};

}  // namespace

void install() {
    services::get().install(std::make_unique<Logo>());
    services::get().install(std::make_unique<Games>());
    eng::Automation::instance().addDumpField("promo", [] { return logoPromotion::dump(); });
}

}  // namespace promo
