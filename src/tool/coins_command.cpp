// nasma-tool coins show | set N: the coin balance of a documents directory, read and written
// the way the game does (both masked copies, the welcome grant of a fresh install).
#include <algorithm>
#include <climits>
#include <iostream>
#include <string>
#include "engine/core/files.h"
#include "store/coinsManager.h"
#include "tool/tool.h"

namespace {

constexpr const char* kUsage = "usage: nasma-tool coins show | set N (0 to 9999999)\n";

bool parseBalance(const std::string& s, int& out) {
    try {
        size_t n = 0;
        long long v = std::stoll(s, &n);
        if (n != s.size() || v < 0 || v > coinsManager::kMaxCoins) return false;
        out = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

int run(std::vector<std::string>& args, tool::Io& io) {
    if (!tool::endOptions(args, io)) return tool::kUsage;
    int target = 0;
    bool show = args.size() == 1 && args[0] == "show";
    bool set = args.size() == 2 && args[0] == "set" && parseBalance(args[1], target);
    if (show || set) {
        if (!tool::docsFolderThere(io)) return tool::kUsage;
        // An unreadable file reads as no coins, which is not the player's balance.
        if (!coinsManager::readable()) {
            io.err << "nasma-tool coins: cannot read the coins file in " << eng::dirs().docs << "\n";
            return tool::kFailed;
        }
    }
    if (show) {
        io.out << coinsManager::peekCoins() << "\n";
        return tool::kOk;
    }
    if (set) {
        // Updates by the difference, so both copies agree on the new total.
        if (!coinsManager::update(target - coinsManager::coins(), "support")) {
            io.err << "nasma-tool coins: cannot write the coins file in " << eng::dirs().docs << "\n";
            return tool::kFailed;
        }
        io.out << coinsManager::coins() << "\n";
        return tool::kOk;
    }
    if (args.size() == 2 && args[0] == "set")
        io.err << "nasma-tool coins: the balance is a whole number from 0 to " << coinsManager::kMaxCoins << ", not "
               << args[1] << "\n";
    else io.err << kUsage;
    return tool::kUsage;
}

const bool registered = tool::add(
    {"coins", "show | set N", "prints or sets the coin balance of the documents directory", run});

}  // namespace
