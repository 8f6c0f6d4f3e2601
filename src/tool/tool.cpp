#include "tool/tool.h"
#include "engine/core/files.h"
#include <iostream>
#include <iterator>

namespace tool {

namespace {
std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> r;
    return r;
}

void printHelp(std::ostream& out) {
    out << "usage: nasma-tool [--docs DIR] [--res DIR] COMMAND [ARGS]\n\n"
           "  --docs DIR   the documents directory (default: the game's own)\n"
           "  --res DIR    the resource directory holding settings.json (default: the game's own)\n\n"
           "commands:\n";
    for (auto& [name, c] : registry()) out << "  " << name << " " << c.usage << "\n      " << c.summary << "\n";
}
}  // namespace

bool add(Command command) {
    std::string name = command.name;
    return registry().emplace(name, std::move(command)).second;
}

const std::map<std::string, Command>& commands() { return registry(); }

std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        std::string value = i + 1 < args.size() ? args[i + 1] : "";
        args.erase(args.begin() + long(i), args.begin() + long(std::min(i + 2, args.size())));
        return value;
    }
    return std::nullopt;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            args.erase(args.begin() + long(i));
            return true;
        }
    return false;
}

std::string readAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

int main(const std::vector<std::string>& argv, Io& io) {
    std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
    auto docs = takeOption(args, "--docs");
    auto res = takeOption(args, "--res");
    if ((docs && docs->empty()) || (res && res->empty())) {
        io.err << "nasma-tool: --docs and --res need a directory\n";
        return kUsage;
    }
    eng::dirs().docs = docs ? *docs : eng::defaultDocsDir();
    eng::dirs().res = res ? *res : eng::findResDir(argv.empty() ? "" : argv[0]);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(args.empty() ? io.err : io.out);
        return args.empty() ? kUsage : kOk;
    }
    auto it = registry().find(args[0]);
    if (it == registry().end()) {
        io.err << "nasma-tool: unknown command " << args[0] << " (see --help)\n";
        return kUsage;
    }
    args.erase(args.begin());
    if (takeFlag(args, "--help")) {
        io.out << "usage: nasma-tool " << it->first << " " << it->second.usage << "\n" << it->second.summary << "\n";
        return kOk;
    }
    return it->second.run(args, io);
}

}  // namespace tool
