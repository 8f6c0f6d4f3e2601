// The board constructor: grows each board word by word from the bank, every new word crossing
// the ones already there, and keeps the best of many randomised attempts.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include "content/contentRules.h"
#include "content/stringUtils.h"
#include "tool/season.h"

namespace season {

namespace {

constexpr int kAcross = clue::DIRECTION_ACROSS, kDown = clue::DIRECTION_DOWN;
constexpr double kPictureShare = 0.27;
constexpr double kKeepBonus = 14;

// splitmix64: small, fast and the same everywhere, so a seed always gives the same season.
struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) / double(1ull << 53); }
    int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
};

struct Placed {
    int bank;  // index into the bank's clues
    int r, c, d;
};

bool isPicture(const std::string& kind) { return kind != "text" && kind != "split"; }

// The cells of one board while it grows.
class Grid {
public:
    Grid(int rows, int cols)
        : R(rows), C(cols), letter_(size_t(rows * cols)), dirs_(letter_.size()), acrossOwner_(letter_.size(), -1) {}

    const int R, C;
    std::vector<Placed> words;

    bool inside(int r, int c) const { return r >= 1 && r <= R && c >= 1 && c <= C; }
    bool empty(int r, int c) const { return !inside(r, c) || letter_[at(r, c)].empty(); }
    const std::string& letter(int r, int c) const { return letter_[at(r, c)]; }
    bool covers(int r, int c, int d) const { return dirs_[at(r, c)] & bit(d); }

    // The number of existing letters the word would cross, or -1 when it cannot go there: off
    // the board, a letter that disagrees, a run it would join or lengthen, or an across word it
    // would leave with every cell crossed.
    int fits(const std::vector<std::string>& w, int r, int c, int d) const {
        int n = int(w.size());
        bool down = d == kDown;
        if (!empty(down ? r - 1 : r, down ? c : c + 1) || !empty(down ? r + n : r, down ? c : c - n)) return -1;
        int cross = 0;
        for (int i = 0; i < n; ++i) {
            int rr = down ? r + i : r, cc = down ? c : c - i;
            if (!inside(rr, cc)) return -1;
            const std::string& cur = letter_[at(rr, cc)];
            if (!cur.empty()) {
                if (cur != w[size_t(i)] || covers(rr, cc, d)) return -1;
                if (down && uncrossed_[size_t(acrossOwner_[at(rr, cc)])] <= 1) return -1;
                ++cross;
            } else if (down ? !empty(rr, cc - 1) || !empty(rr, cc + 1) : !empty(rr - 1, cc) || !empty(rr + 1, cc)) {
                return -1;
            }
        }
        if (!down && cross >= n) return -1;
        return cross;
    }

    void place(int bank, const std::vector<std::string>& w, int r, int c, int d) {
        int n = int(w.size()), index = int(words.size()), cross = 0;
        for (int i = 0; i < n; ++i) {
            int rr = d == kDown ? r + i : r, cc = d == kDown ? c : c - i;
            size_t k = at(rr, cc);
            if (!letter_[k].empty()) {
                ++cross;
                if (d == kDown) --uncrossed_[size_t(acrossOwner_[k])];
            }
            letter_[k] = w[size_t(i)];
            dirs_[k] |= bit(d);
            if (d == kAcross) acrossOwner_[k] = index;
        }
        uncrossed_.push_back(d == kAcross ? n - cross : 0);
        words.push_back({bank, r, c, d});
    }

    int filled() const {
        return int(std::count_if(letter_.begin(), letter_.end(), [](const std::string& s) { return !s.empty(); }));
    }

private:
    static uint8_t bit(int d) { return d == kDown ? 2 : 1; }
    size_t at(int r, int c) const { return size_t((r - 1) * C + (c - 1)); }
    std::vector<std::string> letter_;
    std::vector<uint8_t> dirs_;
    std::vector<int> acrossOwner_;
    std::vector<int> uncrossed_;  // per word; across words only
};

struct Candidate {
    int bank, r, c, d, cross;
    double score;
};

// Each bank clue's answer as it could show in a question, and its question's words.
struct Words {
    std::vector<std::vector<contentRules::Form>> forms;
    std::vector<std::vector<std::string>> question;
    std::vector<const char*> formula;
    std::vector<const char*> cap;
    std::map<std::string, int> kinds;  // the bank's clues of each kind
    const Bank& bank;

