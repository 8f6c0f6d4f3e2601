/*
 * Turns an argument list into one call of a registered command and returns its exit code. Commands
 * enter the registry through add while static objects are being built, before main looks at it.
 * main reads the global options up to the command's name, sets eng::dirs(), and hands over the
 * remaining arguments without the name. A command then pulls its own options out with takeOption
 * and takeFlag and calls endOptions last, which refuses leftovers and drops the "--"; only after
 * that are positions in args settled.
 */
#include "tool/tool.h"
#include "engine/core/files.h"
#include "engine/core/version.h"
#include <algorithm>
#include <getopt.h>
#include <iostream>
#include <iterator>

namespace tool {

namespace {
// A static inside a function is built on first use, so a command can register from another file's
// static initialiser whatever order the files are initialised in.
std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> r;
    return r;
}

void printHelp(std::ostream& out) {
    out << "usage: nasma-tool [--docs DIR] [--res DIR] COMMAND [ARGS]\n"
           "       nasma-tool --version\n\n"
           "  --docs DIR   the documents directory (default: the game's own)\n"
           "  --res DIR    the resource directory holding settings.json (default: the game's own)\n\n"
           "commands:\n";
    for (auto& [name, c] : registry()) out << "  " << name << " " << c.usage << "\n      " << c.summary << "\n";
}
}  // namespace

bool add(Command command) {
    // Copied first because the command is moved into the map in the same call. With a name already
    // taken, emplace keeps the earlier command and add returns false.
    std::string name = command.name;
    return registry().emplace(name, std::move(command)).second;
}

const std::map<std::string, Command>& commands() { return registry(); }

namespace {
// Where the options end: at "--", or the end.
size_t optionsEnd(const std::vector<std::string>& args) {
    return size_t(std::find(args.begin(), args.end(), "--") - args.begin());
}
}  // namespace

std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i < optionsEnd(args); ++i) {
        if (args[i].rfind(name + "=", 0) == 0) {
            std::string value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + long(i));
            return value;
        }
        if (args[i] != name) continue;
        // With nothing before the "--" or the end, the value is empty and the min below erases the
        // name alone. ["--key", "k", "x"] gives "k" and leaves ["x"].
        std::string value = i + 1 < optionsEnd(args) ? args[i + 1] : "";
        args.erase(args.begin() + long(i), args.begin() + long(std::min(i + 2, optionsEnd(args))));
        return value;
    }
    return std::nullopt;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i < optionsEnd(args); ++i)
        if (args[i] == name) {
            args.erase(args.begin() + long(i));
            return true;
        }
    return false;
}

bool endOptions(std::vector<std::string>& args, Io& io) {
    size_t end = optionsEnd(args);
    // Longer than two characters and starting with "--" makes an option here, so "-" and "-x" pass
    // as arguments. ["a", "--", "--b"] ends as ["a", "--b"].
    for (size_t i = 0; i < end; ++i)
        if (args[i].size() > 2 && args[i].rfind("--", 0) == 0) {
            io.err << "nasma-tool: unknown option " << args[i] << " (see nasma-tool --help)\n";
            return false;
        }
    if (end < args.size()) args.erase(args.begin() + long(end));
    return true;
}

std::string readAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

bool docsFolderThere(Io& io) {
    if (eng::isDirectory(eng::dirs().docs)) return true;
    io.err << "nasma-tool: no documents folder at " << eng::dirs().docs << "\n";
    return false;
}

int main(const std::vector<std::string>& argv, Io& io) {
    // The global options, up to the command's name.
    std::vector<std::string> owned(argv.begin(), argv.end());
    if (owned.empty()) owned.push_back("nasma-tool");
    std::vector<char*> cargv;
    for (auto& a : owned) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // Starts above any char value, so a long option can't be mistaken for 'h', ':' or '?'.
    enum { kDocs = 256, kRes, kHelp, kVersion };
    const option longopts[] = {{"docs", required_argument, nullptr, kDocs},
                               {"res", required_argument, nullptr, kRes},
                               {"help", no_argument, nullptr, kHelp},
                               {"version", no_argument, nullptr, kVersion},
                               {nullptr, 0, nullptr, 0}};
    // Zero makes glibc's getopt start afresh, which a second call of main in one process needs.
    // opterr off leaves the messages to io.err.
    optind = 0;
    opterr = 0;
    std::optional<std::string> docs, res;
    bool help = false;
    // "+" stops at the first word that is no option, leaving the command's own options untouched;
    // ":" reports a missing value as ':' and not as an unknown option.
    for (int c; (c = getopt_long(int(owned.size()), cargv.data(), "+:h", longopts, nullptr)) != -1;) {
        if (c == kDocs) docs = optarg;
        else if (c == kRes) res = optarg;
        else if (c == kHelp || c == 'h') help = true;
        else if (c == kVersion) {
            io.out << "nasma-tool " << eng::kAppVersion << "\n";
            return kOk;
        } else {
            std::string bad = cargv[optind - 1];
            io.err << "nasma-tool: " << (c == ':' ? bad + " needs a value" : "unknown option " + bad)
                   << " (see nasma-tool --help)\n";
            return kUsage;
        }
    }
    std::vector<std::string> args(owned.begin() + optind, owned.end());
    if ((docs && docs->empty()) || (res && res->empty())) {
        io.err << "nasma-tool: --docs and --res need a directory\n";
        return kUsage;
    }
    // Set before any command runs, since commands read their folders from eng::dirs().
    eng::dirs().docs = docs ? *docs : eng::defaultDocsDir();
    eng::dirs().res = res ? *res : eng::findResDir(owned[0]);
    if (help || args.empty() || args[0] == "help") {
        // Help that was asked for goes to out with kOk; a bare call prints the same text to err
        // and counts as a usage error.
        printHelp(help || !args.empty() ? io.out : io.err);
        return help || !args.empty() ? kOk : kUsage;
    }
    auto it = registry().find(args[0]);
    if (it == registry().end()) {
        io.err << "nasma-tool: unknown command " << args[0] << " (see --help)\n";
        return kUsage;
    }
    args.erase(args.begin());
    // Reached by "nasma-tool store --help", as getopt stopped at "store". A "--help" after "--"
    // stays an argument of the command.
    if (takeFlag(args, "--help")) {
        io.out << "usage: nasma-tool " << it->first << " " << it->second.usage << "\n" << it->second.summary << "\n";
        return kOk;
    }
    return it->second.run(args, io);
}

}  // namespace tool
