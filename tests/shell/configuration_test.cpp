/*
 * Checks how a parameter gets its value and what is then done with that value. A read goes to the
 * one source that the stored configSrc setting selects, and falls back to the parameter's default
 * when that source has no usable value; command-line values are laid over the source. Tests
 * register sources by kind with setSource, change the setting and call updateConfSrc to switch,
 * then read through get, the typed getters or pick. The remaining tests cover the weighted picker
 * on its own, the way a pick is held for a whole run, and the content size worked out from a
 * device profile.
 */
#include <gtest/gtest.h>
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "config/comm_picker.h"
#include "config/config.h"
#include "settings/app_settings.h"
#include "shell_fixture.h"

using nlohmann::json;
namespace conf = app_configuration;

namespace {

// A source whose values the test sets; counts the refreshes asked of it.
class FakeSource : public conf::Source {
public:
    // Counts each read and answers from values at that moment, so a test can change an entry
    // between two reads. An absent name gives back the caller's default, which is how a parameter
    // unknown to the source ends up with its default.
    json getVal(const std::string& name, const json& def) override {
        ++reads;
        return values.contains(name) ? values[name] : def;
    }
    // Merges afterRefresh into values: names in both take the new value and the others stay. This
    // lets a test choose the moment at which new remote values arrive.
    void refresh() override {
        ++refreshes;
        values.update(afterRefresh);
    }
    json values = json::object();
    // Values held back until refresh() is called; left empty, a refresh changes nothing but the
    // count.
    json afterRefresh = json::object();
    int reads = 0;
    int refreshes = 0;
};

// No source is registered here, so each expectation is the parameter's own default. Two of them
// depend on debugSwitch: with it on, revealing a hint costs 0 and allOpen is true; with it off,
// they are 1 and false.
TEST_F(ShellTest, WithoutSourceEveryParameterHasItsDefault) {
    EXPECT_EQ(conf::get(conf::starsForPrize), 90);
    EXPECT_EQ(conf::get(conf::adsFsSpanSecP1Arr), json({150, 90, 60}));
    EXPECT_EQ(conf::get(conf::bannerLimitH), 3.6);
    EXPECT_EQ(conf::get(conf::adBannerList), conf::kNone);
    EXPECT_TRUE(conf::get(conf::tellNoPrizeText).is_null());
    EXPECT_EQ(conf::get(conf::hintRevealCostKey), conf::debugSwitch ? 0 : 1);
    EXPECT_EQ(conf::get(conf::allOpen), conf::debugSwitch);
}

TEST_F(ShellTest, LinkDefaultsComeFromTheBuildSettingsByPlatform) {
    // The android part has no appRating on purpose: the rating link must then fall back to that
    // platform's appPage, "play-page". farseLink is farseBase plus a platform letter, so "conf_"
    // becomes "conf_i" or "conf_a".
    build_settings::loadText(R"({"links":{
        "ios":{"appPage":"ios-page","appRating":"ios-rate","developer":"ios-dev","followUs":["i1","i2","i3"]},
        "android":{"appPage":"play-page","developer":"play-dev","followUs":["a1","a2","a3"]},
        "promo":"promo","privacy":"privacy","extraInfo":"extra","farseBase":"conf_"}})");
    struct Case {
        const char* device;
        const char* page;
        const char* rating;
        const char* dev;
        json follow;
        const char* farse;
    };
    const std::vector<Case> cases = {
        {"iphone8", "ios-page", "ios-rate", "ios-dev", {"i1", "i2", "i3"}, "conf_i"},
        {"android", "play-page", "play-page", "play-dev", {"a1", "a2", "a3"}, "conf_a"},
    };
    for (const auto& c : cases) {
        useDevice(*eng::findDeviceProfile(c.device));
        EXPECT_EQ(conf::get(conf::appPageLinkKey), c.page) << c.device;
        EXPECT_EQ(conf::get(conf::appRatingPageKey), c.rating) << c.device;
        EXPECT_EQ(conf::get(conf::developerPageURL), c.dev) << c.device;
        EXPECT_EQ(conf::get(conf::followUsLinks), c.follow) << c.device;
        EXPECT_EQ(conf::get(conf::farseLink), c.farse) << c.device;
        // These two name their platform themselves, so they must give the same link whichever
        // device is in use.
        EXPECT_EQ(conf::get(conf::appAndroidLinkKey), "play-page");
        EXPECT_EQ(conf::get(conf::appIphoneLinkKey), "ios-page");
    }
    // Drops the short test links before the loop below, which would otherwise read values like
    // "promo". There, rfind with start 0 can match only at index 0, so it tests that the link
    // begins with "http".
    build_settings::reset();
    // the shipped file has every link
    for (conf::Key k : {conf::appAndroidLinkKey, conf::appIphoneLinkKey, conf::promoLink, conf::privacyUrl,
                        conf::extraInfoLink, conf::developerPageURL})
        EXPECT_EQ(conf::getString(k).rfind("http", 0), 0u) << k.remote;
}

