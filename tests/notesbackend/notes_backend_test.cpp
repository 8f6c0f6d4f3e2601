// The shipped answer notes as the game meets them on the local backend: the seeded configuration
// points at the static folder's notes file, and the game downloads it there and shows its notes.
#include <gtest/gtest.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include "../support/backend_env.h"
#include "../support/game_player.h"
#include "engine/net/http_client.h"

using nlohmann::json;
namespace fs = std::filesystem;

TEST(NotesOnTheBackend, TheSeededAddressServesTheNotesAndTheGameShowsThem) {
    testsupport::BackendEnv env = testsupport::loadBackendEnv();
    ASSERT_TRUE(env.ok()) << env.why;
    const std::string link = env.staticUrl + "notes/extraInfo";

    // The configuration the game reads names the static folder's file.
    eng::net::HttpClient client;
    json params;
    eng::net::Headers h{{"X-Parse-Application-Id", env.appId}, {"X-Parse-REST-API-Key", env.restKey}};
    client.get(
        env.parseUrl + "config",
        [&](const eng::net::Response& r) {
            params = json::parse(r.body, nullptr, false).value("params", json::object());
        },
        h);
    ASSERT_TRUE(client.waitAll(20000));
    EXPECT_EQ(params.value("extraInfoLink", ""), link);

    testsupport::Player p;
    auto d = p.play("--seed 7 --set 'extraInfoLink=\"" + link + "\"'",
                    "wait 1000\ngoto scene_puzzle levelNum=1 clueId=c_1:1-10\nwait 1500\n" +
                        testsupport::tapLetters({"ج", "ر", "و"}) +
                        "wait 1000\nsettle 10000\ndump @first\n"
                        "goto scene_puzzle levelNum=1 clueId=c_1:1-4\nwait 1500\n" +
                        testsupport::tapLetters({"ع", "ي", "و", "ن"}) + "wait 1200\ndump @note\n");
    ASSERT_TRUE(d.count("end")) << "the game did not finish its script";
    EXPECT_TRUE(d["first"]["extraInfo"]["current"]);
    EXPECT_TRUE(fs::exists(p.docs() / "extraInfo"));
    auto note = d["note"]["extraInfo"]["dialog"];
    EXPECT_TRUE(note["open"]);
    EXPECT_EQ(note["answer"], "عيون");
    EXPECT_FALSE(note["text"].get<std::string>().empty());
}
