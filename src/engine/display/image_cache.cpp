#include "engine/display/image_cache.h"
#include "engine/backend/image_codec.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

ImageCache& ImageCache::instance() {
    static ImageCache c;
    return c;
}

static std::string underRes(const std::string& path) {
    return path.rfind("res/", 0) == 0 ? path.substr(4) : path;
}

std::string ImageCache::resolve(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return joinPath(dirs().res, underRes(path));
}

void ImageCache::setPixelsPerUnit(const std::string& folderPrefix, float ppu) {
    std::string p = underRes(folderPrefix);
    for (auto& d : densities_)
        if (d.first == p) {
            d.second = ppu;
            return;
        }
    densities_.emplace_back(p, ppu);
}

float ImageCache::pixelsPerUnit(const std::string& path) const {
    std::string p = underRes(path);
    for (auto& [prefix, ppu] : densities_)
        if (p.rfind(prefix, 0) == 0 && ppu > 0) return ppu;
    return 1;
}

const PixelBuffer* ImageCache::pixels(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second.ok ? &it->second.px : nullptr;
    Entry& e = pictures_[path];  // failures are remembered too: logged once
    std::string full = resolve(path);
    e.ok = fileExists(full) && decodeImage(full, e.px);
    if (!e.ok) {
        logWarning("image", "cannot load " + full);
        return nullptr;
    }
    e.opaque = true;
    for (uint32_t p : e.px.px)
        if ((p >> 24) != 0xff) {
            e.opaque = false;
            break;
        }
    return &e.px;
}

bool ImageCache::opaque(const std::string& path) {
    pixels(path);
    return pictures_[path].opaque;
}

void ImageCache::clear() { pictures_.clear(); }

}  // namespace eng