TEST_F(ShellTest, ConfigSrcSelectsTheSource) {
    // A stored value that is not a text, such as null or 12, selects firebase. A text that is
    // neither "firebase" nor "parse" selects farse.
    const std::vector<std::pair<json, std::string>> cases = {{nullptr, "firebase"}, {"firebase", "firebase"},
                                                             {"parse", "parse"},    {"farse", "farse"},
                                                             {"anything", "farse"}, {"", "farse"},
                                                             {12, "firebase"}};
    for (auto& [stored, kind] : cases) {
        app_settings::set(app_settings::configSrc, stored);
        // Applies the setting just stored; without this call the loop would not be testing the
        // switch.
        conf::updateConfSrc();
        EXPECT_EQ(conf::activeSourceKind(), kind) << stored;
    }
}

TEST_F(ShellTest, OnlyTheActiveSourceIsAskedAndEveryReadAsksAgain) {
    auto firebase = std::make_shared<FakeSource>(), parse = std::make_shared<FakeSource>();
    firebase->values = {{"starsForPrize", 60}};
    parse->values = {{"starsForPrize", 45}, {"ramadanDays", 29}};
    conf::setSource("firebase", firebase);
    conf::setSource("parse", parse);
    EXPECT_EQ(conf::get(conf::starsForPrize), 60);
    // parse holds 29 for this name, but firebase is active and lacks it, so the default 30 is
    // expected.
    EXPECT_EQ(conf::get(conf::ramadanDays), 30);  // no fallback to another source
    firebase->values["starsForPrize"] = 75;
    EXPECT_EQ(conf::get(conf::starsForPrize), 75);

    app_settings::set(app_settings::configSrc, "parse");
    conf::updateConfSrc();
    EXPECT_EQ(conf::get(conf::starsForPrize), 45);
    EXPECT_EQ(conf::get(conf::ramadanDays), 29);
    // Only the active source may be refreshed, hence one refresh for parse and none for firebase.
    conf::refresh();
    EXPECT_EQ(parse->refreshes, 1);
    EXPECT_EQ(firebase->refreshes, 0);
}

TEST_F(ShellTest, RemoteValuesOfAnotherKindReadAsDefaults) {
    auto src = std::make_shared<FakeSource>();
    // Each value has the wrong kind for the getter used on it: a text for a whole number, a number
    // for a flag, a fraction for a whole number. The 99.5 is refused by getInt, which gives 120
    // rather than a rounded 99 or 100, yet getNumber accepts it.
    src->values = {{"starsForPrize", "lots"}, {"maddict_enabled2", 1}, {"adsFsSpanSec", 99.5}};
    conf::setSource("firebase", src);
    EXPECT_EQ(conf::getInt(conf::starsForPrize), 90);
    EXPECT_FALSE(conf::getBool(conf::maddict_enabled));
    EXPECT_EQ(conf::getInt(conf::adsFsSpanSec), 120);
    EXPECT_DOUBLE_EQ(conf::getNumber(conf::adsFsSpanSec), 99.5);
}

TEST(Picker, PairsPickByThresholdAndPlainValuesPassThrough) {
    const json pairs = json::parse(R"([[30, ["A"]], [90, ["B"]]])");
    for (int r = 1; r <= 100; ++r) {
        // The first number of a pair is an inclusive upper limit on the draw, not a share of its
        // own. Draws 1 to 30 give A, 31 to 90 give B, and 91 to 100 lie past the last limit and
        // give null.
        json expected = r <= 30 ? json({"A"}) : r <= 90 ? json({"B"}) : json();
        EXPECT_EQ(comm_picker::pick(pairs, r), expected) << "draw " << r;
    }
    for (const json& plain : {json({"admob"}), json({"admob", "maddict"}), json::array(), json("xxx"), json(5)})
        EXPECT_EQ(comm_picker::pick(plain, 50), plain);
    // a damaged pair is passed over
    EXPECT_EQ(comm_picker::pick(json::parse(R"([[50], ["x", 1], [100, "C"]])"), 10), "C");
}

TEST(Picker, DrawsCoverOneToAHundred) {
    // The outer pairs each match a single draw, 1 and 100, so seeing both shows that the ends of
    // the range are reached. With even draws, the chance of missing one of them in 5000 tries is
    // 0.99 to the power 5000, which is negligible. A draw above 100 would give null and make the
    // conversion to a string throw.
    const json pairs = json::parse(R"([[1, "first"], [99, "mid"], [100, "last"]])");
    std::set<std::string> seen;
    for (int i = 0; i < 5000; ++i) seen.insert(comm_picker::pick(pairs).get<std::string>());
    EXPECT_EQ(seen, (std::set<std::string>{"first", "mid", "last"}));
}

