#include "engine/display/image_textures.h"
#include <algorithm>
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
    auto key = std::make_tuple(path, w, h);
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
    Texture t = Texture::load(device_, out);
    if (!t.valid()) return {};
    if (scaled_.size() >= 600) {
        // Drop the least recently used half.
        std::vector<std::pair<uint64_t, decltype(scaled_)::iterator>> order;
        for (auto i = scaled_.begin(); i != scaled_.end(); ++i) order.push_back({i->second.lastUse, i});
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size() / 2; ++i) scaled_.erase(order[i].second);
    }
    TextureId id = t.id();
    scaled_[key] = {std::move(t), ++useClock_};
    return id;
}

}  // namespace eng
