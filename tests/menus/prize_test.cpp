// The prize draw without a backend: the registration checks, the subscriber code, the
// announcement and its no-prize form, the information popup, and the one-time chances that a
// dialog which did not come up must not spend.
#include <regex>
#include "menu_env.h"
#include "engine/display/text_object.h"
#include "engine/text/text_layout.h"
#include "account/account.h"
#include "../support/local_http_server.h"
#include "remote/parse_mod_wrapper.h"
#include "platform/Sounds.h"
#include "prize/prizeDraw.h"
#include "prize/prizeRules.h"
#include "scenes/menus/menuWidgets.h"

using menutest::MenuTest;

// The announcement as the menu's button opens it, once the buttons are in.
class PrizeMenuTest : public MenuTest {
protected:
    // Gives the dumped announcement after a tap on the named button, or a JSON null when the tap
    // fails. Callers therefore ASSERT is_object() before they read a key, which covers both a
    // missing button and a card that did not open.
    nlohmann::json announcedBy(const menutest::Launch& l, const std::string& button) {
        start(l);
        prizeDraw::install();
        wait(3000);
        if (run("tapName " + button) != "") return nullptr;
        wait(700);
        return dump()["prize"]["announcement"];
    }
};

namespace {

// Day 5 of a Ramadan with the draw on since its first day.
menutest::Launch drawOn() {
    // The draw starts one second before the first Ramadan day does, and noon on 5 March is four
    // and a half days later, hence day 5. Tests that need another moment or device change the
    // returned Launch before they start it.
    menutest::Launch r;
    r.sets = {"ramadanStart=1 March 2025 00:00:01", "prizeShowDate3=1 March 2025 00:00:00"};
    r.deviceTime = "2025-03-05 12:00:00";
    return r;
}

// One entry per day, each worth three stars: 30 days make 90, the sum the draw asks for, and
// lowering a single entry by one is enough to lose eligibility.
std::vector<int> threeStarsEach(int days) { return std::vector<int>(size_t(days), 3); }

}  // namespace

// The limits count bytes of UTF-8, not letters: a name needs at least 7, a country 3 and an e-mail
// 7. So "Mohame" (6) fails while four Arabic letters (8) pass. In the rows for a single bad field
// the others are valid, so the reported field can only be the one under test; the rows with
// several empty fields fix the order name, country, e-mail.
TEST(PrizeRules, RegistrationChecks) {
    const std::string three = "علي", four = "عليه";  // 6 and 8 bytes
    struct Case {
        const char* label;
        prizeRules::Entry e;
        const char* failed;  // null: passes
    } cases[] = {
        {"three Arabic letters are too short a name", {three, "مصر", "a@b.com", ""}, "الأسم"},
        {"four Arabic letters pass", {four, "مصر", "a@b.com", ""}, nullptr},
        {"seven Latin letters pass", {"Mohamed", "Egypt", "a@b.com", ""}, nullptr},
        {"six Latin letters do not", {"Mohame", "Egypt", "a@b.com", ""}, "الأسم"},
        {"an empty form fails on the name first", {"", "", "", ""}, "الأسم"},
        {"a country of two bytes fails", {four, "EG", "a@b.com", ""}, "الدولة"},
        {"a country of one Arabic letter fails", {four, "م", "a@b.com", ""}, "الدولة"},
        {"a country of three bytes passes", {four, "UAE", "a@b.com", ""}, nullptr},
        {"an e-mail of six bytes fails", {four, "مصر", "a@b.co", ""}, "الايميل"},
        {"the country is checked before the e-mail", {four, "", "", ""}, "الدولة"},
        {"no rule for the Instagram account", {four, "مصر", "a@b.com", "x"}, nullptr},
    };
    // failedField() gives the Arabic label of the first field that fails, or an empty optional.
    // value_or("passed") keeps a wrongly accepted entry readable in the failure message, and *f is
    // evaluated only when the expectation has failed, so only when there is a value.
    for (const Case& c : cases) {
        auto f = prizeRules::failedField(c.e);
        if (c.failed) EXPECT_EQ(f.value_or("passed"), c.failed) << c.label;
        else EXPECT_FALSE(f) << c.label << ": " << *f;
    }
}

