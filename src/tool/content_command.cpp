// nasma-tool content check FILE: the rules a content file must keep, every violation printed
// with its board and clue.
#include "content/contentRules.h"
#include "content/contentTable.h"
#include "tool/season.h"
#include "tool/tool.h"
#include <iostream>

namespace {

constexpr const char* kUsage = "usage: nasma-tool content check FILE [--bank BANK]\n";

int check(const std::string& path, const std::optional<std::string>& bankPath, tool::Io& io) {
    std::vector<contentTable::Problem> problems;
    contentTable::Table table = contentTable::load(path, &problems);
    for (auto& p : contentRules::check(table)) problems.push_back(std::move(p));
    // The bank knows the singulars and synonyms; without it the giveaways are still looked for.
    std::vector<std::string> bankProblems;
    season::Bank bank = season::loadBank(bankPath ? *bankPath : season::defaultBankPath(), bankProblems);
    if (bankPath)
        for (const auto& p : bankProblems) io.err << p << "\n";
    for (auto& p : contentRules::checkEditorial(table, bank.lexicon)) problems.push_back(std::move(p));
    // Problems are the errors; the summary is the command's output.
    for (const auto& p : problems) io.err << contentTable::describe(p) << "\n";
    size_t clues = 0;
    for (const auto& b : table.boards) clues += b.clues.size();
    io.out << path << ": " << table.boards.size() << " boards, " << clues << " clues, " << problems.size()
           << (problems.size() == 1 ? " problem" : " problems") << "\n";
    return problems.empty() ? tool::kOk : tool::kFailed;
}

int run(std::vector<std::string>& args, tool::Io& io) {
    auto bank = tool::takeOption(args, "--bank");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 2 || args[0] != "check") {
        io.err << kUsage;
        return tool::kUsage;
    }
    return check(args[1], bank, io);
}

const bool registered = tool::add(
    {"content", "check FILE [--bank BANK]",
     "checks a content file against the rules of the boards; non-zero exit on any violation", run});

}  // namespace
