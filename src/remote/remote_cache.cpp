/*
 * Decides when a downloaded configuration copy is due for renewal, from the recorded age of its
 * mark and a checked period in hours.
 */
#include "remote/remote_cache.h"
#include "engine/core/log.h"
#include "events/comm_eventRecorder.h"

namespace remote_cache {

double ttlHours(const nlohmann::json& v, double def, const std::string& source) {
    if (v.is_number()) {
        double h = v.get<double>();
        // 0 is accepted and makes a copy stale even at age 0.
        if (h >= 0 && h <= kMaxTtlHours) return h;
    }
    eng::logLine(source + ": ParseTTL " + v.dump() + " is not a number of hours from 0 to a year, using " +
                 nlohmann::json(def).dump());
    return def;
}

std::optional<double> ageHours(const std::string& mark) {
    auto sec = comm_eventRecorder::lastOccur(mark);
    if (!sec) return std::nullopt;
    return double(*sec) / 3600.0;
}

bool isStale(const std::string& mark, double ttl) {
    auto age = ageHours(mark);
    // Equality counts as stale: a mark 14400 seconds old has age 4.0, which a period of 4 no
    // longer covers.
    return !age || ttl <= *age;
}

nlohmann::json dumpWith(nlohmann::json own, std::optional<double> ageHours, const std::string& lastFetch) {
    // An unknown age is written as null, so the key is present either way.
    own["cacheAgeHours"] = ageHours ? nlohmann::json(*ageHours) : nlohmann::json();
    own["lastFetch"] = lastFetch;
    return own;
}

}  // namespace remote_cache