// record() and entryOf() are a pair: what the first writes for sending and storing, the second
// must read back into the form's fields.
TEST(PrizeRules, TheRecordAndWhatIsStored) {
    prizeRules::Entry e{"محمد علي", "مصر", "m@x.com", "m.ali"};
    auto r = prizeRules::record(e, "abcdEFGH2905", 87);
    // JSON objects compare by key and value whatever the order, but types count: stars has to be
    // the number 87, not a text. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(r, (nlohmann::json{{"name", "محمد علي"},
                                 {"country", "مصر"},
                                 {"email", "m@x.com"},
                                 {"insta", "m.ali"},
                                 {"ID", "abcdEFGH2905"},
                                 {"stars", 87}}));
    // ID and stars have no place in an Entry, so reading back drops them.
    auto back = prizeRules::entryOf(r);
    EXPECT_EQ(back.name, e.name);
    EXPECT_EQ(back.insta, e.insta);
    // A damaged record gives empty fields, never a crash.
    auto odd = prizeRules::entryOf(nlohmann::json{{"name", 5}, {"country", nullptr}});
    // A number where a text belongs counts as an empty field; the next check goes further, with a
    // record that is no object at all.
    EXPECT_EQ(odd.name, "");
    EXPECT_EQ(prizeRules::entryOf(nlohmann::json("text")).email, "");
}

TEST_F(MenuTest, TheSubscriberCodeIsMadeOnceAndKept) {
    start();
    // Eight letters or digits, then a multiple of 29, then one digit from 1 to 9. The whole code
    // must match, so the group takes every digit of the tail but the last: "abcdEFGH2905" splits
    // into 290, which is 10 times 29, and 5.
    const std::regex form("[a-zA-Z0-9]{8}([0-9]+)[1-9]");
    std::string code = prizeRules::subscriberCode();
    // The match results point into the string they came from, so the code is kept in a named
    // variable for as long as m is read, here and in the loop below.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(code, m, form)) << code;
    int multiple = std::stoi(m[1].str());
    EXPECT_EQ(multiple % 29, 0) << code;
    EXPECT_GE(multiple / 29, 1);
    // 34 times 29 is 986, the largest multiple with three digits. With the smallest, 29, a code is
    // 11 characters long, with the largest 12.
    EXPECT_LE(multiple / 29, 34);
    EXPECT_EQ(prizeRules::subscriberCode(), code);
    // A new launch on the same stored settings: the code has to come from storage now, not from
    // memory.
    stop();
    start();
    EXPECT_EQ(prizeRules::subscriberCode(), code) << "across launches";
    EXPECT_EQ(app_settings::getString(app_settings::userId), code);
    // Codes drawn many times cover the whole range of the multiple and of the last digit.
    std::set<int> ks, digits;
    // makeSubscriberCode() draws afresh on each call and is used here so that the kept code does
    // not get in the way. With even draws, the chance that 3000 of them miss one of 34 values is
    // practically nil, so the exact counts below do not make the test unsteady.
    for (int i = 0; i < 3000; ++i) {
        std::string c = prizeRules::makeSubscriberCode();
        ASSERT_TRUE(std::regex_match(c, m, form)) << c;
        ks.insert(std::stoi(m[1].str()) / 29);
        digits.insert(c.back() - '0');
    }
    EXPECT_EQ(ks.size(), 34u);
    EXPECT_EQ(digits.size(), 9u);
}

// The stored userId is a number, which cannot serve as a code. The call must replace it and store
// the new text, or later launches would each find the unusable value again.
TEST_F(MenuTest, AStoredSubscriberCodeThatIsNoTextIsMadeAnew) {
    setSettings({{"userId", 12345}});
    start();
    std::string code = prizeRules::subscriberCode();
    // 11 is the shortest possible code: eight characters, the two digits of 29 and the last digit.
    EXPECT_EQ(code.size() >= 11, true) << code;
    EXPECT_EQ(app_settings::getString(app_settings::userId), code);
}

