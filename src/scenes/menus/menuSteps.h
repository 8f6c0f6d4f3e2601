#pragma once

// Script steps for the menus: "tapName NAME" taps the front-most visible object of that name
// (most of the menus' buttons carry their label in the picture); "showGift N" shows the daily
// gift panel of day N.
namespace menuSteps {

// Adds the steps to the automation; again does nothing new.
void addSteps();

}  // namespace menuSteps
