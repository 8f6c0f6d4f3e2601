/*
 * Prefixes each line and hands it to the installed sink, or to the engine's debug log when there
 * is none.
 */
#include "platform/comm_crash_report.h"
#include "platform/comm_device.h"
#include "engine/core/log.h"

namespace comm_crash_report {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void configure() {}

void log(const std::string& line) {
    // This check comes before the sink, so on an iOS device outside the simulator even an
    // installed sink receives nothing.
    const auto& f = comm_device::facts();
    if (f.isiOS && !f.isSimulator) return;
    std::string text = kPrefix + line;
    if (sink()) sink()(text);
    else eng::logDebug("", text);
}

void setSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace comm_crash_report
