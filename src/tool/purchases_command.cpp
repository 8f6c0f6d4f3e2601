// nasma-tool purchases show: the purchase ledger of a documents directory, one purchase a line
// (time, product, transaction, coins), oldest first.
#include <ctime>
#include <iostream>
#include <string>
#include "engine/core/files.h"
#include "engine/core/json_read.h"
#include "store/coinsManager.h"
#include "tool/tool.h"

namespace {

// Prints the stored purchases as text, one line per entry. The entries come from coinsManager; an
// entry without a whole-number time and coin count is dumped as it is, and the listing goes on.
constexpr const char* kUsage = "usage: nasma-tool purchases show\n";

// Whole seconds are kept and the milliseconds dropped, so 1500 becomes "1970-01-01 00:00:01 UTC".
std::string utc(long long ms) {
    std::time_t s = std::time_t(ms / 1000);
    std::tm tm{};
    if (!gmtime_r(&s, &tm)) return "?";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf) + " UTC";
}

int run(std::vector<std::string>& args, tool::Io& io) {
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 1 || args[0] != "show") {
        io.err << kUsage;
        return tool::kUsage;
    }
    if (!tool::docsFolderThere(io)) return tool::kUsage;
    if (!coinsManager::readable()) {
        io.err << "nasma-tool purchases: cannot read the coins file in " << eng::dirs().docs << "\n";
        return tool::kFailed;
    }
    for (const auto& e : coinsManager::purchaseLedger()) {
        if (!e.is_object() || !e.value("timeMs", nlohmann::json()).is_number_integer() ||
            !e.value("coins", nlohmann::json()).is_number_integer()) {
            io.out << "damaged line: " << e.dump() << "\n";
            continue;
        }
        // The player's file: a text of another type shows as "?", never stops the listing.
        eng::JsonRead r(e, "coins");
        io.out << utc(e["timeMs"].get<long long>()) << "  " << r.get("product", "?") << "  "
               << r.get("transaction", "?") << "  " << e["coins"].get<long long>() << "\n";
    }
    return tool::kOk;
}

const bool registered = tool::add(
    {"purchases", "show", "lists the purchase ledger (time, product, transaction, coins)", run});

}  // namespace
