/*
 * Serves settings by key from one plain store, filling gaps from a table of defaults kept in code.
 * Typed getters go through get, which asks the store first and defaultOf second, and then convert
 * the result. Writes go straight to the store and never touch the table.
 */
#include "settings/app_settings.h"
#include "platform/comm_device.h"
#include "storage/comm_datasaver.h"
#include <map>

using nlohmann::json;

namespace app_settings {

namespace {

const std::map<std::string_view, json>& defaults() {
    // Looked up by the text in the file, not the constant's name: soundOn sits here under
    // "soundKey".
    static const std::map<std::string_view, json> table = {
        {configSrc.stored, "firebase"},
        {appOpens.stored, 1},
        {maxSolvedLevelKey.stored, 0},
        {maxOpenedPack.stored, 1},
        {fontKey.stored, "CoconNextArabic-Light"},
        {lettersFont.stored, "AdobeArabic-Bold"},
        {lightNumbersFont.stored, "CoconNextArabic-Light"},
        {sceneCurrentLevelKey.stored, 1},
        {backFromQuesCountKey.stored, 0},
        {soundOn.stored, true},
        {starsShared.stored, 0},
        {Ach_3Stars.stored, 0},
        {promosShown.stored, 0},
        {popHintsForStars.stored, false},
        {lastOpenedDay.stored, 0},
        {aggregateOpens.stored, 0},
        {starsSharedAwarded.stored, 0},
        {appRatingAskedOn.stored, 0},
        {rateTimes.stored, 0},
        {followUsCount.stored, 0},
        {followSuggested.stored, 0},
        {rateSuggested.stored, 0},
        {shareTimes.stored, 0},
        {shareSuggested.stored, 0},
        {newGratedStars.stored, 0},
        {headersShown.stored, 0},
        {madFailCount.stored, 0},
        {localNotiOn.stored, true},
        {extraInfoOn.stored, true},
        {showWelcome.stored, true},
        {showReg4Prize.stored, true},
        {firstOpen.stored, true},
        {regNasmaAsked.stored, 0},
    };
    return table;
}
}  // namespace

json defaultOf(Key key) {
    // Depends on the platform, so it is worked out per call and stays out of the fixed table.
    if (key.stored == numbersFont.stored) return comm_device::facts().isiOS ? "Mesmerize" : "Mesmerize Rg";
    auto it = defaults().find(key.stored);
    return it == defaults().end() ? json() : it->second;
}

comm_datasaver::Store& store() {
    // Keep no reference across comm_datasaver::reloadAll: it destroys the Store, and the next call
    // here opens a new one.
    static comm_datasaver::ModuleStore s{kFileName, false};
    return s.get();
}

json get(Key key) {
    json v = store().get(key.stored);
    // Only null counts as absent: a stored false for soundOn wins over its default true.
    return v.is_null() ? defaultOf(key) : v;
}

// Setting null brings the default back: soundOn then reads true again.
void set(Key key, json value) { store().set(key.stored, std::move(value)); }

// The inner jsonAs turns a null default into false, for keys such as userId that have none.
bool getBool(Key key) { return jsonAs<bool>(get(key), jsonAs<bool>(defaultOf(key), false)); }
long long getInt(Key key) { return jsonAs<long long>(get(key), jsonAs<long long>(defaultOf(key), 0)); }
double getNumber(Key key) { return jsonAs<double>(get(key), jsonAs<double>(defaultOf(key), 0)); }
std::string getString(Key key) { return jsonAs<std::string>(get(key), jsonAs<std::string>(defaultOf(key), "")); }

}  // namespace app_settings
