/*
 * Runs a small line-based script against the engine and turns its state into JSON. A line goes
 * through runLine, which splits it into words, looks the first up in the step table and calls that
 * step with the rest; runScript repeats this until an error text comes back, the input ends or the
 * app quits. Steps act on the engine and then mostly call advance, so that their effect is handled
 * before the next line. Steps that need the text as written read it back through restOfLine, which
 * relies on runLine having stored the line first. Game code extends the same tables with addStep
 * and addDumpField.
 */
#include "engine/automation/automation.h"
#include "engine/core/json_read.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include "engine/core/engine.h"
#include "engine/backend/backend.h"
#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine/input/input.h"
#include "engine/input/text_field.h"
#include "engine/input/text_input.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"

namespace eng {

// Built on the first call, and the constructor registers the built-in steps, so they are in the
// table before a caller can add its own. A caller's step with a built-in name therefore replaces
// the built-in one.
Automation& Automation::instance() {
    static Automation a;
    return a;
}

// Quotes toggle a mode and are dropped, so ab"c d" is the one word abc d. There is no escape for a
// quote inside a word, and an unclosed quote runs to the end of the line.
std::vector<std::string> Automation::split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    // has tells an empty word from no word: "" yields an empty argument, while a run of blanks
    // yields nothing.
    bool inQuote = false, has = false;
    for (char c : line) {
        if (c == '"') {
            inQuote = !inQuote;
            has = true;
        } else if (!inQuote && (c == ' ' || c == '\t' || c == '\r')) {
            if (has) out.push_back(cur);
            cur.clear();
            has = false;
        } else {
            cur += c;
            has = true;
        }
    }
    if (has) out.push_back(cur);
    return out;
}

