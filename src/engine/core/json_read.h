#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <nlohmann/json.hpp>

namespace eng {

// JSON that comes from outside the program (a file in the documents folder, a server's answer,
// a command-line option) is read through here: a value of another type than asked for reads as
// the caller's default with a log line, never as an exception, and nothing nested deeper than a
// limit is taken, since writing such a value back out again recurses once per level.
constexpr int kJsonMaxDepth = 64;

// Parses TEXT; a discarded value (is_discarded()) when it is no JSON or nests past maxDepth.
nlohmann::json parseOutsideJson(std::string_view text, int maxDepth = kJsonMaxDepth);
// Whether V nests no deeper than maxDepth (a scalar is depth 0); without recursion.
bool jsonDepthWithin(const nlohmann::json& v, int maxDepth = kJsonMaxDepth);

// V as T when it holds a T: integers inside T's range (whole floats too), any number as a
// floating type, texts, booleans; nothing for a value of any other type.
template <class T>
std::optional<T> jsonTyped(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) return v.get<bool>();
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u <= uint64_t(std::numeric_limits<T>::max())) return T(u);
            return std::nullopt;
        }
        if (v.is_number_integer()) {
            auto i = v.get<int64_t>();
            if (i >= int64_t(std::numeric_limits<T>::min()) &&
                (i < 0 || uint64_t(i) <= uint64_t(std::numeric_limits<T>::max())))
                return T(i);
            return std::nullopt;
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            // 3.0 is a whole number; 2.5 is not. T's maximum may round up to 2^digits as a
            // double, which is past the range: compare against that power of two, exclusive.
            const double top = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double bottom = std::is_signed_v<T> ? -top : 0.0;
            if (std::isfinite(d) && d == std::floor(d) && d >= bottom && d < top) return T(d);
        }
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number()) return v.get<T>();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) return v.get<std::string>();
        return std::nullopt;
    } else {
        static_assert(sizeof(T) == 0, "jsonTyped: unsupported type");
    }
}

// Reads the members of one JSON value from outside. WHERE names it in log lines (a file name,
// "launch notification"). A missing member or null reads as the default quietly; a member of
// another type reads as the default and says so in the log.
class JsonRead {
public:
    JsonRead(const nlohmann::json& value, std::string where);

    const nlohmann::json& value() const { return *value_; }
    const std::string& where() const { return where_; }
    bool isObject() const { return value_->is_object(); }
    bool has(std::string_view key) const;
    // The member, or null when missing (or the value is no object).
    const nlohmann::json& member(std::string_view key) const;

    template <class T>
    T get(std::string_view key, T def) const {
        const nlohmann::json& m = member(key);
        if (m.is_null()) return def;
        if (auto v = jsonTyped<T>(m)) return *v;
        wrongType(key, typeName<T>());
        return def;
    }
    std::string get(std::string_view key, const char* def) const { return get<std::string>(key, def); }

    // A member that must be an object (or array): another type is logged and reads as null.
    JsonRead object(std::string_view key) const;
    const nlohmann::json& array(std::string_view key) const;

private:
    template <class T>
    static const char* typeName() {
        if constexpr (std::is_same_v<T, bool>) return "a boolean";
        else if constexpr (std::is_integral_v<T>) return "a whole number";
        else if constexpr (std::is_floating_point_v<T>) return "a number";
        else return "a text";
    }
    void wrongType(std::string_view key, const char* wanted) const;

    const nlohmann::json* value_;
    std::string where_;
};

}  // namespace eng
