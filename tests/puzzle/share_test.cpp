// Sharing the question: the share tab, its column of service buttons and the screenshot with the
// branded header posted with the invitation.
#include "puzzle_env.h"
#include "engine/backend/image_codec.h"
#include "engine/services/services.h"
#include "scenes/puzzle/questionShare.h"

using namespace puzzletest;

namespace {

class Share : public PuzzleFlow {
protected:
    void SetUp() override {
        PuzzleFlow::SetUp();
        questionShare::install();
    }
    void startOn(const std::string& device) {
        start(device);
        questionShare::install();
    }
    nlohmann::json share() { return dump()["questionShare"]; }
    std::vector<std::string> services() {
        std::vector<std::string> out;
        const nlohmann::json buttons = share()["buttons"];
        for (auto& b : buttons) out.push_back(b["service"]);
        return out;
    }
    float edge() { return engine_->contentWidth() / 2 + puzzleScene()->marks().questionWidth / 2; }
    nlohmann::json shares() { return engine_->services().record()["shares"]; }
};

// A pixel of a picture at a content point of this screen.
uint32_t pixelAt(const eng::PixelBuffer& p, float contentW, float x, float y) {
    const float k = float(p.w) / contentW;
    return p.at(int(x * k), int(y * k)) & 0xffffff;
}

}  // namespace

TEST_F(Share, ButtonsForTheInstalledAppsAtMostThreeWhatsappLast) {
    struct Case {
        const char* device;
        std::vector<std::string> services;
    } cases[] = {
        {"iphone8", {"facebook", "twitter", "instagram"}},  // whatsapp installed but a fourth
        {"iphonex", {"instagram", "whatsapp"}},
        {"android", {"facebook", "instagram", "whatsapp"}},
        {"ipad", {"facebook"}},
        {"android-small", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        startOn(c.device);
        open(2, "p2:1-10");
        EXPECT_EQ(services(), c.services);
    }
}

TEST_F(Share, TheTabStaysTuckedInOnTheFirstLevelAndComesOutLaterOnOthers) {
    open(1, "p1:1|10");
    const float hideX = edge() - 45;
    EXPECT_FLOAT_EQ(share()["tab"]["x"].get<float>(), hideX);
    wait(5000);
    EXPECT_FLOAT_EQ(share()["tab"]["x"].get<float>(), hideX);

    open(2, "p2:1-10");  // open() has waited 1000 ms; a picture's panel is narrower
    EXPECT_FLOAT_EQ(share()["tab"]["x"].get<float>(), edge() - 45);
    wait(1000 + 250);
    const float x = share()["tab"]["x"].get<float>();
    EXPECT_GT(x, edge() - 45);
    EXPECT_LT(x, edge() + 88.f / 3);
    wait(250);
    EXPECT_FLOAT_EQ(share()["tab"]["x"].get<float>(), edge() + 88.f / 3);
    // The buttons wait folded in, in a column centred 90 units below the panel's centre.
    auto b = share()["buttons"];
    ASSERT_EQ(b.size(), 3u);
    const float centre = puzzleScene()->marks().questionCenter + 90;
    EXPECT_NEAR(b[1]["centre"][1].get<float>(), centre, 0.1);
    EXPECT_NEAR(b[2]["centre"][1].get<float>() - b[0]["centre"][1].get<float>(), 2 * 110, 0.1);
    for (auto& x : b) {
        EXPECT_FLOAT_EQ(x["x"].get<float>(), edge() - 45);
        EXPECT_FALSE(x["enabled"]);
    }
}

TEST_F(Share, AFoldedInButtonDoesNothingTheTabFoldsThemOut) {
    open(2, "p2:1-10");
    wait(3000);
    // A folded-in button lies under the panel: a tap there reaches no button.
    tapAt(share()["buttons"][0]["centre"]);
    wait(1000);
    EXPECT_TRUE(shares().empty());
    EXPECT_FALSE(std::filesystem::exists(docs_ / "Q.png"));

    tapAt(share()["tab"]["centre"]);
    EXPECT_FALSE(share()["tab"]["enabled"]);
    wait(400);
    EXPECT_FLOAT_EQ(share()["tab"]["x"].get<float>(), edge() - 45);
    for (auto& x : nlohmann::json(share()["buttons"])) {
        EXPECT_FLOAT_EQ(x["x"].get<float>(), edge() + 30);
        EXPECT_TRUE(x["enabled"]);
    }
}

TEST_F(Share, AButtonPostsTheBrandedScreenshotWithTheInvitationAndFoldsBackIn) {
    open(2, "p2:1-10");
    wait(3000);
    tapAt(share()["tab"]["centre"]);
    wait(400);
    const std::string normalShot = (docs_ / "normal.png").string();
    ASSERT_EQ(run("screenshot " + normalShot), "");
    auto twitter = share()["buttons"][1];
    ASSERT_EQ(twitter["service"], "twitter");
    tapAt(twitter["centre"]);

    const auto picture = docs_ / "Q.png";
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_FALSE(share()["shareHeader"]);  // only while the picture is taken
    EXPECT_TRUE(shares().empty());
    wait(599);
    EXPECT_TRUE(shares().empty());
    wait(1);
    auto s = shares();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["service"], "twitter");
    EXPECT_EQ(s[0]["text"], "ساعدوني في حل اللغز!\n" + app_configuration::getString(app_configuration::shareHashTags) +
                                "\nايفون: " + app_configuration::getString(app_configuration::appIphoneLinkKey) +
                                "\nأندرويد: " + app_configuration::getString(app_configuration::appAndroidLinkKey));
    EXPECT_EQ(s[0]["text"], questionShare::shareText());
    EXPECT_EQ(eng::readFile(s[0]["image"].get<std::string>()), eng::readFile(picture.string()));

    // Back in, the tab out again.
    for (auto& x : nlohmann::json(share()["buttons"])) {
        EXPECT_FLOAT_EQ(x["x"].get<float>(), edge() - 45);
        EXPECT_FALSE(x["enabled"]);
    }
    EXPECT_TRUE(share()["tab"]["enabled"]);

    // The picture: the branded bar in place of the header (no darker back area, no buttons out
    // beside the panel) with the maker's logo at its left, and the hints under the panel as they are.
    eng::PixelBuffer shot, normal;
    ASSERT_TRUE(eng::decodeImage(picture.string(), shot));
    ASSERT_TRUE(eng::decodeImage(normalShot, normal));
    ASSERT_EQ(shot.w, engine_->device().pixelWidth);
    const float cw = engine_->contentWidth();
    const uint32_t blue = 0x0163a2;
    EXPECT_EQ(pixelAt(shot, cw, 150, 10), blue);
    EXPECT_NE(pixelAt(normal, cw, 150, 10), blue);                      // the back area darkens the normal header
    EXPECT_NE(pixelAt(shot, cw, 60, 46), pixelAt(normal, cw, 60, 46));  // the logo
    const float buttonX = edge() + 30 + 30, buttonY = twitter["centre"][1].get<float>();
    EXPECT_NE(pixelAt(shot, cw, buttonX, buttonY), pixelAt(normal, cw, buttonX, buttonY));
    const float hintsY = puzzleScene()->marks().questionBottom - 50;
    EXPECT_EQ(pixelAt(shot, cw, 112, hintsY), pixelAt(normal, cw, 112, hintsY));
}