// With nothing to show the announcement (no prize draw module), the welcome stays to come.
TEST_F(MenuTest, AnAnnouncementThatDidNotComeKeepsTheWelcome) {
    // drawOn() makes the welcome due, but prizeDraw::install() is left out on purpose, so the flag
    // must survive this launch and be used up by the next one.
    start(drawOn());
    wait(3000);
    EXPECT_TRUE(app_settings::getBool(app_settings::showWelcome));

    stop();
    start(drawOn());
    prizeDraw::install();
    // No button is tapped here: the announcement opens by itself because the welcome is still due.
    wait(2100);
    auto a = dump()["prize"]["announcement"];
    ASSERT_TRUE(a.is_object());
    EXPECT_FALSE(a["noPrize"].get<bool>());
    EXPECT_EQ(a["nextText"], "رائع !");
    EXPECT_TRUE(hasText("تسلّى...تعلّم...وإربح"));
    EXPECT_NE(a["body"].get<std::string>().find("واجمع 90 نجمة"), std::string::npos);
    // The dump alone could report a card that was never put on the screen, so the node is looked
    // up in the scene as well. Only with the card really up may showWelcome turn false.
    EXPECT_NE(engine->scenes().currentScene()->view().find("prize.announcement"), nullptr);
    EXPECT_FALSE(app_settings::getBool(app_settings::showWelcome));
}

// After Ramadan the announcement says that the prizes have been given.
TEST_F(PrizeMenuTest, AfterRamadanTheAnnouncementLooksBack) {
    menutest::Launch l = drawOn();
    l.deviceTime = "2025-05-20 12:00:00";
    // Without this the welcome would bring the announcement up by itself, and the card would no
    // longer be the answer to the button's tap.
    setSettings({{"showWelcome", false}});
    auto a = announcedBy(l, "mainMenu.prize");
    ASSERT_TRUE(a.is_object());
    // rfind with position 0 looks only at the start of the text, so 0 means "begins with" and npos
    // a different opening. What follows these words is left unchecked.
    EXPECT_EQ(a["body"].get<std::string>().rfind("خلال شهر رمضان كانت مسابقة رمضانية مع جوائز", 0), 0u) << a["body"];
    EXPECT_EQ(a["nextText"], "رائع !");
}

// The launch does not switch the draw on; it only sets the notice and its text. The text must come
// through unchanged as the body, and the menu offers the notice under a button name of its own.
TEST_F(PrizeMenuTest, TheNoPrizeNoticeHasItsOwnWords) {
    menutest::Launch l;
    l.sets = {"tellNoPrize2=true", "tellNoPrizeText2=لا جوائز هذه السنة"};
    auto a = announcedBy(l, "mainMenu.noPrize");
    ASSERT_TRUE(a.is_object());
    EXPECT_TRUE(a["noPrize"].get<bool>());
    EXPECT_EQ(a["nextText"], "موافق");
    EXPECT_EQ(a["body"], "لا جوائز هذه السنة");
    EXPECT_TRUE(hasText("تسلّى وتعلّم."));
    auto card = std::dynamic_pointer_cast<eng::Group>(
        engine->scenes().currentScene()->view().find("prize.announcement"));
    ASSERT_NE(card, nullptr);
    // Looks through the card's direct children. The cast gives null for a child that is no image,
    // which the condition passes over.
    for (auto& c : card->children()) {
        auto img = std::dynamic_pointer_cast<eng::Image>(c);
        EXPECT_FALSE(img && img->path() == "res/ui/smartphone.png") << "no smartphone without a prize";
    }
    // The details picture: no details link, so the maker's page chosen by the follow rule.
    size_t opened = engine->services().record()["opened"].size();
    // The record of opened links grows during the launch, so the count is taken just before the
    // tap and must rise by exactly one.
    ASSERT_EQ(run("tapName prize.details"), "");
    ASSERT_EQ(engine->services().record()["opened"].size(), opened + 1);
    // Closeable: Back takes it away, and the welcome was never due.
    back();
    wait(700);
    EXPECT_TRUE(dump()["prize"]["announcement"].is_null());
    // Back must take away the card alone and leave the player in the main menu.
    EXPECT_EQ(scene(), "scene_main_menu");
}