    explicit Words(const Bank& b) : bank(b) {
        for (const auto& c : bank.clues) {
            forms.push_back(contentRules::answerForms(c.rec.a, bank.lexicon));
            question.push_back(contentRules::words(c.rec.q));
            formula.push_back(formulaOf(c.rec.q));
            cap.push_back(capOf(c.rec.a, c.rec.q));
            kinds[c.kind]++;
        }
    }
    // Whether either clue's question gives away the other's answer, or their answers are synonyms.
    bool clash(int a, int b) const {
        return contentRules::mentions(question[size_t(a)], forms[size_t(b)]) ||
               contentRules::mentions(question[size_t(b)], forms[size_t(a)]) ||
               contentRules::synonymous(bank.clues[size_t(a)].rec.a, bank.clues[size_t(b)].rec.a, bank.lexicon);
    }
};

// What the boards built so far have used.
struct SeasonUse {
    std::map<std::string, int> kinds;
    std::map<std::string, int> formulas;
    std::map<std::string, int> caps;
};

// One board's search, over the clues still free in the season.
class BoardBuilder {
public:
    // `must`: the clues of the answers pinned to this day, one of each answer to be placed.
    BoardBuilder(const Bank& bank, const Words& words, const BoardPlan& plan, const std::vector<int>& pool,
                 std::vector<int> must, const SeasonUse& season, const BuildOptions& opts, Rng& rng)
        : bank_(bank), words_(words), plan_(plan), pool_(pool), seasonKinds_(season.kinds),
          seasonFormulas_(season.formulas), seasonCaps_(season.caps), keep_(opts.keep), rng_(rng),
          must_(std::move(must)) {
        for (int i : must_) mustKeys_.insert(at(i).key);
    }

    // One randomised greedy attempt; the grid it reached.
    Grid attempt(int target) {
        if (plan_.tutorial && !bank_.tutorial.empty()) {
            Grid pinned(plan_.rows, plan_.cols);
            reset();
            if (placePins(pinned)) return pinned;
        }
        Grid g(plan_.rows, plan_.cols);
        reset();
        if (plan_.tutorial) {
            if (!seedTutorial(g)) return g;
        } else {
            seedFirst(g);
        }
        while (int(g.words.size()) < target) {
            // The day's own answers go in first, while the board still has room for them.
            std::optional<Candidate> best;
            if (missing() > 0) best = bestCandidate(g, must_);
            if (!best) best = bestCandidate(g, order_);
            if (!best) break;
            add(g, best->bank, best->r, best->c, best->d);
        }
        return g;
    }

    // How good a finished grid is: its clue count first, then a picture share near a quarter.
    double quality(const Grid& g) const {
        int n = int(g.words.size());
        int pics = 0;
        for (const auto& w : g.words) pics += isPicture(bank_.clues[size_t(w.bank)].kind);
        double share = n ? double(pics) / n : 0;
        return std::min(n, plan_.maxClues) * 100.0 - std::abs(share - kPictureShare) * 150.0 + g.filled() * 0.1 -
               missing() * 1000.0;
    }

    // The pinned answers of the day the last attempt left out.
    int missing() const {
        int n = 0;
        for (const auto& k : mustKeys_) n += !usedKeys_.count(k);
        return n;
    }

    bool goodEnough(const Grid& g) const {
        int n = int(g.words.size());
        if (n < plan_.maxClues || missing() > 0) return false;
        int pics = 0;
        for (const auto& w : g.words) pics += isPicture(bank_.clues[size_t(w.bank)].kind);
        double share = double(pics) / n;
        return share >= 0.2 && share <= 0.34;
    }

private:
    const BankClue& at(int i) const { return bank_.clues[size_t(i)]; }

    void reset() {
        usedKeys_.clear();
        kinds_.clear();
        headings_.clear();
        formulas_.clear();
        caps_.clear();
        pictures_ = 0;
    }

    void add(Grid& g, int bank, int r, int c, int d) {
        const BankClue& b = at(bank);
        g.place(bank, b.letters, r, c, d);
        usedKeys_.insert(b.key);
        kinds_[b.kind]++;
        headings_[b.rec.t]++;
        pictures_ += isPicture(b.kind);
        if (const char* f = words_.formula[size_t(bank)]) formulas_[f]++;
        if (const char* cap = words_.cap[size_t(bank)]) caps_[cap]++;
    }

