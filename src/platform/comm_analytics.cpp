#include "platform/comm_analytics.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "events/comm_eventRecorder.h"
#include "platform/app_context.h"
#include "platform/comm_device.h"
#include "privacy/consent.h"
#include "storage/ioUtils.h"
#include <cerrno>
#include <cstring>
#include <utility>

using nlohmann::json;

namespace comm_analytics {

namespace {
struct State {
    std::shared_ptr<Service> service;
    bool initialised = false;
    std::optional<std::string> trackingId;  // given to the service once the player agrees
};
State& state() {
    static State s;
    return s;
}
// Creates the file service on demand, so setService() only has to store a null pointer to bring it
// back.
Service& service() {
    if (!state().service) state().service = std::make_shared<FileService>();
    return *state().service;
}
}  // namespace

void FileService::append(json line) {
    std::string path = ioUtils::pathFor(kFileName);
    if (path.empty()) return;
    line["time"] = app_context::wallSeconds();
    // A link or a pipe in the file's place is refused; the log is rotated so it cannot grow
    // without end.
    if (!eng::appendToLogFile(path, line.dump(-1, ' ', false, json::error_handler_t::replace) + '\n', kRotateBytes) &&
        !std::exchange(failedOnce_, true))
        eng::logError("analytics", "cannot append to " + path + ": " + std::strerror(errno));
}

void FileService::configure(const std::string& trackingId) { append({{"init", trackingId}}); }
void FileService::logEvent(const std::string& name, const json& params) {
    append({{"event", name}, {"params", params}});
}
void FileService::setScreen(const std::string& name) { append({{"screen", name}}); }

namespace {
// Without the player's agreement nothing reaches the service, its start included; the service
// starts at the first event after the agreement.
bool allowed() {
    if (!privacy::analytics()) return false;
    State& s = state();
    if (s.trackingId && !s.initialised) {
        s.initialised = true;
        service().configure(*s.trackingId);
    }
    return true;
}

// An event that carries what the player typed for the prize draw (or a recovery code) is
// dropped whole: a blanked value would still tell which event it came from.
bool carriesPrivate(const json& params) {
    if (params.is_string()) return privacy::holdsPrivateValue(params.get<std::string>());
    if (params.is_structured())
        for (const auto& v : params)
            if (carriesPrivate(v)) return true;
    return false;
}

void send(const std::string& name, const json& params) {
    if (!allowed()) return;
    if (carriesPrivate(params)) {
        eng::logLine("analytics: an event with a player's private value was dropped (" + name + ")");
        return;
    }
    service().logEvent(name, params);
}

}  // namespace

void setService(std::shared_ptr<Service> s) { state() = State{std::move(s), false, std::nullopt}; }

void init(const std::string& trackingId) {
    if (state().trackingId) return;
    state().trackingId = trackingId;
    if (allowed()) return;
    // Started at the moment the player agrees, not only at the next event.
    privacy::onChange([] { allowed(); });
}

void report(const std::string& category, const std::string& action, const std::optional<std::string>& label,
            const std::optional<double>& num) {
    json params = {{"category", category}, {"action", action}};
    if (label) params["label"] = *label;
    if (num) params["num"] = *num;
    send(kEventName, params);
}

void reportEvent(const std::string& name, const json& params) { send(name, params); }

std::string onceMark(const std::string& first, const std::optional<std::string>& second) {
    // No space stands before "analytics": first "a" and second "b" give "report_once a
    // banalytics". Recorded marks are looked up by this text, so changing it would send once-only
    // events again.
    return "report_once " + first + (second ? " " + *second : "") + "analytics";
}

void reportOnce(const std::string& first, const std::optional<std::string>& second) {
    // Without agreement not even the mark is kept: the event goes once the player agrees.
    if (!privacy::analytics()) return;
    std::string mark = onceMark(first, second);
    if (comm_eventRecorder::hasOccured(mark)) return;
    report("report_once", first, second);
    comm_eventRecorder::record(mark);
}

void showScene(const std::string& name) {
    if (comm_device::facts().isAndroid && allowed()) service().setScreen(name);
}

void hideScene(const std::string&) {}

}  // namespace comm_analytics
