/*
 * Hands out an idle texture of exactly the asked size, or creates one, and marks it busy until
 * release.
 */
#include "engine/display/scratch_pool.h"
#include <algorithm>

namespace eng {

TextureId ScratchPool::take(std::vector<Entry>& pool, TextureUse use, int w, int h) {
    for (auto& e : pool)
        if (!e.busy && e.w == w && e.h == h) {
            e.busy = true;
            return e.tex.id();
        }
    Texture t = Texture::create(device_, w, h, use, PixelOrder::Rgba);
    if (!t.valid()) return {};
    auto idle = std::find_if(pool.begin(), pool.end(), [](const Entry& e) { return !e.busy; });
    // Once nine entries exist, an idle one makes room for the newcomer; if all are busy the pool
    // grows.
    if (pool.size() > 8 && idle != pool.end()) pool.erase(idle);
    TextureId id = t.id();
    pool.push_back({std::move(t), w, h, true});
    return id;
}

void ScratchPool::release(TextureId t) {
    for (auto& e : targets_)
        if (e.tex.id() == t) e.busy = false;
}

}  // namespace eng
