#pragma once

// The maker's promotions as the game's services: the logo and the promoted games.
namespace promo {

// At start-up: installs both services and the automation dump's "promo" field.
void install();

}  // namespace promo
