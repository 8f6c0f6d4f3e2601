#include "engine/backend/sdl/sdl_render_device.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <numeric>

namespace eng {

static SDL_Color toSDL(const Color& c) {
    auto u = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

static Uint32 sdlFormat(PixelOrder o) {
    return o == PixelOrder::Argb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* r, SDL_Texture* screen, int pixelW, int pixelH,
                                 std::function<void()> afterRenderer)
    : r_(r), screen_(screen), pw_(pixelW), ph_(pixelH), afterRenderer_(std::move(afterRenderer)), slots_(1) {
    SDL_RendererInfo info{};
    software_ = r_ && SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& s : slots_)
        if (s.tex) SDL_DestroyTexture(s.tex);
    if (screen_) SDL_DestroyTexture(screen_);
    if (r_) SDL_DestroyRenderer(r_);
    if (afterRenderer_) afterRenderer_();
}

SDL_Texture* SdlRenderDevice::tex(TextureId t) const {
    if (t.slot == 0 || t.slot >= slots_.size() || slots_[t.slot].gen != t.gen) return nullptr;
    return slots_[t.slot].tex;
}

TextureId SdlRenderDevice::adopt(SDL_Texture* t) {
    if (!t) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.tex = t;
    s.runs = {};
    ++s.gen;
    return {slot, s.gen};
}

TextureId SdlRenderDevice::load(const PixelBuffer& argb) {
    if (!r_ || argb.w <= 0 || argb.h <= 0) return {};
    if (surface_) {
        // The software renderer keeps a streaming texture's pixels where they can be read, so
        // pictures can be blended onto the screen directly (blendTexture).
        SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb.w, argb.h);
        if (t) {
            SDL_UpdateTexture(t, nullptr, argb.px.data(), argb.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        TextureId id = adopt(t);
        if (id) findRuns(argb.px.data(), argb.w, argb.h, argb.w, slots_[id.slot].runs);
        return id;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.px.data()), argb.w, argb.h, 32,
                                                        argb.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return adopt(t);
}

TextureId SdlRenderDevice::create(int w, int h, TextureUse use, PixelOrder order) {
    if (!r_) return {};
    // On the headless screen every texture that is not a target is streaming (see load).
    int access = use == TextureUse::Target                  ? SDL_TEXTUREACCESS_TARGET
                 : use == TextureUse::Streaming || surface_ ? SDL_TEXTUREACCESS_STREAMING
                                                            : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* t = SDL_CreateTexture(r_, sdlFormat(order), access, w, h);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return adopt(t);
}

void SdlRenderDevice::update(TextureId t, const uint32_t* px, int w) {
    SDL_Texture* x = tex(t);
    if (!x) return;
    SDL_UpdateTexture(x, nullptr, px, w * 4);
    slots_[t.slot].runs = {};
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (surface_ && SDL_QueryTexture(x, &format, &access, &tw, &th) == 0 && format == SDL_PIXELFORMAT_ARGB8888 &&
        access == SDL_TEXTUREACCESS_STREAMING && tw <= w)
        findRuns(px, tw, th, w, slots_[t.slot].runs);
}

// Runs shorter than this go into the mixed ones beside them: the blend handles every kind of
// pixel exactly, and a short run costs more to start than it saves.
static constexpr int kShortRun = 8;

void SdlRenderDevice::findRuns(const uint32_t* px, int w, int h, int pitchPx, Runs& out) {
    out = {};
    if (w <= 0 || h <= 0 || w > 65535) return;
    out.row.reserve(size_t(h) + 1);
    enum { Clear, Opaque, Mixed };
    auto kind = [](uint32_t p) { return (p >> 24) == 0 ? Clear : (p >> 24) == 255 ? Opaque : Mixed; };
    for (int j = 0; j < h; ++j) {
        out.row.push_back(uint32_t(out.runs.size()));
        const uint32_t* r = px + size_t(j) * size_t(pitchPx);
        int open = -1, openKind = Clear;  // the run being gathered
        auto close = [&](int end) {
            if (open >= 0 && openKind != Clear)
                out.runs.push_back({uint16_t(open), uint16_t(end - open), openKind == Opaque});
        };
        for (int i = 0; i < w;) {
            int k = kind(r[i]), e = i + 1;
            while (e < w && kind(r[e]) == k) ++e;
            if (k != Mixed && e - i < kShortRun) k = Mixed;
            if (open < 0 || k != Mixed || openKind != Mixed) {
                close(i);
                open = i, openKind = k;
            }
            i = e;
        }
        close(w);
    }
    out.row.push_back(uint32_t(out.runs.size()));
    // Noise: no runs worth having.
    if (out.runs.size() > size_t(w) * size_t(h) / 16 + size_t(h)) out = {};
}

void SdlRenderDevice::release(TextureId t) {
    SDL_Texture* x = tex(t);
    if (!x) return;
    if (target_ == t) setTarget({});
    SDL_DestroyTexture(x);
    slots_[t.slot].tex = nullptr;
    free_.push_back(t.slot);
}

bool SdlRenderDevice::size(TextureId t, int& w, int& h) const {
    SDL_Texture* x = tex(t);
    return x && SDL_QueryTexture(x, nullptr, nullptr, &w, &h) == 0;
}

void SdlRenderDevice::setTarget(TextureId t) {
    if (!r_) return;
    SDL_Texture* x = t ? tex(t) : screen_;
    target_ = t ? t : TextureId{};
    SDL_SetRenderTarget(r_, x);
}

void SdlRenderDevice::setClip(const RectF* p) {
    if (!r_) return;
    clipped_ = p != nullptr;
    if (p) clip_ = *p;
    if (!p) {
        SDL_RenderSetClipRect(r_, nullptr);
        return;
    }
    int x0 = int(std::floor(p->x)), y0 = int(std::floor(p->y));
    int x1 = int(std::ceil(p->x + p->w)), y1 = int(std::ceil(p->y + p->h));
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(r_, &rect);
}

void SdlRenderDevice::clear(float r, float g, float b, float a) {
    if (!r_) return;
    SDL_Color c = toSDL({r, g, b, a});
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::drawTexture(TextureId id, const RectF& r, const Affine& m, const Color& c, bool blend) {
    SDL_Texture* t = tex(id);
    if (!t) return;
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Color col = toSDL(c);
    if (col.a == 0) return;
    // Axis-aligned and not mirrored: the plain copy is much faster in the software renderer.
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0) {
        Vec2 p = m.apply(r.x, r.y);
        SDL_FRect dst{p.x, p.y, r.w * m.a, r.h * m.d};
        // A copy made for this size (a sized picture, a text's bitmap) is drawn pixel for pixel:
        // the renderer truncates a size a hair under whole pixels and would stretch the copy
        // one pixel short, through its slow scaling path.
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if (std::fabs(dst.w - float(tw)) <= 0.5f && std::fabs(dst.h - float(th)) <= 0.5f) {
            dst.w = float(tw);
            dst.h = float(th);
        }
        if (blend && tw == int(dst.w) && th == int(dst.h) &&
            blendTexture(slots_[id.slot], int(dst.x), int(dst.y), tw, th, col))
            return;
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_RenderCopyF(r_, t, nullptr, &dst);
        return;
    }
    Vec2 p0 = m.apply(r.x, r.y), p1 = m.apply(r.x + r.w, r.y), p2 = m.apply(r.x + r.w, r.y + r.h);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    // The quad as n x n smaller ones, each within the rasteriser's reach. Every triangle gets
    // vertices of its own: two that share an edge and make an upright rectangle (a picture turned
    // by 180 degrees, where the sine's rounding happens to cancel) SDL's software renderer copies
    // as a rectangle instead, and mirrored through its flipped copy, which frames a piece cut from
    // inside the texture with a dark line and shifts it by a pixel.
    const int n = gridFor(t, p0, p1, p2);
    auto corner = [&](int i, int j) -> SDL_Vertex {
        float u = float(i) / float(n), w = float(j) / float(n);
        Vec2 q = m.apply(r.x + r.w * u, r.y + r.h * w);
        return {{q.x, q.y}, col, {u, w}};
    };
    std::vector<SDL_Vertex> v;
    v.reserve(size_t(n) * size_t(n) * 6);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            SDL_Vertex a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
            v.insert(v.end(), {a, b, c, a, c, d});
        }
    std::vector<int> idx(v.size());
    std::iota(idx.begin(), idx.end(), 0);
    SDL_RenderGeometry(r_, t, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

// SDL's software rasteriser multiplies a texel coordinate by the triangle's doubled area (in
// half pixels) in 32 bits: a big turned picture overflows it and samples memory beside the
// texture (stripes, or a crash). Such quads are drawn as a grid whose triangles stay below that.
int SdlRenderDevice::gridFor(SDL_Texture* t, const Vec2& p0, const Vec2& p1, const Vec2& p2) {
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    // As the rasteriser takes them: whole half pixels.
    auto fx = [](float v) { return int64_t(int(v)) * 2; };
    int64_t cross = (fx(p1.x) - fx(p0.x)) * (fx(p2.y) - fx(p0.y)) - (fx(p1.y) - fx(p0.y)) * (fx(p2.x) - fx(p0.x));
    double product = double(std::max(tw, th)) * double(cross < 0 ? -cross : cross);
    if (product <= double(INT32_MAX)) return 1;
    const double limit = 0.9 * double(INT32_MAX);  // the grid's triangles round differently
    int n = 2;
    while (product / (double(n) * double(n)) > limit && n < 64) ++n;
    return n;
}

void SdlRenderDevice::fillPolygon(const std::vector<Vec2>& pts, const Affine& m, const Color& c) {
    if (pts.size() < 3 || !r_) return;
    SDL_Color col = toSDL(c);
    if (col.a == 0) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (pts.size() == 4 && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && pts[0].y == pts[1].y &&
        pts[1].x == pts[2].x) {
        Vec2 a = m.apply(pts[0].x, pts[0].y), b = m.apply(pts[2].x, pts[2].y);
        SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        // As the software renderer places a rectangle: truncated, at least a pixel.
        if (blendOnSurface(int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1), col)) return;
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        // Opaque, blending gives the colour itself: the plain fill is many times faster.
        if (col.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(r_, &r);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        return;
    }
    std::vector<SDL_Vertex> v;
    v.reserve(pts.size());
    for (auto& p : pts) {
        Vec2 q = m.apply(p.x, p.y);
        v.push_back({{q.x, q.y}, col, {0, 0}});
    }
    std::vector<int> idx;
    idx.reserve((pts.size() - 2) * 3);
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        idx.push_back(0);
        idx.push_back(int(i));
        idx.push_back(int(i + 1));
    }
    if (drawKeptShape(v, idx)) return;
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

bool SdlRenderDevice::drawKeptShape(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
    // A GPU fills triangles for next to nothing, and reading a target back would stall it.
    if (!software_) return false;
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (auto& p : v) {
        x0 = std::min(x0, p.position.x), y0 = std::min(y0, p.position.y);
        x1 = std::max(x1, p.position.x), y1 = std::max(y1, p.position.y);
    }
    // Left or above the target the rasteriser rounds differently once moved; small shapes cost
    // little as they are.
    if (x0 < 0 || y0 < 0 || x1 > 16384 || y1 > 16384) return false;
    const int x = int(std::floor(x0)), y = int(std::floor(y0));
    const int w = int(std::ceil(x1)) - x + 1, h = int(std::ceil(y1)) - y + 1;
    if (int64_t(w) * h < 4096) return false;
    // The shape as drawn from its own corner: the same whatever whole pixel it stands on.
    uint64_t key = 0xcbf29ce484222325ull;
    auto mix = [&](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) key = (key ^ b[i]) * 0x100000001b3ull;
    };
    mix(&v[0].color, sizeof v[0].color);
    for (auto& p : v) {
        float rel[2] = {p.position.x - float(x), p.position.y - float(y)};
        mix(rel, sizeof rel);
    }
    mix(idx.data(), idx.size() * sizeof(int));
    auto found = shapes_.find(key);
    if (found == shapes_.end()) {
        if (shapes_.size() < kMaxShapes) shapes_[key] = {{}, x, y, frame_};
        return false;
    }
    Shape& s = found->second;
    const bool again = s.lastFrame + 1 >= frame_;
    s.lastFrame = frame_;
    if (!tex(s.tex)) {
        // At most two screens' worth of pixels kept.
        const size_t bytes = size_t(w) * size_t(h) * 4;
        if (!again || shapeBytes_ + bytes > size_t(std::max(pw_, 1)) * size_t(std::max(ph_, 1)) * 8) return false;
        s.tex = makeShape(v, idx, x, y, w, h);
        if (!tex(s.tex)) return false;
        s.bytes = bytes;
        shapeBytes_ += bytes;
    }
    drawTexture(s.tex, {0, 0, float(w), float(h)}, Affine::translate(float(x), float(y)), {1, 1, 1, 1}, true);
    return true;
}

// Draws the shape alone, unblended, on a clear target of its bounds: each pixel it covers holds
// its colour, as in the temporary surface the renderer blends, and the rest stays clear.
TextureId SdlRenderDevice::makeShape(std::vector<SDL_Vertex> v, const std::vector<int>& idx, int x, int y, int w,
                                     int h) {
    TextureId canvas = create(w, h, TextureUse::Target, PixelOrder::Argb);
    if (!canvas) return {};
    const TextureId prev = target_;
    const bool wasClipped = clipped_;
    const RectF clip = clip_;
    setTarget(canvas);
    setClip(nullptr);
    clear(0, 0, 0, 0);
    for (auto& p : v) p.position.x -= float(x), p.position.y -= float(y);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    const bool read = readPixels(PixelOrder::Argb, px.data(), w);
    setTarget(prev);
    setClip(wasClipped ? &clip : nullptr);
    release(canvas);
    if (!read) return {};
    TextureId t = create(w, h, TextureUse::Streaming, PixelOrder::Argb);
    if (t) update(t, px.data(), w);
    return t;
}

#if defined(__SSE2__)
namespace {

// v / 255 for v up to 255 * 255, on 16-bit lanes: (v * 0x8081) >> 23, the same as SDL's
// (v + 1 + (v >> 8)) >> 8 over that range in two steps instead of four.
inline __m128i div255(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(short(0x8081))), 7); }

// Two pixels' alpha (lanes 3 and 7) in all four lanes of each.
inline __m128i spreadAlpha(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }

// Two pixels (B, G, R, A on 16-bit lanes) over two of the screen, as SDL blends them: without
// modulation as its MMX blitter (each term / 256), with a colour or alpha modulation as its
// generic one (modulated, premultiplied, each term / 255).
inline __m128i over(__m128i s, __m128i d, bool modulated, __m128i mod) {
    const __m128i full = _mm_set1_epi16(255), alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    if (!modulated) {
        __m128i a = spreadAlpha(s);
        __m128i sa = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLanes)), 8);
        return _mm_add_epi16(sa, _mm_srli_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, full)), 8));
    }
    s = div255(_mm_mullo_epi16(s, mod));
    __m128i a = spreadAlpha(s);
    s = div255(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLanes)));
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
}

}  // namespace
#endif

