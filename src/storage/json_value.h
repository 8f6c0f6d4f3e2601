#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <nlohmann/json.hpp>

// Typed reads of stored or remote values: a value of another kind than asked for (a hostile
// or damaged file, a remote value of the wrong type) reads as the caller's default.
template <class T>
T jsonAs(const nlohmann::json& v, T def) {
    if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean() ? v.get<bool>() : def;
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_integer()) {
            // both signed and unsigned JSON integers, inside T's range
            if (v.is_number_unsigned()) {
                auto u = v.get<uint64_t>();
                return u <= uint64_t(std::numeric_limits<T>::max()) ? T(u) : def;
            }
            auto i = v.get<int64_t>();
            return (i >= int64_t(std::numeric_limits<T>::min()) &&
                    (i < 0 || uint64_t(i) <= uint64_t(std::numeric_limits<T>::max())))
                       ? T(i)
                       : def;
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            // 3.0 is a whole number; 2.5 is not. T's maximum may round up to 2^digits as a double,
            // which is past the range: compare against that power of two, exclusive.
            const double top = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double bottom = std::is_signed_v<T> ? -top : 0.0;
            if (std::isfinite(d) && d == std::floor(d) && d >= bottom && d < top) return T(d);
        }
        return def;
    } else if constexpr (std::is_floating_point_v<T>) {
        return v.is_number() ? v.get<T>() : def;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string() ? v.get<std::string>() : def;
    } else {
        static_assert(sizeof(T) == 0, "jsonAs: unsupported type");
    }
}
