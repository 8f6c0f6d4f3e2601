#include "config/comm_picker.h"
#include "engine/core/random.h"
#include <random>

using nlohmann::json;

namespace comm_picker {

json pick(const json& value, int draw) {
    if (!value.is_array() || value.empty() || !value[0].is_array()) return value;
    for (const json& pair : value) {
        // a damaged pair is passed over, as if its threshold were never reached
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number()) continue;
        if (pair[0].get<double>() >= draw) return pair[1];
    }
    return nullptr;
}

json pick(const json& value) { return pick(value, std::uniform_int_distribution<int>(1, 100)(eng::random())); }

}  // namespace comm_picker
