#pragma once
#include <string>

// The ads layer of the run: the networks' adapters over the desktop's simulated SDKs, served
// to the screens as the full-screen ads, banners, rewarded video and offer wall.
namespace ads {

// Loads the simulated networks' behaviour (`adsFile`, empty for res/ads.json), installs the
// services (leaving any a test installed before) and adds the automation's "ads" dump field
// and steps.
void install(const std::string& adsFile = "");
// Pays a watched video: one coin.
void onVideoWatched();
// Drops the installed services and networks (tests).
void uninstall();

}  // namespace ads
