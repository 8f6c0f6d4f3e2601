/*
 * Finds mistakes in a content table and returns them as a list of problems, leaving the table
 * unchanged. check looks at structure: checkBoard lays each board's answers out in cells and
 * compares letters, starts and coverage. checkEditorial looks at meaning: it reduces questions and
 * answers to words in one normalised spelling, then looks for answers given away by questions,
 * synonyms on one board and synonyms that the tray can spell. Neither needs the other to run
 * first, and no state is kept between calls.
 */
#include "content/contentRules.h"
#include "engine/text/utf8.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include "content/clue.h"
#include "content/stringUtils.h"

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
        // Arabic letters are two bytes.
        size_t next = i;
        char32_t cp = eng::text::decodeUtf8(s, next);
        // The difference is the character's length in bytes. Greek and Cyrillic letters take two
        // bytes as well, hence the range test that follows.
        if (next - i == 2) {
            if (!isArabicLetter(cp)) return "\"" + s.substr(i, 2) + "\" (" + codePoint(cp) + ")";
            i = next;
            continue;
        }
        // Printable ASCII is quoted as it is; other characters are named by their first byte and
        // its position from 1, so a leading tab reads "the byte 0x09 at 1".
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
    // The order decides which clue of a clashing pair is reported, and it is what "later" means in
    // the coverage test at the end.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& r : b.clues) {
            bool down = r.d == clue::DIRECTION_DOWN;
            if (down != (pass == 1)) continue;
            auto letters = clue::lettersOf(r.a);
            placed.push_back({&r, clue::makeId(b.puzzleId, r.r, r.c, r.d),
                              clue::positionsOf({r.r, r.c}, r.d, static_cast<int>(letters.size())), letters});
        }
    }

    // emplace keeps the first letter put on a cell, so a third clue through it is compared with
    // the first, not the second.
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
        if (!starts.insert(p.id).second)
            say(p.id, "another clue starts at " + cellName({r.r, r.c}) + " in the same direction");

        std::string bare;
        for (const auto& l : p.letters) bare += l;
        // Answers that differ only in their spaces count as the same; empty ones are left out, as
        // they have their own message.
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
            // Unique only for cells on the board, which the test above ensures: with 10 columns,
            // row 2, column 3 gives 13, but so would row 1, column 13.
            int k = cellToIndex(c, b.rows, b.cols);
            auto [it, fresh] = letterAt.emplace(k, std::make_pair(p.letters[i], p.id));
            if (!fresh && it->second.first != p.letters[i])
                say(p.id, "\"" + p.letters[i] + "\" at " + cellName(c) + " where " + it->second.second + " has \"" +
                              it->second.first + "\"");
        }
    }

    // A clue whose cells the later clues all cover could never be the one left to solve.
    for (size_t k = 0; k < placed.size(); ++k) {
        // An across answer of three letters with a down clue through each of its cells is
        // reported. The last clue placed has nothing after it and so passes.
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

// Two bytes are enough for code points below 0x800, and readAs yields nothing higher. For 0x0627
// they are 0xC0 | 0x18 = 0xD8 and 0x80 | 0x27 = 0xA7.
void append(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    }
}

// The letter as the editor reads it: a hamza on or under an alef, madda and wasla are one alef;
// alef maqsura is yaa and taa marbuta haa. Zero for a mark or tatweel, which a word skips;
// a space for anything that ends a word.
char32_t readAs(char32_t cp) {
    // Must come before the last line: these code points lie outside isArabicLetter, so they would
    // turn into a space and cut a vowelled word in two.
    if ((cp >= 0x064B && cp <= 0x065F) || cp == 0x0670 || cp == 0x0640) return 0;
    if (cp == 0x0622 || cp == 0x0623 || cp == 0x0625 || cp == 0x0671) return 0x0627;
    if (cp == 0x0649) return 0x064A;
    if (cp == 0x0629) return 0x0647;
    return isArabicLetter(cp) ? cp : U' ';
}

// Letters that lean on a word (and, so, with, for, like, the) and endings that make a word of
// it (Egyptian, its, his, theirs, the plural and dual).
const char* const kLeading[] = {"",    "و",   "ف",   "ب",  "ل",   "ك",  "ال", "وال",
                                "فال", "بال", "كال", "لل", "ولل", "وب", "ول", "وك"};
