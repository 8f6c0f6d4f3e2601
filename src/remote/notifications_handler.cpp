/*
 * Schedules and cancels local notifications through the engine's services, and acts on the data a
 * notification carries. handleMsg compares the installed release with the announced one, both read
 * by readReleaseNumber, and offers the update when the announced one is higher. The permission
 * functions meet in one recorded event: permissionObtained writes it and
 * obtainPermissionIfAlreadyGranted tests it. Without an engine, scheduling, cancelling and the
 * alert do nothing.
 */
#include "remote/notifications_handler.h"
#include <cmath>
#include <cstdlib>
#include "config/app_configuration.h"
#include "config/build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "remote/comm_parse.h"
#include "social/Browser.h"

namespace notifications_handler {

namespace {
constexpr const char* kSound = "noti.mp3";
constexpr const char* kUpdateTitle = "يتوفر تحديث للتطبيق";
constexpr const char* kUpdateBody = "يحوي تحسينات وإضافات. هل تريد التحديث الان ؟";
constexpr const char* kLater = "لاحقا";
constexpr const char* kYes = "نعم";

std::string numberText(double v) {
    nlohmann::json j = v;
    // Whole values print without a decimal part: 12.0 gives "12", 2.5 stays "2.5". The 1e15 bound
    // keeps the cast well inside the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e15) j = (long long)v;
    return j.dump();
}
}  // namespace

int scheduleNotification(int64_t seconds, const std::string& text) {
    if (!eng::hasEngine()) return 0;
    eng::LocalNotification n;
    n.text = text;
    n.badge = 1;
    n.sound = kSound;
    n.title = build_settings::text("/notifications/appName", "");
    n.icon = build_settings::text("/notifications/icon", "");
    return eng::engine().services().notifications().schedule(seconds, n);
}

void cancelNotification() {
    if (eng::hasEngine()) eng::engine().services().notifications().cancelAll();
}

double installedRelease() {
    const auto& f = comm_device::facts();
    if (!f.isiOS && !f.isAndroid) return 0;
    // A version that does not start with a number counts as 0, so it compares as older than any
    // positive release.
    return readReleaseNumber(app_context::device().appVersion).value_or(0);
}

std::optional<double> readReleaseNumber(const nlohmann::json& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    const char* p = s.c_str();
    char* end = nullptr;
    double d = std::strtod(p, &end);
    // strtod leaves `end` at `p` when it read nothing, as for "abc", and it accepts "inf" and
    // "nan", which are no use for the comparison in handleMsg.
    if (end == p || !std::isfinite(d)) return std::nullopt;
    return d;
}

void handleMsg(const nlohmann::json& data) {
    if (!data.is_object()) {
        eng::logLine("notification data is not an object; ignored: " + data.dump());
        return;
    }
    auto type = data.find("type");
    if (type == data.end() || *type != kTypeNewRelease) return;
    double mine = installedRelease();
    eng::logDebug("", "notification update my release " + numberText(mine));
    // A missing releaseNumber becomes null, which readReleaseNumber refuses, so it ends like an
    // unreadable one.
    auto latest = readReleaseNumber(data.value("releaseNumber", nlohmann::json()));
    eng::logDebug("", "latest release " +
                          (latest ? numberText(*latest) : data.value("releaseNumber", nlohmann::json()).dump()));
    if (!latest) {
        eng::logLine("notification: releaseNumber does not read as a number; ignored");
        return;
    }
    // Equal releases offer nothing: 3 against 3 stops here, 2.1 against 3 goes on.
    if (!(mine < *latest) || !eng::hasEngine()) return;
    auto body = data.find("dialogBody");
    std::string text = body != data.end() && body->is_string() && !body->get_ref<const std::string&>().empty()
                           ? body->get<std::string>()
                           : kUpdateBody;
    eng::engine().services().alerts().show(kUpdateTitle, text, {kLater, kYes}, [](int button) {
        // The index follows the order of the captions, counted from 0, so 1 is kYes; reordering
        // them means changing this test. The link is read at the tap, not when the alert is shown.
        if (button == 1) Browser::openURL(app_configuration::getString(app_configuration::appPageLinkKey));
    });
}

void requestUserPermission() {
    const auto& f = comm_device::facts();
    // Only iOS asks; the simulator has no push registration.
    if (!f.isiOS || f.isSimulator) return;
    eng::logDebug("", "push: registering for notifications");
}

void permissionObtained(const nlohmann::json& registration) {
    eng::logLine("push: permission obtained " + registration.dump());
    // Recorded whatever the registration returns, so obtainPermissionIfAlreadyGranted finds the
    // grant even if that was refused.
    comm_eventRecorder::record(kPermissionObtained);
    comm_parse::registerInstallation(registration);
}

void obtainPermissionIfAlreadyGranted() {
    if (comm_eventRecorder::hasOccured(kPermissionObtained)) requestUserPermission();
}

}  // namespace notifications_handler
