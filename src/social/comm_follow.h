#pragma once
#include <optional>
#include <string>

// The network on which the player is invited to follow the maker, and its link.
namespace comm_follow {

// The link of the first network, in the order Instagram, Twitter, Facebook, whose app counts as
// installed (a share target's rule) and whose link of `followUsLinks` is set. The first link
// found stays for the run; while none is found, every call looks again.
std::optional<std::string> getMyNetworkLink();
// The shown name of the network getMyNetworkLink chose ("إنستغرام", "تويتر", "فيسبوك").
std::optional<std::string> getMyNetworkName();
// The Instagram link of `followUsLinks` when the Instagram app is installed, else the web
// address of the maker's Instagram page.
std::string getInstagramLink();

// Forgets the run's choice (a new run, tests).
void reset();

}  // namespace comm_follow
