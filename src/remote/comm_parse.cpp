#include "remote/comm_parse.h"
#include "config/app_configuration.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "remote/parse_mod_wrapper.h"

using nlohmann::json;

namespace comm_parse {

namespace {
bool& inited() {
    static bool v = false;
    return v;
}
}  // namespace

void init() {
    // Later calls return here, so changed configuration values are not picked up until resetRun()
    // clears the flag.
    if (inited()) return;
    inited() = true;
    namespace cfg = app_configuration;
    parse_mod_wrapper::init(cfg::getString(cfg::parseUrl), cfg::getString(cfg::parseAppId),
                            cfg::getString(cfg::parseRestKey));
}

std::string channelName(const std::string& version) {
    std::string v = version;
    for (char& c : v)
        if (c == '.') c = '_';
    return "release_" + v;
}

bool registerInstallation(const json& pushData) {
    const auto& f = comm_device::facts();
    if (f.isSimulator) {
        eng::logLine("comm_parse: push notification not suppoerted in simulator");
        return false;
    }
    if (!f.isiOS) {
        eng::logLine("comm_parse: currently, push notification not suppoerted for Android");
        return false;
    }
    if (!inited()) {
        eng::logLine("comm_parse: error init not called");
        return false;
    }
    json installation = {{"deviceType", "ios"},
                         {"channels", json::array({channelName(app_context::device().appVersion)})}};
    if (pushData.is_object())
        for (const char* k : {"deviceToken", "installationId"})
            if (pushData.contains(k) && pushData[k].is_string()) installation[k] = pushData[k];
    parse_mod_wrapper::request("POST", "/installations", installation,
                               [](bool ok, const std::optional<json>& body,
                                  const std::optional<parse_mod_wrapper::Details>&) {
                                   bool stored = ok && body && body->is_object() && body->contains("objectId");
                                   eng::logLine(std::string("comm_parse: installation ") +
                                                (stored ? "registered" : "not registered"));
                               });
    return true;
}

void resetRun() { inited() = false; }

}  // namespace comm_parse