    // Whether the clue may join the board: its answer not yet asked, no giveaway either way
    // with the words already there, and its formula not worn out.
    bool allowed(const Grid& g, int i) const {
        if (usedKeys_.count(at(i).key)) return false;
        if (const char* f = words_.formula[size_t(i)]) {
            auto s = seasonFormulas_.find(f);
            auto b = formulas_.find(f);
            int uses = (s == seasonFormulas_.end() ? 0 : s->second) + (b == formulas_.end() ? 0 : b->second);
            if (uses >= kMaxFormulaUses) return false;
        }
        if (const char* cap = words_.cap[size_t(i)]) {
            auto s = seasonCaps_.find(cap);
            if (caps_.count(cap) || (s != seasonCaps_.end() && s->second >= kMaxCapUses)) return false;
        }
        for (const auto& w : g.words)
            if (words_.clash(w.bank, i)) return false;
        return true;
    }

    // The tutorial board as the bank lays it out; false when a word is missing or does not fit.
    // After the first, each word goes in once it crosses the words already there, as the
    // constructor would have grown it.
    bool placePins(Grid& g) {
        std::vector<std::pair<const Pin*, int>> left;
        for (const Pin& pin : bank_.tutorial) {
            int found = -1;
            for (int i : pool_)
                if (at(i).rec.a == pin.answer && (pin.question.empty() || at(i).rec.q == pin.question)) found = i;
            if (found < 0) return false;
            left.push_back({&pin, found});
        }
        for (bool progress = true; progress && !left.empty();) {
            progress = false;
            for (size_t k = 0; k < left.size(); ++k) {
                auto [pin, i] = left[k];
                int cross = g.fits(at(i).letters, pin->r, pin->c, pin->d);
                if (!allowed(g, i) || cross < (g.words.empty() ? 0 : 1)) continue;
                add(g, i, pin->r, pin->c, pin->d);
                left.erase(left.begin() + long(k));
                progress = true;
                break;
            }
        }
        return left.empty();
    }

    double wordScore(const BankClue& b, int placed) const {
        double s = -16.0 * std::abs(b.level - plan_.level);
        bool pic = isPicture(b.kind);
        bool wantPicture = pictures_ + 1 <= std::ceil(kPictureShare * (placed + 1));
        if (pic) {
            s += wantPicture ? 9 : -9;
            auto k = kinds_.find(b.kind);
            s -= 5.0 * (k == kinds_.end() ? 0 : k->second);
            auto sk = seasonKinds_.find(b.kind);
            int used = sk == seasonKinds_.end() ? 0 : sk->second;
            s -= 0.6 * used;
            // A season takes at most half the bank's pictures of a kind, so that the next
            // season has close-ups and double pictures too.
            auto supply = words_.kinds.find(b.kind);
            if (supply != words_.kinds.end() && 2 * used >= supply->second) s -= 40;
        } else if (b.kind == "split") {
            // About one split clue a board: the statements revealed one by one vary the rhythm.
            auto k = kinds_.find("split");
            if (k != kinds_.end()) s -= 6.0 * k->second;
            else if (std::abs(b.level - plan_.level) <= 0.75) s += 9;
        }
        // A rebuild keeps what it can of the season it replaces, at the level the day wants.
        if (std::abs(b.level - plan_.level) <= 0.75 && keep_.count({b.rec.a, b.rec.q})) s += kKeepBonus;
        auto h = headings_.find(b.rec.t);
        s -= 2.5 * (h == headings_.end() ? 0 : h->second);
        return s;
    }

