/*
 * Finds the width and height a picture declares from its leading bytes, without decoding pixels.
 * pictureSizeFromHeader picks the format by signature, then reads fixed offsets, or for JPEG and
 * GIF walks from block to block until one carries the size. Each size found passes through sized,
 * so a returned one is positive and fits an int. The byte readers do no bounds checks: callers
 * must test the length first. pictureSizeOfFile feeds the same path from a file once decodedFormat
 * has accepted its signature.
 */
#include "engine/core/image_header.h"
#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {
// Each byte passes through uint8_t because char may be signed: 0x89 would otherwise widen to
// 0xFFFFFF89.
uint32_t be32(std::string_view s, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}
uint32_t be16(std::string_view s, size_t at) { return (uint32_t(uint8_t(s[at])) << 8) | uint8_t(s[at + 1]); }
uint32_t le16(std::string_view s, size_t at) { return (uint32_t(uint8_t(s[at + 1])) << 8) | uint8_t(s[at]); }
uint32_t le24(std::string_view s, size_t at) { return le16(s, at) | (uint32_t(uint8_t(s[at + 2])) << 16); }
uint32_t le32(std::string_view s, size_t at) { return le16(s, at) | (le16(s, at + 2) << 16); }

// The sides come in as 64 bits, so a declared 0xFFFFFFFF arrives as a large number and is refused
// instead of wrapping to -1.
std::optional<PictureSize> sized(int64_t w, int64_t h) {
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return std::nullopt;
    return PictureSize{int(w), int(h)};
}

std::optional<PictureSize> jpeg(std::string_view s) {
    size_t at = 2;
    while (at + 4 <= s.size()) {
        if (uint8_t(s[at]) != 0xFF) return std::nullopt;
        uint8_t marker = uint8_t(s[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone: no length field follows, so only their own two bytes are
        // skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        size_t len = be16(s, at + 2);
        // The frame headers, baseline to lossless, arithmetic too; not DHT, JPG or DAC.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > s.size()) return std::nullopt;
            // Marker, length and a precision byte take five bytes, then the height comes before
            // the width.
            return sized(be16(s, at + 7), be16(s, at + 5));
        }
        // The length counts its own two bytes but not the marker's: a segment of length 16 moves
        // on by 18.
        if (len < 2) return std::nullopt;
        at += 2 + len;
    }
    return std::nullopt;
}
// A frame may be larger than the logical screen, and decoders take the frame's size: the larger
// of the screen and the first frame.
std::optional<PictureSize> gif(std::string_view s) {
    uint32_t w = le16(s, 6), h = le16(s, 8);
    size_t at = 13;
    // The low three bits n mean 2^(n+1) colours of three bytes each: n = 7 skips 3 << 8 = 768
    // bytes.
    if (uint8_t(s[10]) & 0x80) at += 3u << ((uint8_t(s[10]) & 7) + 1);  // the global colour table
    while (at < s.size()) {
        uint8_t kind = uint8_t(s[at]);
        if (kind == 0x2C) {
            if (at + 9 > s.size()) return std::nullopt;
            return sized(std::max(w, le16(s, at + 5)), std::max(h, le16(s, at + 7)));
        }
        if (kind != 0x21 || at + 2 > s.size()) return std::nullopt;
        at += 2;  // an extension: its sub-blocks up to the empty one
        while (at < s.size() && uint8_t(s[at]) != 0) at += 1 + uint8_t(s[at]);
        // Steps past the closing zero byte; when the data is cut short this lands beyond the end
        // and the outer loop finishes without a size.
        ++at;
    }
    return std::nullopt;
}
}  // namespace

std::optional<PictureSize> pictureSizeFromHeader(std::string_view s) {
    if (s.size() >= 24 && s.substr(0, 8) == "\x89PNG\r\n\x1a\n" && s.substr(12, 4) == "IHDR")
        return sized(be32(s, 16), be32(s, 20));
    if (s.size() >= 4 && uint8_t(s[0]) == 0xFF && uint8_t(s[1]) == 0xD8) return jpeg(s);
    if (s.size() >= 13 && (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a")) return gif(s);
    if (s.size() >= 26 && s.substr(0, 2) == "BM") {
        int32_t w = int32_t(le32(s, 18)), h = int32_t(le32(s, 22));
        if (le32(s, 14) == 12) return sized(le16(s, 18), le16(s, 20));  // the old OS/2 header
        // A negative height marks rows stored from the top down. It is widened before the sign
        // flips, as the negated INT32_MIN does not fit 32 bits; sized then refuses it.
        return sized(w, h < 0 ? -int64_t(h) : h);
    }
    if (s.size() >= 30 && s.substr(0, 4) == "RIFF" && s.substr(8, 4) == "WEBP") {
        std::string_view chunk = s.substr(12, 4);
        if (chunk == "VP8X") return sized(int64_t(le24(s, 24)) + 1, int64_t(le24(s, 27)) + 1);
        if (chunk == "VP8L" && uint8_t(s[20]) == 0x2F) {
            // Two 14-bit fields, each holding the side minus one: 0x3FFF stands for 16384.
            uint32_t bits = le32(s, 21);
            return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
        }
        if (chunk == "VP8 ") return sized(le16(s, 26) & 0x3FFF, le16(s, 28) & 0x3FFF);
    }
    return std::nullopt;
}

bool decodedFormat(std::string_view s) {
    return (s.size() >= 8 && s.substr(0, 8) == "\x89PNG\r\n\x1a\n") ||
           (s.size() >= 3 && uint8_t(s[0]) == 0xFF && uint8_t(s[1]) == 0xD8 && uint8_t(s[2]) == 0xFF);
}

std::optional<PictureSize> pictureSizeOfFile(const std::string& path) {
    // A JPEG's frame header may follow tens of KB of metadata.
    constexpr size_t kHeadBytes = 256 * 1024;
    // Non-blocking and regular files only: a pipe in a picture's place cannot hang the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(kHeadBytes);
        size_t got = 0;
        // A read may return less than asked, so it repeats until the buffer is full, the file ends
        // or an error other than EINTR occurs; the bytes read so far are still used.
        while (got < head.size()) {
            ssize_t n = ::read(fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        head.resize(got);
    }
    ::close(fd);
    // When the path was no regular file, head is still empty and is refused here.
    if (!decodedFormat(head)) return std::nullopt;
    return pictureSizeFromHeader(head);
}

}  // namespace eng
