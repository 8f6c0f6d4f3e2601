#pragma once
#include <memory>
#include <vector>
#include "engine/display/texture.h"

namespace eng {

// A small pool of offscreen textures by size, so effects do not make textures every frame.
// A texture held by an effect that is still drawing (nested masks and filters) is never
// handed out again until it lets go.
class ScratchPool {
public:
    explicit ScratchPool(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}
    // Rgba target textures of exactly w x h pixels, held until release(); empty when none can be made.
    TextureId target(int w, int h) { return take(targets_, TextureUse::Target, w, h); }
    void release(TextureId t);
private:
    struct Entry {
        Texture tex;
        int w, h;
        bool busy;
    };
    TextureId take(std::vector<Entry>& pool, TextureUse use, int w, int h);
    std::shared_ptr<RenderDevice> device_;
    std::vector<Entry> targets_;
};

}  // namespace eng