// SDL's software blend of a filled rectangle, the same arithmetic four pixels at a time on
// 16-bit lanes: a full-screen dim costs a fraction of what it does through the renderer.
// v / 255 is (v + 1 + (v >> 8)) >> 8 for every v up to 255 * 255.
bool SdlRenderDevice::blendOnSurface(int x, int y, int w, int h, const SDL_Color& c) {
    if (!surface_ || target_ || clipped_ || c.a == 255 || int64_t(w) * h < 65536) return false;
    if (surface_->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface_)) return false;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, surface_->w), y1 = std::min(y + h, surface_->h);
    SDL_RenderFlush(r_);  // what was drawn before lies under the fill
    if (x1 <= x0 || y1 <= y0) return true;
    const uint16_t a = c.a, inva = uint16_t(255 - a);
    const uint16_t r = uint16_t(c.r * a / 255), g = uint16_t(c.g * a / 255), b = uint16_t(c.b * a / 255);
    const uint16_t add[4] = {b, g, r, a};  // ARGB8888 is B, G, R, A in memory
#if defined(__SSE2__)
    const __m128i inv = _mm_set1_epi16(short(inva)), zero = _mm_setzero_si128();
    const __m128i add2 = _mm_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r), short(g), short(b));
#else
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Lanes = uint16_t __attribute__((vector_size(32)));
    const Lanes add4 = {b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a};
