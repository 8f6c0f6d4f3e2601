/*
 * Ties a texture id to a weak reference to its device, which is locked for every call, so a
 * texture neither keeps the device alive nor reaches it once it is gone. A missing device or a
 * failed creation gives an empty Texture.
 */
#include "engine/display/texture.h"

namespace eng {

Texture Texture::load(const std::shared_ptr<RenderDevice>& device, const PixelBuffer& argb) {
    if (!device) return {};
    TextureId id = device->load(argb);
    return id ? Texture(device, id) : Texture();
}

Texture Texture::create(const std::shared_ptr<RenderDevice>& device, int w, int h, TextureUse use, PixelOrder order) {
    if (!device) return {};
    TextureId id = device->create(w, h, use, order);
    return id ? Texture(device, id) : Texture();
}

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this != &o) {
        release();
        owner_ = std::move(o.owner_);
        id_ = o.id_;
        o.id_ = {};
    }
    return *this;
}

void Texture::release() {
    if (auto d = owner_.lock()) d->release(id_);
    owner_.reset();
    id_ = {};
}

bool Texture::valid() const {
    auto d = owner_.lock();
    return d && d->valid(id_);
}

bool Texture::validOn(const RenderDevice& device) const {
    auto d = owner_.lock();
    // A device that is gone locks to null, which never equals &device, so d is not dereferenced
    // then.
    return d.get() == &device && d->valid(id_);
}

bool Texture::size(int& w, int& h) const {
    auto d = owner_.lock();
    return d && d->size(id_, w, h);
}

}  // namespace eng
