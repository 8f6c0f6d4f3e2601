#include "engine/display/image_textures.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <vector>
#include "engine/display/image_cache.h"
#include "engine/display/resample.h"

namespace eng {

TextureId ImageTextures::find(const Key& key, int* originX, int* originY) {
    auto it = scaled_.find(key);
    if (it == scaled_.end()) return {};
    it->second.lastUse = frame_;
    it->second.spare = false;
    if (originX) *originX = it->second.originX;
    if (originY) *originY = it->second.originY;
    return it->second.tex.id();
}

TextureId ImageTextures::texture(const std::string& path) {
    Key key{path, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (TextureId t = find(key)) return t;
    if (missing_.count(path)) return {};
    const PixelBuffer* px = ImageCache::instance().pixels(path);
    TextureId t = px ? keep(key, *px, 0, 0) : TextureId{};
    if (!t) missing_[path] = true;  // a failure is remembered too
    return t;
}

// The smallest rectangle (x0 y0 x1 y1) holding every pixel that is not clear; false when all are.
static bool clearBounds(const PixelBuffer& px, int box[4]) {
    int x0 = px.w, y0 = px.h, x1 = 0, y1 = 0;
    for (int y = 0; y < px.h; ++y) {
        const uint32_t* row = &px.px[size_t(y) * size_t(px.w)];
        int l = 0, r = px.w;
        while (l < r && (row[l] >> 24) == 0) ++l;
        if (l == r) continue;
        while ((row[r - 1] >> 24) == 0) --r;
        x0 = std::min(x0, l), x1 = std::max(x1, r), y0 = std::min(y0, y), y1 = y + 1;
    }
    box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
    return x1 > x0;
}

// Keeps the rectangle (x0 y0 x1 y1) of the buffer, its rows moved to the front in place: no
// second buffer of the full size.
static void cutTo(PixelBuffer& px, const int box[4]) {
    const int w = box[2] - box[0], h = box[3] - box[1];
    for (int y = 0; y < h; ++y)
        std::memmove(&px.px[size_t(y) * size_t(w)], &px.px[size_t(box[1] + y) * size_t(px.w) + size_t(box[0])],
                     size_t(w) * 4);
    px.w = w, px.h = h;
    px.px.resize(size_t(w) * size_t(h));
}

TextureId ImageTextures::nearest(const std::string& path, int w, int h) {
    Scaled* best = nullptr;
    int64_t bestDiff = 0;
    for (auto i = scaled_.lower_bound(Key{path, INT_MIN, INT_MIN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
         i != scaled_.end() && std::get<0>(i->first) == path; ++i) {
        const Key& k = i->first;
        bool upright = true;
        for (int v : {std::get<3>(k), std::get<4>(k), std::get<5>(k), std::get<6>(k), std::get<7>(k), std::get<8>(k),
                      std::get<9>(k), std::get<10>(k), std::get<11>(k), std::get<12>(k)})
            upright = upright && v == 0;
        if (!upright) continue;
        int cw = std::get<1>(k), ch = std::get<2>(k);
        if (cw < 0 && !i->second.tex.valid()) continue;
        int64_t diff = cw < 0 ? INT64_MAX / 2 : std::abs(int64_t(cw) - w) + std::abs(int64_t(ch) - h);
        if (!best || diff < bestDiff) best = &i->second, bestDiff = diff;
    }
    if (!best) return {};
    best->lastUse = frame_;
    return best->tex.id();
}

TextureId ImageTextures::scaled(const std::string& path, int w, int h, int& budget, const int* part) {
    if (part && (part[0] < 0 || part[1] < 0 || part[2] > w || part[3] > h || part[0] >= part[2] || part[1] >= part[3]))
        return {};
    Key key{
        path, w, h, 0, 0, 0, 0, 0, 0, part ? part[0] : 0, part ? part[1] : 0, part ? part[2] : 0, part ? part[3] : 0};
    if (TextureId t = find(key)) return t;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return {};
    // Past the frame's budget a copy of another size stands in; a picture with none yet gets
    // its copy anyway: drawing it from the whole picture would cost as much and hold more.
    if (budget <= 0)
        if (TextureId t = nearest(path, w, h)) return t;
    const PixelBuffer* src = ImageCache::instance().pixels(path);
    if (!src) return {};
    --budget;
    PixelBuffer out;
    if (!resample(*src, w, h, out)) return {};
    if (part) cutTo(out, part);
    // A picture as large as the screen is a background, drawn at this one size: its pixels,
    // the largest of all, need not wait.
    const int64_t screen = int64_t(device_->pixelWidth()) * device_->pixelHeight();
    if (screen > 0 && int64_t(out.w) * out.h * 10 >= screen * 9) ImageCache::instance().letGo(path);
    return keep(key, out, 0, 0);
}

TextureId ImageTextures::rotated(const std::string& path, int w, int h, const Affine& turn, Vec2 at, int& budget,
                                 int& originX, int& originY, const int* part) {
    auto q = [](float v) { return int(std::lround(v * 10000.f)); };
    int qx = int(std::lround(at.x * 4)), qy = int(std::lround(at.y * 4));
    const int whole[4] = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const int* k = part ? part : whole;
    Key key{path, w, h, q(turn.a), q(turn.b), q(turn.c), q(turn.d), qx, qy, k[0], k[1], k[2], k[3]};
    if (TextureId t = find(key, &originX, &originY)) return t;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || budget <= 0) return {};
    const PixelBuffer* src = ImageCache::instance().pixels(path);
    if (!src) return {};
    --budget;
    PixelBuffer sized, out;
    const PixelBuffer* from = src;
    if (w != src->w || h != src->h) {
        if (!resample(*src, w, h, sized)) return {};
        from = &sized;
    }
    if (!rotate(*from, turn.a, turn.b, turn.c, turn.d, float(qx) / 4, float(qy) / 4, out, originX, originY, part))
        return {};
    sized = PixelBuffer{};  // gone before the texture is made
    // A turned canvas is mostly corners clear of the picture: only what is not clear is kept.
    int box[4];
    if (!clearBounds(out, box)) box[0] = box[1] = 0, box[2] = box[3] = 1;
    if (int64_t(box[2] - box[0]) * (box[3] - box[1]) * 10 < int64_t(out.w) * out.h * 9) {
        cutTo(out, box);
        originX -= box[0];
        originY -= box[1];
    }
    return keep(key, out, originX, originY);
}

size_t ImageTextures::capBytes() const {
    size_t screen = size_t(std::max(0, device_->pixelWidth())) * size_t(std::max(0, device_->pixelHeight())) * 4;
    return std::max(kMinBytes, kScreens * screen);
}

TextureId ImageTextures::keep(const Key& key, const PixelBuffer& px, int originX, int originY) {
    Texture t = Texture::load(device_, px);
    if (!t.valid()) return {};
    size_t bytes = px.px.size() * sizeof(uint32_t);
    // Over budget: the least recently drawn go first, but never one drawn this frame or the
    // last, which this frame may still draw (a size an animation passed through goes first).
    // The spares have a budget of their own.
    size_t spare = 0;
    for (auto& [k, v] : scaled_)
        if (v.spare) spare += v.bytes;
    const size_t cap = capBytes() + spare;
    if (bytes_ + bytes > cap) {
        std::vector<std::pair<uint64_t, decltype(scaled_)::iterator>> order;
        for (auto i = scaled_.begin(); i != scaled_.end(); ++i)
            if (i->second.lastUse + 1 < frame_ && !i->second.spare) order.push_back({i->second.lastUse, i});
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size() && bytes_ + bytes > cap; ++i) {
            bytes_ -= order[i].second->second.bytes;
            scaled_.erase(order[i].second);
        }
    }
    TextureId id = t.id();
    bytes_ += bytes;
    scaled_[key] = {std::move(t), frame_, originX, originY, bytes};
    return id;
}

std::vector<ImageTextures::Held> ImageTextures::held() const {
    std::vector<Held> out;
    for (auto& [k, v] : scaled_) {
        bool turned = std::get<3>(k) || std::get<4>(k) || std::get<5>(k) || std::get<6>(k);
        out.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), turned, v.bytes});
    }
    return out;
}

