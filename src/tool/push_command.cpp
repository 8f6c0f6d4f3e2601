// nasma-tool push TEXT [JSON]: sends a push message to the game of a documents directory
// through the simulator's inbox; a running game picks it up within a second, else its next start.
#include <iostream>
#include <string>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "engine/services/services.h"
#include "tool/tool.h"

namespace {

constexpr const char* kUsage = "usage: nasma-tool push [--docs DIR] TEXT [JSON]\n";

int run(std::vector<std::string>& args, tool::Io& io) {
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.empty() || args.size() > 2) {
        io.err << kUsage;
        return tool::kUsage;
    }
    nlohmann::json data;
    if (args.size() == 2) {
        data = nlohmann::json::parse(args[1], nullptr, false);
        if (data.is_discarded()) {
            io.err << "nasma-tool push: the data is not JSON\n" << kUsage;
            return tool::kUsage;
        }
    }
    // The inbox is made when missing, but never a documents directory of its own.
    if (!tool::docsFolderThere(io)) return tool::kUsage;
    if (!eng::dropPushMessage(eng::dirs().docs, args[0], data)) {
        io.err << "nasma-tool push: cannot write to " << eng::pushInboxDir(eng::dirs().docs) << "\n";
        return tool::kFailed;
    }
    io.out << "queued in " << eng::pushInboxDir(eng::dirs().docs) << "\n";
    return tool::kOk;
}

const bool registered = tool::add(
    {"push", "TEXT [JSON]", "sends a push message (text, optional custom data) to the game", run});

}  // namespace
