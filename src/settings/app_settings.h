#pragma once
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>

namespace comm_datasaver {
class Store;
}

// The persisted user settings, progress counters and one-time flags: a thin layer over the
// plain store "settings". A setting reads as its stored value, else its declared default;
// defaults are never written.
namespace app_settings {

inline constexpr const char* kFileName = "settings";

// A key constant; `stored` is the member name in the file, which callers never spell.
struct Key {
    std::string_view stored;
};

inline constexpr Key configSrc{"configSrc"};
inline constexpr Key appOpens{"appOpens"};
inline constexpr Key playVersion{"playVersion"};
inline constexpr Key maxSolvedLevelKey{"maxSolvedLevelKey"};
inline constexpr Key maxOpenedPack{"maxOpenedPack"};
inline constexpr Key fontKey{"fontKey"};
inline constexpr Key lettersFont{"lettersFont"};
inline constexpr Key numbersFont{"numbersFont"};
inline constexpr Key lightNumbersFont{"lightNumbersFont"};
inline constexpr Key sceneCurrentPackKey{"sceneCurrentPackKey"};
inline constexpr Key sceneCurrentLevelKey{"sceneCurrentLevelKey"};
inline constexpr Key backFromQuesCountKey{"backFromQuesCountKey"};
inline constexpr Key soundOn{"soundKey"};
inline constexpr Key starsShared{"starsShared"};
inline constexpr Key Ach_3Stars{"Ach_3Stars"};
inline constexpr Key promosShown{"promosShown"};
inline constexpr Key popHintsForStars{"popHintsForStars"};
inline constexpr Key lastOpenedDay{"lastOpenedDay"};
inline constexpr Key aggregateOpens{"aggregateOpens"};
inline constexpr Key starsSharedAwarded{"starsSharedAwarded"};
inline constexpr Key appRatingAskedOn{"appRatingAskedOn"};
inline constexpr Key rateTimes{"rateTimes"};
inline constexpr Key followUsCount{"followUsCount"};
inline constexpr Key followSuggested{"followSuggested"};
inline constexpr Key rateSuggested{"rateSuggested"};
inline constexpr Key shareTimes{"shareTimes"};
inline constexpr Key shareSuggested{"shareSuggested"};
inline constexpr Key newGratedStars{"newGratedStars"};
inline constexpr Key headersShown{"headersShown"};
inline constexpr Key madFailCount{"madFailCount"};
inline constexpr Key radmadanLastSync{"radmadanLastSync"};
inline constexpr Key localNotiOn{"localNotiOn"};
inline constexpr Key extraInfoOn{"extraInfoOn"};
inline constexpr Key userId{"userId"};
inline constexpr Key userInfo{"userInfo"};
inline constexpr Key parseEntryId{"parseEntryId"};
inline constexpr Key showWelcome{"showWelcome"};
inline constexpr Key showReg4Prize{"showReg4Prize"};
inline constexpr Key firstOpen{"firstOpen"};
inline constexpr Key regNasmaAsked{"regNasmaAsked"};

// The declared default; null for a key without one (and for a key not in the table).
nlohmann::json defaultOf(Key key);

// The stored value, else the default; null when neither exists.
nlohmann::json get(Key key);
// Stores the value and writes the file at once; a null value removes the key.
void set(Key key, nlohmann::json value);

// Typed reads: a stored value of another kind reads as the default, and a key without a
// default reads as false, 0 or "".
bool getBool(Key key);
long long getInt(Key key);
double getNumber(Key key);
std::string getString(Key key);

// The store itself, opened at first use.
comm_datasaver::Store& store();

}  // namespace app_settings
