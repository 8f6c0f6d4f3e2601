#pragma once
#include <functional>
#include <string>

// Short log lines left for crash analysis. On Android and the simulator they go to the
// console as debug lines (--verbose); on iOS no crash-reporting service is attached and they go
// nowhere.
namespace comm_crash_report {

inline constexpr const char* kPrefix = "[crash-log] ";

void configure();
void log(const std::string& line);
// Where the lines go (standard error by default); tests catch them here. Null restores it.
void setSink(std::function<void(const std::string&)> sink);

}  // namespace comm_crash_report
