#include "engine/display/image_textures.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/display/image_cache.h"
#include "engine/display/resample.h"

namespace eng {

TextureId ImageTextures::texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        Texture t;
        if (const PixelBuffer* px = ImageCache::instance().pixels(path)) t = Texture::load(device_, *px);
        it = textures_.emplace(path, std::move(t)).first;  // a failure is remembered too
    }
    return it->second.id();
}

TextureId ImageTextures::scaled(const std::string& path, int w, int h, int& budget) {
    Key key{path, w, h, 0, 0, 0, 0, 0, 0};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.tex.id();
    }
    const PixelBuffer* src = ImageCache::instance().pixels(path);
    if (!src || w <= 0 || h <= 0 || w > 4096 || h > 4096 || budget <= 0) return {};
    --budget;
    PixelBuffer out;
    if (!resample(*src, w, h, out)) return {};
    return keep(key, out, 0, 0);
}

TextureId ImageTextures::rotated(const std::string& path, int w, int h, const Affine& turn, Vec2 at, int& budget,
                                 int& originX, int& originY) {
    auto q = [](float v) { return int(std::lround(v * 10000.f)); };
    int qx = int(std::lround(at.x * 4)), qy = int(std::lround(at.y * 4));
    Key key{path, w, h, q(turn.a), q(turn.b), q(turn.c), q(turn.d), qx, qy};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        it->second.lastUse = ++useClock_;
        originX = it->second.originX;
        originY = it->second.originY;
        return it->second.tex.id();
    }
    const PixelBuffer* src = ImageCache::instance().pixels(path);
    if (!src || w <= 0 || h <= 0 || w > 4096 || h > 4096 || budget <= 0) return {};
    --budget;
    PixelBuffer sized, out;
    const PixelBuffer* from = src;
    if (w != src->w || h != src->h) {
        if (!resample(*src, w, h, sized)) return {};
        from = &sized;
    }
    if (!rotate(*from, turn.a, turn.b, turn.c, turn.d, float(qx) / 4, float(qy) / 4, out, originX, originY))
        return {};
    return keep(key, out, originX, originY);
}

TextureId ImageTextures::keep(const Key& key, const PixelBuffer& px, int originX, int originY) {
    Texture t = Texture::load(device_, px);
    if (!t.valid()) return {};
    if (scaled_.size() >= 600) {
        // Drop the least recently used half.
        std::vector<std::pair<uint64_t, decltype(scaled_)::iterator>> order;
        for (auto i = scaled_.begin(); i != scaled_.end(); ++i) order.push_back({i->second.lastUse, i});
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size() / 2; ++i) scaled_.erase(order[i].second);
    }
    TextureId id = t.id();
    scaled_[key] = {std::move(t), ++useClock_, originX, originY};
    return id;
}

}  // namespace eng
