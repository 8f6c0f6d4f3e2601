// The clue bank file and the season's own rules on top of the content rules.
#include <algorithm>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>
#include "content/contentRules.h"
#include "content/stringUtils.h"
#include "engine/core/files.h"
#include "tool/season.h"

namespace season {

namespace {

using nlohmann::json;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A missing field and one of another type both come back as an empty string, so loadBank can leave
// judging them to its own test for empty questions and headings.
std::string text(const json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Decodes the two-byte UTF-8 form by hand: five bits from the first byte, six from the second. For
// "ا", bytes D8 A7, that is 0x18 << 6 plus 0x27, or U+0627. An element of another length fails at
// once, and an empty list passes, so the caller has to check counts itself.
bool lettersOnly(const std::vector<std::string>& letters) {
    for (const auto& l : letters) {
        if (l.size() != 2) return false;
        char32_t cp = (char32_t(static_cast<unsigned char>(l[0]) & 0x1F) << 6) |
                      (static_cast<unsigned char>(l[1]) & 0x3F);
        if (!contentRules::isArabicLetter(cp)) return false;
    }
    return true;
}

// "الجمل" and "جمل" are one answer to the player: a season asks for it once.
std::string keyOf(const std::vector<std::string>& letters) {
    std::string k;
    // The article goes only when at least two letters remain after it: the five letters of "الجمل"
    // become "جمل", while a three-letter word that starts with "ال" stays whole.
    size_t from = letters.size() > 3 && letters[0] == "ا" && letters[1] == "ل" ? 2 : 0;
    for (size_t i = from; i < letters.size(); ++i) k += letters[i];
    return k;
}

}  // namespace

// Uses the same reduction loadBank applies to BankClue::key, so an answer taken from a finished
// table can be looked up in Bank::pinned. Both sides have to change together.
std::string answerKey(const std::string& answer) { return keyOf(clue::lettersOf(answer)); }

// The folder inside the picture path decides, and the order of the tests matters. A "cam/"
// question is a camera clue even when it has a second picture; after that a filled q2 settles on
// equation or double before the single-picture folders are looked at. A question without .png or
// .jpg counts as text whatever else it holds.
std::string kindOf(const clue::Record& r) {
    bool picture = contains(r.q, ".png") || contains(r.q, ".jpg");
    if (!picture) return r.sp ? "split" : "text";
    if (contains(r.q, "cam/")) return "camera";
    if (!r.q2.empty()) return contains(r.q, "equ/") ? "equation" : "double";
    if (contains(r.q, "flg/")) return "flag";
    if (contains(r.q, "map/")) return "map";
    if (contains(r.q, "thel/")) return "shadow";
    if (contains(r.q, "clz/")) return "zoom";
    return "picture";
}

// Nothing is thrown for bad content: a failure of the whole file adds one message and returns the
// bank as far as it was filled, and a bad clue costs only that clue. Callers tell the cases apart
// by `problems` and by an empty clue list.
Bank loadBank(const std::string& path, std::vector<std::string>& problems) {
    Bank bank;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(path + ": cannot be read");
        return bank;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions switched off, malformed JSON gives a discarded value, which is not an
    // object, so the next test catches bad syntax and a wrong top-level type alike.
    json doc = json::parse(ss.str(), nullptr, false);
    if (!doc.is_object()) {
        problems.push_back(path + ": not a JSON object");
        return bank;
    }
    // Headings, lexicon and tutorial are optional: a missing or mistyped section stays empty
    // without a message. Only the clue list is required.
    if (auto h = doc.find("headings"); h != doc.end() && h->is_array())
        for (const auto& v : *h)
            if (v.is_string()) bank.headings.push_back(v.get<std::string>());
    if (auto s = doc.find("singular"); s != doc.end() && s->is_object())
        for (const auto& [plural, one] : s->items())
            if (one.is_string()) bank.lexicon.singular[plural] = one.get<std::string>();
    if (auto s = doc.find("synonyms"); s != doc.end() && s->is_object())
        for (const auto& [answer, list] : s->items())
            if (list.is_array())
                for (const auto& w : list)
                    if (w.is_string()) bank.lexicon.synonyms[answer].push_back(w.get<std::string>());
    if (auto t = doc.find("tutorial"); t != doc.end() && t->is_array())
        for (const auto& j : *t) {
            if (!j.is_object()) continue;
            Pin pin;
            pin.answer = text(j, "a");
            pin.question = text(j, "q");
            auto num = [&](const char* name, int fallback) {
                auto it = j.find(name);
                return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
            };
            // A pin without a row or column gets 0, which is off the board because cells count
            // from 1. Grid::fits refuses such a word, placePins then fails, and the constructor
            // grows the tutorial board instead.
            pin.r = num("r", 0), pin.c = num("c", 0), pin.d = num("d", clue::DIRECTION_ACROSS);
            bank.tutorial.push_back(pin);
        }
    // By now the headings, lexicon and tutorial are already in the bank, so a file without clues
    // still returns those.
    auto list = doc.find("clues");
    if (list == doc.end() || !list->is_array()) {
        problems.push_back(path + ": no clue list");
        return bank;
    }
    std::set<std::string> ids;
    for (const auto& j : *list) {
        if (!j.is_object()) continue;
        BankClue c;
        c.id = text(j, "id");
        c.rec.a = text(j, "a");
        c.rec.q = text(j, "q");
        c.rec.q2 = text(j, "q2");
        c.rec.t = text(j, "t");
        c.rec.e = text(j, "e");
        // The optional fields are written only when present with the right type; otherwise the
        // defaults of clue::Record and BankClue stand.
        if (auto sp = j.find("sp"); sp != j.end() && sp->is_boolean()) c.rec.sp = sp->get<bool>();
        if (auto p = j.find("p"); p != j.end() && p->is_number()) c.rec.p = p->get<double>();
        if (auto t = j.find("tSize"); t != j.end() && t->is_number()) c.rec.tSize = t->get<double>();
        if (auto l = j.find("level"); l != j.end() && l->is_number_integer()) c.level = l->get<int>();
        // The pin has to be an array of exactly two integers, such as [3, 5]. Anything else leaves
        // both days at 0, which means any day.
        if (auto d = j.find("day"); d != j.end() && d->is_array() && d->size() == 2 && (*d)[0].is_number_integer() &&
                                    (*d)[1].is_number_integer())
            c.firstDay = (*d)[0].get<int>(), c.lastDay = (*d)[1].get<int>();
        // kindOf reads q, q2 and sp, so this has to come after all three are set.
        c.kind = kindOf(c.rec);
        c.letters = clue::lettersOf(c.rec.a);
        c.decoys = stringUtils::strToArr(c.rec.e);
        c.key = keyOf(c.letters);
        std::string where = path + " " + (c.id.empty() ? c.rec.a : c.id);
        std::string bad;
        // The first test that hits gives the only reason reported. The id is claimed late in the
        // chain, so an entry turned down for its letters, decoys or question leaves its id free
        // for a later one. The day test admits ranges like 3-5 and refuses 5-3 or an end beyond
        // kMaxBoards.
        if (c.letters.size() < size_t(kMinLetters) || c.letters.size() > size_t(kMaxLetters))
            bad = std::to_string(c.letters.size()) + " letters";
        else if (!lettersOnly(c.letters) || !lettersOnly(c.decoys)) bad = "a character that is not an Arabic letter";
        else if (c.decoys.size() < size_t(kMinDecoys)) bad = "fewer than " + std::to_string(kMinDecoys) + " decoys";
        else if (c.rec.q.empty() || c.rec.t.empty()) bad = "no question or heading";
        else if (!c.id.empty() && !ids.insert(c.id).second) bad = "an id used before";
        else if (c.firstDay && !(1 <= c.firstDay && c.firstDay <= c.lastDay && c.lastDay <= contentRules::kMaxBoards))
            bad = "days " + std::to_string(c.firstDay) + "-" + std::to_string(c.lastDay);
        if (!bad.empty()) {
            problems.push_back(where + ": " + bad + ", left out");
            continue;
        }
        if (c.firstDay) {
            // The first clue that names days fixes them for the answer. A later clue with other
            // days is reported but stays in the bank with its own range, while `pinned` keeps the
            // first; build shares out days by `pinned`.
            auto [it, fresh] = bank.pinned.emplace(c.key, std::make_pair(c.firstDay, c.lastDay));
            if (!fresh && it->second != std::make_pair(c.firstDay, c.lastDay))
                problems.push_back(where + ": pinned to other days than another clue of \"" + c.rec.a + "\"");
        }
        // The clue is moved from here, so anything that needs its key or days has to run before
        // this line.
        bank.clues.push_back(std::move(c));
    }
    // A clue of a pinned answer without days of its own takes the answer's.
    for (auto& c : bank.clues)
        if (auto it = bank.pinned.find(c.key); it != bank.pinned.end() && !c.firstDay)
            std::tie(c.firstDay, c.lastDay) = it->second;
    return bank;
}

// Works from the size of the tray back to the decoys. Five letters: keys is max(12, 10) = 12, so 7
// decoys. Nine letters: keys is max(12, 14) = 14, so 5. Two letters would leave 10, which the
// clamp cuts to 8. toBoard uses the result as an upper limit and may end up with fewer.
int decoyCount(int length, int day) {
    // The tray has two rows of at least six keys; fill them evenly when the answer allows.
    int keys = std::max(12, (length + kMinDecoys + 1) / 2 * 2);
    int offered = std::clamp(keys - length, kMinDecoys, kMaxDecoys);
    // The first two boards offer two decoys fewer than the content lists.
    if (day <= 2) return std::min(kMaxDecoys, kMaxTray - length);
    // For the permitted lengths of 2 to 9 the tray limit does not bite here: nine letters offer 5
    // where 7 would fit. It starts to matter if the constants change.
    return std::min(offered, kMaxTray - length);
}

// Climbs out of the resource directory, so the path holds only where tools/ sits beside it, as in
// the source tree.
std::string defaultBankPath() { return eng::joinPath(eng::dirs().res, "../tools/season/bank.json"); }

// rfind from position 0 is a plain prefix test, with no check that a word ends there. The pointer
// returned is an entry of kFormulas and lives as long as the program, which lets the constructor
// store it for each bank clue.
const char* formulaOf(const std::string& question) {
    for (const char* f : kFormulas)
        if (question.rfind(f, 0) == 0) return f;
    return nullptr;
}

// The tests run from openings to letters to word groups and stop at the first match, so a clue
// counts against one cap at most. The result points at a constant and may be kept.
const char* capOf(const std::string& answer, const std::string& question) {
    for (const char* f : kCappedOpenings)
        if (question.rfind(f, 0) == 0) {
            // The opening is a word of its own: "صغيرة" and "مدينتي" are other words.
            size_t n = std::string(f).size();
            // The length is tested first, so question[n] is read only when there is a character
            // after the opening. The Arabic comma takes two bytes in UTF-8, hence the comparison
            // of two.
            if (question.size() == n || question[n] == ' ' || question.compare(n, 2, "،") == 0) return f;
        }
    if (question.rfind("الحرف", 0) == 0 || contains(question, kLettersCap)) return kLettersCap;
    // The words in both sets are compared with an answerKey, so new entries have to be in that
    // form: "يد", not "اليد", which could not match.
    static const std::set<std::string> family = {"أب",  "أم",   "جد",    "جدة", "خال",  "خالة", "عم",  "عمة", "أخ",
                                                 "أخت", "حفيد", "حفيدة", "ابن", "ابنة", "بنت",  "زوج", "زوجة"};
    static const std::set<std::string> body = {"يد",   "فم",   "رأس",  "أنف",  "أذن", "قدم",  "كتف",
                                               "ساق",  "ركبة", "إصبع", "لسان", "سن",  "ذراع", "رقبة",
                                               "جبين", "خد",   "شفة",  "بطن",  "كف"};
    std::string key = answerKey(answer);
    if (family.count(key)) return kFamilyCap;
    if (body.count(key)) return kBodyCap;
    return nullptr;
}

// Unknown clues stay out of both the sum and the count. Two easy, one medium and one hard give (2
// + 2 + 3) / 4 = 1.75; a block with no known clue gives 0.
double Block::mean() const {
    int n = levels[1] + levels[2] + levels[3];
    return n ? double(levels[1] + 2 * levels[2] + 3 * levels[3]) / n : 0;
}

std::vector<Block> difficulty(const contentTable::Table& table, const Bank& bank) {
    // Answer and question together form the key, since one answer may have several clues of
    // different levels. If the bank holds the same pair twice, the first level counts.
    std::map<std::pair<std::string, std::string>, int> level;
    for (const auto& c : bank.clues) level.emplace(std::make_pair(c.rec.a, c.rec.q), c.level);
    std::vector<Block> blocks;
    for (size_t b = 0; b < table.boards.size(); ++b) {
        // The first board opens a block, so blocks.back() below is valid. The last block may be
        // short: twelve boards give days 1-5, 6-10 and 11-12. Days are counted within the table
        // passed in.
        if (b % 5 == 0) blocks.push_back({int(b) + 1, int(std::min(b + 5, table.boards.size()))});
        for (const auto& r : table.boards[b].clues) {
            auto it = level.find({r.a, r.q});
            // Slot 0 collects clues the bank does not hold; the clamp keeps a level outside 1 to 3
            // from indexing past the array.
            blocks.back().levels[it == level.end() ? 0 : std::clamp(it->second, 1, 3)]++;
        }
    }
    return blocks;
}

void printDifficulty(const std::vector<Block>& blocks, std::ostream& out) {
    out << "days    clues  easy  medium  hard  mean\n";
    for (const auto& b : blocks) {
        int n = b.levels[0] + b.levels[1] + b.levels[2] + b.levels[3];
        // The widths last for one value each, but std::fixed and the precision stay set on the
        // caller's stream afterwards. Left alignment is turned back to right at once so that the
        // number columns line up.
        out << std::setw(2) << b.firstDay << "-" << std::left << std::setw(2) << b.lastDay << std::right << std::setw(8)
            << n << std::setw(6) << b.levels[1] << std::setw(8) << b.levels[2] << std::setw(6) << b.levels[3]
            << std::setw(6) << std::fixed << std::setprecision(2) << b.mean();
        if (b.levels[0]) out << "  (" << b.levels[0] << " not in the bank)";
        out << "\n";
    }
}

namespace {

// A question as the uniqueness rule compares it: unvowelled, without its end punctuation.
std::string plainQuestion(const std::string& q) {
    // The characters trimmed afterwards are single ASCII bytes, which do not occur inside a
    // multi-byte UTF-8 letter, so popping bytes cannot cut an Arabic letter in half.
    std::string s = religious::unvowelled(q);
    while (!s.empty() && (s.back() == ' ' || s.back() == '.' || s.back() == '?')) s.pop_back();
    return s;
}

// The bank's other answers a question also fits: an answer of the same length whose own question
// starts with this one (it is no sharper), unless the lexicon keeps the two apart.
std::vector<std::string> otherAnswers(const clue::Record& r, const Bank& bank) {
    std::vector<std::string> out;
    std::string q = plainQuestion(r.q), key = answerKey(r.a);
    // Sizes are in bytes, so this asks for about two Arabic letters. An empty question would be a
    // prefix of every other one and match the whole bank.
    if (q.size() < 4) return out;
    size_t n = clue::lettersOf(r.a).size();
    for (const auto& c : bank.clues) {
        // Leaves out clues of the same answer, answers of another length, which the cells on the
        // board already rule out, and picture clues, whose question is a file path rather than
        // wording.
        if (c.key == key || c.letters.size() != n || (c.kind != "text" && c.kind != "split")) continue;
        // The test runs one way: a bank question that says the same and more counts as a match,
        // while one that is shorter than this question does not.
        if (plainQuestion(c.rec.q).rfind(q, 0) != 0) continue;
        if (contentRules::synonymous(r.a, c.rec.a, bank.lexicon)) continue;
        if (std::find(out.begin(), out.end(), c.rec.a) == out.end()) out.push_back(c.rec.a);
    }
    return out;
}

}  // namespace

// Goes through the boards once, reporting what a single clue or board shows and collecting counts,
// then judges the season as a whole from those counts. contentRules::check is not run here; build
// calls it separately. Checks for a full month are skipped on shorter tables, so part of a season
// can be checked too.
std::vector<std::string> seasonProblems(const contentTable::Table& table, const Bank& bank) {
    std::vector<std::string> out;
    for (const auto& p : contentRules::checkEditorial(table, bank.lexicon)) out.push_back(contentTable::describe(p));
    std::map<std::string, std::vector<std::string>> formulas;  // formula -> where used
    std::map<std::string, std::vector<std::string>> caps;      // cap -> where used
    std::map<std::string, std::string> seen;                   // answer key -> where first asked
    std::map<std::string, int> kinds;
    int clues = 0, pictures = 0;
    for (size_t b = 0; b < table.boards.size(); ++b) {
        const auto& board = table.boards[b];
        auto say = [&](const std::string& where, const std::string& msg) {
            out.push_back(board.puzzleId + (where.empty() ? "" : " " + where) + ": " + msg);
        };
        if (board.rows > kMaxRows || board.cols > kMaxCols)
            say("", std::to_string(board.rows) + " x " + std::to_string(board.cols) + " is larger than 11 x 10");
        std::map<std::string, std::string> boardCaps;  // cap -> the board's first clue of it
        // Each cell's clue index, -1 for none, is kept apart by direction, because a crossing cell
        // belongs to two clues at once.
        std::vector<int> across(size_t(board.rows * board.cols), -1), down(across.size(), -1);
        for (size_t i = 0; i < board.clues.size(); ++i) {
            const auto& r = board.clues[i];
            auto letters = clue::lettersOf(r.a);
            std::string id = clue::makeId(board.puzzleId, r.r, r.c, r.d);
            int n = int(letters.size());
            if (n < kMinLetters || n > kMaxLetters) say(id, "an answer of " + std::to_string(n) + " letters");
            int e = int(stringUtils::strLen(r.e));
            if (e < kMinDecoys || e > kMaxDecoys) say(id, std::to_string(e) + " decoy letters");
            if (n + e > kMaxTray) say(id, "a tray of " + std::to_string(n + e) + " letters");
            if (const char* f = formulaOf(r.q)) formulas[f].push_back(id);
            if (const char* cap = capOf(r.a, r.q)) {
                caps[cap].push_back(id);
                // The map keeps the first clue of the cap, so a third one is also reported as
                // coming after the first.
                if (auto [it, fresh] = boardCaps.emplace(cap, id); !fresh)
                    say(id, "a second \"" + std::string(cap) + "\" clue on the board, after " + it->second);
            }
            std::string kind = kindOf(r);
            kinds[kind]++;
            ++clues;
            if (kind != "text" && kind != "split") {
                ++pictures;
                // Both pictures of a two-picture clue are checked. pathInside comes first, so the
                // disk is asked only about paths that pass it.
                for (const auto& pic : {r.q, r.q2})
                    if (!pic.empty() && (!eng::pathInside("x", pic) ||
                                         !std::filesystem::exists(eng::joinPath(eng::dirs().res, "x/" + pic))))
                        say(id, "no picture x/" + pic);
            }
            std::string key = keyOf(letters);
            // A repeat does not replace the entry, so messages point to the first place the answer
            // was asked. The check for missing month answers reads this map again after the loop.
            if (auto [it, fresh] = seen.emplace(key, id); !fresh) say(id, "the answer of " + it->second + " again");
            // Boards are indexed from 0 and days from 1, hence b + 1: an answer pinned to days 3-5
            // is accepted on indexes 2 to 4.
            if (auto pin = bank.pinned.find(key); pin != bank.pinned.end()) {
                auto [first, last] = pin->second;
                if (int(b) + 1 < first || int(b) + 1 > last)
                    say(id, "\"" + r.a + "\" belongs to day" +
                                (first == last ? " " + std::to_string(first)
                                               : "s " + std::to_string(first) + "-" + std::to_string(last)) +
                                ", not day " + std::to_string(b + 1));
            }
            // A picture clue's question is a path, so there is no wording to hold against the
            // religious rules or the bank's other questions.
            if (kind == "text" || kind == "split") {
                for (const auto& p : religious::problems(bank.religious, r.q, r.t, r.a, false)) say(id, p);
                auto others = otherAnswers(r, bank);
                for (const auto& o : others)
                    say(id, "the question fits \"" + o + "\" as well as \"" + r.a +
                                "\": sharpen it or pair them in the lexicon");
            }
            for (Cell c : clue::positionsOf({r.r, r.c}, r.d, n)) {
                // A word runs in a straight line, so once it leaves the board its later cells are
                // outside too. cellToIndex counts from 1, hence the subtraction below.
                if (!cellOnBoard(c, board.rows, board.cols)) break;
                auto& owner = r.d == clue::DIRECTION_DOWN ? down : across;
                owner[size_t(cellToIndex(c, board.rows, board.cols) - 1)] = int(i);
            }
        }
        // Every run of two or more cells is exactly one answer: the swipe finds a word's first
        // cell by walking along the run, and a run with no answer would be a dead end.
        auto covered = [&](int row, int col) {
            // Either direction counts as covered. That is how a cell filled only by a down word
            // can lengthen a row's run and show up as a gap in the across owners.
            if (!cellOnBoard({row, col}, board.rows, board.cols)) return false;
            size_t k = size_t(cellToIndex({row, col}, board.rows, board.cols) - 1);
            return across[k] >= 0 || down[k] >= 0;
        };
        // The first pass walks the rows against the across owners, the second the columns against
        // the down owners; `cell` swaps the coordinates so that one loop serves both.
        for (int pass = 0; pass < 2; ++pass) {
            bool isDown = pass == 1;
            auto& owner = isDown ? down : across;
            int outer = isDown ? board.cols : board.rows, inner = isDown ? board.rows : board.cols;
            for (int o = 1; o <= outer; ++o) {
                int i = 1;
                while (i <= inner) {
                    auto cell = [&](int k) { return isDown ? Cell{k, o} : Cell{o, k}; };
                    if (!covered(cell(i).row, cell(i).col)) {
                        ++i;
                        continue;
                    }
                    int j = i;
                    std::set<int> owners;
                    bool gap = false;
                    while (j <= inner && covered(cell(j).row, cell(j).col)) {
                        int w = owner[size_t(cellToIndex(cell(j), board.rows, board.cols) - 1)];
                        if (w < 0) gap = true;
                        else owners.insert(w);
                        ++j;
                    }
                    // A lone covered cell is just a letter of a word in the other direction. A
                    // longer run fails when a cell has no owner in this direction, as when a
                    // three-cell across word touches a down word's letter, or when two words stand
                    // end to end.
                    if (j - i >= 2 && (gap || owners.size() != 1)) {
                        // The scan goes up from column 1 while across words are placed from right
                        // to left, so the column named for a row is the run's left end, not the
                        // first letter of an answer.
                        Cell c = cell(i);
                        say("", std::string(isDown ? "column " : "row ") + std::to_string(o) + " from " +
                                    (isDown ? "row " : "column ") + std::to_string(isDown ? c.row : c.col) +
                                    ": a run of " + std::to_string(j - i) + " cells that is not one answer");
                    }
                    // Cell i was covered, so j is at least i + 1 and the loop moves on.
                    i = j;
                }
            }
        }
        // Applies to the first board of any table, whatever its length. The down word has to be
        // the tutorial answer itself, while any across word starting on the same cell will do.
        if (b == 0) {
            bool downWord = false, acrossWord = false;
            for (const auto& r : board.clues)
                if (r.r == kTutorialRow && r.c == kTutorialCol) {
                    if (r.d == clue::DIRECTION_DOWN) downWord = r.a == kTutorialAnswer;
                    else acrossWord = true;
                }
            if (board.rows != 11 || board.cols != 10 || board.clues.size() != 20)
                say("", "the first board is 11 x 10 with 20 clues");
            if (!downWord) say("", std::string("no down clue \"") + kTutorialAnswer + "\" at row 1, column 10");
            if (!acrossWord) say("", "no across clue at row 1, column 10");
        }
        if (b == 6 && board.puzzleId != "c_7") say("", "the seventh board's id is c_7");
    }
    // A whole month asks every kind of question, about a quarter of them pictures.
    if (table.boards.size() >= size_t(contentRules::kMaxBoards)) {
        for (const char* k :
             {"text", "split", "camera", "flag", "map", "shadow", "equation", "zoom", "double", "picture"})
            if (!kinds.count(k)) out.push_back(std::string("no clue of the kind ") + k + " in the season");
        // The lower bound of 1 avoids dividing by zero when the boards hold no clues.
        double share = double(pictures) / std::max(1, clues);
        // The range is slightly wider than the 0.2 to 0.34 that goodEnough asks of a single board.
        // The share is rounded for the message only, not for the test.
        if (share < 0.2 || share > 0.35)
            out.push_back("pictures are " + std::to_string(int(share * 100 + 0.5)) +
                          "% of the clues, not about a quarter");
    }
    // The month's own answers, each on one of its days.
    if (table.boards.size() >= size_t(contentRules::kMaxBoards))
        for (const auto& [key, days] : bank.pinned)
            if (!seen.count(key))
                out.push_back("no clue of the month's answer \"" + key + "\" (days " + std::to_string(days.first) +
                              "-" + std::to_string(days.second) + ")");
    // Gives one message for each worn-out cap instead of one per clue. Exactly kMaxCapUses uses
    // still pass, and the clue named is the last in board order.
    for (const auto& [cap, where] : caps)
        if (int(where.size()) > kMaxCapUses)
            out.push_back("\"" + cap + "\" is asked " + std::to_string(where.size()) + " times, more than " +
                          std::to_string(kMaxCapUses) + " (the last " + where.back() + ")");
    for (const auto& [f, where] : formulas)
        if (int(where.size()) > kMaxFormulaUses)
            out.push_back("\"" + f + "\" opens " + std::to_string(where.size()) + " questions, more than " +
                          std::to_string(kMaxFormulaUses) + " (the last " + where.back() + ")");
    // The month gets harder block by block, and its last week is a third hard clues.
    if (table.boards.size() >= size_t(contentRules::kMaxBoards) && !bank.clues.empty()) {
        // Levels come from the bank, so with no clues in it the blocks would all have a mean of 0
        // and fail the strict comparison below; hence the test for an empty bank.
        auto blocks = difficulty(table, bank);
        for (size_t i = 1; i < blocks.size(); ++i)
            if (!(blocks[i].mean() > blocks[i - 1].mean()))
                out.push_back("days " + std::to_string(blocks[i].firstDay) + "-" + std::to_string(blocks[i].lastDay) +
                              " are no harder than the five days before");
        int hard = 0, all = 0;
        // The last seven boards are put in a table of their own. difficulty splits them into
        // blocks of five and two, so the loop adds the blocks up again.
        const auto level = difficulty(contentTable::Table{{table.boards.end() - 7, table.boards.end()}, {}}, bank);
        for (const auto& b : level) {
            hard += b.levels[3];
            all += b.levels[0] + b.levels[1] + b.levels[2] + b.levels[3];
        }
        // Multiplying keeps this in whole numbers: of 100 clues, 34 hard ones pass (102) and 33 do
        // not (99). Clues unknown to the bank count in the total but not as hard.
        if (3 * hard < all)
            out.push_back("the last week has " + std::to_string(hard) + " hard clues of " + std::to_string(all) +
                          ", fewer than a third");
    }
    return out;
}

// The layout is put together by hand so that every clue gets a line of its own, while the library
// writes and escapes the values. ordered_json keeps the fields in the order they are set here, so
// the same table gives the same text.
std::string toJson(const contentTable::Table& table) {
    using ojson = nlohmann::ordered_json;
    std::string s = "{\n";
    if (!table.season.empty()) s += " \"season\": " + ojson(table.season).dump() + ",\n";
    s += " \"headings\": " + ojson(table.headings).dump() + ",\n \"puzzles\": [\n";
    for (size_t b = 0; b < table.boards.size(); ++b) {
        const auto& board = table.boards[b];
        ojson head;
        head["puzzleId"] = board.puzzleId;
        head["rows"] = board.rows;
        head["cols"] = board.cols;
        std::string h = head.dump();
        // Cuts the closing brace off the dumped header so that the clue list can continue the same
        // object; the brace returns after the list.
        s += "  " + h.substr(0, h.size() - 1) + ", \"clues\": [\n";
        for (size_t i = 0; i < board.clues.size(); ++i) {
            const auto& r = board.clues[i];
            ojson c;
            c["r"] = r.r;
            c["c"] = r.c;
            // Across is left unwritten, so whoever reads the file has to take a missing d as
            // across. The same holds for a missing tSize, which stands for 50.
            if (r.d == clue::DIRECTION_DOWN) c["d"] = 2;
            c["a"] = r.a;
            c["q"] = r.q;
            if (!r.q2.empty()) c["q2"] = r.q2;
            c["t"] = r.t;
            c["e"] = r.e;
            if (r.sp) c["sp"] = true;
            if (r.tSize != 50) c["tSize"] = r.tSize;
            // Tests whether p is set, not its value, so a p of 0 is written as well.
            if (r.p) c["p"] = *r.p;
            s += "   " + c.dump() + (i + 1 < board.clues.size() ? ",\n" : "\n");
        }
        // JSON allows no comma after the last element, so the last board, like the last clue
        // above, ends without one.
        s += std::string("  ]}") + (b + 1 < table.boards.size() ? ",\n" : "\n");
    }
    return s + " ]\n}\n";
}

}  // namespace season