#endif
    for (int j = y0; j < y1; ++j) {
        auto* row = static_cast<uint8_t*>(surface_->pixels) + size_t(j) * surface_->pitch;
        int i = x0;
        for (; i + 4 <= x1; i += 4) {
#if defined(__SSE2__)
            auto* at = reinterpret_cast<__m128i*>(row + size_t(i) * 4);
            __m128i p = _mm_loadu_si128(at);
            __m128i lo = _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), inv)), add2);
            __m128i hi = _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), inv)), add2);
            _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
#else
            Bytes px;
            std::memcpy(&px, row + size_t(i) * 4, sizeof px);
            Lanes v = __builtin_convertvector(px, Lanes) * inva;
            px = __builtin_convertvector(((v + 1 + (v >> 8)) >> 8) + add4, Bytes);
            std::memcpy(row + size_t(i) * 4, &px, sizeof px);
#endif
        }
        for (; i < x1; ++i)
            for (int k = 0; k < 4; ++k) {
                uint16_t v = uint16_t(row[size_t(i) * 4 + size_t(k)] * inva);
                row[size_t(i) * 4 + size_t(k)] = uint8_t(((v + 1 + (v >> 8)) >> 8) + add[k]);
            }
    }
    return true;
}

// SDL's blend of a whole picture onto the screen, pixel for pixel the same, two pixels at a
// time: the software renderer's own blitters take one pixel at a time.
bool SdlRenderDevice::blendTexture(Slot& slot, int x, int y, int w, int h, const SDL_Color& c) {
#if defined(__SSE2__)
    SDL_Texture* t = slot.tex;
    if (!surface_ || target_ || clipped_ || int64_t(w) * h < 4096 || c.a == 0) return false;
    if (surface_->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface_)) return false;
    const bool modulated = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (!modulated && !SDL_HasMMX()) return false;  // SDL would take its plain C blitter
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(t, &format, &access, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_RenderFlush(r_);  // what was drawn before lies under the picture
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, surface_->w), y1 = std::min(y + h, surface_->h);
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xff000000u));
    const __m128i mod = _mm_set_epi16(c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b);
    auto four = [&](const uint8_t* src, uint8_t* dst) {
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if (!modulated) {  // four clear or four opaque pixels, the most of a picture
            __m128i a = _mm_and_si128(sp, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) return;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), sp);
                return;
            }
        }
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        __m128i lo = over(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), modulated, mod);
        __m128i hi = over(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), modulated, mod);
        __m128i out = _mm_packus_epi16(lo, hi);
        if (!modulated) {
            // A clear pixel leaves the screen as it was, an opaque one is copied.
            __m128i a = _mm_and_si128(sp, alphaMask);
            __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alphaMask);
            out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, opaque), out),
                               _mm_or_si128(_mm_and_si128(clear, dp), _mm_and_si128(opaque, sp)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
    };
    // Screen pixels [from, to) of row j, all blended.
    auto span = [&](int j, int from, int to) {
        const auto* src = static_cast<const uint8_t*>(pixels) + size_t(j - y) * size_t(pitch) + size_t(from - x) * 4;
        auto* dst = static_cast<uint8_t*>(surface_->pixels) + size_t(j) * size_t(surface_->pitch) + size_t(from) * 4;
        int i = from;
        for (; i + 4 <= to; i += 4, src += 16, dst += 16) four(src, dst);
        if (i < to) {  // the last pixels through a small buffer
            uint8_t sb[16] = {}, db[16] = {};
            size_t n = size_t(to - i) * 4;
            std::memcpy(sb, src, n);
            std::memcpy(db, dst, n);
            four(sb, db);
            std::memcpy(dst, db, n);
        }
    };
    const Runs& runs = slot.runs;
    const bool known = runs.row.size() == size_t(h) + 1;
    for (int j = y0; j < y1; ++j) {
        if (!known) {
            span(j, x0, x1);
            continue;
        }
        for (uint32_t k = runs.row[size_t(j - y)], end = runs.row[size_t(j - y) + 1]; k < end; ++k) {
            const Run& r = runs.runs[k];
            const int from = std::max(x0, x + r.x), to = std::min(x1, x + r.x + r.n);
            if (from >= to) continue;
            if (r.opaque && !modulated)
                std::memcpy(static_cast<uint8_t*>(surface_->pixels) + size_t(j) * size_t(surface_->pitch) +
                                size_t(from) * 4,
                            static_cast<const uint8_t*>(pixels) + size_t(j - y) * size_t(pitch) + size_t(from - x) * 4,
                            size_t(to - from) * 4);
            else span(j, from, to);
        }
    }
    SDL_UnlockTexture(t);
    return true;
