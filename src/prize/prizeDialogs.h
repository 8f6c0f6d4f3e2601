#pragma once
// What the prize draw's dialogs share between their files.
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/display/object.h"
#include "engine/display/text_object.h"
#include "scenes/menus/richDialog.h"

namespace prizeDraw::detail {

inline constexpr const char* kBlue = "#ff0163a2";
inline constexpr const char* kLogo = "res/ui/nasmaLog2.png";

class Registration;

// The dialogs on screen and the last send, for the dump.
struct State {
    std::weak_ptr<richDialog::Card> announcement;
    bool noPrize = false;
    std::weak_ptr<Registration> registration;
    std::weak_ptr<richDialog::Card> successCard;
    nlohmann::json lastSend;  // null until the first send
};
State& state();

// A centred text in the user's font and the dialogs' blue, `at` below the card's top edge.
std::shared_ptr<eng::Text> cardText(richDialog::Card& card, const std::string& text, float size, float at,
                                    float wrap = 0);
// Shrinks a paragraph until it is no higher than room.
void fitBetween(eng::Text& text, float wrap, float room);
// A picture centred `at` below the card's top edge.
std::shared_ptr<eng::Image> cardImage(richDialog::Card& card, const std::string& path, float at);

// The registration dialog in view; the eligible one congratulates, the other asks for stars.
bool openRegistration(eng::Group& view, bool eligible);
nlohmann::json registrationDump();

// A message popup with one "OK" button.
void notice(const std::string& title, const std::string& text);
// The answer to a send that did not go through.
void errorPopup();
// The answer to the first registration taken.
void successCard();

}  // namespace prizeDraw::detail
