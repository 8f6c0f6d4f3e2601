#pragma once
#include <functional>
#include <string>
#include "engine/display/object.h"

// A card in the settings' look (534 wide, the settings' top band and bottom) over a dark layer,
// opened in any parent: an overlay's view, or the front layer of the settings' second card. It
// grows in as the settings' cards do and fits the screen's height.
class frontCard {
public:
    static constexpr float kWidth = 534;

    // The layer and the card, centred on the screen; `height` from the top band's centre to the
    // bottom's. Positions on the card are given from its top edge with below().
    frontCard(eng::Group& parent, float height, const std::string& title, const std::string& name);
    float below(float d) const { return d - height_ / 2; }
    eng::Group& card() { return *card_; }
    // A close button in the top band.
    void addClose(const std::string& name, std::function<void()> onClose);
    // Off the screen now, removed after the tap that closed it has finished.
    void remove();

private:
    float height_;
    eng::GroupPtr root_, card_;
};
