// nasma-tool account show | code: the player's account as a documents directory holds it, for
// support: its id, state and last sync, and the recovery code kept there. The session token is
// never printed.
#include <iostream>
#include <string>
#include "account/account.h"
#include "account/recoveryCode.h"
#include "engine/core/files.h"
#include "tool/tool.h"

namespace {

constexpr const char* kUsage = "usage: nasma-tool account show | code\n";

int run(std::vector<std::string>& args, tool::Io& io) {
    if (!tool::endOptions(args, io)) return tool::kUsage;
    const bool show = args.size() == 1 && args[0] == "show";
    const bool code = args.size() == 1 && args[0] == "code";
    if (!show && !code) {
        io.err << kUsage;
        return tool::kUsage;
    }
    if (!tool::docsFolderThere(io)) return tool::kUsage;
    if (code) {
        auto held = account::heldCode();
        if (!held) {
            io.err << "nasma-tool account: no recovery code is kept in " << eng::dirs().docs << "\n";
            return tool::kFailed;
        }
        io.out << recoveryCode::grouped(*held) << "\n";
        return tool::kOk;
    }
    nlohmann::json d = account::dump();
    d.erase("code");
    d.erase("busy");
    d.erase("retryInMs");
    d.erase("pendingChanges");
    d["codeKept"] = account::heldCode().has_value();
    io.out << d.dump(2) << "\n";
    return tool::kOk;
}

const bool registered = tool::add(
    {"account", "show | code", "prints the player's account (id, state, last sync) or its kept recovery code", run});

}  // namespace
