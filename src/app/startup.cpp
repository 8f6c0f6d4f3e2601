#include "app/startup.h"
#include "account/account.h"
#include "account/recoveryCode.h"
#include "ads/ads.h"
#include "app/lifecycle.h"
#include "calendar/clock_setup.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "config/config.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/image_cache.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "navigation/appBackground.h"
#include "navigation/backNavigation.h"
#include "platform/app_context.h"
#include "platform/comm_analytics.h"
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "privacy/consent.h"
#include "prize/prizeDraw.h"
#include "promo/promo.h"
#include "remote/MyNotifications.h"
#include "remote/comm_firebase_config.h"
#include "remote/comm_remoteConfSetup.h"
#include "remote/parse_mod_wrapper.h"
#include "scenes/menus/myDataCard.h"
#include "scenes/menus/privacyDialog.h"
#include "seasons/seasonId.h"
#include "seasons/seasonStore.h"
#include "scenes/menus/scene_main_menu.h"
#include "seasons/seasonUpdater.h"
#include "scenes/puzzle/extraInfoDialog.h"
#include "scenes/puzzle/questionShare.h"
#include "settings/app_settings.h"
#include "storage/comm_datasaver.h"
#include "store/coinsManager.h"
#include "store/freeRewards.h"
#include "store/iap.h"