// Compared with text that went through readAs, so they use its spelling: haa also stands for taa
// marbuta, and a word ending in "ية" is found through "يه".
const char* const kEndings[] = {"", "ي", "يه", "يون", "يين", "يات", "ه", "ات", "ان", "ين", "ون", "ها", "هم", "نا"};

// A form of two letters is too short to take leading letters off a word ("بين" is not "ين").
bool matchesWord(const std::string& word, const std::string& form, bool endings) {
    // Sizes are in bytes and a letter takes two, so below 6 means fewer than three letters. Such a
    // form matches only bare or after "ال", and with no ending.
    bool shortForm = form.size() < 6;
    for (const char* lead : kLeading) {
        std::string_view l(lead);
        if (shortForm && l != "" && l != "ال") continue;
        // The length test keeps the positions used below inside the word, since compare and substr
        // throw past its end. In "وكتابها" with the form "كتاب", the lead "و" matches, the form
        // follows, and the remaining "ها" is a listed ending.
        if (word.size() < l.size() + form.size() || word.compare(0, l.size(), l) != 0) continue;
        if (word.compare(l.size(), form.size(), form) != 0) continue;
        std::string_view rest = std::string_view(word).substr(l.size() + form.size());
        if (rest.empty()) return true;
        if (!endings || shortForm) continue;
        for (const char* end : kEndings)
            if (rest == end) return true;
    }
    return false;
}

std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char ch : s)
        if (ch != ' ') out += ch;
    return out;
}

}  // namespace

std::vector<std::string> words(const std::string& question) {
    std::vector<std::string> out;
    if (question.find(".png") != std::string::npos || question.find(".jpg") != std::string::npos) return out;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    };
    size_t i = 0;
    while (i < question.size()) {
        size_t start = i;
        char32_t cp = eng::text::decodeUtf8(question, i);
        // Anything longer than an Arabic letter (an emoji, a symbol) parts words as a space does.
        if (i - start > 2) cp = U' ';
        char32_t as = readAs(cp);
        if (as == 0) continue;
        if (as == U' ') flush();
        else append(cur, as);
    }
    flush();
    return out;
}

std::vector<Form> answerForms(const std::string& answer, const Lexicon& lexicon) {
    std::vector<Form> forms;
    auto add = [&](const std::string& text) {
        Form f = words(text);
        if (f.empty()) return;
        forms.push_back(f);
        // The same without its article, when a word is left.
        const std::string al = "ال";
        // Four bytes beyond the article are two letters, the least that may remain: "الكتاب" also
        // gives "كتاب", but an article with one letter after it stays whole.
        if (f[0].size() >= al.size() + 4 && f[0].compare(0, al.size(), al) == 0) {
            f[0] = f[0].substr(al.size());
            forms.push_back(f);
        }
    };
    add(answer);
    const std::string al = "ال";
    // Looks up the answer as written and, if it begins with the article, the rest of it; otherwise
    // the second text is empty and skipped. A singular found this way also gets its form without
    // the article.
    for (const std::string& plural : {answer, answer.compare(0, al.size(), al) == 0 ? answer.substr(al.size()) : ""})
        if (auto it = lexicon.singular.find(plural); !plural.empty() && it != lexicon.singular.end()) add(it->second);
    return forms;
}

// Slides each form along the question's words. A single-word form may carry leading letters and
// endings; in a longer one the first word may carry leading letters, and the others must follow it
// exactly.
bool mentions(const std::vector<std::string>& ws, const std::vector<Form>& forms) {
    for (const Form& f : forms) {
        if (f.empty() || f.size() > ws.size()) continue;
        for (size_t i = 0; i + f.size() <= ws.size(); ++i) {
            bool all = true;
            for (size_t k = 0; k < f.size() && all; ++k) {
                if (f.size() == 1) all = matchesWord(ws[i], f[0], true);
                else if (k == 0) all = matchesWord(ws[i], f[0], false);
                else all = ws[i + k] == f[k];
            }
            if (all) return true;
        }
    }
    return false;
}

