#pragma once

// The store's automation: the `store` dump field and the steps `purchaseSheet` and `purchase`.
namespace storeSteps {

// Adds them (again: a later call replaces them). Done by itself in the game.
void addSteps();

}  // namespace storeSteps
