#pragma once
#include <string>
#include <string_view>

// A few fixed texts of the app, read with get.
namespace app_consts {

struct Key {
    std::string_view name;
};

inline constexpr Key softFont{"softFont"};  // font of the maker's own banners
inline constexpr Key appName{"appName"};    // campaign name in the maker's store links

// The constant's text; empty for an unknown key.
std::string get(Key key);

}  // namespace app_consts
