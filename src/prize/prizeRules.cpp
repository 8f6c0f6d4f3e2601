/*
 * Keeps the draw's rules free of display code: it builds and reads the registration record, checks
 * an entry, makes the subscriber code and bounds the configured numbers. The settings userId and
 * userInfo carry the code and the last record from one run to the next. record() and entryOf() are
 * two ends of one format, so a key renamed in one must be renamed in the other.
 */
#include "prize/prizeRules.h"
#include <algorithm>
#include <random>
#include "config/app_configuration.h"
#include "content/RandomString.h"
#include "engine/core/random.h"
#include "settings/app_settings.h"

namespace prizeRules {

namespace {

// A code has 11 or 12 characters: eight drawn ones, a multiple from 29 to 29 × 34 = 986, and a
// last digit. With k = 3 and digit 5 the tail is "875".
constexpr size_t kCodeLetters = 8;
constexpr int kCodeStep = 29;
constexpr int kCodeStepsMax = 34;
constexpr size_t kCodeMaxBytes = 64;  // longer is damage, not a code of ours

// Checks object, key and type before reading, because get<std::string>() throws on another type. A
// setting that was never stored therefore reads as empty.
std::string textOf(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return "";
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

nlohmann::json record(const Entry& e, const std::string& code, int stars) {
    return {{"name", e.name},   {"country", e.country}, {"email", e.email},
            {"insta", e.insta}, {"ID", code},           {"stars", stars}};
}

Entry entryOf(const nlohmann::json& r) {
    return {textOf(r, "name"), textOf(r, "country"), textOf(r, "email"), textOf(r, "insta")};
}

// The first failure wins, in the form's order. Three Arabic letters are 6 bytes and fail as a
// name, four are 8 and pass. The Instagram account is not checked and may be empty.
std::optional<std::string> failedField(const Entry& e) {
    if (e.name.size() <= 6) return std::string("الأسم");
    if (e.country.size() <= 2) return std::string("الدولة");
    if (e.email.size() <= 6) return std::string("الايميل");
    return std::nullopt;
}

std::string makeSubscriberCode() {
    std::string code = RandomString::random(int(kCodeLetters), RandomString::kAlphaNumeric);
    std::uniform_int_distribution<int> steps(1, kCodeStepsMax), digit(1, 9);
    code += std::to_string(kCodeStep * steps(eng::random()));
    code += std::to_string(digit(eng::random()));
    return code;
}

std::string subscriberCode() {
    nlohmann::json stored = app_settings::get(app_settings::userId);
    if (stored.is_string()) {
        std::string s = stored.get<std::string>();
        if (!s.empty() && s.size() <= kCodeMaxBytes) return s;
    }
    // Stored before it is returned, so the code shown in the dialog and the one sent later are the
    // same.
    std::string code = makeSubscriberCode();
    app_settings::set(app_settings::userId, code);
    return code;
}

std::string renewSubscriberCode() {
    std::random_device rd;
    const std::string letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string code;
    for (size_t i = 0; i < kCodeLetters; ++i) code += letters[rd() % letters.size()];
    code += std::to_string(kCodeStep * int(1 + rd() % kCodeStepsMax));
    code += std::to_string(1 + rd() % 9);
    app_settings::set(app_settings::userId, code);
    return code;
}

Entry storedEntry() { return entryOf(app_settings::get(app_settings::userInfo)); }

void storeRecord(const nlohmann::json& r) { app_settings::set(app_settings::userInfo, r); }

int starsForPrize() {
    // Clamped while still a long long, so a huge configured value cannot overflow the int. A
    // negative one becomes 0, which makes a player with no stars eligible.
    return int(std::clamp<long long>(app_configuration::getInt(app_configuration::starsForPrize), 0, 1000000));
}

bool eligible(int totalStars) { return totalStars >= starsForPrize(); }

int retentionDays() {
    return int(std::clamp<long long>(app_configuration::getInt(app_configuration::prizeRetentionDays), 1, 3650));
}

std::string dataNotice() {
    return "بياناتك للسحب فقط، وتُحذف من خادمنا بعد " + std::to_string(retentionDays()) + " يوماً من آخر إرسال";
}

}  // namespace prizeRules