// The showing's one follow-up goes to the congratulation when no registration came up.
TEST_F(MenuTest, ARegistrationThatDidNotComeLeavesTheFollowUp) {
    // With 90 stars both the congratulation and the registration are due, but one showing of the
    // days allows one of them. The first launch has no draw installed, so the congratulation comes
    // and raises starsShared to 5; the second has it, and the registration takes the turn.
    setStars(threeStarsEach(30));
    start(drawOn());
    toDays();
    EXPECT_EQ(overlay(), "popup_starsCong");
    EXPECT_EQ(app_settings::getInt(app_settings::starsShared), 5);

    stop();
    // The 0 expected for starsShared below holds only if the 5 of the first launch is gone by now,
    // so the settings are written anew between the launches.
    setSettings({{"showWelcome", false}});
    start(drawOn());
    prizeDraw::install();
    // Forgets the sounds of the start, so that the one looked for at the end was played on the way
    // to the days or with the card.
    engine->audio().clearPlayed();
    toDays();
    // The registration card is not counted as an overlay. An empty name here therefore means that
    // no popup, the congratulation included, came up beside it.
    EXPECT_EQ(overlay(), "");
    auto r = dump()["prize"]["registration"];
    ASSERT_TRUE(r.is_object());
    EXPECT_TRUE(r["eligible"].get<bool>());
    EXPECT_EQ(r["heading"], "مبـــــــروك");
    EXPECT_EQ(app_settings::getInt(app_settings::starsShared), 0) << "the congratulation is still to come";
    auto p = played();
    EXPECT_NE(std::find(p.begin(), p.end(), std::string(Sounds::kFolder) + Sounds::starsAchieve), p.end());
}

// 89 stars: the tile explains, and the dialog opened from there takes the details but sends nothing.
TEST_F(MenuTest, WithoutEnoughStarsEverySendAsksForStars) {
    auto stars = threeStarsEach(30);
    // 29 days of three stars and one of two make 89, one short of the limit.
    stars[29] = 2;
    setStars(stars);
    // starsShared at 5 marks the congratulation as done and showWelcome at false the welcome, so
    // neither gets in front of what this test looks at.
    setSettings({{"starsShared", 5}, {"showWelcome", false}});
    start(drawOn());
    prizeDraw::install();
    toDays();
    EXPECT_TRUE(dump()["prize"]["registration"].is_null()) << "not eligible: nothing by itself";
    ASSERT_EQ(run("tapName days.prize"), "");
    wait(400);
    ASSERT_EQ(overlay(), "popup_scene");
    auto pop = dump()["popup"];
    EXPECT_EQ(pop["title"], "جائزة نسمة رمضــانية");
    EXPECT_EQ(pop["text"],
              "لتدخل السحب على الجائزة\n1. حل جميع المراحل وإجمع 90 نجمة\n2. تابع صفحتنا على "
              "الانستغرام \n3. اعمل لايك لبوست المسابقة");
    // The explaining popup's positive button leads on to the registration, which opens even for a
    // player who is not eligible, with a plain heading and the stars line.
    ASSERT_EQ(run("tapName positive"), "");
    wait(300);
    auto r = dump()["prize"]["registration"];
    ASSERT_TRUE(r.is_object());
    EXPECT_FALSE(r["eligible"].get<bool>());
    EXPECT_EQ(r["heading"], "التفاصيل");
    const std::string starsLine = "عليك ان تجمع 90 نجمة لتتمكن من الاشتراك";
    EXPECT_EQ(r["message"]["text"], starsLine);
    // Blinking: fully shown 400 ms after each start, gone again 400 ms later.
    wait(200);
    EXPECT_GT(dump()["prize"]["registration"]["message"]["alpha"].get<float>(), 0.5f);
    wait(500);
    EXPECT_LT(dump()["prize"]["registration"]["message"]["alpha"].get<float>(), 0.1f);
    // Six blinks of 800 ms take at least 4.8 s. After the wait the alpha must rest at exactly 0,
    // not merely pass through a low point.
    wait(6000);
    EXPECT_EQ(dump()["prize"]["registration"]["message"]["alpha"].get<float>(), 0.f) << "six times only";

    // Send is tapped with the message at rest, so an alpha above 0 shortly afterwards shows that
    // the tap started the blinking again.
    ASSERT_EQ(run("tapName prize.send"), "");
    wait(200);
    r = dump()["prize"]["registration"];
    ASSERT_TRUE(r.is_object()) << "the dialog stays";
    EXPECT_GT(r["message"]["alpha"].get<float>(), 0.f);
    EXPECT_TRUE(dump()["prize"]["lastSend"].is_null()) << "nothing sent";
    // The details are stored although nothing is sent, together with the star count and the
    // subscriber code, so the form can be filled from them next time.
    auto info = app_settings::get(app_settings::userInfo);
    EXPECT_EQ(info["stars"], 89);
    EXPECT_EQ(info["ID"], prizeRules::subscriberCode());
}

