/*
 * Decides at start-up which remote source the configuration reads from. Sources are registered
 * first, then the backend is connected, then iOS refreshes one source while Android passes a
 * candidate name from source to source. The candidate left at the end is stored and made active.
 * Each source is asked right after its refresh, so it answers with the values it holds at that
 * moment.
 */
#include "remote/comm_remoteConfSetup.h"
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/core/log.h"
#include "platform/comm_analytics.h"
#include "platform/comm_device.h"
#include "remote/comm_Farse.h"
#include "remote/comm_firebase_config.h"
#include "remote/comm_parse.h"
#include "remote/parse_mod_wrapper.h"
#include "settings/app_settings.h"
#include "storage/json_value.h"

using nlohmann::json;
namespace cfg = app_configuration;

namespace comm_remoteConfSetup {

namespace {

// Remote values can be of any JSON type; one that is not a text counts as missing.
std::string text(const json& v, const std::string& def) { return v.is_string() ? v.get<std::string>() : def; }

// The first starts on Android report the Play services version, and once a rise of it.
void reportPlayVersion(long long play) {
    // Starts counted 1, 2 and 3 report and store 2, 3 and 4; from 4 on nothing is sent.
    long long opens = jsonAs<long long>(app_settings::get(app_settings::appOpens), 1);
    if (opens > 3) return;
    app_settings::set(app_settings::appOpens, opens + 1);
    comm_analytics::report("system", "PlayVersion", std::to_string(play), double(opens));
    json stored = app_settings::get(app_settings::playVersion);
    // The first version seen stays stored, so after a rise this branch is taken again at each
    // further counted start; hence reportOnce.
    if (!stored.is_number()) app_settings::set(app_settings::playVersion, play);
    else if (stored.get<double>() < double(play)) comm_analytics::reportOnce("system", "PlayVersionUpdated");
}

}  // namespace

void run() {
    // 1. Device facts and settings; the configuration picks its source from `configSrc`.
    const auto& facts = comm_device::facts();
    app_settings::store();
    cfg::setSource("firebase", comm_firebase_config::source());
    cfg::setSource("parse", parse_mod_wrapper::source());
    cfg::setSource("farse", comm_Farse::source());
    // Needs the three registrations above, since it picks among them.
    cfg::updateConfSrc();
    // 2. The backend's connection is read through the source this run began with.
    comm_firebase_config::init();
    comm_parse::init();
    // 3. iOS: only Firebase; its completion stores the source for the next start.
    if (facts.isiOS) {
        comm_firebase_config::refresh();
        return;
    }
    // 4. Android walks the chain of sources.
    long long play = comm_firebase_config::playServicesVersion();
    // The choice stored by an earlier start, used as it stands when Firebase is skipped.
    std::string candidate = app_settings::getString(app_settings::configSrc);
    bool firebaseSkipped = play < comm_firebase_config::kMinPlayServices;
    if (!firebaseSkipped) {
        comm_firebase_config::refresh();
        candidate = text(comm_firebase_config::getVal("configSrc", "firebase"), "firebase");
    }
    // Comes before the Farse step, whose download() reports to analytics.
    comm_analytics::init(build_settings::text("/analytics/googleAnalyticsId", ""));
    // With Play services 8000000 and "firebase" stored, Firebase is skipped and parse is asked. If
    // parse has no `configSrc` the candidate becomes "farse", and if Farse has none either it ends
    // as "parse". A stored "farse" would go straight to Farse.
    if (firebaseSkipped || candidate != "firebase") {
        if (candidate != "farse") {
            parse_mod_wrapper::refresh();
            candidate = text(parse_mod_wrapper::getVal("configSrc", "farse"), "farse");
        }
        if (candidate == "farse") {
            // The link must be set before refresh(), which does not download without one.
            comm_Farse::init(cfg::getString(cfg::farseLink));
            comm_Farse::refresh();
            candidate = text(comm_Farse::getVal("configSrc", "parse"), "parse");
        }
    }
    app_settings::set(app_settings::configSrc, candidate);
    // Applies the choice within this run; until here the configuration read from the source picked
    // at the start.
    cfg::updateConfSrc();
    comm_analytics::report("system", "ConfigSrc", candidate);
    reportPlayVersion(play);
}

json dump() {
    return {{"active", cfg::activeSourceKind()},
            {"configSrc", app_settings::get(app_settings::configSrc)},
            {"firebase", comm_firebase_config::dump()},
            {"parse", parse_mod_wrapper::dump()},
            {"farse", comm_Farse::dump()}};
}

void resetRun() {
    parse_mod_wrapper::resetRun();
    comm_firebase_config::resetRun();
    comm_Farse::resetRun();
    comm_parse::resetRun();
}

}  // namespace comm_remoteConfSetup
