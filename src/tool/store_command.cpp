// nasma-tool store show FILE [--encrypted]: a store of the documents directory as the game
// reads it, printed as JSON.
#include "engine/core/files.h"
#include "storage/comm_datasaver.h"
#include "storage/ioUtils.h"
#include "tool/tool.h"
#include <iostream>

namespace {

int show(std::vector<std::string>& args, tool::Io& io) {
    bool encrypted = tool::takeFlag(args, "--encrypted");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 1) {
        io.err << "usage: nasma-tool store show FILE [--encrypted]\n";
        return tool::kUsage;
    }
    const std::string& file = args[0];
    // a bare name is a store of the documents directory; anything with a slash is a path
    bool inDocs = file.find('/') == std::string::npos;
    if (inDocs && !tool::docsFolderThere(io)) return tool::kUsage;
    std::string path = inDocs ? eng::joinPath(eng::dirs().docs, file) : file;
    auto text = eng::readFile(path);
    if (!text) {
        io.err << "store show: cannot read " << path << "\n";
        return tool::kFailed;
    }
    std::optional<nlohmann::json> table;
    if (auto decoded = ioUtils::decodeObj(*text, encrypted)) table = comm_datasaver::fromFileLayout(*decoded);
    if (!table) {
        io.err << "store show: " << path << " does not decode as a " << (encrypted ? "scrambled" : "plain") << " store"
               << (encrypted ? "" : " (scrambled? try --encrypted)") << "\n";
        return tool::kFailed;
    }
    io.out << table->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return tool::kOk;
}

int run(std::vector<std::string>& args, tool::Io& io) {
    if (args.empty() || args[0] != "show") {
        io.err << "usage: nasma-tool store show FILE [--encrypted]\n";
        return tool::kUsage;
    }
    args.erase(args.begin());
    return show(args, io);
}

const bool registered = tool::add(
    {"store", "show FILE [--encrypted]", "prints a store (a name in the documents directory, or a path) as JSON", run});

}  // namespace