// Accepts the word only as a whole: 12px stops at n = 2 and is refused, and so are nan and inf,
// which stof itself would take. An empty or out-of-range word makes stof throw, which also ends as
// false.
static bool toFloat(const std::string& s, float& v) {
    try {
        size_t n = 0;
        v = std::stof(s, &n);
        return n == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

// Whole words only, as in toFloat: 1.5 stops after the 1 and is refused. Values beyond 64 bits
// throw and give false.
static bool toInt(const std::string& s, int64_t& v) {
    try {
        size_t n = 0;
        v = std::stoll(s, &n);
        return n == s.size();
    } catch (...) {
        return false;
    }
}

// Walks the tree depth first in child order. A hidden or fully transparent group ends the walk
// there, so its children are left out whatever their own state.
static void collectTexts(DisplayObject& o, nlohmann::json& out) {
    if (!o.visible || o.alpha <= 0) return;
    if (o.isGroup()) {
        for (auto& c : static_cast<Group&>(o).children()) collectTexts(*c, out);
        return;
    }
    if (auto* t = dynamic_cast<Text*>(&o)) {
        if (t->text().empty()) return;
        RectF b = t->contentBounds();
        // The walk only rules out zero alpha level by level; the reported alpha is the product up
        // to the root. A text at 0.5 in a group at 0.5 is listed with 0.25.
        float a = 1;
        for (const DisplayObject* p = t; p; p = p->parent()) a *= p->alpha;
        // x and y are the centre of the bounds, not a corner, because tapText touches at exactly
        // this point. Positions are rounded to tenths: 10.26 becomes 10.3.
        out.push_back({{"text", t->text()},
                       {"x", std::round((b.x + b.w / 2) * 10) / 10},
                       {"y", std::round((b.y + b.h / 2) * 10) / 10},
                       {"w", std::round(b.w * 10) / 10},
                       {"h", std::round(b.h * 10) / 10},
                       {"font", t->style().font},
                       {"size", t->style().size},
                       {"alpha", std::round(a * 100) / 100}});
    }
}

// Prunes hidden branches as collectTexts does, but has no test for empty text, so a field nobody
// has typed into is still listed.
static void collectFields(DisplayObject& o, nlohmann::json& out) {
    if (!o.visible || o.alpha <= 0) return;
    if (o.isGroup()) {
        for (auto& c : static_cast<Group&>(o).children()) collectFields(*c, out);
        return;
    }
    if (auto* f = dynamic_cast<TextField*>(&o)) out.push_back(f->describe());
}

nlohmann::json visibleTextFields(Engine& e) {
    // Starts as an array so that a stage without fields gives [] and not null.
    nlohmann::json out = nlohmann::json::array();
    collectFields(e.stage().root(), out);
    return out;
}

nlohmann::json visibleTexts(Engine& e) {
    nlohmann::json out = nlohmann::json::array();
    collectTexts(e.stage().root(), out);
    return out;
}

// Advances by 0 ms after the touch, so the engine gets a turn between two touches of one step
// while the script adds no time. The result is empty, which lets a step return this call directly
// as its success.
static std::string doTouch(Engine& e, TouchPhase ph, float x, float y) {
    e.input().touch(ph, x, y);
    e.advance(0);
    return "";
}

// The steps share one pattern: the word count is tested first in the condition, so a[i] is read
// only when it exists, and the numbers declared without a value are used only after toFloat or
// toInt has filled them. A non-empty return is an error and stops a script.
Automation::Automation() {
    addStep(
        "wait",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            // A day of virtual time is more than any script needs and still runs in seconds.
            constexpr int64_t kMaxWaitMs = 86'400'000;
            int64_t ms;
            if (a.size() != 1 || !toInt(a[0], ms) || ms < 0 || ms > kMaxWaitMs)
                return "wait takes milliseconds, 0 to " + std::to_string(kMaxWaitMs);
            e.advance(ms);
            return "";
        },
        "wait MS");
    addStep(
        "tap",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            float x, y;
            if (a.size() != 2 || !toFloat(a[0], x) || !toFloat(a[1], y)) return "tap takes X Y";
            // Two separate calls, so that the press is handled before the release arrives.
            doTouch(e, TouchPhase::Began, x, y);
            return doTouch(e, TouchPhase::Ended, x, y);
        },
        "tap X Y");
    addStep(
        "touch",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            float x, y;
            if (a.size() != 3 || !toFloat(a[1], x) || !toFloat(a[2], y))
                return "touch takes began|moved|ended|cancelled X Y";
            TouchPhase ph;
            if (a[0] == "began") ph = TouchPhase::Began;
            else if (a[0] == "moved") ph = TouchPhase::Moved;
            else if (a[0] == "ended") ph = TouchPhase::Ended;
            else if (a[0] == "cancelled") ph = TouchPhase::Cancelled;
            else return "touch phase must be began, moved, ended or cancelled";
            return doTouch(e, ph, x, y);
        },
        "touch began|moved|ended|cancelled X Y");
    addStep(
        "swipe",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            float x1, y1, x2, y2;
            int64_t steps = 10;
            // STEPS is parsed only when a fifth word is there; otherwise the 10 above stands. The
            // lower bound of 1 also keeps the division by steps below valid.
            if ((a.size() != 4 && a.size() != 5) || !toFloat(a[0], x1) || !toFloat(a[1], y1) || !toFloat(a[2], x2) ||
                !toFloat(a[3], y2) || (a.size() == 5 && (!toInt(a[4], steps) || steps < 1 || steps > 1000)))
                return "swipe takes X1 Y1 X2 Y2 [STEPS]";
            doTouch(e, TouchPhase::Began, x1, y1);
            // Counting from 1 to steps makes the last move land on the end point. For swipe 0 0
            // 100 0 4 the moves are at x = 25, 50, 75 and 100, over 4 * 16 = 64 ms, and the
            // release follows at 100.
            for (int64_t i = 1; i <= steps; ++i) {
                e.advance(16);  // a finger moves about once a display frame
                float t = float(i) / float(steps);
                doTouch(e, TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
            }
            return doTouch(e, TouchPhase::Ended, x2, y2);
        },
        "swipe X1 Y1 X2 Y2 [STEPS]");
    addStep(
        "wheel",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            float x, y, notches;
            if (a.size() != 3 || !toFloat(a[0], x) || !toFloat(a[1], y) || !toFloat(a[2], notches))
                return "wheel takes X Y NOTCHES";
            e.input().wheel(x, y, notches);
            e.advance(0);
            return "";
        },
        "wheel X Y NOTCHES");
    addStep(
        "key",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            if (a.size() != 1) return "key takes back or an editing key";
            // back goes to the general input and works without a focused field; the other names
            // are editing keys for the text input. Down and up get a turn of the engine each.
            if (a[0] == "back") {
                e.input().key("back", "down");
                e.advance(0);
                e.input().key("back", "up");
                e.advance(0);
                return "";
            }
            // Asked before key() so that a missing field and an unknown key name give different
            // errors.
            if (!e.textInput().focused()) return "key " + a[0] + ": no text field is being edited";
            if (!e.textInput().key(a[0]))
                return "key takes back, return, backspace, delete, left, right, home, end, selectall, copy, cut or "
                       "paste";
            e.advance(0);
            return "";
        },
        "key back|return|backspace|delete|left|right|home|end|selectall|copy|cut|paste");
    // The keyboard's text input and its composition, into the focused field.
    for (const char* name : {"type", "compose"}) {
        const bool typed = std::string(name) == "type";
        // name and typed are captured by value because the step runs long after this loop has
        // ended; name points to a string literal, so the pointer stays good.
        addStep(
            name,
            [this, name, typed](Engine& e, const std::vector<std::string>& a) -> std::string {
                // Only type insists on a word. compose may come without text, which passes an
                // empty composition, the sign that composing has ended.
                if (typed && a.empty()) return "type takes TEXT";
                // The raw line is used and not the words, since split would drop quotes and merge
                // runs of spaces.
                std::string t = restOfLine();
                if (!(typed ? e.textInput().text(t) : e.textInput().editing(t)))
                    return std::string(name) + ": no text field is being edited";
                e.advance(0);
                return "";
            },
            typed ? "type TEXT" : "compose [TEXT]");
    }
    addStep(
        "clipboard",
        [this](Engine& e, const std::vector<std::string>& a) -> std::string {
            std::string t = restOfLine();
            // \n in the text stands for a line break, to paste several lines.
            for (size_t p; (p = t.find("\\n")) != std::string::npos;) t.replace(p, 2, "\n");
            e.textInput().setClipboard(t);
            return "";
        },
        "clipboard TEXT");
    addStep(
        "suspend",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            e.suspend();
            e.advance(0);
            return "";
        },
        "suspend");
    addStep(
        "resume",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            e.resume();
            e.advance(0);
            return "";
        },
        "resume");
    addStep(
        "waitNotification",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            // Moves time on to the next local notification, which is then delivered.
            if (!a.empty()) return "waitNotification takes nothing";
            // A wall time, so the wait is its distance from the current wall time: due at 5000
            // with the clock at 2000 advances 3000 ms. One that is already due gives a negative
            // distance, which max turns into an advance of 0.
            int64_t at = e.services().notifications().nextFireWallMs();
            if (at < 0) return "waitNotification: none is pending";
            e.advance(std::max<int64_t>(0, at - e.clock().wallMs()));
            return "";
        },
        "waitNotification");
    addStep(
        "settle",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            // Network answers come in real time, whatever the clock: wait for them, bounded.
            RealClock real;
            int64_t limit = 30000;
            if (a.size() == 1 && (!toInt(a[0], limit) || limit < 0 || limit > 600000))
                return "settle takes an optional limit in ms, 0 to 600000";
            // On virtual time the clock stands still meanwhile: answers are handled as they come.
            while (e.outstandingWork() > 0 && real.uptimeMs() < limit) {
                // On virtual time the advance is 0 and the 2 ms sleep keeps the loop from
                // spinning; on a real clock the advance of 10 does the waiting itself.
                e.advance(e.virtualClock() ? 0 : 10);
                if (e.virtualClock()) e.backend().sleep(2);
            }
            // Asked again because the loop ends either way, done or out of time. With a limit of 0
            // the loop is skipped and this alone decides.
            if (e.outstandingWork() > 0) return "settle: still waiting after " + std::to_string(limit) + " ms";
            return "";
        },
        "settle [LIMIT_MS]");
    addStep(
        "screenshot",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            if (a.size() != 1) return "screenshot takes FILE";
            // A folder that is not there is a mistake in the script, not one to make up for.
            std::string dir = a[0].substr(0, a[0].find_last_of('/') + 1);
            // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so dir is empty
            // and the check is skipped. For out/a.png dir is out/.
            if (!dir.empty() && !isDirectory(dir)) return "screenshot: no folder " + dir;
            e.drawFrame();
            if (!e.saveScreenshot(a[0])) return "cannot save " + a[0];
            return "";
        },
        "screenshot FILE");
    addStep(
        "dump",
        [this](Engine& e, const std::vector<std::string>& a) -> std::string {
            if (a.size() > 1) return "dump takes an optional FILE";
            std::string s = dump(e).dump();
            if (a.empty()) {
                // endl flushes, so a program reading the output through a pipe gets the dump at
                // once, as a single line.
                std::cout << s << std::endl;
                return "";
            }
            std::ofstream f(a[0]);
            if (!f) return "cannot write " + a[0];
            f << s << "\n";
            return "";
        },
        "dump [FILE]");
    addStep(
        "tapText",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            if (a.empty()) return "tapText takes TEXT";
            std::string want = a[0];
            // The words are joined with single spaces, so a text with wider gaps has to be quoted
            // in the script to match.
            for (size_t i = 1; i < a.size(); ++i) want += " " + a[i];
            for (auto& t : visibleTexts(e)) {
                // The whole text must be equal, and the first match in the order of the walk is
                // the one tapped.
                if (t["text"] == want) {
                    float x = t["x"], y = t["y"];
                    doTouch(e, TouchPhase::Began, x, y);
                    return doTouch(e, TouchPhase::Ended, x, y);
                }
            }
            return "no visible text \"" + want + "\"";
        },
        "tapText TEXT");
    addStep(
        "goto",
        [](Engine& e, const std::vector<std::string>& a) -> std::string {
            // goto SCENE [KEY=JSON ...]: enters a scene with parameters (a text that is no JSON is a text).
            if (a.empty()) return "goto takes SCENE [KEY=JSON ...]";
            nlohmann::json params = nlohmann::json::object();
            for (size_t i = 1; i < a.size(); ++i) {
                // The first = separates key from value, so a value may hold further ones; an empty
                // key is refused.
                auto eq = a[i].find('=');
                if (eq == std::string::npos || eq == 0) return "goto parameters are KEY=JSON";
                std::string v = a[i].substr(eq + 1);
                // level=3 passes the number 3 and name=Bob the text Bob. split has already taken
                // double quotes off, so level="3" arrives as the number too.
                auto j = eng::parseOutsideJson(v);
                params[a[i].substr(0, eq)] = j.is_discarded() ? nlohmann::json(v) : j;
            }
            SceneOptions o;
            o.params = params;
            if (!e.scenes().gotoScene(a[0], o)) return "no scene \"" + a[0] + "\"";
            e.advance(0);
            return "";
        },
        "goto SCENE [KEY=JSON ...]");
    addStep(
        "quit",
        [this](Engine& e, const std::vector<std::string>& a) -> std::string {
            // Ends the loop in runScript before it reads another line. Nothing here sets it back,
            // so later scripts on this instance run no steps.
            quit_ = true;
            e.quit(0);
            return "";
        },
        "quit");
}