#else
    (void)slot, (void)x, (void)y, (void)w, (void)h, (void)c;
    return false;
#endif
}

void SdlRenderDevice::fillQuadStrip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                                    const Color& c) {
    size_t n = outer.size();
    if (n < 3 || inner.size() != n || !r_) return;
    SDL_Color col = toSDL(c);
    std::vector<SDL_Vertex> v;
    v.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = m.apply(outer[i].x, outer[i].y), b = m.apply(inner[i].x, inner[i].y);
        v.push_back({{a.x, a.y}, col, {0, 0}});
        v.push_back({{b.x, b.y}, col, {0, 0}});
    }
    std::vector<int> idx;
    for (size_t i = 0; i < n; ++i) {
        int o0 = int(2 * i), i0 = o0 + 1, o1 = int(2 * ((i + 1) % n)), i1 = o1 + 1;
        idx.insert(idx.end(), {o0, o1, i1, o0, i1, i0});
    }
    if (drawKeptShape(v, idx)) return;
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

bool SdlRenderDevice::readPixels(PixelOrder order, uint32_t* out, int w) {
    return r_ && SDL_RenderReadPixels(r_, nullptr, sdlFormat(order), out, w * 4) == 0;
}

void SdlRenderDevice::present() {
    ++frame_;
    for (auto i = shapes_.begin(); i != shapes_.end();) {
        if (i->second.lastFrame + kShapeFrames >= frame_) {
            ++i;
            continue;
        }
        release(i->second.tex);
        shapeBytes_ -= i->second.bytes;
        i = shapes_.erase(i);
    }
    if (!r_ || !screen_) return;  // offscreen: the frame stays on the surface
    SDL_SetRenderTarget(r_, nullptr);
    // The bars around the device screen when the window has another shape.
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_RenderCopy(r_, screen_, nullptr, nullptr);
    SDL_RenderPresent(r_);
    SDL_SetRenderTarget(r_, target_ ? tex(target_) : screen_);
}

}  // namespace eng