// Lets go of every copy last drawn in a frame before `frame`.
void ImageTextures::letGoDrawnBefore(uint64_t frame) {
    for (auto i = scaled_.begin(); i != scaled_.end();) {
        if (i->second.lastUse < frame && !i->second.spare) {
            bytes_ -= i->second.bytes;
            i = scaled_.erase(i);
        } else {
            ++i;
        }
    }
}

void ImageTextures::letGoUndrawn() {
    if (frame_ > 0) letGoDrawnBefore(frame_ - 1);
}

// The copies of the scene that went: the largest, up to the spare budget, stay; the spares of
// the scene before, not drawn again, go.
void ImageTextures::spareTheUndrawn(uint64_t drawn) {
    std::vector<Scaled*> gone;
    for (auto& [k, v] : scaled_) {
        if (v.lastUse < drawn && !v.spare) gone.push_back(&v);
        v.spare = false;
    }
    std::sort(gone.begin(), gone.end(), [](auto* a, auto* b) { return a->bytes > b->bytes; });
    const size_t screen = size_t(std::max(0, device_->pixelWidth())) * size_t(std::max(0, device_->pixelHeight())) * 4;
    size_t room = size_t(float(screen) * kSpareScreens);
    for (Scaled* c : gone)
        if (c->bytes <= room) {
            c->spare = true;
            room -= c->bytes;
        }
}

void ImageTextures::endFrame() {
    const uint64_t drawn = frame_;
    const bool all = letGoUndrawn_;
    letGoUndrawn_ = false;
    if (letGoSpares_)
        for (auto i = scaled_.begin(); i != scaled_.end();) {
            if (i->second.spare && i->second.lastUse < drawn) {
                bytes_ -= i->second.bytes;
                i = scaled_.erase(i);
            } else {
                ++i;
            }
        }
    letGoSpares_ = false;
    if (all) spareTheUndrawn(drawn);
    ++frame_;
    letGoDrawnBefore(all ? drawn : (frame_ > kIdleFrames ? frame_ - kIdleFrames : 0));
}

}  // namespace eng