// Valid while a step runs, since it reads the line runLine stored. Exactly one blank after the
// name is dropped: with two spaces before x the result starts with a space.
std::string Automation::restOfLine() const {
    // After the step's name, as written: spaces kept; one pair of quotes round it is taken off.
    size_t p = line_.find_first_not_of(" \t");
    p = p == std::string::npos ? line_.size() : line_.find_first_of(" \t", p);
    std::string r = p == std::string::npos || p >= line_.size() ? "" : line_.substr(p + 1);
    while (!r.empty() && (r.back() == '\r' || r.back() == '\n')) r.pop_back();
    // The size test keeps a lone quote from counting as a pair. Quotes further inside stay as they
    // are.
    if (r.size() >= 2 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
    return r;
}

void Automation::addStep(const std::string& name, Step step, const std::string& usage) {
    // An existing name is overwritten. A step must not replace itself while it runs, because
    // runLine calls the stored function in place.
    steps_[name] = {std::move(step), usage.empty() ? name : usage};
}

void Automation::addDumpField(const std::string& name, Field field) {
    // Keeps names unique in the vector; a field added again moves to the end.
    removeDumpField(name);
    fields_.emplace_back(name, std::move(field));
}

void Automation::removeDumpField(const std::string& name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (it->first == name) {
            // The erase invalidates the iterator, so the loop must be left at once; with unique
            // names there is nothing more to find.
            fields_.erase(it);
            return;
        }
}

std::string Automation::usage() const {
    std::string s;
    // The map yields the steps sorted by name, not in the order they were added.
    for (auto& [n, st] : steps_) s += "  " + st.second + "\n";
    return s;
}

std::string Automation::runLine(Engine& e, const std::string& line) {
    auto words = split(line);
    // Blanks in front are already gone, so an indented # is a comment too. If the first word is an
    // empty quoted one, index 0 reads the terminating zero and the lookup below reports an unknown
    // step.
    if (words.empty() || words[0][0] == '#') return "";
    auto it = steps_.find(words[0]);
    if (it == steps_.end()) return "unknown step \"" + words[0] + "\"";
    logDebug("automation", line);
    std::vector<std::string> args(words.begin() + 1, words.end());
    // Must come before the call, for line() and restOfLine(). A step that itself calls runLine
    // overwrites it and has to read its own text first.
    line_ = line;
    return it->second.first(e, args);
}

int Automation::runScript(Engine& e, std::istream& in) {
    std::string line;
    int n = 0;
    // The run ends with the app: once it asked to close, no later step has an app to act on.
    while (!quit_ && !e.quitting() && std::getline(in, line)) {
        // Counts blank and comment lines as well, so the number in the error matches the script
        // file.
        ++n;
        std::string err = runLine(e, line);
        if (!err.empty()) {
            std::cerr << "line " << n << ": " << err << std::endl;
            return 2;
        }
    }
    return 0;
}

// Const for this object, but not without effect on the engine: takeFrameTimes starts a new
// measuring span, so two dumps in a row do not report the same frames.
nlohmann::json Automation::dump(Engine& e) const {
    nlohmann::json j;
    j["time"] = {{"uptimeMs", e.clock().uptimeMs()}, {"wallMs", e.clock().wallMs()}, {"framesDrawn", e.framesDrawn()}};
    // The frames drawn since the previous dump, so that a run in the window can be timed from outside.
    std::vector<float> ms = e.takeFrameTimes();
    std::sort(ms.begin(), ms.end());
    // Needs the sorted list. With 20 frames the median is index 10 and p95 is index 20 * 95 / 100
    // = 19. The empty test comes first, as size() - 1 would wrap around on no frames.
    auto rank = [&](size_t percent) { return ms.empty() ? 0.f : ms[std::min(ms.size() - 1, ms.size() * percent / 100)]; };
    j["time"]["frameMs"] = {
        {"count", ms.size()}, {"median", rank(50)}, {"p95", rank(95)}, {"max", ms.empty() ? 0.f : ms.back()}};
    j["scene"] = e.scenes().current();
    std::string ov = e.scenes().overlay();
    // No overlay is written as null, so a reader need not compare with an empty name.
    j["overlay"] = ov.empty() ? nlohmann::json(nullptr) : nlohmann::json(ov);
    j["device"] = e.device().name;
    j["content"] = {{"width", e.contentWidth()}, {"height", e.contentHeight()}};
    RectF sc = e.screenInContent();
    // The device screen: its pixels, and where it lies in content units.
    j["screen"] = {{"width", e.device().pixelWidth},
                   {"height", e.device().pixelHeight},
                   {"inContent", {sc.x, sc.y, sc.w, sc.h}}};
    j["texts"] = visibleTexts(e);
    j["textFields"] = visibleTextFields(e);
    TextInput& ti = e.textInput();
    // kind and returnKey are null while no field is focused, since focused() then gives no field
    // to ask.
    j["keyboard"] = {{"shown", ti.keyboardShown()},
                     {"height", std::round(ti.keyboardHeight() * 10) / 10},
                     {"top", std::round(ti.keyboardTop() * 10) / 10},
                     {"kind",
                      ti.focused() ? nlohmann::json(keyboardKindName(ti.focused()->keyboard)) : nlohmann::json()},
                     {"returnKey",
                      ti.focused() ? nlohmann::json(returnKeyName(ti.focused()->returnKey)) : nlohmann::json()}};
    j["opened"] = e.services().record()["opened"];
    j["shares"] = e.services().record()["shares"];
    j["systemBars"] = e.services().systemBars().state();
    j["alert"] = e.services().alerts().shown();
    j["webView"] = e.services().webView().state();
    auto& notes = e.services().notifications();
    nlohmann::json pending = nlohmann::json::array();
    // The schedule comes from a file: read typed, as any outside data.
    for (auto& item : notes.pending()) {
        JsonRead n(item, "notifications");
        int64_t at = n.get<int64_t>("fireAtWallMs", 0);
        // Both times become double before the subtraction, so an extreme value from the file
        // cannot overflow an integer. The result is negative for a time already past.
        pending.push_back({{"fireAtWallMs", at},
                           {"inSeconds", (double(at) - double(e.clock().wallMs())) / 1000.0},
                           {"text", n.get("text", "")},
                           {"badge", n.get("badge", 0)},
                           {"sound", n.get("sound", "")}});
    }
    nlohmann::json delivered = nlohmann::json::array();
    for (auto& item : notes.delivered()) {
        JsonRead n(item, "notifications");
        delivered.push_back({{"text", n.get("text", "")},
                             {"deliveredAtWallMs", n.get<int64_t>("deliveredAtWallMs", 0)},
                             {"onDesktop", n.get("onDesktop", false)}});
    }
    j["notifications"] = {{"pending", pending}, {"delivered", delivered}};
    // Runs last, so a field named like a built-in key replaces that key. The functions must not
    // add or remove dump fields, which would disturb this loop.
    for (auto& [name, f] : fields_) {
        try {
            j[name] = f();
        } catch (const std::exception& ex) {
            // A field that throws leaves its message under its own name, and the rest of the dump
            // is still produced.
            j[name] = {{"error", ex.what()}};
        }
    }
    return j;
}

}  // namespace eng
