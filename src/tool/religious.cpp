// The religious-text rules of the season's questions and notes.
#include "tool/religious.h"
#include <fstream>
#include <sstream>
#include "engine/core/files.h"

namespace religious {

namespace {

// Reads the list of verses, hadiths and names, and tests one text at a time against it. load
// strips the vowel marks from the verses and hadiths with unvowelled, and problems strips the text
// the same way before searching; if one side changed alone, the words would no longer match. Names
// take another path: they are kept as written and looked up by findWord in the text with its
// marks. All positions are byte offsets into UTF-8.
constexpr const char* kVerseHeading = "أكمل الآية";
constexpr const char* kHadithHeading = "أكمل الحديث";
// The brackets are strings and not chars because each takes three bytes in UTF-8.
constexpr const char* kOpen = "﴿";
constexpr const char* kClose = "﴾";

std::string trim(const std::string& s) {
    // The carriage return is included so that a list with Windows line ends reads the same.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// An empty text gives no parts, and a separator at the very end adds no empty part: "a|b|" gives
// two.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string part; std::getline(ss, part, sep);) out.push_back(trim(part));
    return out;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Whether `word` stands in `text` as a whole word (or words): no letter joined on either side.
// Arabic letters are two bytes from 0xD8 to 0xDB; a prefix letter (و, ف, ب, ل) may come before.
size_t findWord(const std::string& text, const std::string& word, size_t from = 0) {
    auto letterAt = [&](size_t i) {
        return i + 1 < text.size() && static_cast<unsigned char>(text[i]) >= 0xD8 &&
               static_cast<unsigned char>(text[i]) <= 0xDB;
    };
    // After a rejected hit the search goes on one byte further, so a later whole word is still
    // found.
    for (size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
        size_t end = at + word.size();
        bool before = at < 2 || !letterAt(at - 2);
        if (!before) {
            std::string prefix = text.substr(at - 2, 2);
            // One prefix letter is allowed if no letter stands before it: "وبلال" matches "بلال",
            // while "أوبلال" does not. The position returned is that of the word, not of its
            // prefix.
            before = (prefix == "و" || prefix == "ف" || prefix == "ب" || prefix == "ل") &&
                     (at < 4 || !letterAt(at - 4));
        }
        if (before && !letterAt(end)) return at;
    }
    return std::string::npos;
}

// The Prophet ﷺ named as the speaker or the one the words come from.
bool namesTheProphet(const std::string& text) {
    // The ﷺ has to follow directly after one space; a mention without it does not count.
    return has(text, "النبي ﷺ") || has(text, "رسول الله ﷺ") || has(text, "الرسول ﷺ") || has(text, "النبي محمد ﷺ");
}

}  // namespace

std::string unvowelled(const std::string& text) {
    std::string out;
    // Goes byte by byte, which cannot start inside a character, as 0xD9 is not a continuation byte
    // in UTF-8. For example "بِلال" holds the kasra as D9 90, and dropping that pair leaves
    // "بلال".
    for (size_t i = 0; i < text.size(); ++i) {
        auto b0 = static_cast<unsigned char>(text[i]);
        if (i + 1 < text.size() && (b0 == 0xD9)) {
            auto b1 = static_cast<unsigned char>(text[i + 1]);
            // U+064B..U+065F (harakat, tanwin, shadda, sukun), U+0670 (dagger alif), U+0640 (tatweel).
            if ((b1 >= 0x8B && b1 <= 0x9F) || b1 == 0xB0 || b1 == 0x80) {
                // Skips the mark's second byte; the loop's own step skips the first.
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

List load(const std::string& path, std::vector<std::string>& problems) {
    List list;
    std::ifstream in(path, std::ios::binary);
    // The caller gets an empty list and the reason in problems, and decides whether to go on.
    if (!in) {
        problems.push_back(path + ": cannot be read");
        return list;
    }
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and comments are counted too, so that the number in a message is the line's
        // place in the file.
        ++n;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto f = split(line, '|');
        std::string where = path + ":" + std::to_string(n);
        // The line is not empty here, so split gives at least one part and f[0] exists.
        if (f[0] == "verse" && f.size() == 2 && !f[1].empty()) list.verses.push_back(unvowelled(f[1]));
        else if (f[0] == "hadith" && f.size() == 2 && !f[1].empty()) list.hadiths.push_back(unvowelled(f[1]));
        else if (f[0] == "name" && (f.size() == 3 || f.size() == 4) && !f[1].empty() && !f[2].empty()) {
            // The name keeps its marks, since it is compared with the text as written.
            Name name{f[1], {}, {}};
            // Cuts the field at each slash: for "a / b" the parts are 0 to 2 and 3 to 5, then at
            // becomes 6, past the size of 5, and the loop ends.
            for (size_t at = 0, slash; at <= f[2].size(); at = slash + 1) {
                slash = f[2].find('/', at);
                if (slash == std::string::npos) slash = f[2].size();
                if (auto h = trim(f[2].substr(at, slash - at)); !h.empty()) name.honorifics.push_back(h);
            }
            if (f.size() == 4)
                for (auto& u : split(f[3], ','))
                    if (!u.empty()) name.unless.push_back(u);
            list.names.push_back(std::move(name));
        } else {
            // A malformed line is reported and left out; the lines after it are still read.
            problems.push_back(where + ": expected verse|words, hadith|words or name|name|honorific[|unless]");
        }
    }
    return list;
}

std::string defaultPath() { return eng::joinPath(eng::dirs().res, "../tools/season/religious.txt"); }

std::vector<std::string> problems(const List& list, const std::string& text, const std::string& heading,
                                  const std::string& answer, bool note) {
    std::vector<std::string> out;
    // A completion is read whole: the answer in its blank.
    std::string whole = text;
    // Fills the first blank of each form. With the answer "B", "A ... C" becomes "A B C", so
    // listed words that run across the blank are found.
    for (const char* blank : {"...", "…"})
        if (size_t at = whole.find(blank); at != std::string::npos && !answer.empty())
            whole.replace(at, std::string(blank).size(), answer);
    const std::string plain = unvowelled(whole);
    // Looks at the original text, because the blank may already be filled in whole.
    const bool completion = has(text, "...") || has(text, "…");

    size_t open = text.find(kOpen);
    // The closing bracket is searched from the opening one on, so one standing earlier does not
    // count.
    if (open != std::string::npos && text.find(kClose, open) == std::string::npos)
        out.push_back("a verse opened with ﴿ is not closed with ﴾");
    // rfind looks backwards from the bracket: the introduction may stand anywhere before the
    // verse, but not after it.
    if (note && open != std::string::npos && text.rfind("قال تعالى", open) == std::string::npos)
        out.push_back("a verse not introduced by «قال تعالى»");
    if (!note && heading == kVerseHeading && open == std::string::npos)
        out.push_back("a verse completion whose verse is not enclosed in ﴿﴾");
    for (const auto& v : list.verses) {
        size_t at = plain.find(v);
        if (at == std::string::npos) continue;
        // Inside the brackets: an opening one before it with no closing one between.
        size_t before = plain.rfind(kOpen, at);
        // In "﴿A﴾ v" the closing bracket is at 4 and v at 8, so v is not marked. Without a closing
        // bracket find gives npos, the largest value, and the verse counts as marked here.
        bool marked = before != std::string::npos && plain.find(kClose, before) >= at;
        if (!marked) out.push_back("the verse \"" + v + "\" is not marked as a verse (﴿﴾)");
    }
    for (const auto& h : list.hadiths) {
        if (!has(plain, h)) continue;
        if (!namesTheProphet(whole))
            out.push_back("the hadith \"" + h + "\" does not name the Prophet ﷺ as its speaker");
        // A question that quotes a listed hadith without a blank may stand under another heading.
        if (!note && completion && heading != kHadithHeading)
            out.push_back("the hadith \"" + h + "\" is completed under \"" + heading + "\", not \"" + kHadithHeading +
                          "\"");
    }
    // Covers hadiths that are not in the list; a listed one can get both messages.
    if (!note && heading == kHadithHeading && !namesTheProphet(whole))
        out.push_back("a hadith completion that does not name the Prophet ﷺ");
    for (const auto& n : list.names) {
        // Looks for the first mention that means this person, passing over those inside one of the
        // unless phrases.
        size_t at = findWord(whole, n.name);
        while (at != std::string::npos) {
            bool other = false;
            for (const auto& u : n.unless) {
                size_t u0 = whole.find(u);
                while (u0 != std::string::npos && !(u0 <= at && at < u0 + u.size())) u0 = whole.find(u, u0 + 1);
                // Such a phrase must cover the mention itself: one at 16 with 12 bytes covers a
                // name at 20, but not one at 28.
                other = other || u0 != std::string::npos;
            }
            if (!other) break;
            at = findWord(whole, n.name, at + 1);
        }
        if (at == std::string::npos) continue;
        bool honoured = false;
        // The honorific may follow at any distance after this mention; later mentions are not
        // examined.
        for (const auto& h : n.honorifics) honoured = honoured || whole.find(h, at) != std::string::npos;
        if (!honoured) out.push_back("\"" + n.name + "\" without \"" + n.honorifics[0] + "\"");
    }
    return out;
}

}  // namespace religious