    std::optional<Candidate> bestCandidate(const Grid& g, std::vector<int>& order) {
        // Where each letter stands, and in which directions a new word may still pass there.
        std::unordered_map<std::string, std::vector<std::pair<int, int>>> cells;
        for (int r = 1; r <= g.R; ++r)
            for (int c = 1; c <= g.C; ++c)
                if (!g.empty(r, c)) cells[g.letter(r, c)].push_back({r, c});
        std::optional<Candidate> best;
        int placed = int(g.words.size());
        // A fresh sample of the pool at every step keeps attempts apart and the step quick.
        size_t sample = std::min<size_t>(order.size(), 260);
        for (size_t k = 0; k < sample; ++k) {
            std::swap(order[k], order[k + size_t(rng_.below(int(order.size() - k)))]);
            const BankClue& b = at(order[k]);
            if (!allowed(g, order[k])) continue;
            double base = wordScore(b, placed);
            if (best && base + 75 < best->score) continue;  // cannot win even with many crossings
            for (size_t i = 0; i < b.letters.size(); ++i) {
                auto it = cells.find(b.letters[i]);
                if (it == cells.end()) continue;
                for (auto [r, c] : it->second)
                    for (int d : {kAcross, kDown}) {
                        if (g.covers(r, c, d)) continue;
                        int sr = d == kDown ? r - int(i) : r, sc = d == kDown ? c : c + int(i);
                        int cross = g.fits(b.letters, sr, sc, d);
                        if (cross < 1) continue;
                        double s = base + cross * 12.0 + (cross >= 2 ? 6 : 0) - double(b.letters.size()) * 1.0 +
                                   rng_.uniform() * 8;
                        if (!best || s > best->score) best = Candidate{order[k], sr, sc, d, cross, s};
                    }
            }
        }
        return best;
    }

    void seedFirst(Grid& g) {
        std::vector<int> longish;
        // A board with answers of its own starts from one of them.
        for (int i : must_)
            if (int(at(i).letters.size()) <= std::min(g.R, g.C) && allowed(g, i)) longish.push_back(i);
        for (int i : longish.empty() ? pool_ : std::vector<int>{}) {
            int n = int(at(i).letters.size());
            if (!allowed(g, i)) continue;
            if (n >= 5 && n <= std::min(8, g.C) && !isPicture(at(i).kind) && std::abs(at(i).level - plan_.level) <= 1)
                longish.push_back(i);
        }
        if (longish.empty())
            for (int i : pool_)
                if (allowed(g, i)) longish.push_back(i);
        int pick = longish[size_t(rng_.below(int(longish.size())))];
        int n = int(at(pick).letters.size());
        if (rng_.below(2) == 0 && n <= g.C) {
            int r = 1 + rng_.below(g.R), c = g.C - rng_.below(g.C - n + 1);
            add(g, pick, r, c, kAcross);
        } else if (n <= g.R) {
            int r = 1 + rng_.below(g.R - n + 1), c = 1 + rng_.below(g.C);
            add(g, pick, r, c, kDown);
        } else {
            add(g, pick, 1, g.C, kAcross);
        }
    }

    // The first board opens with the words of the how-to-play hints: the down word at row 1,
    // column 10, and an across word starting on the same cell.
    bool seedTutorial(Grid& g) {
        int first = -1;
        for (int i : pool_)
            if (at(i).rec.a == kTutorialAnswer) first = i;
        if (first < 0 || g.fits(at(first).letters, kTutorialRow, kTutorialCol, kDown) < 0) return false;
        add(g, first, kTutorialRow, kTutorialCol, kDown);
        std::vector<std::pair<double, int>> partners;
        for (int i : pool_) {
            const BankClue& b = at(i);
            if (!allowed(g, i) || b.letters[0] != at(first).letters[0] || b.kind != "text") continue;
            if (g.fits(b.letters, kTutorialRow, kTutorialCol, kAcross) < 1) continue;
            partners.push_back({wordScore(b, 1) + rng_.uniform() * 4, i});
        }
        if (partners.empty()) return false;
        std::sort(partners.rbegin(), partners.rend());
        add(g, partners[0].second, kTutorialRow, kTutorialCol, kAcross);
        return true;
    }

    const Bank& bank_;
    const Words& words_;
    const BoardPlan& plan_;
    const std::vector<int>& pool_;
    const std::map<std::string, int>& seasonKinds_;
    const std::map<std::string, int>& seasonFormulas_;
    const std::map<std::string, int>& seasonCaps_;
    const std::set<std::pair<std::string, std::string>>& keep_;
    Rng& rng_;
    std::vector<int> must_;
    std::set<std::string> mustKeys_;
    std::map<std::string, int> caps_;
    std::vector<int> order_ = pool_;
    std::set<std::string> usedKeys_;
    std::map<std::string, int> kinds_;
    std::map<std::string, int> headings_;
    int pictures_ = 0;
    std::map<std::string, int> formulas_;
};

