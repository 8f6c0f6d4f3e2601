/*
 * Resolves a configuration key through layers: a command-line value first, then the active source,
 * then the built-in default. The layers live in one static State, indexed by the remote name or,
 * for sources, by kind. The kind is read from the user settings on first need and stays until
 * updateConfSrc() reads it again. The typed getters go through get() and turn an unusable value
 * into the default, while pick() freezes its first result.
 */
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "config/comm_picker.h"
#include "platform/comm_device.h"
#include "settings/app_settings.h"
#include "storage/json_value.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/suggest.h"
#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>

using nlohmann::json;

namespace app_configuration {

namespace {

struct State {
    // By source kind. The active kind may have no entry here, and reads then fall through to the
    // defaults.
    std::map<std::string, std::shared_ptr<Source>> sources;
    std::string activeKind;
    bool loaded = false;  // the source was chosen from the stored setting
    std::map<std::string, json> picked;
    std::map<std::string, json> commandLine;
};
State& state() {
    static State s;
    return s;
}

std::string platformBlock() { return comm_device::facts().isiOS ? "ios" : "android"; }
// For example, "appPage" reads "/links/ios/appPage" on iOS and "/links/android/appPage" elsewhere.
json platformLink(const std::string& name) { return build_settings::text("/links/" + platformBlock() + "/" + name); }
json link(const std::string& pointer) { return build_settings::text(pointer); }

using Default = std::function<json()>;

// The table holds functions, not values, so the link and backend defaults look up the build
// settings when a default is asked for, not when the table is built. The string_view keys point at
// the literals in the Key constants, which outlive the table. A key without a row, such as
// configSrc or prizeDetailsLink, has a null default.
const std::unordered_map<std::string_view, Default>& defaults() {
    auto fixed = [](json v) { return Default([v] { return v; }); };
    static const std::unordered_map<std::string_view, Default> table = {
        {hintRevealCostKey.remote, fixed(debugSwitch ? 0 : 1)},
        {hintRemoveCostKey.remote, fixed(debugSwitch ? 0 : 1)},
        {hintRemoveCountKey.remote, fixed(3)},
        {camInitOpen.remote, fixed(15)},
        {levelCompletedGift.remote, fixed(0)},
        {dailyGiftEnabled.remote, fixed(20)},

        {videoNetworks.remote, fixed(json::array({"admobVideo"}))},
        {interstitialNetworks.remote, fixed(json::array({"admob"}))},
        {bannerNetworks.remote, fixed(json::array({"admob"}))},
        {maddict_enabled.remote, fixed(false)},
        {madFailLimit.remote, fixed(10)},
        {madLowFreq.remote, fixed(3)},
        {adsFsSpanSec.remote, fixed(120)},
        {adsFsSpanSecP1Arr.remote, fixed(json::array({150, 90, 60}))},
        {adsFsResumeSpanSec.remote, fixed(60)},
        {adsFreshSec.remote, fixed(3500)},
        {adsFsReviewDate3.remote, fixed("23 June 2017 16:00:00")},
        {adsFsReviewDate4.remote, fixed("10 July 2020 16:00:00")},
        {noBannerInShort.remote, fixed(false)},
        {bannerLimitH.remote, fixed(3.6)},
        {adBannerList.remote, fixed(kNone)},
        {blackScreenWAtime.remote, fixed(100)},
        {wardanaAdsText.remote, fixed("<إعلان>")},
        {wardanaAdsText2.remote, fixed("<إعلان>")},

        {ramadanStart.remote, fixed("27 May 2017 00:00:01")},
        {season.remote, fixed("")},
        {seasonsLink.remote, fixed(kNone)},
        {ramadanHourShift.remote, fixed(6)},
        {ramadanDays.remote, fixed(30)},
        {playMode.remote, fixed("")},
        {prizeShowDate.remote, fixed(kNone)},
        {tellNoPrize.remote, fixed(false)},
        {starsForPrize.remote, fixed(90)},
        {prizeRetentionDays.remote, fixed(60)},

        {appAndroidLinkKey.remote, [] { return link("/links/android/appPage"); }},
        {appIphoneLinkKey.remote, [] { return link("/links/ios/appPage"); }},
        {appPageLinkKey.remote, [] { return platformLink("appPage"); }},
        {appRatingPageKey.remote,
         [] { return comm_device::facts().isiOS ? link("/links/ios/appRating") : link("/links/android/appPage"); }},
        {developerPageURL.remote, [] { return platformLink("developer"); }},
        {shareHashTags.remote, fixed("#لعبة #نسمة #رمضان #مسابقة من #وردانة")},
        {followUsLinks.remote,
         [] {
             json v = build_settings::value("/links/" + platformBlock() + "/followUs");
             // Anything but an array becomes an empty one, so this default can be iterated without
             // a check.
             return v.is_array() ? v : json::array();
         }},
        {logoLink.remote, fixed("follow")},
        {promoUpdates.remote, fixed(0)},
        {promoContent.remote, fixed("0")},
        {promoLink.remote, [] { return link("/links/promo"); }},
        {promoShowHeader.remote, fixed(false)},
        {promoType.remote, fixed("newVersion")},
        {promoLevelLimit.remote, fixed(0)},
        {usedLogo.remote, fixed(2)},
        {privacyText.remote, fixed("سياسة الخصوصية")},
        {privacyUrl.remote, [] { return link("/links/privacy"); }},

        {extraInfoVer.remote, fixed(1)},
        {extraInfoLink.remote, [] { return link("/links/extraInfo"); }},
        {farseLink.remote,
         [] {
             // the configuration file of each platform: the same address ending in "i" or "a"
             return json(build_settings::text("/links/farseBase") + (comm_device::facts().isiOS ? "i" : "a"));
         }},
        {sessionLength.remote, fixed(40)},
        {debugKey.remote, fixed(debugSwitch)},
        {allOpen.remote, fixed(debugSwitch)},

        {parseUrl.remote, [] { return link("/parse/serverUrl"); }},
        {parseAppId.remote, [] { return json(build_settings::text("/parse/appId/" + platformBlock())); }},
        {parseRestKey.remote, [] { return json(build_settings::text("/parse/restKey", " ")); }},
    };
    return table;
}

// Null when no source is installed for the active kind. The pointer is borrowed from State:
// replacing or removing that source, or resetRun(), may destroy the object behind it.
Source* active() {
    State& s = state();
    if (!s.loaded) updateConfSrc();
    auto it = s.sources.find(s.activeKind);
    return it == s.sources.end() ? nullptr : it->second.get();
}

}  // namespace

// The match is exact and case-sensitive: "Firebase" gives "farse".
std::string sourceKind(std::string_view configSrc) {
    if (configSrc == "firebase") return "firebase";
    if (configSrc == "parse") return "parse";
    return "farse";
}

// Installing a source does not make it active; that depends on the kind chosen from the setting.
// The order is therefore free, and a source may be added before or after the kind is read.
void setSource(const std::string& kind, std::shared_ptr<Source> source) {
    if (source) state().sources[kind] = std::move(source);
    else state().sources.erase(kind);
}

std::string activeSourceKind() {
    if (!state().loaded) updateConfSrc();
    return state().activeKind;
}

// Values already picked and those from the command line survive the switch, and the newly active
// source is not asked to fetch.
void updateConfSrc() {
    State& s = state();
    s.activeKind = sourceKind(app_settings::getString(app_settings::configSrc));
    s.loaded = true;
}

json defaultOf(Key key) {
    auto it = defaults().find(key.remote);
    return it == defaults().end() ? json() : it->second();
}

// Null counts as no value. A null given on the command line therefore yields the default and also
// hides whatever the source holds.
json get(Key key) {
    json v = remoteValue(key);
    return v.is_null() ? defaultOf(key) : v;
}

// The command line is checked first, so a name set there never reaches the source. Passing null as
// the source's fallback lets the caller tell an absent value from a real one, as the Ramadan start
// does to try its table before the default.
json remoteValue(Key key) {
    std::string name(key.remote);
    auto cl = state().commandLine.find(name);
    if (cl != state().commandLine.end()) return cl->second;
    Source* src = active();
    return src ? src->getVal(name, json()) : json();
}

// The stored result wins over later changes of the source or the command line until resetRun(). A
// pick made before the source has a value therefore keeps the one drawn from the default for the
// rest of the run.
json pick(Key key) {
    auto& picked = state().picked;
    std::string name(key.remote);
    auto it = picked.find(name);
    if (it != picked.end()) return it->second;
    json v = comm_picker::pick(get(key));
    picked.emplace(name, v);
    return v;
}

void refresh() {
    if (Source* src = active()) src->refresh();
}

// Two fallbacks are nested here and in the next two getters: a value of the wrong kind gives the
// default, and a missing or unusable default gives the constant.
bool getBool(Key key) { return jsonAs<bool>(get(key), jsonAs<bool>(defaultOf(key), false)); }
long long getInt(Key key) { return jsonAs<long long>(get(key), jsonAs<long long>(defaultOf(key), 0)); }
double getNumber(Key key) { return jsonAs<double>(get(key), jsonAs<double>(defaultOf(key), 0)); }
// Both bounds are allowed. For ramadanHourShift within [-48, 48], 48 is accepted, while 72 is
// logged and replaced by the default 6. The default itself is not checked against the range, so
// the caller's bounds should include it.
double getNumberIn(Key key, double lo, double hi) {
    double def = jsonAs<double>(defaultOf(key), 0);
    json v = get(key);
    // A missing default or a value that is no number, even digits in a text, is replaced without a
    // log line.
    if (!v.is_number()) return def;
    double d = v.get<double>();
    if (d >= lo && d <= hi) return d;
    eng::logLine("configuration " + std::string(key.remote) + ": " + v.dump() + " is outside [" + json(lo).dump() +
                 ", " + json(hi).dump() + "], using " + json(def).dump());
    return def;
}

std::string getString(Key key) { return jsonAs<std::string>(get(key), jsonAs<std::string>(defaultOf(key), "")); }

std::vector<std::string> setCommandLineValues(const std::vector<std::string>& assignments) {
    std::vector<std::string> errors;
    for (const std::string& a : assignments) {
        size_t eq = a.find('=');
        // Refuses both "name" and "=5"; "name=" passes with an empty text.
        if (eq == std::string::npos || eq == 0) {
            errors.push_back("--set " + a + ": expected REMOTE_NAME=JSON");
            continue;
        }
        std::string name = a.substr(0, eq);
        std::vector<std::string> names;
        for (Key k : allKeys) names.emplace_back(k.remote);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            std::string near = eng::closestName(name, names);
            eng::logWarning("configuration", "--set " + name + " is not a configuration parameter" +
                                                 (near.empty() ? "" : " (did you mean " + near + "?)"));
        }
        // The split is at the first '=', so the value may contain more of them, as a link with a
        // query does.
        std::string text = a.substr(eq + 1);
        json v = eng::parseOutsideJson(text);
        // playMode=ramadan is not JSON and is stored as a text, while ramadanDays=29 becomes a
        // number. A text made of digits, such as a season id, needs its JSON quotes. A repeated
        // name keeps the last value.
        state().commandLine[name] = v.is_discarded() ? json(text) : v;
    }
    return errors;
}

// Results that pick() already drew from these values stay.
void clearCommandLineValues() { state().commandLine.clear(); }

// This also clears the loaded flag, so the next read takes configSrc from the settings again.
// Sources must be installed anew, or reads return defaults.
void resetRun() { state() = State{}; }

}  // namespace app_configuration