// Registered before: the prize tile warns that a new sending replaces the old one.
TEST_F(MenuTest, ARegisteredPlayerIsWarnedBeforeTheDialog) {
    setStars(threeStarsEach(30));
    // A player counts as registered here with showReg4Prize off and an entry id stored. userInfo
    // has no e-mail on purpose, to see that a missing key gives an empty field.
    setSettings({{"starsShared", 5},
                 {"showWelcome", false},
                 {"showReg4Prize", false},
                 {"parseEntryId", "abc123"},
                 {"userInfo", {{"name", "Mohamed Ali"}, {"country", "Egypt"}}}});
    start(drawOn());
    prizeDraw::install();
    toDays();
    EXPECT_TRUE(dump()["prize"]["registration"].is_null()) << "registered: nothing by itself";
    ASSERT_EQ(run("tapName days.prize"), "");
    wait(400);
    ASSERT_EQ(dump()["popup"]["title"], "إنتبه !!");
    // Declining must leave everything closed, and the tile has to give the same warning again on
    // the next tap before the positive answer opens the form.
    ASSERT_EQ(run("tapName negative"), "");
    wait(400);
    EXPECT_TRUE(dump()["prize"]["registration"].is_null());
    ASSERT_EQ(run("tapName days.prize"), "");
    wait(400);
    ASSERT_EQ(run("tapName positive"), "");
    wait(300);
    auto r = dump()["prize"]["registration"];
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["fields"][0]["text"], "Mohamed Ali") << "filled from what was stored";
    EXPECT_EQ(r["fields"][1]["text"], "Egypt");
    EXPECT_EQ(r["fields"][2]["text"], "");
}

