/*
 * Turns the JSON text of the content into a Table and a list of Problems. load reads a file and
 * hands its text to parse, which runs the parser's events through a Reader. The Reader keeps a
 * stack of contexts that tells where in the document the current value stands. The members of a
 * board and its clues are held as raw json until the board closes, and only then typed,
 * range-checked and turned into records. A wrong member costs a default and a message, while text
 * that is not a JSON object gives an empty Table.
 */
#include "content/contentTable.h"
#include <algorithm>
#include <array>
#include <optional>
#include "engine/core/files.h"
#include "storage/json_value.h"
#include "seasons/seasonId.h"

using nlohmann::json;

namespace contentTable {

namespace {

// The members of a record the game knows; others are ignored.
enum Field { R, C, D, A, Q, Q2, T, E, SP, TSIZE, P, kClueFields };
// The order must follow Field: fieldOf returns a position in this array and that number is used as
// the enum value, so "a" at position 3 lands in slot A. A field added to the enum without a name
// here would leave a null pointer for fieldOf to compare with.
constexpr const char* kClueNames[kClueFields] = {"r", "c", "d", "a", "q", "q2", "t", "e", "sp", "tSize", "p"};
enum BoardField { PUZZLE_ID, ROWS, COLS, kBoardFields };
constexpr const char* kBoardNames[kBoardFields] = {"puzzleId", "rows", "cols"};

template <size_t N>
int fieldOf(const std::string& key, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (key == names[i]) return static_cast<int>(i);
    return -1;
}

// Question sizes a screen can show; a larger one would only be shrunk to fit, from infinity.
constexpr double kMinTextSize = 4, kMaxTextSize = 400;

using ClueFields = std::array<json, kClueFields>;  // null: absent

// bool has to be tested before the integral case, because std::is_integral_v<bool> is true. For
// whole numbers jsonAs is asked twice with different fallbacks: a number it answers with the
// fallback comes back as 1 and then as 2, so the results differ and the number is refused.
template <class T>
bool sameKind(const json& v) {
    if constexpr (std::is_same_v<T, bool>) return v.is_boolean();
    else if constexpr (std::is_same_v<T, std::string>) return v.is_string();
    else if constexpr (std::is_integral_v<T>) return v.is_number() && jsonAs<T>(v, T(1)) == jsonAs<T>(v, T(2));
    else return v.is_number();
}

template <class T>
const char* kindName() {
    if constexpr (std::is_same_v<T, bool>) return "true or false";
    else if constexpr (std::is_same_v<T, std::string>) return "a text";
    else if constexpr (std::is_integral_v<T>) return "a whole number";
    else return "a number";
}

// Reads the file in one pass, without building it as a whole in memory first (the content is
// read on the way to the first board the player sees). Records are checked when they end,
// since a board's id may come after its clues.
class Reader : public nlohmann::json_sax<json> {
public:
    explicit Reader(std::vector<Problem>* problems) : problems_(problems) {}

    Table table;
    // Set when the top level is a list or a plain value; the event that finds this returns false,
    // which stops the parser.
    bool notAnObject = false;
    // True while the last "puzzles" member met was a list; parse reports its absence at the end.
    bool sawPuzzles = false;

    void say(const std::string& board, const std::string& clueId, const std::string& message) {
        if (problems_) problems_->push_back({board, clueId, message});
    }

    bool null() override { return value(json()); }
    bool boolean(bool v) override { return value(json(v)); }
    bool number_integer(number_integer_t v) override { return value(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(json(v)); }
    // The parser lets a handler move its string out, so long questions are not copied on the way
    // in.
    bool string(string_t& v) override { return value(json(std::move(v))); }
    // JSON text has no binary values; the SAX interface still demands the override.
    bool binary(binary_t&) override { return value(json(json::value_t::binary)); }

    // Only remembered here: the event that follows, a value or the start of an object or list,
    // decides by key_ and the context what to do with it.
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }

    // An object has a meaning in three places: as the root, as an entry of "puzzles" and as an
    // entry of "clues". Elsewhere it is a misplaced or unknown value.
    bool start_object(std::size_t) override {
        if (stack_.empty()) {
            stack_.push_back(Ctx::Root);
            return true;
        }
        switch (stack_.back()) {
            case Ctx::Puzzles:
                board_ = {};
                ++boardNum_;
                stack_.push_back(Ctx::Board);
                return true;
            case Ctx::Clues:
                clues_.emplace_back(ClueFields{});
                stack_.push_back(Ctx::Clue);
                return true;
            default:
                // value() must run before Skip is pushed, while the top of the stack is still the
                // place the object stands in. With "rows": {"x": 1} an empty object is stored as
                // rows, which finishBoard later reports as not a whole number, and the x inside is
                // ignored.
                value(json(json::value_t::object));
                stack_.push_back(Ctx::Skip);
                return true;
        }
    }

    bool end_object() override {
        Ctx done = stack_.back();
        stack_.pop_back();
        // Clues need no work at their end: their fields wait in clues_ for the board's id.
        if (done == Ctx::Board) finishBoard();
        return true;
    }

    bool start_array(std::size_t) override {
        if (stack_.empty()) {
            notAnObject = true;
            return false;
        }
        Ctx ctx = stack_.back();
        if (ctx == Ctx::Root && key_ == "headings") {
            stack_.push_back(Ctx::Headings);
        } else if (ctx == Ctx::Root && key_ == "puzzles") {
            sawPuzzles = true;
            // A repeated "puzzles" list replaces the earlier one, and the numbering of boards
            // starts again with it.
            table.boards.clear();
            boardNum_ = 0;
            stack_.push_back(Ctx::Puzzles);
        } else if (ctx == Ctx::Board && key_ == "clues") {
            board_.cluesList = true;
            clues_.clear();
            stack_.push_back(Ctx::Clues);
        } else {
            // As with a misplaced object, the list is first recorded as a value of its
            // surroundings and its contents are then skipped. Nested lists and objects push
            // further Skip entries, so each closing bracket pops its own.
            value(json(json::value_t::array));
            stack_.push_back(Ctx::Skip);
        }
        return true;
    }

