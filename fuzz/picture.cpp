// Downloaded pictures and icons: the size is read from the header first, and nothing larger than
// the game draws is decoded; any bytes are a picture or none, never a crash or a huge allocation.
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/backend/image_codec.h"
#include "engine/core/files.h"
#include "engine/core/image_header.h"
#include "fuzz_env.h"
#include "promo/makerGames.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzenv::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto header = eng::pictureSizeFromHeader(bytes);
    const std::string path = eng::joinPath(eng::dirs().docs, "picture");
    eng::writeFileAtomic(path, std::string(bytes));
    eng::PixelBuffer px;
    if (eng::decodeImage(path, px)) {
        if (px.w <= 0 || px.h <= 0 || px.w > eng::kMaxPictureSide || px.h > eng::kMaxPictureSide) __builtin_trap();
        if (!header) __builtin_trap();  // decoded only what its header sized
    }
    AdBanner::isPictureFile(path);
    return 0;
}
