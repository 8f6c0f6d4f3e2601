/*
 * Performs the hints that work on letters and on split questions. Each apply() first finds out
 * whether anything is left to do, then changes the screen and the stored clue state, and reaches
 * charge() only after a real change. The letter hints both empty the answer row of its free
 * letters before they act.
 */
#include "scenes/puzzle/letterHints.h"
#include "engine/core/random.h"
#include <algorithm>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"
#include "content/stringUtils.h"
#include "engine/core/log.h"
#include "engine/display/text_object.h"
#include "scenes/puzzle/clueHintsState.h"

namespace cfg = app_configuration;

namespace splitClue {

// Empty runs are dropped: "a$$b$" gives "a" and "b".
std::vector<std::string> parts(const std::string& question) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : question) {
        if (ch == '$') {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no defined content, so it is cleared before reuse.
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

bool isSplit(const clue& c) { return c.isSplit() && parts(c.question).size() > 1; }

std::string shownText(const std::vector<std::string>& ps, int revealed) {
    if (ps.empty()) return "";
    std::string out = ps[0];
    // Clamps the count to the parts there are: with three parts, 5 acts as 2 and -1 as 0.
    const int last = std::min(int(ps.size()) - 1, std::max(0, revealed));
    for (int i = 1; i <= last; ++i) out += "\n" + ps[size_t(i)];
    return out;
}

}  // namespace splitClue

std::mt19937& hintRandom() { return eng::random(); }

// The hint keeps references, so the clue, keyboard and board must outlive it.
revealHint::revealHint(clue& c, keyboard& kb, crossword& board, Callback cb)
    : Hint(hintNames::reveal, int(cfg::getInt(cfg::hintRevealCostKey)), std::move(cb)), clue_(c), keyboard_(kb),
      board_(board) {}

void revealHint::apply() {
    // Sends the free letters back first, so the empty slots listed next are all those without a
    // fixed letter.
    keyboard_.clearWord();
    std::vector<int> free = keyboard_.getHiddenLetters();
    // Also protects the line below, where size() - 1 would wrap around on an empty list.
    if (free.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    const int index = free[pick(hintRandom())];
    auto letter = stringUtils::charAt(clue_.getAnswer(true), index);
    if (!letter) return;
    keyboard_.lettersToHolder({{index, *letter}}, true);
    board_.revealLetter(clue_, index, *letter);
    charge();
}

removeHint::removeHint(clue& c, keyboard& kb, Callback cb)
    : Hint(hintNames::remove, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), keyboard_(kb) {}

void removeHint::apply() {
    std::vector<std::string> letters = stringUtils::strToArr(clue_.extra);
    eng::logDebug("", "extraLetters " + nlohmann::json(letters).dump());
    std::shuffle(letters.begin(), letters.end(), hintRandom());
    // A negative setting becomes 0; cast directly, it would turn into a huge count and remove
    // every decoy.
    const size_t n = size_t(std::max<long long>(0, cfg::getInt(cfg::hintRemoveCountKey)));
    // Cutting the shuffled list makes the choice random: of five decoys and a count of 3, any
    // three go.
    if (letters.size() > n) letters.resize(n);
    // Decoys standing in the answer row return to the tray before the keys are removed.
    keyboard_.clearWord();
    eng::logDebug("", "toRemove " + nlohmann::json(letters).dump());
    keyboard_.removeKeys(letters);
    // Keeps the next use from drawing the same decoys again.
    clue_.removeExtra(letters);
    if (!letters.empty()) charge();
}

tellMoreHint::tellMoreHint(clue& c, eng::Text& text, Callback cb)
    : Hint(hintNames::tellMore, int(cfg::getInt(cfg::hintRemoveCostKey)), std::move(cb)), clue_(c), text_(text) {}

void tellMoreHint::apply() {
    const auto ps = splitClue::parts(clue_.question);
    // The number of extra parts shown after this step. With three parts, stored 0 and 1 lead to 1
    // and 2; stored 2 gives 3, which ends below without a charge.
    const int n = int(clueHintsState::get(clue_.clueId)) + 1;
    if (ps.size() <= 1 || n >= int(ps.size())) return;
    text_.setText(splitClue::shownText(ps, n));
    clueHintsState::set(clue_.clueId, n);
    charge();
}
