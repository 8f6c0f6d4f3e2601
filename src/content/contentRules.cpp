#include "content/contentRules.h"
#include <cstdio>
#include <map>
#include <set>
#include "content/clue.h"

namespace contentRules {

namespace {

using contentTable::Problem;

std::string cellName(Cell c) { return "row " + std::to_string(c.row) + ", column " + std::to_string(c.col); }

std::string codePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// The first character that is not an Arabic letter or a space, described; empty when none.
std::string badCharacter(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == ' ') {
            ++i;
            continue;
        }
        // Arabic letters are two bytes: 110xxxxx 10xxxxxx
        if ((b & 0xE0) == 0xC0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            char32_t cp = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            if (!isArabicLetter(cp)) return "\"" + s.substr(i, 2) + "\" (" + codePoint(cp) + ")";
            i += 2;
            continue;
        }
        if (b >= 0x20 && b < 0x7F) return "\"" + std::string(1, char(b)) + "\"";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", b);
        return std::string("the byte ") + hex + " at " + std::to_string(i + 1);
    }
    return {};
}

struct Placed {
    const clue::Record* rec;
    std::string id;
    Cells cells;
    std::vector<std::string> letters;
};

void checkBoard(const contentTable::Board& b, std::vector<Problem>& out) {
    auto say = [&](const std::string& clueId, const std::string& msg) { out.push_back({b.puzzleId, clueId, msg}); };

    // The order the game lists them in: across clues, then down clues, each in content order.
    std::vector<Placed> placed;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& r : b.clues) {
            bool down = r.d == clue::DIRECTION_DOWN;
            if (down != (pass == 1)) continue;
            auto letters = clue::lettersOf(r.a);
            placed.push_back({&r, clue::makeId(b.puzzleId, r.r, r.c, r.d),
                              clue::positionsOf({r.r, r.c}, r.d, static_cast<int>(letters.size())), letters});
        }
    }

    std::map<int, std::pair<std::string, std::string>> letterAt;  // cell index -> letter, clue id
    std::map<std::string, std::string> answers;                   // answer without spaces -> clue id
    std::set<std::string> starts;
    for (const auto& p : placed) {
        const clue::Record& r = *p.rec;
        if (auto bad = badCharacter(r.a); !bad.empty())
            say(p.id, "the answer holds " + bad + ", not an Arabic letter or a space");
        if (auto bad = badCharacter(r.e); !bad.empty())
            say(p.id, "the decoys hold " + bad + ", not an Arabic letter or a space");
        if (p.letters.empty()) say(p.id, "the answer has no letters");
        if (!starts.insert(p.id).second) say(p.id, "another clue starts at " + cellName({r.r, r.c}) + " in the same direction");

        std::string bare;
        for (const auto& l : p.letters) bare += l;
        if (!bare.empty()) {
            auto [it, fresh] = answers.emplace(bare, p.id);
            if (!fresh) say(p.id, "the same answer as " + it->second);
        }

        for (size_t i = 0; i < p.cells.size(); ++i) {
            Cell c = p.cells[i];
            if (!cellOnBoard(c, b.rows, b.cols)) {
                say(p.id, "letter " + std::to_string(i + 1) + " falls off the " + std::to_string(b.rows) + " x " +
                              std::to_string(b.cols) + " board at " + cellName(c));
                break;
            }
            int k = cellToIndex(c, b.rows, b.cols);
            auto [it, fresh] = letterAt.emplace(k, std::make_pair(p.letters[i], p.id));
            if (!fresh && it->second.first != p.letters[i])
                say(p.id, "\"" + p.letters[i] + "\" at " + cellName(c) + " where " + it->second.second + " has \"" +
                              it->second.first + "\"");
        }
    }

    // A clue whose cells the later clues all cover could never be the one left to solve.
    for (size_t k = 0; k < placed.size(); ++k) {
        std::set<std::pair<int, int>> later;
        for (size_t j = k + 1; j < placed.size(); ++j)
            for (Cell c : placed[j].cells) later.insert({c.row, c.col});
        bool keepsOne = false;
        for (Cell c : placed[k].cells)
            if (!later.count({c.row, c.col})) keepsOne = true;
        if (!keepsOne && !placed[k].cells.empty())
            say(placed[k].id, "every cell is covered by a later clue of the board");
    }
}

}  // namespace

bool isArabicLetter(char32_t cp) { return (cp >= 0x0621 && cp <= 0x063A) || (cp >= 0x0641 && cp <= 0x064A); }

std::vector<Problem> check(const contentTable::Table& table) {
    std::vector<Problem> out;
    if (table.boards.size() > static_cast<size_t>(kMaxBoards))
        out.push_back({"", "", std::to_string(table.boards.size()) + " boards, more than the " +
                                   std::to_string(kMaxBoards) + " days of the pack"});
    std::set<std::string> ids;
    for (const auto& b : table.boards) {
        if (!ids.insert(b.puzzleId).second) out.push_back({b.puzzleId, "", "another board has the same puzzleId"});
        checkBoard(b, out);
    }
    return out;
}

}  // namespace contentRules
