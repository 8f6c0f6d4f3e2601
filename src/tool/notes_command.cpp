// nasma-tool notes check FILE: the answers' notes file as the game downloads it. Reports notes
// for answers the season does not have, empty titles and paragraphs, paragraphs that make the
// note's dialog taller than the shortest screen or a line wider than the dialog, and religious
// texts and names not presented as the list beside the bank asks (tools/season/religious.txt).
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include "config/config.h"
#include "content/contentTable.h"
#include "engine/core/files.h"
#include "engine/device/device_profile.h"
#include "engine/text/text_layout.h"
#include "settings/app_settings.h"
#include "storage/base64.h"
#include "tool/religious.h"
#include "tool/tool.h"
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Checks a notes file the way the game would meet it: run takes the arguments, and check reads the
// file, unscrambles and parses it, then passes each entry of info to noteProblems. A file that
// cannot be taken apart ends the check at once through fail, while the problems of single notes
// are collected and printed together. Whether a text fits is measured by laying it out in the
// default font. One collected problem is enough for a failing exit code.
constexpr const char* kUsage = "usage: nasma-tool notes check FILE [--season SEASON]\n";

// The note's dialog: the paragraph wraps at 580 in size 38, the title is one line in size 54,
// and the card is the paragraph's height + 60 between two decorations of 235.
constexpr float kParagraphWidth = 580;
constexpr float kParagraphSize = 38;
constexpr float kTitleSize = 54;
constexpr float kBodyExtra = 60;
// With kBodyExtra, 530 units are taken before any text, so a screen 1200 high leaves 670 for the
// paragraph.
constexpr float kDecorations = 2 * 235;
// The game refuses a larger notes file (some 150 kB hold a note for every answer).
constexpr size_t kMaxFileBytes = 4u << 20;

// The shortest content height of the devices the game runs on (800 × 1200 on a 640 × 960 iPhone).
float shortestScreen() {
    // Starts above any real height, so the first profile replaces it and the smallest one remains.
    double h = 1e9;
    for (const auto& d : eng::deviceProfiles()) h = std::min(h, config::contentSize(d).height);
    return float(h);
}

std::string noSpaces(const std::string& s) {
    std::string out;
    // The cast matters: bytes of Arabic letters are negative where char is signed, and isspace is
    // undefined for such values.
    for (char ch : s)
        if (!std::isspace(static_cast<unsigned char>(ch))) out += ch;
    return out;
}

bool blank(const std::string& s) { return noSpaces(s).empty(); }

// Spaces are taken out because check looks up the note keys exactly as written: the season's
// answer "a b" is matched by the key "ab", not by "a b". As a set it holds an answer used on
// several boards once, so the summary counts distinct answers.
std::set<std::string> seasonAnswers(const std::string& path) {
    std::set<std::string> answers;
    for (const auto& b : contentTable::load(path).boards)
        for (const auto& r : b.clues) answers.insert(noSpaces(r.a));
    return answers;
}

// Rounds up so that an overrun shows in the message: a width of 580.2 is printed as 581, not as
// 580 units that do not fit into 580.
std::string units(float v) { return std::to_string(int(std::ceil(v))); }

