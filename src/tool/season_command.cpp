// nasma-tool season: builds a season of boards from the clue bank, checks a season file against
// the content rules and the season's own, and draws boards for review.
#include <chrono>
#include <fstream>
#include <iomanip>
#include <map>
#include "content/contentRules.h"
#include "seasons/seasonId.h"
#include "tool/season.h"
#include "tool/tool.h"

namespace {

// Runs the season subcommands of the tool: run strips the subcommand name and hands the remaining
// arguments to build, check or sheet here, or to keygen, publish or verify in the season
// namespace. Each local handler takes its options out first, then counts the paths left, and
// returns kUsage for bad arguments, kFailed for bad content or output and kOk otherwise. build and
// check both load a clue bank and the religious list and print the same shares, while sheet needs
// only the season file.
constexpr const char* kUsage =
    "usage: nasma-tool season build BANK OUT [--seed N] [--boards N] [--exclude SEASON] [--keep SEASON] [--season ID] [--force]\n"
    "       nasma-tool season check FILE [--bank BANK]\n"
    "       nasma-tool season sheet FILE OUT.png [--boards FIRST-LAST]\n"
    "       nasma-tool season keygen KEY\n"
    "       nasma-tool season publish SEASON.json OUT_DIR --key KEY [--notes FILE]\n"
    "       nasma-tool season verify DIR [--pub KEY.pub]\n";

// Kinds of question and how many of each, the way the note of a season reports them.
void printShares(const contentTable::Table& table, std::ostream& out) {
    std::map<std::string, int> kinds;
    int total = 0, pictures = 0;
    for (const auto& b : table.boards)
        for (const auto& r : b.clues) {
            // A kind other than "text" or "split" counts as a picture, so a new kind of plain
            // question has to be named here or it inflates the picture share.
            std::string k = season::kindOf(r);
            kinds[k]++;
            total++;
            pictures += k != "text" && k != "split";
        }
    // fixed and setprecision stay set on the stream, so the percentages in the loop below also get
    // one decimal. With 200 clues and 50 pictures this prints 25.0%; a table with no clues prints
    // zero instead of dividing by it.
    out << table.boards.size() << " boards, " << total << " clues, pictures " << std::fixed << std::setprecision(1)
        << (total ? 100.0 * pictures / total : 0) << "%:";
    for (const auto& [k, n] : kinds) out << " " << k << " " << n << " (" << (100.0 * n / std::max(1, total)) << "%)";
    out << "\n";
}

int check(std::vector<std::string>& args, tool::Io& io) {
    auto bankPath = tool::takeOption(args, "--bank");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 1) {
        io.err << kUsage;
        return tool::kUsage;
    }
    const std::string& path = args[0];
    std::vector<std::string> bankProblems;
    season::Bank bank = season::loadBank(bankPath ? *bankPath : season::defaultBankPath(), bankProblems);
    // Problems in the bank are shown only when the caller named one, and they never enter lines,
    // so they don't change the exit code.
    if (bankPath)
        for (const auto& p : bankProblems) io.err << p << "\n";
    if (bank.clues.empty()) io.err << "no clue bank: the difficulty, singulars and synonyms go unchecked\n";
    // Every entry in lines fails the check. The religious list reports into it too, so a problem
    // with that list fails a season whose boards are fine.
    std::vector<std::string> lines;
    bank.religious = religious::load(religious::defaultPath(), lines);
    std::vector<contentTable::Problem> problems;
    contentTable::Table table = contentTable::load(path, &problems);
    // Load problems and content rule problems share one vector so that describe words them alike;
    // the season's own rules already come back as text.
    for (auto& p : contentRules::check(table)) problems.push_back(std::move(p));
    for (const auto& p : problems) lines.push_back(contentTable::describe(p));
    for (auto& s : season::seasonProblems(table, bank)) lines.push_back(std::move(s));
    // A table without boards gives the rules nothing to object to, so it needs its own line to
    // fail.
    if (table.boards.empty()) lines.push_back(path + ": no boards");
    for (const auto& l : lines) io.err << l << "\n";
    printShares(table, io.out);
    if (!bank.clues.empty()) season::printDifficulty(season::difficulty(table, bank), io.out);
    std::map<std::string, int> formulas;
    // formulaOf gives null for a question that uses no formula, and such questions are left out of
    // the tally.
    for (const auto& b : table.boards)
        for (const auto& r : b.clues)
            if (const char* f = season::formulaOf(r.q)) formulas[f]++;
    std::map<std::string, int> caps;
    for (const auto& b : table.boards)
        for (const auto& r : b.clues)
            if (const char* cap = season::capOf(r.a, r.q)) caps[cap]++;
    io.out << "formulas:";
    // operator[] makes a zero entry for a formula nobody used, so the full list prints each time,
    // in the order of kFormulas.
    for (const char* f : season::kFormulas) io.out << " \"" << f << "\" " << formulas[f];
    io.out << "\ncapped (" << season::kMaxCapUses << " a season, one a board):";
    for (const char* f : season::kCappedOpenings) io.out << " \"" << f << "\" " << caps[f];
    for (const char* f : {season::kLettersCap, season::kFamilyCap, season::kBodyCap})
        io.out << " \"" << f << "\" " << caps[f];
    io.out << "\n";
    return lines.empty() ? tool::kOk : tool::kFailed;
}