// The return key walks the fields in order; the Instagram field, below the card's centre,
// lifts the card while it is edited; a touch on the card outside the fields ends editing.
TEST_F(MenuTest, TheFieldsTakeTypingInOrderAndTheCardMakesRoom) {
    setStars(threeStarsEach(30));
    setSettings({{"starsShared", 5}, {"showWelcome", false}});
    start(drawOn());
    prizeDraw::install();
    toDays();
    wait(700);
    // The card's height at rest, read after the card has had time to arrive. A value taken during
    // its entrance would spoil both comparisons further down.
    const float restY = dump()["prize"]["registration"]["cardY"].get<float>();
    // Takes a new dump on each call and gives the name of the focused field, or an empty text when
    // none has the focus.
    auto focusedField = [&] {
        nlohmann::json d = dump();
        for (auto& f : d["textFields"])
            if (f["focused"].get<bool>()) return f["name"].get<std::string>();
        return std::string();
    };
    ASSERT_EQ(run("tapName prize.field.name"), "");
    EXPECT_EQ(focusedField(), "prize.field.name");
    // Each pair holds what to type in the current field and the field that return must move to.
    // Three steps lead through four fields; the last one is typed into separately, once the lift
    // has been measured. The first text mixes scripts and holds a space, which typing must keep.
    for (auto [text, next] : {std::pair<const char*, const char*>{"محمد Ali", "prize.field.country"},
                              {"مصر", "prize.field.email"},
                              {"m@example.com", "prize.field.insta"}}) {
        ASSERT_EQ(run(std::string("type ") + text), "");
        ASSERT_EQ(run("key return"), "");
        EXPECT_EQ(focusedField(), next);
    }
    wait(300);
    auto r = dump()["prize"]["registration"];
    auto* card = engine->scenes().currentScene()->view().find("prize.registration").get();
    auto* insta = static_cast<eng::Group*>(card)->find("prize.field.insta").get();
    // insta->y is measured from the card's centre. The lift below is that same distance, so the
    // check would mean little if the field did not lie under the centre.
    ASSERT_GT(insta->y, 0.f);
    // The card rises by exactly the field's offset, which puts the field where the card's centre
    // rests. With a rest at 500 and an offset of 150 the card goes to 350, and the field to 500.
    EXPECT_NEAR(r["cardY"].get<float>(), restY - insta->y, 0.5f);
    ASSERT_EQ(run("type m.ali"), "");
    ASSERT_EQ(run("tapName prize.logo"), "");
    wait(300);
    EXPECT_EQ(focusedField(), "");
    r = dump()["prize"]["registration"];
    EXPECT_NEAR(r["cardY"].get<float>(), restY, 0.5f);
    std::vector<std::string> typed;
    for (auto& f : r["fields"]) typed.push_back(f["text"]);
    EXPECT_EQ(typed, (std::vector<std::string>{"محمد Ali", "مصر", "m@example.com", "m.ali"}));

    // A name too short: the reason blinks, nothing is sent, and what was typed is kept.
    ASSERT_EQ(run("tapName prize.field.name"), "");
    // Selecting first makes the typing replace the old name. Otherwise the three letters would be
    // added to it and the name would be long enough.
    ASSERT_EQ(run("key selectall"), "");
    ASSERT_EQ(run("type علي"), "");
    ASSERT_EQ(run("tapName prize.send"), "");
    wait(200);
    r = dump()["prize"]["registration"];
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["message"]["text"], "أحد التفاصيل غير مكتمل أو فيه خلل:الأسم");
    EXPECT_TRUE(dump()["prize"]["lastSend"].is_null());
    // The failed check does not hold back the storing: the short name is kept as typed, beside the
    // valid e-mail.
    EXPECT_EQ(app_settings::get(app_settings::userInfo)["name"], "علي");
    EXPECT_EQ(app_settings::get(app_settings::userInfo)["email"], "m@example.com");

    // Both Instagram lines open the maker's account; Back closes the dialog.
    auto opened = [&] { return engine->services().record()["opened"]; };
    const size_t before = opened().size();
    ASSERT_EQ(run("tapName prize.follow"), "");
    ASSERT_EQ(run("tapName prize.like"), "");
    ASSERT_EQ(opened().size(), before + 2);
    // Two taps, two openings, and their records must be the same in full, not just both lead to
    // Instagram.
    EXPECT_EQ(opened()[before].dump(), opened()[before + 1].dump());
    EXPECT_NE(opened()[before].dump().find("instagram"), std::string::npos) << opened()[before].dump();
    back();
    wait(700);
    EXPECT_TRUE(dump()["prize"]["registration"].is_null());
    EXPECT_EQ(scene(), "scene_levels");
}

