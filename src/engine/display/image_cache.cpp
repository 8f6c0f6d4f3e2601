#include "engine/display/image_cache.h"
#include <cstring>
#include <fstream>
#include "engine/backend/image_codec.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

ImageCache& ImageCache::instance() {
    static ImageCache c;
    return c;
}

static std::string underRes(const std::string& path) { return path.rfind("res/", 0) == 0 ? path.substr(4) : path; }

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

// A PNG's size from its header, without decoding it, and whether it is opaque: no alpha channel
// and no transparent colour before its pixels.
static bool pngSize(const std::string& file, int& w, int& h, bool& opaque) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[26];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be = [](const unsigned char* at) {
        return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
    };
    uint32_t pw = be(b + 16), ph = be(b + 20);
    if (pw == 0 || ph == 0 || pw > 32768 || ph > 32768) return false;
    w = int(pw);
    h = int(ph);
    // Grey, colour or palette (types 0, 2, 3); the chunks up to the first IDAT tell of a tRNS.
    opaque = false;
    if (b[25] != 0 && b[25] != 2 && b[25] != 3) return true;
    in.seekg(8 + 8 + be(b + 8) + 4);
    unsigned char c[8];
    for (int chunks = 0; chunks < 64 && in.read(reinterpret_cast<char*>(c), sizeof c); ++chunks) {
        if (std::memcmp(c + 4, "tRNS", 4) == 0) return true;
        if (std::memcmp(c + 4, "IDAT", 4) == 0) {
            opaque = true;
            return true;
        }
        in.seekg(std::streamoff(be(c)) + 4, std::ios::cur);
    }
    return true;
}

static size_t bytesOf(const PixelBuffer& px) { return px.px.size() * sizeof(uint32_t); }

void ImageCache::letGo(Entry& e) {
    if (!e.held) return;
    heldBytes_ -= bytesOf(e.px);
    e.px = PixelBuffer{};
    e.held = false;
}

void ImageCache::letGo(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) letGo(it->second);
}

void ImageCache::letGoAll() {
    for (auto& [p, e] : pictures_) letGo(e);
}

ImageCache::Entry& ImageCache::load(const std::string& path) {
    auto it = pictures_.find(path);
    bool known = it != pictures_.end();
    Entry& e = known ? it->second : pictures_[path];  // failures are remembered too: logged once
    if (known && (!e.ok || e.held)) {
        e.lastFrame = frame_;
        return e;
    }
    // Room first, from the size its header gave: the decoded pictures never pass their budget
    // by more than the one being decoded.
    makeRoom(size_t(e.w) * size_t(e.h) * 4, &e);
    std::string full = resolve(path);
    bool ok = fileExists(full) && decodeImage(full, e.px);
    if (!ok) {
        if (!known || e.ok) logWarning("image", "cannot load " + full);
        e.ok = false;
        e.px = PixelBuffer{};
        return e;
    }
    if (!e.decoded) {
        e.decoded = true;
        e.opaque = true;
        for (uint32_t p : e.px.px)
            if ((p >> 24) != 0xff) {
                e.opaque = false;
                break;
            }
    }
    e.ok = e.held = true;
    e.w = e.px.w;
    e.h = e.px.h;
    e.lastFrame = frame_;
    heldBytes_ += bytesOf(e.px);
    makeRoom(0, &e);
    return e;
}

// Over budget with `coming` more bytes: the pictures used longest ago go first (never `keep`).
void ImageCache::makeRoom(size_t coming, const Entry* keep) {
    while (heldBytes_ + coming > kHeldBytes) {
        Entry* oldest = nullptr;
        for (auto& [p, o] : pictures_)
            if (o.held && &o != keep && (!oldest || o.lastFrame < oldest->lastFrame)) oldest = &o;
        if (!oldest) break;
        letGo(*oldest);
    }
}

const PixelBuffer* ImageCache::pixels(const std::string& path) {
    Entry& e = load(path);
    return e.ok ? &e.px : nullptr;
}

bool ImageCache::size(const std::string& path, int& w, int& h) {
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        // A PNG is sized from its header: its pixels wait until it is first drawn.
        Entry e;
        if (pngSize(resolve(path), e.w, e.h, e.opaque)) {
            e.ok = true;
            it = pictures_.emplace(path, std::move(e)).first;
        }
    }
    Entry& e = it != pictures_.end() ? it->second : load(path);
    w = e.w;
    h = e.h;
    return e.ok;
}

bool ImageCache::opaque(const std::string& path) {
    // From a PNG's header, else unknown until decoded: blending an opaque picture only costs a
    // little more. One that fails to decode hides nothing.
    auto it = pictures_.find(path);
    return it != pictures_.end() && it->second.ok && it->second.opaque;
}

void ImageCache::endFrame() {
    ++frame_;
    for (auto& [p, e] : pictures_)
        if (e.held && e.lastFrame + kIdleFrames < frame_) letGo(e);
}

void ImageCache::clear() {
    pictures_.clear();
    heldBytes_ = 0;
}

}  // namespace eng