    bool end_array() override {
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // What the innermost open object or list is. Each start event that lets parsing go on pushes
    // one entry and each end event pops one.
    enum class Ctx { Root, Headings, Puzzles, Board, Clues, Clue, Skip };

    struct BoardFields {
        std::array<json, kBoardFields> fields;
        bool cluesList = false;
        bool cluesOther = false;  // "clues" is there but not a list
    };

    // A value, or an object or a list standing where a value is read.
    bool value(json v) {
        if (stack_.empty()) {
            notAnObject = true;
            return false;
        }
        switch (stack_.back()) {
            case Ctx::Root:
                if (key_ == "season") {
                    if (v.is_string() && seasons::isSeasonId(v.get<std::string>())) table.season = v.get<std::string>();
                    else say("", "", "\"season\" is not a Hijri year of four digits");
                }
                // Lists under these two keys are taken by start_array and never get here, so
                // whatever arrives is of another kind, null included.
                if (key_ == "headings") say("", "", "\"headings\" is not a list");
                if (key_ == "puzzles") sawPuzzles = false;
                break;
            case Ctx::Headings:
                if (v.is_string()) table.headings.push_back(std::move(v.get_ref<std::string&>()));
                else say("", "", "a heading is not a text");
                break;
            case Ctx::Puzzles: {
                // The entry still takes a number and a place in the order of play: in [3, {...}]
                // the second board is number 2.
                ++boardNum_;
                Board b;
                b.puzzleId = "#" + std::to_string(boardNum_);
                say(b.puzzleId, "", "not an object; read as an empty board");
                table.boards.push_back(std::move(b));
                break;
            }
            case Ctx::Board:
                if (int f = fieldOf(key_, kBoardNames); f >= 0) board_.fields[size_t(f)] = std::move(v);
                else if (key_ == "clues") board_.cluesOther = true;
                break;
            // An empty optional keeps the place of an entry that is not an object, so the clues
            // after it are still numbered by their position in the file.
            case Ctx::Clues: clues_.emplace_back(std::nullopt); break;
            case Ctx::Clue:
                // Unknown names are dropped. A name given twice keeps its last value.
                if (int f = fieldOf(key_, kClueNames); f >= 0) clues_.back()->at(size_t(f)) = std::move(v);
                break;
            case Ctx::Skip: break;
        }
        return true;
    }

    // A member when it is of the expected kind, else the default; said when it is of another
    // kind, or required and absent.
    template <class T>
    T member(const json& v, const char* name, T def, bool required, const std::string& board,
             const std::string& clueId) {
        // An explicit null in the file cannot be told from an absent member and is treated the
        // same way.
        if (v.is_null()) {
            if (required) say(board, clueId, std::string("missing \"") + name + "\"");
            return def;
        }
        if (!sameKind<T>(v)) {
            say(board, clueId, std::string("\"") + name + "\" is not " + kindName<T>());
            return def;
        }
        return jsonAs<T>(v, def);
    }

    // Moves the string out of the stored field instead of copying it, so a field can be read only
    // once. Anything that is not a string goes to member() for its message and the empty default.
    std::string text(json& v, const char* name, bool required, const std::string& board, const std::string& clueId) {
        if (v.is_string()) return std::move(v.get_ref<std::string&>());
        return member<std::string>(v, name, "", required, board, clueId);
    }

    // The position and direction come first because the clue's id is made from them. Until they
    // are known, messages name the clue by its place in the list, such as "clue 3".
    clue::Record clueRecord(ClueFields& f, const std::string& board, int n) {
        std::string where = "clue " + std::to_string(n);
        clue::Record r;
        r.r = inRange(member<int>(f[R], "r", 1, true, board, where), "r", board, where);
        r.c = inRange(member<int>(f[C], "c", 1, true, board, where), "c", board, where);
        r.d = member<int>(f[D], "d", clue::DIRECTION_ACROSS, false, board, where);
        if (r.d != clue::DIRECTION_ACROSS && r.d != clue::DIRECTION_DOWN) {
            // This message carries the id made with the direction as the file gives it; the id
            // used from here on is made after the direction is set to across.
            say(board, clue::makeId(board, r.r, r.c, r.d),
                "\"d\" is " + std::to_string(r.d) + ", not 1 or 2; read as across");
            r.d = clue::DIRECTION_ACROSS;
        }
        std::string id = clue::makeId(board, r.r, r.c, r.d);
        r.a = text(f[A], "a", true, board, id);
        r.q = text(f[Q], "q", true, board, id);
        r.q2 = text(f[Q2], "q2", false, board, id);
        r.t = text(f[T], "t", false, board, id);
        r.e = text(f[E], "e", false, board, id);
        r.sp = member<bool>(f[SP], "sp", false, false, board, id);
        r.tSize = member<double>(f[TSIZE], "tSize", 50.0, false, board, id);
        // The negated form also catches a NaN, for which both comparisons are false. A size of 2
        // is reported as outside 4 to 400 and becomes 50, not the nearest bound.
        if (!(r.tSize >= kMinTextSize && r.tSize <= kMaxTextSize)) {
            say(board, id,
                "\"tSize\" is " + json(r.tSize).dump() + ", outside " + std::to_string(int(kMinTextSize)) + " to " +
                    std::to_string(int(kMaxTextSize)) + "; read as 50");
            r.tSize = 50;
        }
        // There is no default here: without a number, p stays as clue::Record sets it up.
        if (!f[P].is_null()) {
            if (f[P].is_number()) r.p = f[P].get<double>();
            else say(board, id, "\"p\" is not a number");
        }
        return r;
    }

    // Sides, rows and columns lie in 1..kMaxSide: anything else is said and held at the edge,
    // so no later sum of positions and lengths can overflow.
    int inRange(int n, const char* name, const std::string& board, const std::string& where) {
        int clamped = std::clamp(n, 1, kMaxSide);
        if (clamped != n)
            say(board, where,
                std::string("\"") + name + "\" is " + std::to_string(n) + ", read as " + std::to_string(clamped));
        return clamped;
    }

    // An absent or mistyped side becomes 1, which is in range, so it is reported once and not a
    // second time by inRange.
    int side(const json& v, const char* name, const std::string& board) {
        return inRange(member<int>(v, name, 1, true, board, ""), name, board, "");
    }

    // Builds the board from the collected fields. The id is settled first since every later
    // message names the board by it; a missing id is reported under "#n", while an empty text
    // takes that fallback without a message.
    void finishBoard() {
        Board b;
        std::string fallbackId = "#" + std::to_string(boardNum_);
        b.puzzleId = text(board_.fields[PUZZLE_ID], "puzzleId", true, fallbackId, "");
        if (b.puzzleId.empty()) b.puzzleId = fallbackId;
        b.rows = side(board_.fields[ROWS], "rows", b.puzzleId);
        b.cols = side(board_.fields[COLS], "cols", b.puzzleId);
        // A "clues" of another kind anywhere in the board outweighs a list under the same key: the
        // board is kept, but without clues.
        if (!board_.cluesList || board_.cluesOther) {
            say(b.puzzleId, "", "\"clues\" is not a list");
        } else {
            b.clues.reserve(clues_.size());
            int k = 0;
            for (auto& c : clues_) {
                ++k;
                if (c) b.clues.push_back(clueRecord(*c, b.puzzleId, k));
                else say(b.puzzleId, "clue " + std::to_string(k), "not an object; left out");
            }
        }
        // start_object resets board_ but not clues_, so the list must be emptied here or a next
        // board without "clues" would begin with these.
        clues_.clear();
        table.boards.push_back(std::move(b));
    }

    std::vector<Problem>* problems_;
    std::vector<Ctx> stack_;
    std::string key_;
    BoardFields board_;
    std::vector<std::optional<ClueFields>> clues_;
    int boardNum_ = 0;
};

}  // namespace

Table parse(const std::string& jsonText, std::vector<Problem>* problems) {
    // Messages are gathered apart from the caller's list, so those from a text that breaks off
    // halfway can be thrown away.
    std::vector<Problem> said;
    Reader rd(&said);
    bool ok = json::sax_parse(jsonText, &rd);
    Table t;
    // A false from the parser covers both broken JSON and a Reader that stopped it, so notAnObject
    // picks the message. The boards read up to that point are not returned.
    if (!ok || rd.notAnObject) {
        said.clear();
        said.push_back({"", "", rd.notAnObject ? "the file is not a JSON object" : "the file is not JSON"});
    } else {
        t = std::move(rd.table);
        if (!rd.sawPuzzles) said.push_back({"", "", "\"puzzles\" is not a list"});
    }
    // Appended, so whatever the caller already had in the list stays.
    if (problems) problems->insert(problems->end(), said.begin(), said.end());
    return t;
}

Table load(const std::string& path, std::vector<Problem>* problems) {
    auto text = eng::readFile(path);
    if (!text) {
        if (problems) problems->push_back({"", "", "cannot read " + path});
        return {};
    }
    return parse(*text, problems);
}

// The folder of an active season comes first; the shipped file is used when there is none.
// findResDir is asked only while dirs() holds no res folder.
std::string defaultPath() {
    // A downloaded season, once it plays, brings its own boards.
    if (std::string folder = seasons::activeSeasonFolder(); !folder.empty())
        return eng::joinPath(folder, "puzzles.json");
    std::string res = eng::dirs().res.empty() ? eng::findResDir("") : eng::dirs().res;
    return eng::joinPath(res, "content/puzzles.json");
}

// With board "B1" and clue "clue 3" the line starts "B1 clue 3: "; without a board it starts
// "content: ".
std::string describe(const Problem& p) {
    std::string where = p.boardId.empty() ? "content" : p.boardId;
    if (!p.clueId.empty()) where += " " + p.clueId;
    return where + ": " + p.message;
}

}  // namespace contentTable
