#pragma once
#include <memory>
#include "engine/backend/render_device.h"

namespace eng {

// A texture and its owner, the render device: released with the object, and never used once
// its device is gone (valid() turns false, release does nothing).
class Texture {
public:
    Texture() = default;
    static Texture load(const std::shared_ptr<RenderDevice>& device, const PixelBuffer& argb);
    static Texture create(const std::shared_ptr<RenderDevice>& device, int w, int h, TextureUse use, PixelOrder order);
    ~Texture() { release(); }
    Texture(Texture&& o) noexcept : owner_(std::move(o.owner_)), id_(o.id_) { o.id_ = {}; }
    Texture& operator=(Texture&& o) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void release();
    bool valid() const;
    // Alive on exactly that device.
    bool validOn(const RenderDevice& device) const;
    TextureId id() const { return id_; }
    bool size(int& w, int& h) const;

private:
    Texture(const std::shared_ptr<RenderDevice>& d, TextureId id) : owner_(d), id_(id) {}
    std::weak_ptr<RenderDevice> owner_;
    TextureId id_;
};

}  // namespace eng
