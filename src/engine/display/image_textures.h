#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include "engine/display/texture.h"

namespace eng {

// A renderer's textures of the cached pictures: one per picture, and copies resampled to the
// sizes they are drawn at. They go with the renderer.
class ImageTextures {
public:
    explicit ImageTextures(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}
    // Empty when the picture is missing.
    TextureId texture(const std::string& path);
    // The picture resampled to exactly w x h pixels (box-filtered down, bilinear up), so that
    // drawing it needs no scaling. Made at most `budget` times a frame; empty past that.
    TextureId scaled(const std::string& path, int w, int h, int& budget);
private:
    struct Scaled {
        Texture tex;
        uint64_t lastUse;
    };
    std::shared_ptr<RenderDevice> device_;
    std::map<std::string, Texture> textures_;
    std::map<std::tuple<std::string, int, int>, Scaled> scaled_;
    uint64_t useClock_ = 0;
};

}  // namespace eng
