#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <nlohmann/json.hpp>

// Every tunable parameter of the app, read on every use from the active remote configuration
// source and falling back to its built-in default, so the app runs fully on defaults when no
// source has ever answered.
namespace app_configuration {

#ifdef NASMA_DEBUG
inline constexpr bool debugSwitch = true;
#else
inline constexpr bool debugSwitch = false;
#endif

// A key constant; `remote` is the name the sources know it by, which callers never spell.
struct Key {
    std::string_view remote;
};

// Hints and coins
inline constexpr Key hintRevealCostKey{"hintRevealCost"};
inline constexpr Key hintRemoveCostKey{"hintRemoveCost"};
inline constexpr Key hintRemoveCountKey{"hintRemoveCount"};
inline constexpr Key camInitOpen{"camInitOpen"};
inline constexpr Key levelCompletedGift{"levelCompletedGift"};
inline constexpr Key dailyGiftEnabled{"dailyGiftEnabled"};
// Ads
inline constexpr Key videoNetworks{"videoNetworks"};                // picked
inline constexpr Key interstitialNetworks{"interstitialNetworks"};  // picked
inline constexpr Key bannerNetworks{"bannerNetworks"};              // picked
inline constexpr Key maddict_enabled{"maddict_enabled2"};
inline constexpr Key madFailLimit{"madFailLimit2"};
inline constexpr Key madLowFreq{"madLowFreq2"};
inline constexpr Key adsFsSpanSec{"adsFsSpanSec"};
inline constexpr Key adsFsSpanSecP1Arr{"adsFsSpanSecP1Arr"};
inline constexpr Key adsFsResumeSpanSec{"adsFsResumeSpanSec"};
inline constexpr Key adsFreshSec{"adsFreshSec"};
inline constexpr Key adsFsReviewDate3{"ReviewDate3"};
inline constexpr Key adsFsReviewDate4{"ReviewDate4"};
inline constexpr Key noBannerInShort{"noBannerInShort"};
inline constexpr Key bannerLimitH{"bannerLimitH"};
inline constexpr Key adBannerList{"adBannerList"};
inline constexpr Key blackScreenWAtime{"blackScreenWAtime"};
inline constexpr Key wardanaAdsText{"wardanaAdsText"};
inline constexpr Key wardanaAdsText2{"wardanaAdsText2"};
// Calendar and prize draw
inline constexpr Key ramadanStart{"ramadanStart"};
inline constexpr Key ramadanHourShift{"ramadanHourShift"};
inline constexpr Key ramadanDays{"ramadanDays"};
inline constexpr Key playMode{"playMode"};
inline constexpr Key prizeShowDate{"prizeShowDate3"};
inline constexpr Key tellNoPrize{"tellNoPrize2"};
inline constexpr Key tellNoPrizeText{"tellNoPrizeText2"};
inline constexpr Key starsForPrize{"starsForPrize"};
inline constexpr Key prizeDetailsLink{"prizeDetailsLink"};
// Days a registration of the draw is kept after it was last sent; the backend's purge reads it too.
inline constexpr Key prizeRetentionDays{"prizeRetentionDays"};
// Links, sharing and promotion
inline constexpr Key appAndroidLinkKey{"appAndroidLink"};
inline constexpr Key appIphoneLinkKey{"appIphoneLink"};
inline constexpr Key appPageLinkKey{"appPageLink"};
inline constexpr Key appRatingPageKey{"appRatingPage"};
inline constexpr Key developerPageURL{"developerURL"};
inline constexpr Key shareHashTags{"shareHashTags"};
inline constexpr Key followUsLinks{"followUsLinks"};
inline constexpr Key logoLink{"logoLink"};
inline constexpr Key promoUpdates{"promoUpdates"};
inline constexpr Key promoContent{"promoContent"};
inline constexpr Key promoLink{"promoLink"};
inline constexpr Key promoShowHeader{"promoShowHeader"};
inline constexpr Key promoType{"promoType"};
inline constexpr Key promoLevelLimit{"promoLevelLimit"};
inline constexpr Key usedLogo{"usedLogo"};
inline constexpr Key privacyText{"privacyText"};
inline constexpr Key privacyUrl{"privacyUrl"};
// Content, sources and sessions
inline constexpr Key extraInfoVer{"extraInfoVer"};
inline constexpr Key extraInfoLink{"extraInfoLink"};
inline constexpr Key farseLink{"farseLink"};
// The season to download ("1449") and the folder its id is under ("https://…/seasons/")
inline constexpr Key season{"season"};
inline constexpr Key seasonsLink{"seasonsLink"};
inline constexpr Key configSrc{"configSrc"};
inline constexpr Key sessionLength{"sessionLength"};
inline constexpr Key debugKey{"debugKey"};
inline constexpr Key allOpen{"allOpen"};
// The backend connection, read once by comm_parse (defaults: the build settings)
inline constexpr Key parseUrl{"parseUrl"};
inline constexpr Key parseAppId{"parseAppId"};
inline constexpr Key parseRestKey{"parseRestKey"};

// Every key above: what a "--set" name is checked against.
inline constexpr Key allKeys[] = {
    hintRevealCostKey,
    hintRemoveCostKey,
    hintRemoveCountKey,
    camInitOpen,
    levelCompletedGift,
    dailyGiftEnabled,
    videoNetworks,
    interstitialNetworks,
    bannerNetworks,
    maddict_enabled,
    madFailLimit,
    madLowFreq,
    adsFsSpanSec,
    adsFsSpanSecP1Arr,
    adsFsResumeSpanSec,
    adsFreshSec,
    adsFsReviewDate3,
    adsFsReviewDate4,
    noBannerInShort,
    bannerLimitH,
    adBannerList,
    blackScreenWAtime,
    wardanaAdsText,
    wardanaAdsText2,
    ramadanStart,
    ramadanHourShift,
    ramadanDays,
    playMode,
    prizeShowDate,
    tellNoPrize,
    tellNoPrizeText,
    starsForPrize,
    prizeDetailsLink,
    prizeRetentionDays,
    appAndroidLinkKey,
    appIphoneLinkKey,
    appPageLinkKey,
    appRatingPageKey,
    developerPageURL,
    shareHashTags,
    followUsLinks,
    logoLink,
    promoUpdates,
    promoContent,
    promoLink,
    promoShowHeader,
    promoType,
    promoLevelLimit,
    usedLogo,
    privacyText,
    privacyUrl,
    extraInfoVer,
    extraInfoLink,
    farseLink,
    season,
    seasonsLink,
    configSrc,
    sessionLength,
    debugKey,
    allOpen,
};

// A configuration text meaning none or switched off (links, lists, dates).
inline constexpr const char* kNone = "xxx";

// What every remote configuration source offers.
class Source {
public:
    virtual ~Source() = default;
    // The source's value for a remote name, or `def` when it has none.
    virtual nlohmann::json getVal(const std::string& remoteName, const nlohmann::json& def) = 0;
    // Starts a fetch when the source's copy is older than its time to live.
    virtual void refresh() = 0;
};

// The source kind a `configSrc` text selects: "firebase", "parse", or "farse" for any other text.
std::string sourceKind(std::string_view configSrc);
// Installs the source of a kind ("firebase", "parse", "farse"); null removes it.
void setSource(const std::string& kind, std::shared_ptr<Source> source);
// The kind in use, chosen from the user setting `configSrc`.
std::string activeSourceKind();

// The built-in default of a key (null for none or an unknown key).
nlohmann::json defaultOf(Key key);
// The active source's value, else the default. Asks the source on every call.
nlohmann::json get(Key key);
// The value the command line or the active source gives, without the default: null when none has
// one (a value whose absence the caller handles otherwise than by the default).
nlohmann::json remoteValue(Key key);
// get() passed once through the weighted picker; the first result is kept for the run.
nlohmann::json pick(Key key);
// Asks the active source to fetch again when its copy is stale.
void refresh();
// Re-reads `configSrc` from the user settings and switches the active source.
void updateConfSrc();

// Typed reads: a value of another kind reads as the default (and a key without a default
// as false, 0 or "").
bool getBool(Key key);
long long getInt(Key key);
double getNumber(Key key);
// The number when it lies in [lo, hi]; a value outside (a remote mistake or a hostile answer)
// is logged and the default is used instead.
double getNumberIn(Key key, double lo, double hi);
std::string getString(Key key);

// Values given on the simulator's command line ("--set REMOTE_NAME=JSON"); they act as the
// active source's values. A value that is not JSON is taken as a text. Returns one message
// per assignment that has no name; a name that is no key is taken but warned about.
std::vector<std::string> setCommandLineValues(const std::vector<std::string>& assignments);
void clearCommandLineValues();

// Forgets the picked values, the sources and the command-line values: a new run.
void resetRun();

}  // namespace app_configuration
