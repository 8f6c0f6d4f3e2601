/*
 * Turns a key into this device's identifier or number. Both getters go through lookup(), which
 * reads the build settings by platform and then by form factor, and each getter then accepts the
 * value types it can use.
 */
#include "ads/config_networks_ids.h"
#include "config/build_settings.h"
#include "engine/core/log.h"
#include "platform/comm_device.h"

namespace config_networks_ids {

FormFactor formFactor() {
    const auto& f = comm_device::facts();
    if (f.isiOS) return f.is_iPad ? FormFactor::ipad : FormFactor::iphone;
    return f.isAndroidTablet ? FormFactor::androidTablet : FormFactor::androidPhone;
}

const char* formFactorName(FormFactor f) {
    switch (f) {
        case FormFactor::iphone: return "iphone";
        case FormFactor::ipad: return "ipad";
        case FormFactor::androidPhone: return "androidPhone";
        case FormFactor::androidTablet: return "androidTablet";
    }
    return "iphone";
}

namespace {
nlohmann::json lookup(const std::string& key) {
    const char* platform = comm_device::facts().isiOS ? "ios" : "android";
    auto v = build_settings::value("/ads/" + std::string(platform) + "/" + key);
    // On iOS "/ads/ios/key" is tried before "/ads/key". The shared value is reached just when the
    // platform's is null: a platform object lacking this form factor gives null, without trying
    // the shared one.
    if (v.is_null()) v = build_settings::value("/ads/" + key);
    if (v.is_object()) v = v.value(formFactorName(formFactor()), nlohmann::json());
    return v;
}
}  // namespace

std::string get(const std::string& key) {
    auto v = lookup(key);
    if (v.is_string()) return v.get<std::string>();
    // Identifiers written as numbers are accepted too: 1234 becomes "1234".
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    eng::logLine("config_networks_ids: no identifier " + key);
    return "";
}

int getInt(const std::string& key, int def) {
    auto v = lookup(key);
    return v.is_number_integer() ? v.get<int>() : def;
}

}  // namespace config_networks_ids