// How the first sending's answer is judged: a Parse error answer and an answer that is no JSON
// are failures that keep the player unregistered; an answer naming the new object registers.
TEST_F(MenuTest, OnlyAnAnswerNamingTheNewRecordRegisters) {
    // The answers are given out in this order, one for each sending. The second has a success
    // status but a web page as its body, so the status alone must not decide.
    std::vector<testsupport::Reply> replies = {
        {400, {{"Content-Type", "application/json"}}, R"({"code":119,"error":"Permission denied"})"},
        {201, {{"Content-Type", "text/html"}}, "<html>created</html>"},
        {201, {{"Content-Type", "application/json"}}, R"({"objectId":"Zx81","createdAt":"2025-03-05T09:00:00.000Z"})"},
    };
    size_t next = 0;
    std::mutex mu;
    testsupport::LocalHttpServer server([&](const testsupport::ReceivedRequest& r) {
        // The lock guards next in case requests are handled on different threads. Calls to
        // /functions/ return before next is touched, so the account's sync cannot use up an answer
        // meant for a registration.
        std::lock_guard<std::mutex> lock(mu);
        // The account's sync before each sending is down; the sending itself still goes.
        if (r.target.find("/functions/") != std::string::npos)
            return testsupport::Reply{503, {{"Content-Type", "text/plain"}}, "down"};
        // Past the end the last answer is repeated, which keeps the index in range; an extra
        // request then shows up in the count of requests at the end.
        return replies[std::min(next++, replies.size() - 1)];
    });
    setStars(threeStarsEach(30));
    setSettings({{"starsShared", 5}, {"showWelcome", false}});
    // The player's account is there already: every answer below is the registration's.
    writeDoc("account", R"({"objectId":"acc1","sessionToken":"r:t"})");
    start(drawOn());
    parse_mod_wrapper::resetRun();
    parse_mod_wrapper::init(server.url("/parse/"), "the-app", "the-rest-key");
    account::resetRun();
    prizeDraw::install();
    // Lets the requests finish and the app run on by turns until the sending is no longer pending.
    // After 200 rounds it gives up, and the state check that follows fails instead of the test
    // hanging. value() throws on a JSON null, so this is for use after a sending has begun.
    auto answered = [&] {
        for (int i = 0; i < 200 && dump()["prize"]["lastSend"].value("state", "") == "pending"; ++i) {
            engine->http().waitAll(20);
            wait(20);
        }
        wait(400);
    };
    // Selecting before typing matters from the second round on, when the form comes up already
    // filled. The Instagram field is left alone. An ASSERT in here leaves just the lambda, and the
    // test itself goes on to its next check.
    auto fillAndSend = [&] {
        for (auto [field, text] : {std::pair<const char*, const char*>{"name", "محمد علي"},
                                   {"country", "مصر"},
                                   {"email", "m@example.com"}}) {
            ASSERT_EQ(run(std::string("tapName prize.field.") + field), "");
            ASSERT_EQ(run("key selectall"), "");
            ASSERT_EQ(run(std::string("type ") + text), "");
        }
        ASSERT_EQ(run("tapName prize.send"), "");
        answered();
    };
    for (const char* what : {"a Parse error", "no JSON"}) {
        // The first form opens by itself on the way to the days, the second from the tile. Since
        // the failed sending left the player unregistered, the tile opens the form directly,
        // without the warning about replacing an entry.
        if (std::string(what) == "a Parse error") toDays();
        else ASSERT_EQ(run("tapName days.prize"), "");
        wait(700);
        ASSERT_TRUE(dump()["prize"]["registration"].is_object()) << what;
        fillAndSend();
        auto d = dump();
        EXPECT_EQ(d["prize"]["lastSend"]["state"], "failed") << what;
        EXPECT_EQ(d["popup"]["title"], "خطأ") << what;
        EXPECT_EQ(d["popup"]["text"], "لم ينجح ارسال التفاصيل, تحقق من اتصالك بالانترنت وحاول لاحقاً");
        EXPECT_TRUE(d["prize"]["parseEntryId"].is_null()) << what;
        EXPECT_TRUE(d["prize"]["showReg4Prize"].get<bool>()) << what;
        EXPECT_EQ(app_settings::get(app_settings::userInfo)["name"], "محمد علي") << what;
        // Closes the error popup, so that the next round's tap reaches the tile.
        ASSERT_EQ(run("tapName positive"), "");
        wait(400);
    }
    // The web page carried no Parse error code, and the 119 of the round before must not show
    // through.
    EXPECT_EQ(dump()["prize"]["lastSend"]["code"], nullptr);
    ASSERT_EQ(run("tapName days.prize"), "");
    wait(700);
    auto fields = dump()["prize"]["registration"]["fields"];
    EXPECT_EQ(fields[0]["text"], "محمد علي") << "refilled with what was typed";
    EXPECT_EQ(fields[2]["text"], "m@example.com");
    fillAndSend();
    auto d = dump();
    EXPECT_EQ(d["prize"]["lastSend"]["state"], "taken");
    EXPECT_EQ(d["prize"]["parseEntryId"], "Zx81");
    EXPECT_FALSE(d["prize"]["showReg4Prize"].get<bool>());
    EXPECT_TRUE(d["prize"]["successCard"].get<bool>());
    // Success has a card of its own, which is no overlay; an empty name means that no error popup
    // came with it.
    EXPECT_EQ(overlay(), "");

    auto reqs = server.requests();
    // Each sending is tried after the account's sync, whatever the sync's answer.
    std::erase_if(reqs, [](const testsupport::ReceivedRequest& r) { return r.target.find("/functions/") != std::string::npos; });
    // One request for each of the three sendings, with no silent repeat. It is an ASSERT because
    // reqs[2] is read below.
    ASSERT_EQ(reqs.size(), 3u);
    for (auto& r : reqs) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/parse/classes/Prize2");
        EXPECT_EQ(r.header("X-Parse-Application-Id").value_or(""), "the-app");
        EXPECT_EQ(r.header("X-Parse-REST-API-Key").value_or(""), "the-rest-key");
    }
    // With exceptions off, a body that is no JSON becomes a discarded value and fails the
    // comparison instead of throwing.
    auto body = nlohmann::json::parse(reqs[2].body, nullptr, false);
    EXPECT_EQ(body, (nlohmann::json{{"name", "محمد علي"},
                                    {"country", "مصر"},
                                    {"email", "m@example.com"},
                                    {"insta", ""},
                                    {"ID", prizeRules::subscriberCode()},
                                    {"stars", 90}}));
    // Parse was pointed at the local server, which ends with this test; the reset keeps that
    // address from reaching a later one.
    parse_mod_wrapper::resetRun();
}