int build(std::vector<std::string>& args, tool::Io& io) {
    auto seed = tool::takeOption(args, "--seed");
    auto boards = tool::takeOption(args, "--boards");
    auto exclude = tool::takeOption(args, "--exclude");
    auto seasonId = tool::takeOption(args, "--season");
    auto keep = tool::takeOption(args, "--keep");
    bool force = tool::takeFlag(args, "--force");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 2) {
        io.err << kUsage;
        return tool::kUsage;
    }
    season::BuildOptions opts;
    int count = 30;
    // stoull and stoi throw on text that isn't a number and on values out of range; both end as a
    // usage error. Without the options, the default seed of BuildOptions and 30 boards stand.
    try {
        if (seed) opts.seed = std::stoull(*seed);
        if (boards) count = std::stoi(*boards);
    } catch (const std::exception&) {
        io.err << kUsage;
        return tool::kUsage;
    }
    if (count < 1 || count > contentRules::kMaxBoards) {
        io.err << "nasma-tool season: between 1 and " << contentRules::kMaxBoards << " boards\n";
        return tool::kUsage;
    }
    // The clock starts before the bank is loaded, so the reported seconds cover reading the files
    // as well as building.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> bankProblems;
    season::Bank bank = season::loadBank(args[0], bankProblems);
    for (const auto& p : bankProblems) io.err << p << "\n";
    if (bank.clues.empty()) {
        io.err << args[0] << ": no usable clues\n";
        return tool::kFailed;
    }
    std::vector<std::string> listProblems;
    bank.religious = religious::load(religious::defaultPath(), listProblems);
    // Unlike in check, problems with the list are only printed here and don't stop the build.
    for (const auto& p : listProblems) io.err << p << "\n";
    if (exclude) {
        // A second season asks none of the answers of the first, but for the word the
        // how-to-play hints teach with and the month's own answers.
        std::vector<contentTable::Problem> problems;
        contentTable::Table first = contentTable::load(*exclude, &problems);
        if (first.boards.empty()) {
            io.err << "nasma-tool season: " << *exclude << " holds no boards\n";
            return tool::kFailed;
        }
        // The month's own answers come back too, each with a question of its own.
        for (const auto& b : first.boards)
            for (const auto& r : b.clues) {
                std::string key = season::answerKey(r.a);
                // A pinned answer bars just the pair of answer and question, so it can return with
                // another question. Other answers are barred whole, by their key, except the
                // tutorial answer.
                if (bank.pinned.count(key)) opts.excludeQuestions.insert({r.a, r.q});
                else if (r.a != season::kTutorialAnswer) opts.exclude.insert(key);
            }
    }
    if (keep) {
        std::vector<contentTable::Problem> problems;
        contentTable::Table before = contentTable::load(*keep, &problems);
        if (before.boards.empty()) {
            io.err << "nasma-tool season: " << *keep << " holds no boards\n";
            return tool::kFailed;
        }
        for (const auto& b : before.boards)
            for (const auto& r : b.clues) opts.keep.insert({r.a, r.q});
    }
    // The id the boards are played under: named, else the one of the file this rebuild replaces
    // (so a rebuild keeps it), else the shipped season's.
    std::string id = seasonId ? *seasonId : contentTable::load(args[1]).season;
    if (!seasonId && id.empty()) id = seasons::kShippedSeasonId;
    // An id taken from the old file is tested as well as one from --season, and before the build,
    // so a bad one costs no work.
    if (!seasons::isSeasonId(id)) {
        io.err << "nasma-tool season: --season takes a Hijri year of four digits (1440 to 1500)\n";
        return tool::kUsage;
    }
    season::BuildReport report;
    contentTable::Table table = season::build(bank, season::defaultPlan(count), opts, report);
    table.season = id;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The report goes to the normal output and the shares and timing to the error stream; check
    // does the reverse with its problems and shares.
    for (const auto& m : report.messages) io.out << m << "\n";
    printShares(table, io.err);
    io.err << "built from " << bank.clues.size() << " bank clues in " << std::fixed << std::setprecision(2) << seconds
           << " s\n";
    // Stopping before the file is opened leaves an earlier season file untouched when the boards
    // break the rules.
    if (!report.ok && !force) {
        io.err << "nasma-tool season: the boards break the rules above; nothing written\n";
        return tool::kFailed;
    }
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out << season::toJson(table);
    // Flushing pushes buffered bytes out so a write error shows now; a failed open leaves the
    // stream failed too, so one test covers both.
    if (!out.flush()) {
        io.err << "nasma-tool season: cannot write " << args[1] << "\n";
        return tool::kFailed;
    }
    // --force gets the file written but doesn't turn a broken build into success: the exit code
    // still says failed.
    return report.ok ? tool::kOk : tool::kFailed;
}