// The problems of one note, each without the answer in front.
std::vector<std::string> noteProblems(const json& note, const std::string& font, float screen,
                                      const religious::List& list) {
    std::vector<std::string> out;
    if (!note.is_object()) return {"the note is not an object"};
    // The title may be missing; once present it must be a text that is not blank and fits the
    // dialog.
    if (auto t = note.find("title"); t != note.end()) {
        if (!t->is_string()) out.push_back("the title is not a text");
        else if (blank(t->get<std::string>())) out.push_back("empty title");
        else {
            // The last value is the wrap width: 0 here, since the title has to fit as one line,
            // and kParagraphWidth for the paragraph below.
            auto line = eng::text::layout(t->get<std::string>(), {font, kTitleSize, 0});
            if (line->width > kParagraphWidth)
                out.push_back("the title is " + units(line->width) + " units wide, the dialog holds " +
                              units(kParagraphWidth));
        }
    }
    auto d = note.find("desc");
    // Unlike the title, the paragraph is required; a missing one and one of another type give the
    // same message.
    if (d == note.end() || !d->is_string()) out.push_back("no paragraph (desc)");
    else if (blank(d->get<std::string>())) out.push_back("empty paragraph");
    else {
        // Heading and answer are left at their defaults, which makes religious::problems apply the
        // rules for notes.
        for (auto& p : religious::problems(list, d->get<std::string>())) out.push_back(std::move(p));
        auto para = eng::text::layout(d->get<std::string>(), {font, kParagraphSize, kParagraphWidth});
        float dialog = para->height + kBodyExtra + kDecorations;
        // A dialog exactly as high as the screen passes: 670 + 60 + 470 = 1200 is accepted on a
        // screen of 1200.
        if (dialog > screen)
            out.push_back("the paragraph makes the dialog " + units(dialog) + " units high (" +
                          std::to_string(para->lines.size()) + " lines), the shortest screen is " + units(screen));
        // Half a unit over is tolerated: a line of 580.4 passes, one of 580.6 is reported. The
        // first such line ends the search, so a note gets at most one message of this kind.
        for (const auto& l : para->lines)
            if (l.width > kParagraphWidth + 0.5f) {
                out.push_back("a line of the paragraph is " + units(l.width) + " units wide, the dialog holds " +
                              units(kParagraphWidth) + ": " + l.text);
                break;
            }
    }
    if (auto l = note.find("link"); l != note.end()) {
        // A link of another type becomes an empty text and so fails the prefix test below. rfind
        // from position 0 compares the start of the text alone, and the case of the letters
        // counts.
        std::string s = l->is_string() ? l->get<std::string>() : "";
        if (s.rfind("https://", 0) != 0 && s.rfind("http://", 0) != 0) out.push_back("the link is not a web address");
    }
    return out;
}

int check(const std::string& path, const std::string& seasonPath, tool::Io& io) {
    std::vector<std::string> problems;
    // Returns the exit code so that callers can write "return fail(...)". The line on io.out
    // stands in for the summary, which is not reached then.
    auto fail = [&](const std::string& why) {
        io.err << path << ": " << why << "\n";
        io.out << path << ": not a notes file\n";
        return tool::kFailed;
    };
    eng::FileRead file = eng::readFileChecked(path, kMaxFileBytes);
    // Tested before the general status check, so that an oversized file gets its own reason.
    if (file.status == eng::FileRead::Status::TooLarge) return fail("larger than 4 MB, which the game refuses");
    if (file.status != eng::FileRead::Status::Ok) return fail("cannot be read");
    base64::Positions positions = base64::defaultPositions();
    if (positions.empty()) return fail("no valid scramblePositions in the resource settings.json");
    auto plain = base64::decodeEncrypt(file.data, positions);
    if (!plain) return fail("not in the scrambled form");
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object
    // either, so the next test catches both cases.
    json doc = json::parse(*plain, nullptr, false);
    if (!doc.is_object()) return fail("not a JSON object");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number()) return fail("no version number");
    auto info = doc.find("info");
    if (info == doc.end() || !info->is_object()) return fail("no info object");

    std::set<std::string> answers = seasonAnswers(seasonPath);
    // Without this stop every note would be reported as having no answer in the season.
    if (answers.empty()) return fail("the season " + seasonPath + " has no answers");
    const std::string font = app_settings::defaultOf(app_settings::fontKey).get<std::string>();
    const float screen = shortestScreen();
    // The list's own problems go into the same vector, so an unreadable list or a malformed line
    // in it also fails the check.
    const religious::List list = religious::load(religious::defaultPath(), problems);
    for (const auto& [answer, note] : info->items()) {
        // A note with an unknown answer still has its texts checked below.
        if (!answers.count(answer)) problems.push_back(answer + ": not an answer of the season");
        for (const auto& p : noteProblems(note, font, screen, list)) problems.push_back(answer + ": " + p);
    }
    for (const auto& p : problems) io.err << p << "\n";
    std::ostringstream v;
    v << *version;
    io.out << path << ": version " << v.str() << ", " << info->size() << " notes for " << answers.size()
           << " answers of the season, " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
           << "\n";
    return problems.empty() ? tool::kOk : tool::kFailed;
}

int run(std::vector<std::string>& args, tool::Io& io) {
    auto season = tool::takeOption(args, "--season");
    // takeOption has already run, so a plain "check FILE" must be what is left. An empty season
    // path is refused here and does not fall back to the default.
    if (args.size() != 2 || args[0] != "check" || (season && season->empty())) {
        io.err << kUsage;
        return tool::kUsage;
    }
    return check(args[1], season ? *season : contentTable::defaultPath(), io);
}

const bool registered = tool::add({"notes", "check FILE [--season SEASON]",
                                   "checks an answers' notes file against the season and the note dialog; "
                                   "non-zero exit on any problem",
                                   run});

}  // namespace