// The grid's words as content records, across clues first (top to bottom, right to left),
// then down clues (right to left, top to bottom): every across clue keeps an uncrossed cell,
// so each clue has a cell no later one covers.
contentTable::Board toBoard(const Grid& g, const Bank& bank, const BoardPlan& plan, int day) {
    contentTable::Board b;
    b.puzzleId = plan.puzzleId;
    b.rows = g.R;
    b.cols = g.C;
    std::vector<Placed> words = g.words;
    std::sort(words.begin(), words.end(), [](const Placed& x, const Placed& y) {
        if (x.d != y.d) return x.d < y.d;
        if (x.d == kAcross) return std::tie(x.r, y.c) < std::tie(y.r, x.c);
        return std::tie(y.c, x.r) < std::tie(x.c, y.r);
    });
    for (const auto& w : words) {
        const BankClue& src = bank.clues[size_t(w.bank)];
        clue::Record rec = src.rec;
        rec.r = w.r;
        rec.c = w.c;
        rec.d = w.d;
        // The decoys in the bank's order, leaving out any that would let the tray spell another
        // answer to the question.
        int n = decoyCount(int(src.letters.size()), day);
        rec.e.clear();
        for (size_t i = 0; i < src.decoys.size() && int(stringUtils::strLen(rec.e)) < n; ++i)
            if (contentRules::traySynonym(rec.a, rec.e + src.decoys[i], bank.lexicon).empty()) rec.e += src.decoys[i];
        b.clues.push_back(std::move(rec));
    }
    return b;
}

}  // namespace

std::vector<BoardPlan> defaultPlan(int boards) {
    std::vector<BoardPlan> plan;
    for (int day = 1; day <= boards; ++day) {
        BoardPlan p;
        p.puzzleId = "c_" + std::to_string(day);
        // Slow at first, steeper at the end: the last week is largely hard clues.
        p.level = 1.0 + 1.8 * std::pow(double(day - 1) / std::max(1, boards - 1), 1.3);
        if (day == 1) {
            p.rows = 11, p.cols = 10, p.minClues = p.maxClues = 20, p.tutorial = true;
        } else if (day <= 4) {
            p.rows = 9, p.cols = 9, p.minClues = 10, p.maxClues = 12;
        } else if (day <= 10) {
            p.rows = 10, p.cols = 9, p.minClues = 11, p.maxClues = 14;
        } else if (day <= 20) {
            p.rows = day % 2 ? 11 : 10, p.cols = day % 2 ? 9 : 10, p.minClues = 12, p.maxClues = 15;
        } else {
            p.rows = 11, p.cols = 10, p.minClues = 13, p.maxClues = 17;
        }
        plan.push_back(p);
    }
    return plan;
}