int sheet(std::vector<std::string>& args, tool::Io& io) {
    auto range = tool::takeOption(args, "--boards");
    if (!tool::endOptions(args, io)) return tool::kUsage;
    if (args.size() != 2) {
        io.err << kUsage;
        return tool::kUsage;
    }
    size_t first = 0, last = SIZE_MAX;
    if (range) {
        auto dash = range->find('-');
        try {
            // Boards are numbered from 1 for the user and from 0 inside, with both ends included.
            // "3-5" becomes 2 to 4, and "3" alone has no dash, so first and last are both 2.
            // Without --boards the range runs from 0 to SIZE_MAX.
            first = std::stoul(range->substr(0, dash)) - 1;
            last = dash == std::string::npos ? first : std::stoul(range->substr(dash + 1)) - 1;
        } catch (const std::exception&) {
            io.err << kUsage;
            return tool::kUsage;
        }
    }
    std::vector<contentTable::Problem> problems;
    contentTable::Table table = contentTable::load(args[0], &problems);
    std::string error;
    if (!season::drawSheet(table, first, last, args[1], error)) {
        io.err << "nasma-tool season: " << error << "\n";
        return tool::kFailed;
    }
    return tool::kOk;
}

int run(std::vector<std::string>& args, tool::Io& io) {
    if (args.empty()) {
        io.err << kUsage;
        return tool::kUsage;
    }
    std::string sub = args[0];
    // The subcommand name must go, since the handlers count what is left in args as their paths.
    args.erase(args.begin());
    if (sub == "build") return build(args, io);
    if (sub == "sheet") return sheet(args, io);
    if (sub == "check") return check(args, io);
    if (sub == "keygen") return season::keygen(args, io);
    if (sub == "publish") return season::publish(args, io);
    if (sub == "verify") return season::verify(args, io);
    io.err << kUsage;
    return tool::kUsage;
}

// Initialising this constant is what registers the command, during static initialisation, so no
// other code has to call into this namespace.
const bool registered = tool::add(
    {"season",
     "build BANK OUT | check FILE | sheet FILE OUT.png | keygen KEY | publish SEASON.json OUT_DIR --key KEY | verify "
     "DIR",
     "builds thirty boards from a clue bank, checks a season file, draws boards for review, publishes a signed season",
     run});

}  // namespace
