#include "engine/core/suggest.h"
#include <algorithm>
#include <cctype>

namespace eng {

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Edits (insert, delete, replace) from a to b, ignoring case.
size_t distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}
}  // namespace

std::string closestName(const std::string& typed, const std::vector<std::string>& names) {
    const std::string t = lower(typed);
    // A third of the word may be wrong, at least one letter: enough for slips, not for guesses.
    size_t best = std::max<size_t>(1, t.size() / 3) + 1;
    std::string found;
    for (const auto& n : names) {
        size_t d = distance(t, lower(n));
        if (d < best) {
            best = d;
            found = n;
        }
    }
    return found;
}

}  // namespace eng
