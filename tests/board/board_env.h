#pragma once
// The real game headless on virtual time, in process: the board scene, a small content of its
// own, and stand-ins for the days and puzzle scenes that record how they were entered.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"
#include "config/config.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/display/renderer.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "model/crosswordDB.h"
#include "model/levelMapper.h"
#include "model/levelStars.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "privacy/consent.h"
#include "platform/comm_device.h"
#include "scenes/board/HowToPlay.h"
#include "scenes/board/boardRandom.h"
#include "scenes/board/scene_board.h"
#include "scenes/board/shellDumpFields.h"
#include "services/services.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"

// Records the parameters it was entered with; discarded when it has left, as every scene is.
class RecordingScene : public eng::Scene {
public:
    // The log is borrowed: it belongs to the fixture and has to outlive the scene.
    explicit RecordingScene(std::vector<nlohmann::json>* log) : log_(log) {}
    void create(const nlohmann::json& p) override { log_->push_back(p); }
    void didHide() override { eng::engine().scenes().removeHidden(); }
private:
    std::vector<nlohmann::json>* log_;
};

class BoardTest : public ::testing::Test {
public:
    // Board "f_1", 5 rows by 10 columns, read right to left:
    //   row 1: كتاب across from column 10, كرسي down from column 10, بيت down from column 7
    //   row 3: سكوت across from column 10 (crosses كرسي at column 10, بيت at column 7)
    //   row 5: مستشفيات across from column 9 (eight letters, columns 9 to 2)
    static nlohmann::json boardOne() {
        return {{"puzzleId", "f_1"},
                {"rows", 5},
                {"cols", 10},
                {"clues",
                 {clueJson(1, 10, 1, "كتاب"), clueJson(3, 10, 1, "سكوت"), clueJson(5, 9, 1, "مستشفيات"),
                  clueJson(1, 10, 2, "كرسي"), clueJson(1, 7, 2, "بيت")}}};
    }
    static nlohmann::json clueJson(int r, int c, int d, const std::string& a) {
        return {{"r", r}, {"c", c}, {"d", d}, {"a", a}, {"q", "?"}, {"t", "عام"}, {"e", "ثجخ"}};
    }
    // Level 1 is boardOne; level 2 a one-word board with its own id.
    static nlohmann::json content(const std::string& secondId = "f_2") {
        nlohmann::json two = {{"puzzleId", secondId}, {"rows", 1}, {"cols", 3}, {"clues", {clueJson(1, 3, 1, "نور")}}};
        return {{"headings", {"عام"}}, {"puzzles", {boardOne(), two}}};
    }

protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so they must end the name and the
        // string must be writable.
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-board-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        start("iphone8");
    }

    void TearDown() override {
        // The engine goes first, so nothing it runs still uses the folder when it is deleted.
        stop();
        // With an error code remove_all reports a failure instead of throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }

    void start(const std::string& device) {
        eng::EngineOptions o;
        o.headless = o.virtualTime = true;
        o.audio = false;
        o.device = device;
        o.docsDir = docs;
        o.startWallMs = 1'700'000'000'000;
        engine = std::make_unique<eng::Engine>(o);
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        app_context::useEngine();
        comm_device::calcSafeArea();  // as start-up does
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        comm_analytics::setService(nullptr);
        // A player who agreed to everything at an earlier start.
        privacy::reset();
        privacy::answer(true, true);
        eng::ImageCache::instance().setPixelsPerUnit("ui/", 2);
        auto cs = config::contentSize(engine->device());
        engine->setContentSize(float(cs.width), float(cs.height));
        navigation::resetBackNavigation();
        services::get().reset();
        boardRandom::setSource(nullptr);
        engine->input().setKeyHandler(navigation::onKey);
        useContent(content());
        shellDumpFields::registerFields();
        auto& sc = engine->scenes();
        sc.registerScene(scene_board::kName, scene_board::make);
        sc.registerScene("scene_levels", [this] { return std::make_unique<RecordingScene>(&levelsEntries); });
        sc.registerScene("scene_puzzle", [this] { return std::make_unique<RecordingScene>(&puzzleEntries); });
        setConfig("playMode=normal");
    }

    void stop() {
        HowToPlay::stop();
        engine.reset();
        app_context::set({});
        crosswordDB::setContentPath("");
        crosswordDB::reset();
        services::get().reset();
        boardRandom::setSource(nullptr);
        app_configuration::clearCommandLineValues();
        navigation::resetBackNavigation();
        comm_datasaver::reloadAll();
    }

    void useContent(const nlohmann::json& c) {
        // A failed assertion leaves just this helper, so a caller such as start carries on after
        // it.
        ASSERT_TRUE(eng::writeFileAtomic(eng::joinPath(docs, "content.json"), c.dump()));
        crosswordDB::setContentPath(eng::joinPath(docs, "content.json"));
        // This callback keeps answering false even when a test sets playMode=ramadan.
        crosswordDB::setRamadanModeSource([] { return false; });
        crosswordDB::reset();
    }

    void setConfig(const std::string& assignment) { app_configuration::setCommandLineValues({assignment}); }

    // Returns an empty string on success, which is why callers compare the result with "".
    std::string run(const std::string& line) { return eng::Automation::instance().runLine(*engine, line); }
    void wait(int64_t ms) { engine->advance(ms); }

    scene_board::BoardScene* board() const {
        // Null once the board has been discarded, which tests use to check that it is gone.
        return dynamic_cast<scene_board::BoardScene*>(engine->scenes().scene(scene_board::kName));
    }
    CrosswordPtr boardOfLevel(int level) { return crosswordDB::puzzleAt(levelMapper::getLevel(level)); }
    CluePtr clueAt(int level, crossword::Orientation o, Cell c) { return boardOfLevel(level)->getClue(o, c); }

    nlohmann::json dump() { return eng::Automation::instance().dump(*engine); }
    // Without a board in the dump the lookups yield JSON null, which loops as an empty list;
    // tileDump then gives null and selectedCells nothing.
    nlohmann::json tiles() { return dump()["board"]["tiles"]; }
    nlohmann::json tileDump(Cell c) {
        for (auto& t : tiles())
            if (t["row"] == c.row && t["col"] == c.col) return t;
        return nullptr;
    }
    // Content point of a cell's centre, where it is laid out.
    eng::Vec2 cellPoint(Cell c) {
        // Uses the tile's present position, so during the fly-in the point differs from the
        // resting place.
        auto t = board()->tileAt(c);
        return t->parent()->localToContent(t->x, t->y);
    }
    void touch(const char* phase, Cell c) {
        eng::Vec2 p = cellPoint(c);
        ASSERT_EQ(run(std::string("touch ") + phase + " " + std::to_string(p.x) + " " + std::to_string(p.y)), "");
    }
    // A finger over these cells in order, one move a frame.
    void swipe(const Cells& cells) {
        // Needs at least one cell. Four cells take 3 x 16 = 48 ms, and the finger lifts at the
        // same instant as the last move, so waits afterwards count from there.
        touch("began", cells.front());
        for (size_t i = 1; i < cells.size(); ++i) {
            wait(16);
            touch("moved", cells[i]);
        }
        touch("ended", cells.back());
    }
    Cells selectedCells() {
        Cells out;
        for (auto& t : tiles())
            if (t["selected"] == true) out.push_back({t["row"].get<int>(), t["col"].get<int>()});
        return out;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        // Kept in a named value because a reference into the temporary dump would dangle during
        // the loop.
        nlohmann::json shown = dump()["texts"];
        for (auto& t : shown) out.push_back(t["text"]);
        return out;
    }
    bool showsText(const std::string& s) {
        auto t = texts();
        return std::find(t.begin(), t.end(), s) != t.end();
    }
    // Enters a level as the days scene does and lets the fly-in end.
    void enterLevel(int level, int64_t settle = 1000) {
        // The default 1000 ms lets the flight end; a settle of 0 leaves the tiles at its start.
        ASSERT_EQ(run("goto scene_board levelNum=" + std::to_string(level)), "");
        wait(settle);
    }
    // Back from the puzzle scene, as it returns.
    void returnFromClue(int level, const clue& cl, bool solved) {
        nlohmann::json p = {{"levelNum", level}, {"clueId", cl.clueId}};
        // Left out, not set to false, when the clue was not solved.
        if (solved) p["solved"] = true;
        eng::SceneOptions o;
        o.effect = "slideRight";
        // Equal to the wait below, so the slide is over when this helper returns.
        o.time = 300;
        o.params = p;
        ASSERT_TRUE(engine->scenes().gotoScene(scene_board::kName, o));
        wait(300);
    }
    std::vector<nlohmann::json> analyticsLines() {
        std::vector<nlohmann::json> out;
        // A file that does not exist yet counts as no lines.
        auto text = eng::readFile(eng::joinPath(docs, comm_analytics::kFileName)).value_or("");
        size_t at = 0;
        while (at < text.size()) {
            size_t nl = text.find('\n', at);
            // A last line without a newline ends at the text's end; at then passes the size and
            // the loop stops.
            if (nl == std::string::npos) nl = text.size();
            // Parsing without exceptions marks a malformed line as discarded, and it is skipped.
            auto j = nlohmann::json::parse(text.substr(at, nl - at), nullptr, false);
            if (!j.is_discarded()) out.push_back(j);
            at = nl + 1;
        }
        return out;
    }

    std::string docs;
    std::unique_ptr<eng::Engine> engine;
    // Destroyed before the engine member, as members go in reverse order; stop has already
    // released the engine by then, so no scene writes to a dead log.
    std::vector<nlohmann::json> levelsEntries, puzzleEntries;
};
