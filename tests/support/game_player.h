#pragma once
// The game binary run headless with a script over one player's documents directory, kept over
// the launches of one test.
#include "engine/core/source_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/core/files.h"
#include "platform/app_context.h"
#include "storage/comm_datasaver.h"

namespace testsupport {

namespace fs = std::filesystem;

// Script steps that tap the letters of an answer whose letters all differ, as they lie in the tray.
inline std::string tapLetters(const std::vector<std::string>& letters) {
    std::string s;
    for (auto& l : letters) s += "tapText " + l + "\nwait 300\n";
    return s;
}

// A player's documents directory, kept over the launches of one test.
class Player {
public:
    Player() {
        std::string tmpl = (fs::temp_directory_path() / "nasma-bin-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir_ = tmpl;
        fs::create_directories(docs());
    }
    ~Player() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path docs() const { return dir_ / "docs"; }
    fs::path dir() const { return dir_; }
    // Shell words run before the game's command (limits for its process).
    std::string prefix;

    // Runs the game headless with a script. A step "dump @NAME" is kept under NAME; the state
    // the script ends in is kept under "end". Nothing is kept when the run fails.
    std::map<std::string, nlohmann::json> play(const std::string& args, std::string script) {
        for (size_t at; (at = script.find("dump @")) != std::string::npos;) {
            size_t end = script.find('\n', at);
            std::string name = script.substr(at + 6, end - at - 6);
            script.replace(at, end - at, "dump " + (dir_ / (name + ".json")).string());
            names_.push_back(name);
        }
        {
            std::ofstream s(dir_ / "script");
            s << script << "dump " << (dir_ / "end.json").string() << "\nquit\n";
        }
        std::string cmd = prefix + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(NASMA_BIN_DIR) +
                          "/nasma --headless --virtual-time --time-url device --docs " + docs().string() + " " +
                          // Players of earlier starts: the first start's question was answered.
                          (args.find("--consent") == std::string::npos ? "--consent accept " : "") + args +
                          " --script " + (dir_ / "script").string() + " >/dev/null 2>&1";
        std::map<std::string, nlohmann::json> out;
        if (std::system(cmd.c_str()) != 0) return out;
        names_.push_back("end");
        for (auto& n : names_) {
            std::ifstream in(dir_ / (n + ".json"));
            out[n] = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
            fs::remove(dir_ / (n + ".json"));
        }
        names_.clear();
        return out;
    }

    // A store of the documents directory as the game would read it at its next launch.
    nlohmann::json store(const std::string& name, bool encrypted) {
        app_context::set({nullptr, nullptr, nullptr, docs().string()});
        comm_datasaver::Store s(name, encrypted);
        nlohmann::json data = s.data();
        app_context::set({});
        return data;
    }
    // Progress from earlier runs: settings, and stars by level from level 1.
    void setProgress(const nlohmann::json& settings, const std::vector<int>& stars) {
        ASSERT_TRUE(eng::writeFileAtomic((docs() / "settings").string(), settings.dump()));
        app_context::set({nullptr, nullptr, nullptr, docs().string()});
        comm_datasaver::Store s("level_stars", true);
        for (size_t i = 0; i < stars.size(); ++i) s.set(int(i + 1), stars[i], true);
        ASSERT_TRUE(s.save());
        app_context::set({});
    }

private:
    fs::path dir_;
    std::vector<std::string> names_;
};

}  // namespace testsupport