contentTable::Table build(const Bank& bank, const std::vector<BoardPlan>& plan, const BuildOptions& opts,
                          BuildReport& report) {
    contentTable::Table table;
    table.headings = bank.headings;
    Rng rng{opts.seed};
    std::set<std::string> seasonKeys = opts.exclude;
    SeasonUse season;
    const Words words(bank);
    report.ok = true;
    // The tutorial board first, for its fixed words; then the easiest boards, which want the
    // easy clues; then the hardest, which have the fewest clues of their level to choose from;
    // the middle of the month takes what is left of both.
    std::vector<size_t> order;
    size_t third = plan.size() / 3;
    for (size_t day = 1; day <= plan.size(); ++day)
        if (plan[day - 1].tutorial) order.push_back(day);
    for (size_t day = 1; day <= third; ++day)
        if (!plan[day - 1].tutorial) order.push_back(day);
    for (size_t day = plan.size(); day > third; --day)
        if (!plan[day - 1].tutorial) order.push_back(day);
    // Each pinned answer gets one day of its days, the days of a range shared out evenly, the
    // narrowest ranges first so that they keep their day.
    std::map<std::string, size_t> pinDay;
    std::vector<int> pinsOn(plan.size() + 1, 0);
    {
        std::vector<std::pair<int, std::string>> pins;
        for (const auto& [key, days] : bank.pinned) pins.push_back({days.second - days.first, key});
        std::sort(pins.begin(), pins.end());
        for (const auto& [width, key] : pins) {
            auto [first, last] = bank.pinned.at(key);
            std::vector<size_t> fewest;
            for (size_t day = size_t(first); day <= size_t(last) && day <= plan.size(); ++day) {
                if (plan[day - 1].tutorial) continue;
                if (!fewest.empty() && pinsOn[day] < pinsOn[fewest[0]]) fewest.clear();
                if (fewest.empty() || pinsOn[day] == pinsOn[fewest[0]]) fewest.push_back(day);
            }
            if (fewest.empty()) continue;
            size_t day = fewest[size_t(rng.below(int(fewest.size())))];
            pinDay[key] = day;
            pinsOn[day]++;
        }
    }
    std::vector<contentTable::Board> boards(plan.size());
    for (size_t day : order) {
        const BoardPlan& p = plan[day - 1];
        std::vector<int> pool, must;
        for (size_t i = 0; i < bank.clues.size(); ++i) {
            const BankClue& b = bank.clues[i];
            if (b.firstDay) {
                // A pinned answer is asked on its day only, with a question not asked before.
                auto d = pinDay.find(b.key);
                if (d == pinDay.end() || d->second != day || seasonKeys.count(b.key) ||
                    opts.excludeQuestions.count({b.rec.a, b.rec.q}) || int(b.letters.size()) > std::max(p.rows, p.cols))
                    continue;
                pool.push_back(int(i));
                must.push_back(int(i));
                continue;
            }
            // The tutorial board is the player's first: easy clues only.
            double window = p.tutorial ? 0.5 : 1.01;
            if (seasonKeys.count(b.key) || std::abs(b.level - p.level) > window) continue;
            if (int(b.letters.size()) > std::max(p.rows, p.cols)) continue;
            pool.push_back(int(i));
        }
        std::set<std::string> wanted;
        for (const auto& [key, d] : pinDay)
            if (d == day) wanted.insert(key);
        for (int i : must) wanted.erase(bank.clues[size_t(i)].key);
        for (const auto& key : wanted) {
            report.ok = false;
            report.messages.push_back(p.puzzleId + ": no question left for the day's answer \"" + key + "\"");
        }
        BoardBuilder builder(bank, words, p, pool, must, season, opts, rng);
        auto start = std::chrono::steady_clock::now();
        std::optional<Grid> best;
        double bestQuality = -1e18;
        // A fixed number of attempts keeps a seed's season the same on any machine; the time
        // limit only guards against a bank that cannot fill the board.
        for (int attempt = 0; attempt < opts.attempts; ++attempt) {
            Grid g = builder.attempt(p.maxClues);
            double q = builder.quality(g);
            if (q > bestQuality) bestQuality = q, best.emplace(g);
            if (builder.goodEnough(g)) break;
            double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (spent > opts.secondsPerBoard) break;
        }
        int n = int(best->words.size());
        std::set<std::string> left;
        for (int i : must) left.insert(bank.clues[size_t(i)].key);
        for (const auto& w : best->words) left.erase(bank.clues[size_t(w.bank)].key);
        for (const auto& key : left) {
            report.ok = false;
            report.messages.push_back(p.puzzleId + ": the day's answer \"" + key + "\" does not fit");
        }
        if (n < p.minClues) {
            report.ok = false;
            report.messages.push_back(p.puzzleId + ": only " + std::to_string(n) + " clues fit, " +
                                      std::to_string(p.minClues) + " wanted");
        }
        for (const auto& w : best->words) {
            seasonKeys.insert(bank.clues[size_t(w.bank)].key);
            season.kinds[bank.clues[size_t(w.bank)].kind]++;
            if (const char* f = words.formula[size_t(w.bank)]) season.formulas[f]++;
            if (const char* cap = words.cap[size_t(w.bank)]) season.caps[cap]++;
        }
        boards[day - 1] = toBoard(*best, bank, p, int(day));
    }
    table.boards = std::move(boards);
    for (const auto& problem : contentRules::check(table)) {
        report.ok = false;
        report.messages.push_back(contentTable::describe(problem));
    }
    for (auto& m : seasonProblems(table, bank)) {
        report.ok = false;
        report.messages.push_back(std::move(m));
    }
    return table;
}

}  // namespace season
