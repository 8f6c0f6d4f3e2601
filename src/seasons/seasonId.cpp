/*
 * Holds the active season's id behind one mutex; a malformed id leaves it unchanged.
 */
#include "seasons/seasonId.h"

#include <mutex>

namespace seasons {

namespace {
std::mutex idMutex;
std::string& activeId() {
    static std::string id = kShippedSeasonId;
    return id;
}
}  // namespace

std::string activeSeasonId() {
    std::lock_guard<std::mutex> lock(idMutex);
    return activeId();
}

void setActiveSeasonId(const std::string& id) {
    if (!isSeasonId(id)) return;
    std::lock_guard<std::mutex> lock(idMutex);
    activeId() = id;
}

bool isSeasonId(const std::string& id) {
    if (id.size() != 4) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    // The digit check above keeps stoi from throwing. "1448" passes, while "1439" and "1501" are
    // refused.
    int year = std::stoi(id);
    return year >= 1440 && year <= 1500;
}

}  // namespace seasons
