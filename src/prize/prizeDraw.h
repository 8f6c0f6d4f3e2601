#pragma once
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "services/services.h"

namespace eng {
class Group;
}

// The prize draw: the announcement on the main menu (or the notice that there is no prize),
// the prize tile's information popup, the registration dialog with its checks, the record sent
// to the backend and the answers to the player. Installed as the game's PrizeDraw service.
namespace prizeDraw {

class Service : public services::PrizeDraw {
public:
    bool showPrizeDialog(eng::Group& view) override;
    bool showRegistration(eng::Group& view, bool eligible) override;
    bool showPrizeInfo(eng::Group& view) override;
};

// Installs the service and the automation dump's "prize" field.
void install();

// The announcement, the registration dialog and the last send, for the dump.
nlohmann::json dump();

// The maker's Instagram account name (a build setting).
std::string instagramAccount();

}  // namespace prizeDraw
