#pragma once
#include <string>
#include <vector>

// The religious texts and names a season's questions and notes must present in the customary
// way, from a list kept with the bank (tools/season/religious.txt).
namespace religious {

struct Name {
    std::string name;                     // "بلال بن رباح"
    std::vector<std::string> honorifics;  // "رضي الله عنه", and its forms for two or more people
    std::vector<std::string> unless;      // phrases that hold the name but mean someone else
};

struct List {
    std::vector<std::string> verses;   // words of verses, unvowelled
    std::vector<std::string> hadiths;  // words of hadiths, unvowelled
    std::vector<Name> names;
};

// Lines "verse|words", "hadith|words", "name|name|honorific[ / form][|unless, unless]"; "#" starts a comment.
List load(const std::string& path, std::vector<std::string>& problems);
// tools/season/religious.txt of the source tree.
std::string defaultPath();

// Where a text breaks the list's rules. A question passes its heading and answer: its blank
// ("...") is read with the answer in it. A note passes neither and must also introduce a verse
// with "قال تعالى".
std::vector<std::string> problems(const List& list, const std::string& text, const std::string& heading = "",
                                  const std::string& answer = "", bool note = true);

// The text without its short vowels and tatweel, as the list's words are written.
std::string unvowelled(const std::string& text);

}  // namespace religious
