#pragma once
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <string>

// A command prefix that runs as an ordinary user, for whom file modes mean something (root reads
// a mode 000 file and writes into a mode 555 folder); empty when the tests already run as one,
// nothing when there is no way to become one here.
inline std::optional<std::string> asOrdinaryUser() {
    if (::geteuid() != 0) return std::string();
    std::string p = "setpriv --reuid=65534 --regid=65534 --clear-groups --";
    if (std::system((p + " true >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
    return p;
}