// On phones and tablets the registration card stands below the days' header and above the foot,
// and the line naming the Instagram handle keeps its "@" in front of the handle.
TEST_F(MenuTest, TheRegistrationCardFitsTheScreenAndTheHandleKeepsItsAt) {
    for (const char* device : {"iphone8", "ipad", "android-tablet"}) {
        SCOPED_TRACE(device);
        // Stars and settings are written again for each device, so that a round does not depend on
        // what the launch before it stored.
        setStars(threeStarsEach(30));
        setSettings({{"starsShared", 5}, {"showWelcome", false}});
        menutest::Launch l = drawOn();
        l.device = device;
        start(l);
        prizeDraw::install();
        toDays();
        wait(1500);
        auto* scene = engine->scenes().currentScene();
        ASSERT_TRUE(scene);
        auto card = scene->view().find("prize.registration");
        ASSERT_TRUE(card);
        const eng::RectF r = card->contentBounds();
        const menuWidgets::Band band = menuWidgets::safeBand(false);
        // The card has to start below the safe band's top plus the 92 of the header. One unit is
        // allowed for rounding: with a band top of 40, anything from 131 on passes.
        EXPECT_GE(r.y, band.top + 92 - 1);  // the days' header bar
        EXPECT_LE(r.y + r.h, band.bottom + 1);

        auto follow = std::dynamic_pointer_cast<eng::Text>(scene->view().find("prize.follow"));
        ASSERT_TRUE(follow);
        const std::string& text = follow->text();
        // Both are byte offsets into the text, the same measure as a glyph's cluster, which is how
        // the loop below finds the glyph for each.
        const size_t at = text.find('@'), w = text.find("wardana");
        ASSERT_NE(at, std::string::npos);
        ASSERT_NE(w, std::string::npos);
        auto layout = eng::text::layout(text, follow->style());
        // -1 stands for "no glyph found", which the two ASSERTs catch before the positions are
        // compared.
        float atX = -1, wX = -1;
        for (auto& g : layout->glyphs) {
            if (g.cluster == at) atX = g.x;
            if (g.cluster == w) wX = g.x;
        }
        ASSERT_GE(atX, 0);
        ASSERT_GE(wX, 0);
        // In a right-to-left line the "@" is a neutral sign and can end up on the right of a Latin
        // handle. Comparing drawn positions notices this, while the order in the string would look
        // correct either way.
        EXPECT_LT(atX, wX);
        stop();
    }
}