TEST_F(ShellTest, PickIsFixedForTheRunEvenAfterARefresh) {
    auto src = std::make_shared<FakeSource>();
    src->afterRefresh = {{"bannerNetworks", json::parse(R"([[100, ["maddict"]]])")}, {"videoNetworks", {"applovin"}}};
    conf::setSource("firebase", src);
    // The source is still empty, so this first pick settles on the default and keeps it for the
    // run. After the refresh, get shows the new list while pick repeats the old answer.
    EXPECT_EQ(conf::pick(conf::bannerNetworks), json({"admob"}));
    conf::refresh();
    EXPECT_EQ(conf::get(conf::bannerNetworks), src->afterRefresh["bannerNetworks"]);
    EXPECT_EQ(conf::pick(conf::bannerNetworks), json({"admob"}));
    EXPECT_EQ(conf::pick(conf::videoNetworks), json({"applovin"}));  // first picked after the refresh
    restart();
    // The same fake is registered again and still holds the values merged by the earlier refresh,
    // so no second refresh is needed.
    conf::setSource("firebase", src);
    EXPECT_EQ(conf::pick(conf::bannerNetworks), json({"maddict"}));  // a new run picks again
}

TEST_F(ShellTest, CommandLineValuesActAsTheSourceValues) {
    auto src = std::make_shared<FakeSource>();
    src->values = {{"starsForPrize", 60}, {"ramadanDays", 29}};
    conf::setSource("firebase", src);
    // Two entries are refused and reported: "=5" has no name and "noValue" has no equals sign. The
    // valid ones still take effect.
    auto errors = conf::setCommandLineValues({"starsForPrize=120", "bannerNetworks=[[100,[\"maddict\"]]]",
                                              "promoType=newVersion", "playMode=\"\"", "=5", "noValue"});
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(conf::get(conf::starsForPrize), 120);
    // Not given on the command line, so the source's 29 shows through.
    EXPECT_EQ(conf::get(conf::ramadanDays), 29);
    EXPECT_EQ(conf::pick(conf::bannerNetworks), json({"maddict"}));
    EXPECT_EQ(conf::get(conf::promoType), "newVersion");  // not JSON: taken as a text
    EXPECT_EQ(conf::get(conf::playMode), "");
    conf::clearCommandLineValues();
    EXPECT_EQ(conf::get(conf::starsForPrize), 60);
}

TEST_F(ShellTest, ContentSizeByDevice) {
    struct Case {
        const char* platform;
        const char* model;
        int w, h;
        double inches;
        bool simulator;
        double cw, ch;
    };
    // Some rows hold the height at 1422 and round the width: the iPad gets 1422 * 1536 / 2048 =
    // 1066.5, so 1067. The others hold the width at 800 and leave the height unrounded. For the
    // 720x1280 phone the switch lies at 3.9 inches: that size gives 1422 high, and 3.89 gives 800
    // * 1280 / 720, about 1422.22.
    const std::vector<Case> cases = {
        {"android", "Pixel", 1080, 1920, 5.0, false, 800, 1422},  // 799.875 rounded
        {"ios", "iPhone", 640, 960, 2.9, false, 800, 1200},
        {"ios", "iPad", 1536, 2048, 7.9, false, 1067, 1422},
        {"ios", "iPhone", 750, 1334, 4.1, true, 799, 1422},  // the simulator
        {"ios", "iPhone", 1125, 2436, 5.3, false, 800, 800 * 2436.0 / 1125},
        {"android", "GT-S5360", 480, 800, 3.5, false, 800, 800 * 800.0 / 480},
        {"android", "Phone", 720, 1280, 3.9, false, 800, 1422},
        {"android", "Phone", 720, 1280, 3.89, false, 800, 800 * 1280.0 / 720},
    };
    for (const auto& c : cases) {
        eng::DeviceProfile p;
        p.platform = c.platform;
        p.model = c.model;
        p.pixelWidth = c.w;
        p.pixelHeight = c.h;
        p.displayInchesHigh = c.inches;
        p.simulator = c.simulator;
        auto size = config::contentSize(p);
        EXPECT_DOUBLE_EQ(size.width, c.cw) << c.model << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(size.height, c.ch) << c.model << " " << c.w << "x" << c.h;
    }
    // A zero pixel width must not lead to a zero or negative size, since both sides are expected
    // to stay above 0.
    eng::DeviceProfile broken;
    broken.pixelWidth = 0;
    auto size = config::contentSize(broken);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

}  // namespace