// Asks in both directions because a pair may be listed under only one of its words. Spaces are
// removed before the lookup.
bool synonymous(const std::string& a, const std::string& b, const Lexicon& lexicon) {
    auto listed = [&](const std::string& x, const std::string& y) {
        auto it = lexicon.synonyms.find(withoutSpaces(x));
        return it != lexicon.synonyms.end() &&
               std::find(it->second.begin(), it->second.end(), withoutSpaces(y)) != it->second.end();
    };
    return listed(a, b) || listed(b, a);
}

std::string traySynonym(const std::string& answer, const std::string& decoys, const Lexicon& lexicon) {
    auto it = lexicon.synonyms.find(withoutSpaces(answer));
    if (it == lexicon.synonyms.end()) return {};
    // The tray holds the answer's letters plus the decoys, counted, since a letter needed twice
    // must be there twice. With the answer AB and decoys CA, the synonym CA is returned, while CC
    // needs two C and is not.
    auto mine = clue::lettersOf(answer);
    std::map<std::string, int> tray;
    for (const auto& l : mine) tray[l]++;
    for (const auto& l : stringUtils::strToArr(decoys)) tray[l]++;
    for (const auto& other : it->second) {
        auto theirs = clue::lettersOf(other);
        if (theirs.size() != mine.size() || theirs == mine) continue;
        std::map<std::string, int> need;
        for (const auto& l : theirs) need[l]++;
        bool spelled = true;
        for (const auto& [l, n] : need)
            if (tray[l] < n) spelled = false;
        if (spelled) return other;
    }
    return {};
}

std::vector<Problem> checkEditorial(const contentTable::Table& table, const Lexicon& lexicon) {
    std::vector<Problem> out;
    for (const auto& b : table.boards) {
        std::vector<std::vector<Form>> forms;
        std::vector<std::vector<std::string>> questions;
        std::vector<std::string> ids;
        for (const auto& r : b.clues) {
            forms.push_back(answerForms(r.a, lexicon));
            questions.push_back(words(r.q));
            ids.push_back(clue::makeId(b.puzzleId, r.r, r.c, r.d));
        }
        for (size_t j = 0; j < b.clues.size(); ++j) {
            // Takes both orders of a pair, since j giving away i says nothing of the reverse. The
            // synonym loop below starts at j + 1, as synonymous is symmetric and would report a
            // pair twice.
            for (size_t i = 0; i < b.clues.size(); ++i)
                if (i != j && mentions(questions[j], forms[i]))
                    out.push_back({b.puzzleId, ids[j],
                                   "the question gives away \"" + b.clues[i].a + "\", the answer of " + ids[i]});
            for (size_t i = j + 1; i < b.clues.size(); ++i)
                if (synonymous(b.clues[j].a, b.clues[i].a, lexicon))
                    out.push_back({b.puzzleId, ids[i],
                                   "\"" + b.clues[i].a + "\" and \"" + b.clues[j].a + "\" of " + ids[j] +
                                       " are synonyms on one board"});
            if (auto syn = traySynonym(b.clues[j].a, b.clues[j].e, lexicon); !syn.empty())
                out.push_back({b.puzzleId, ids[j], "the tray spells \"" + syn + "\", another answer to the question"});
        }
    }
    return out;
}

// The gap between the ranges includes tatweel, and the vowel marks start right after 0x064A, so
// check reports both in answers and decoys.
bool isArabicLetter(char32_t cp) { return (cp >= 0x0621 && cp <= 0x063A) || (cp >= 0x0641 && cp <= 0x064A); }

std::vector<Problem> check(const contentTable::Table& table) {
    std::vector<Problem> out;
    if (table.boards.size() > static_cast<size_t>(kMaxBoards))
        out.push_back({"", "",
                       std::to_string(table.boards.size()) + " boards, more than the " + std::to_string(kMaxBoards) +
                           " days of the pack"});
    std::set<std::string> ids;
    for (const auto& b : table.boards) {
        if (!ids.insert(b.puzzleId).second) out.push_back({b.puzzleId, "", "another board has the same puzzleId"});
        checkBoard(b, out);
    }
    return out;
}

}  // namespace contentRules
