#pragma once
#include <nlohmann/json.hpp>
#include "engine/core/json_read.h"

// Typed reads of stored or remote values: a value of another kind than asked for (a hostile
// or damaged file, a remote value of the wrong type) reads as the caller's default.
template <class T>
T jsonAs(const nlohmann::json& v, T def) {
    return eng::jsonTyped<T>(v).value_or(def);
}
