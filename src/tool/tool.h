#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

// nasma-tool: maintenance commands for player support. Each command registers itself from
// its own file:
//   static const bool registered = tool::add({"name", "usage", "summary", run});
namespace tool {

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Exit codes of a command.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Command {
    std::string name;
    std::string usage;    // the arguments after the name
    std::string summary;  // one line for --help
    std::function<int(std::vector<std::string>& args, Io& io)> run;
};

bool add(Command command);
const std::map<std::string, Command>& commands();

// Takes "--name VALUE" or "--name=VALUE" out of args (never past "--"); nothing when absent. A
// missing value is left as empty.
std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& name);
// Takes "--name" out of args (never past "--"); true when it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& name);
// Called once a command has taken its options: an option left over is unknown (reported on
// io.err, false); otherwise removes the "--" that ends the options and leaves the arguments.
bool endOptions(std::vector<std::string>& args, Io& io);
// Whole standard input.
std::string readAll(std::istream& in);
// For a command that reads or writes the documents directory: false, said on io.err, when it is
// not a directory (the command then exits kUsage). A mistyped --docs would otherwise read as a
// fresh install and a write would go nowhere.
bool docsFolderThere(Io& io);

// Parses the global options (--res DIR, --docs DIR, --help) and runs a command.
int main(const std::vector<std::string>& argv, Io& io);

}  // namespace tool