namespace app {

namespace {
constexpr const char* kNoSpaceTitle = "تعذّر حفظ تقدمك";
constexpr const char* kNoSpaceText = "لا توجد مساحة كافية على الجهاز. أفرغ بعض المساحة ليُحفظ تقدمك.";
constexpr const char* kNoSpaceButton = "حسناً";
constexpr int64_t kNoSpaceRetryMs = 30000;

// Until there is room again the stores write again now and then, so that progress made with no
// further change is saved too.
void retryUnsaved(eng::Engine& engine) {
    engine.timers().after(kNoSpaceRetryMs, [&engine] {
        if (!comm_datasaver::saveUnsaved()) retryUnsaved(engine);
    });
}

// A full disk is said once a run; the game plays on from memory.
void tellNoSpace(eng::Engine& engine) {
    comm_datasaver::setOnNoSpace([&engine] {
        eng::logWarning("", "the disk is full: progress is kept in memory until it can be written");
        engine.services().alerts().show(kNoSpaceTitle, kNoSpaceText, {kNoSpaceButton}, nullptr);
        retryUnsaved(engine);
    });
    eng::Automation::instance().addDumpField("storage", [] {
        return nlohmann::json{{"outOfSpace", comm_datasaver::outOfSpace()}};
    });
}

// Interface pictures are drawn for dense screens: their manifest says how many pixels a unit.
void setUpScreen(eng::Engine& engine) {
    if (auto m = eng::readFile(eng::joinPath(eng::dirs().res, "ui/manifest.json"))) {
        auto j = eng::parseOutsideJson(*m);
        if (j.is_object() && j["pixelsPerUnit"].is_number() && j["pixelsPerUnit"].get<double>() > 0)
            eng::ImageCache::instance().setPixelsPerUnit("ui/", j["pixelsPerUnit"].get<float>());
    }
    auto cs = config::contentSize(engine.device());
    engine.setContentSize(float(cs.width), float(cs.height));
}
}  // namespace

std::unique_ptr<NetworkClock> startUp(eng::Engine& engine, const StartUpOptions& o) {
    // What the player agreed to is read before anything could report or ask for an ad.
    privacy::answerBeforeRun(o.consent);
    // 1. The remote configuration: its sources, the backend connection and the source for the run.
    comm_remoteConfSetup::resetRun();
    comm_remoteConfSetup::run();
    comm_firebase_config::setAfterCompletion([] {
        scene_main_menu::updateScene();
        seasonUpdater::check();
    });
    parse_mod_wrapper::setAfterRefresh([] { seasonUpdater::check(); });
    eng::Automation::instance().addDumpField("remote", [] { return comm_remoteConfSetup::dump(); });
    // 2. Device facts, user settings, configuration and the screen.
    comm_device::facts();
    comm_device::calcSafeArea();
    // The game has the whole screen: no status bar, and on Android no navigation bar either.
    engine.services().systemBars().hideStatusBar();
    if (comm_device::facts().isAndroid) engine.services().systemBars().stickyImmersive();
    tellNoSpace(engine);
    app_settings::store();
    setUpScreen(engine);
    // 3. Crash log and analytics.
    comm_crash_report::configure();
    comm_analytics::init(build_settings::text("/analytics/googleAnalyticsId", ""));
    // 4. The event recorder (sounds and the ad layers load with their modules).
    comm_eventRecorder::recorder();
    // 5. The coin balance (a fresh install's welcome grant), then the first clock sync.
    coinsManager::coins();
    // Free coins promised before the game last closed.
    freeRewards::payPending();
    auto clock = calendar::makeNetworkClock(engine, engine.http(), o.timeUrl);
    clock->sync();
    eng::Automation::instance().addDumpField("clock", [] { return calendar::clockDump(); });
    // The season to play (a downloaded one once its Ramadan began), before anything reads progress.
    seasonUpdater::resetRun();
    seasonUpdater::startUp();
    eng::Automation::instance().addDumpField("season", [] { return seasonUpdater::dump(); });
    // 6. The reminders.
    MyNotifications::install();
    // The puzzle screen's notes and question sharing, and the prize draw.
    extraInfoDialog::install();
    questionShare::install();
    prizeDraw::install();
    privacyDialog::install();
    myDataCard::install();
    // 7. The store: prices early, and the purchases it delivers again (on every platform, so
    // that nothing paid waits for an iOS start).
    iap::load();
    // The player's account: progress per season, coins through their ledger, in the background.
    account::setHooks({[] { return seasons::activeSeasonId(); }, [] { return coinsManager::ledger(); },
                       [](const nlohmann::json& l) { return coinsManager::adoptLedger(l); }, nullptr,
                       [](const std::string& store) { return seasons::seasonFileName(store, seasons::activeSeasonId()); }});
    account::resetRun();
    account::start();
    // Analytics never carries the recovery code, in either of its forms.
    privacy::addPrivateValues([] {
        auto code = account::heldCode();
        return code ? std::vector<std::string>{*code, recoveryCode::grouped(*code)} : std::vector<std::string>{};
    });
    // The privacy dump tells where the account's deletion stands.
    privacy::setDeletionState([] {
        return nlohmann::json{{"queued", account::deletionQueued()}, {"account", account::stateName(account::state())}};
    });
    // 8. Randomness.
    eng::seedRandom(o.seed ? *o.seed : std::uint32_t(app_context::wholeSeconds(engine.clock())));
    // 9. The picture behind every scene.
    appBackground::show();
    promo::install();
    // 10, 12. The ad layers' callbacks, the lifecycle handler and the keys.
    lifecycle::install(engine);
    engine.input().setKeyHandler(navigation::onKey);
    // 13. The first scene.
    engine.scenes().gotoScene(o.firstScene);
    // 14. Push messages, except in the simulator.
    if (!comm_device::facts().isSimulator)
        engine.services().push().start(build_settings::text("/push/oneSignalAppId", ""),
                                       build_settings::text("/push/senderNumber", ""), lifecycle::onPush);
    // 15. A launch from a notification.
    if (!o.launchNotification.is_null()) lifecycle::launchedFromNotification(o.launchNotification);
    // The ad layers over the networks, after the seed so that a seeded run's chains repeat, and
    // after the player's answer to the privacy question.
    lifecycle::start([file = o.adsFile] { ads::install(file); });
    // A first start asks (on iOS the system's tracking question first); the ad layers wait.
    if (o.firstScene != "demo") privacyDialog::askIfNeeded();
    return clock;
}

}  // namespace app
