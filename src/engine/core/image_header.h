#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The largest picture side the game draws; anything larger is refused before it is decoded
// (a small file can declare a picture of gigabytes).
constexpr int kMaxPictureSide = 4096;

struct PictureSize {
    int w = 0, h = 0;
};

// The size a picture's header declares (PNG, JPEG, GIF, BMP, WebP), from its first bytes;
// nothing when the header is not one of those or is cut short.
std::optional<PictureSize> pictureSizeFromHeader(std::string_view head);
// The same from a file's first bytes, for the formats the game decodes only.
std::optional<PictureSize> pictureSizeOfFile(const std::string& path);
// The formats the game decodes, PNG and JPEG (every picture it ships or downloads is one): the
// decoders of the others are never handed outside bytes.
bool decodedFormat(std::string_view head);
// Whether a picture of that size may be decoded.
inline bool pictureSizeAllowed(PictureSize s) {
    return s.w > 0 && s.h > 0 && s.w <= kMaxPictureSide && s.h <= kMaxPictureSide;
}

}  // namespace eng
