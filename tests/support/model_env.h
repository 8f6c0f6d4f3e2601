#pragma once
// A fresh install for the content and board models: a temporary documents directory, the
// source tree's resources, default settings and configuration, and a Ramadan mode the test sets.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "config/app_configuration.h"
#include "content/clue.h"
#include "engine/core/files.h"
#include "model/crossword.h"
#include "model/crosswordDB.h"
#include "model/levelMapper.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"

class ModelTest : public ::testing::Test {
public:
    static clue::Record rec(int r, int c, int d, const std::string& a, const std::string& e = "") {
        clue::Record x;
        x.r = r;
        x.c = c;
        x.d = d;
        x.a = a;
        x.e = e;
        x.q = "?";
        return x;
    }

protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "nasma-model-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        eng::dirs().res = std::string(NASMA_SOURCE_DIR) + "/res";
        app_context::set({nullptr, nullptr, nullptr, docs});
        crosswordDB::setRamadanModeSource([this] { return ramadanMode; });
        restart();
    }

    void TearDown() override {
        crosswordDB::setRamadanModeSource(nullptr);
        crosswordDB::setContentPath("");
        levelMapper::setRandomSource(nullptr);
        app_context::set({});
        restart();
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }

    // What a restart of the app forgets.
    void restart() {
        comm_datasaver::reloadAll();
        app_configuration::resetRun();
        crosswordDB::reset();
    }

    void setConfig(const std::string& assignment) { app_configuration::setCommandLineValues({assignment}); }

    std::string docPath(const std::string& name) const { return eng::joinPath(docs, name); }
    std::optional<std::string> readDoc(const std::string& name) const { return eng::readFile(docPath(name)); }
    void writeDoc(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::writeFileAtomic(docPath(name), text));
    }
    nlohmann::json docJson(const std::string& name) const {
        return nlohmann::json::parse(readDoc(name).value_or(""), nullptr, false);
    }

    // The catalogue of the run is built from this content.
    void useContent(const nlohmann::json& content) {
        writeDoc("content.json", content.dump());
        crosswordDB::setContentPath(docPath("content.json"));
        crosswordDB::reset();
    }

    static std::string fixture(const std::string& name) {
        return std::string(NASMA_SOURCE_DIR) + "/tests/fixtures/content/" + name;
    }

    // A board as the catalogue builds it past its first two boards.
    static CrosswordPtr board(const std::string& id, int rows, int cols, const std::vector<clue::Record>& clues) {
        crossword::Record r{id, rows, cols, {}, {}};
        for (const auto& c : clues) {
            auto cl = std::make_shared<clue>(id, c);
            (cl->isCross() ? r.acrossClues : r.downClues).push_back(cl);
        }
        return std::make_shared<crossword>(std::move(r));
    }

    // A content of n boards; board k is "b<k>" unless ids are given, each with one clue.
    static nlohmann::json content(int n, const std::vector<std::string>& ids = {}) {
        nlohmann::json boards = nlohmann::json::array();
        for (int k = 1; k <= n; ++k) {
            std::string id = k <= int(ids.size()) ? ids[k - 1] : "b" + std::to_string(k);
            boards.push_back({{"puzzleId", id},
                              {"rows", 1},
                              {"cols", 2},
                              {"clues", {{{"r", 1}, {"c", 2}, {"a", "من"}, {"q", "?"}, {"t", "?"}, {"e", "بتثج"}}}}});
        }
        return {{"headings", {"عام"}}, {"puzzles", boards}};
    }

    std::string docs;
    bool ramadanMode = false;
};
