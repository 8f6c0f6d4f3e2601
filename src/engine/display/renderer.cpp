#include "engine/display/renderer.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/display/object.h"

namespace eng {

// ---- ImageCache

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

SDL_Surface* ImageCache::surface(const std::string& path) {
    auto it = surfaces_.find(path);
    if (it != surfaces_.end()) return it->second;
    SDL_Surface* s = nullptr;
    std::string full = resolve(path);
    if (fileExists(full)) {
        if (SDL_Surface* raw = IMG_Load(full.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    if (!s) logLine("image: cannot load " + full);
    surfaces_[path] = s;  // remember failures too: logged once
    bool op = s != nullptr;
    if (s) {
        const uint32_t* px = static_cast<const uint32_t*>(s->pixels);
        for (int y = 0; y < s->h && op; ++y)
            for (int x = 0; x < s->w; ++x)
                if ((px[size_t(y) * size_t(s->pitch / 4) + size_t(x)] >> 24) != 0xff) {
                    op = false;
                    break;
                }
    }
    opaque_[path] = op;
    return s;
}

bool ImageCache::opaque(const std::string& path) {
    surface(path);
    return opaque_[path];
}

// Halves a surface with a 2x2 box filter.
static SDL_Surface* halve(SDL_Surface* src) {
    int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d) return nullptr;
    const uint32_t* sp = static_cast<const uint32_t*>(src->pixels);
    uint32_t* dp = static_cast<uint32_t*>(d->pixels);
    int sp4 = src->pitch / 4, dp4 = d->pitch / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int x0 = std::min(2 * x, src->w - 1), x1 = std::min(2 * x + 1, src->w - 1);
            int y0 = std::min(2 * y, src->h - 1), y1 = std::min(2 * y + 1, src->h - 1);
            uint32_t q[4] = {sp[y0 * sp4 + x0], sp[y0 * sp4 + x1], sp[y1 * sp4 + x0], sp[y1 * sp4 + x1]};
            // Average with alpha weighting so transparent pixels do not darken the edges.
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (uint32_t p : q) {
                uint32_t pa = p >> 24;
                a += pa;
                r += ((p >> 16) & 0xff) * pa;
                g += ((p >> 8) & 0xff) * pa;
                b += (p & 0xff) * pa;
            }
            uint32_t out = 0;
            if (a > 0) out = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            dp[y * dp4 + x] = out;
        }
    return d;
}

SDL_Texture* ImageCache::scaledTexture(SDL_Renderer* r, const std::string& path, int w, int h, int& budget) {
    auto key = std::make_tuple(path, w, h);
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.tex;
    }
    SDL_Surface* src = surface(path);
    if (!src || w <= 0 || h <= 0 || w > 4096 || h > 4096 || budget <= 0) return nullptr;
    --budget;
    SDL_Surface* cur = src;
    while (cur->w >= 2 * w && cur->h >= 2 * h) {
        SDL_Surface* next = halve(cur);
        if (cur != src) SDL_FreeSurface(cur);
        if (!next) return nullptr;
        cur = next;
    }
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = nullptr;
    if (dst && SDL_SoftStretchLinear(cur, nullptr, dst, nullptr) == 0) {
        t = SDL_CreateTextureFromSurface(r, dst);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    if (dst) SDL_FreeSurface(dst);
    if (cur != src) SDL_FreeSurface(cur);
    if (!t) return nullptr;
    if (scaled_.size() >= 600) {
        // Drop the least recently used half.
        std::vector<std::pair<uint64_t, decltype(scaled_)::iterator>> order;
        for (auto i = scaled_.begin(); i != scaled_.end(); ++i) order.push_back({i->second.lastUse, i});
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size() / 2; ++i) {
            SDL_DestroyTexture(order[i].second->second.tex);
            scaled_.erase(order[i].second);
        }
    }
    scaled_[key] = {t, ++useClock_};
    return t;
}

SDL_Texture* ImageCache::texture(SDL_Renderer* r, const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (SDL_Surface* s = surface(path)) {
        t = SDL_CreateTextureFromSurface(r, s);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    textures_[path] = t;
    return t;
}

void ImageCache::dropTextures() {
    for (auto& [k, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    textures_.clear();
    for (auto& [k, sc] : scaled_) SDL_DestroyTexture(sc.tex);
    scaled_.clear();
}

void ImageCache::clear() {
    dropTextures();
    for (auto& [k, s] : surfaces_)
        if (s) SDL_FreeSurface(s);
    surfaces_.clear();
    opaque_.clear();
}

// ---- RenderContext

static SDL_Color toSDL(const Color& c) {
    auto u = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

void RenderContext::drawObject(DisplayObject& o, const Affine& parentM, float parentAlpha,
                               const Color& parentTint) {
    if (!o.visible) return;
    float a = parentAlpha * o.alpha;
    if (a <= 0.002f) return;
    Affine m = parentM * o.localTransform();
    Color t{parentTint.r * o.tint.r, parentTint.g * o.tint.g, parentTint.b * o.tint.b, parentTint.a * o.tint.a};
    if (o.mask() || o.desaturate > 0.001f) drawWithEffects(o, m, a, t);
    else o.drawContent(*this, m, a, t);
}

void RenderContext::drawTexture(SDL_Texture* tex, const RectF& r, const Affine& m, const Color& c) {
    SDL_Color col = toSDL(c);
    if (col.a == 0) return;
    // Axis-aligned and not mirrored: the plain copy is much faster in the software renderer.
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0) {
        Vec2 p = m.apply(r.x, r.y);
        SDL_FRect dst{p.x, p.y, r.w * m.a, r.h * m.d};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyF(sdl, tex, nullptr, &dst);
        return;
    }
    Vec2 p0 = m.apply(r.x, r.y), p1 = m.apply(r.x + r.w, r.y), p2 = m.apply(r.x + r.w, r.y + r.h),
         p3 = m.apply(r.x, r.y + r.h);
    SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {0, 0}}, {{p1.x, p1.y}, col, {1, 0}},
                       {{p2.x, p2.y}, col, {1, 1}}, {{p3.x, p3.y}, col, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(sdl, tex, v, 4, idx, 6);
}

void RenderContext::fillPolygon(const std::vector<Vec2>& pts, const Affine& m, const Color& c) {
    if (pts.size() < 3) return;
    SDL_Color col = toSDL(c);
    if (col.a == 0) return;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    if (pts.size() == 4 && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && pts[0].y == pts[1].y &&
        pts[1].x == pts[2].x) {
        Vec2 a = m.apply(pts[0].x, pts[0].y), b = m.apply(pts[2].x, pts[2].y);
        SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        SDL_SetRenderDrawColor(sdl, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(sdl, &r);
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
    SDL_RenderGeometry(sdl, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void RenderContext::fillQuadStrip(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                                  const Affine& m, const Color& c) {
    size_t n = outer.size();
    if (n < 3 || inner.size() != n) return;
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
    SDL_RenderGeometry(sdl, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void RenderContext::drawEmptyBox(const RectF& r, const Affine& m, float alpha) {
    std::vector<Vec2> o = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    float t = std::min(2.f / std::max(0.01f, m.scale()), std::min(r.w, r.h) / 2);
    std::vector<Vec2> i = {{r.x + t, r.y + t}, {r.x + r.w - t, r.y + t}, {r.x + r.w - t, r.y + r.h - t},
                           {r.x + t, r.y + r.h - t}};
    fillQuadStrip(o, i, m, {0.6f, 0.6f, 0.6f, 0.6f * alpha});
}

// A small pool of offscreen textures by size, so effects do not make textures every frame.
// A texture still in use by an outer effect (nested masks and filters) is never handed out again.
static std::vector<SDL_Texture*> g_busyScratch;

static SDL_Texture* pooled(SDL_Renderer* r, std::vector<SDL_Texture*>& pool, int access, int w, int h) {
    for (auto* t : pool) {
        if (std::find(g_busyScratch.begin(), g_busyScratch.end(), t) != g_busyScratch.end()) continue;
        int tw, th;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if (tw == w && th == h) return t;
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, access, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto idle = std::find_if(pool.begin(), pool.end(), [](SDL_Texture* p) {
        return std::find(g_busyScratch.begin(), g_busyScratch.end(), p) == g_busyScratch.end();
    });
    if (pool.size() > 8 && idle != pool.end()) {
        SDL_DestroyTexture(*idle);
        pool.erase(idle);
    }
    pool.push_back(t);
    return t;
}

SDL_Texture* RenderContext::scratchTarget(int w, int h) { return pooled(sdl, targets_, SDL_TEXTUREACCESS_TARGET, w, h); }
SDL_Texture* RenderContext::scratchStreaming(int w, int h) {
    return pooled(sdl, streams_, SDL_TEXTUREACCESS_STREAMING, w, h);
}

// Masks and the desaturation filter: the object is drawn alone into an offscreen target at its
// on-screen resolution, read back, masked and greyed on the CPU, and drawn as one texture.
// Few objects use them, so the cost stays small.
void RenderContext::drawWithEffects(DisplayObject& o, const Affine& m, float alpha, const Color& tint) {
    RectF b;
    const Mask* mk = o.mask();
    if (mk) b = {mk->x - mk->width * mk->xScale / 2, mk->y - mk->height * mk->yScale / 2, mk->width * mk->xScale,
                 mk->height * mk->yScale};
    else b = o.localBounds();
    float s = m.scale();
    int w = std::clamp(int(std::ceil(b.w * s)), 1, 2048), h = std::clamp(int(std::ceil(b.h * s)), 1, 2048);
    if (b.w <= 0 || b.h <= 0) return;
    SDL_Texture* target = scratchTarget(w, h);
    SDL_Texture* out = scratchStreaming(w, h);
    if (!target || !out) {
        o.drawContent(*this, m, alpha, tint);
        return;
    }
    g_busyScratch.push_back(target);
    g_busyScratch.push_back(out);
    SDL_Texture* prev = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, target);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    Affine local = Affine::scaling(float(w) / b.w, float(h) / b.h) * Affine::translate(-b.x, -b.y);
    o.drawContent(*this, local, 1.f, tint);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4);
    SDL_SetRenderTarget(sdl, prev);

    SDL_Surface* ms = nullptr;
    if (mk) ms = ImageCache::instance().surface(mk->path);
    const float k = std::clamp(o.desaturate, 0.f, 1.f);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            uint32_t& p = px[size_t(yy) * size_t(w) + size_t(xx)];
            float r = float(p & 0xff), g = float((p >> 8) & 0xff), bl = float((p >> 16) & 0xff),
                  a = float(p >> 24);
            if (a <= 0) { p = 0; continue; }
            // Blending onto a clear target leaves colours premultiplied.
            r = std::min(255.f, r * 255.f / a);
            g = std::min(255.f, g * 255.f / a);
            bl = std::min(255.f, bl * 255.f / a);
            if (k > 0) {
                float grey = 0.299f * r + 0.587f * g + 0.114f * bl;
                r += (grey - r) * k;
                g += (grey - g) * k;
                bl += (grey - bl) * k;
            }
            if (mk) {
                float cover = 0;  // outside a missing mask nothing shows
                if (ms) {
                    int mx = std::clamp(int((xx + 0.5f) * float(ms->w) / float(w)), 0, ms->w - 1);
                    int my = std::clamp(int((yy + 0.5f) * float(ms->h) / float(h)), 0, ms->h - 1);
                    uint32_t mp = static_cast<uint32_t*>(ms->pixels)[size_t(my) * size_t(ms->pitch / 4) + size_t(mx)];
                    float lum = (0.299f * float((mp >> 16) & 0xff) + 0.587f * float((mp >> 8) & 0xff) +
                                 0.114f * float(mp & 0xff)) / 255.f;
                    cover = lum * float(mp >> 24) / 255.f;
                }
                a *= cover;
            }
            p = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(bl) << 16) | (uint32_t(a) << 24);
        }
    }
    SDL_UpdateTexture(out, nullptr, px.data(), w * 4);
    drawTexture(out, b, m, {1, 1, 1, alpha});
    g_busyScratch.resize(g_busyScratch.size() - 2);
}

// ---- Renderer

static uint64_t g_generationCounter = 0, g_liveGeneration = 0;
uint64_t liveRendererGeneration() { return g_liveGeneration; }

Renderer::Renderer(int pixelW, int pixelH, bool headless, float windowScale) : pw_(pixelW), ph_(pixelH) {
    if (headless) {
        // A software renderer on a plain surface needs no video driver at all.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, pw_, ph_, 32, SDL_PIXELFORMAT_ARGB8888);
        rc_.sdl = SDL_CreateSoftwareRenderer(surface_);
    } else {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        float sc = windowScale;
        if (sc <= 0) {
            SDL_Rect usable{0, 0, 1280, 800};
            SDL_GetDisplayUsableBounds(0, &usable);
            sc = std::min(1.f, std::min(float(usable.w) * 0.95f / float(pw_), float(usable.h) * 0.9f / float(ph_)));
        }
        window_ = SDL_CreateWindow("nasma", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, int(float(pw_) * sc)), std::max(1, int(float(ph_) * sc)),
                                   SDL_WINDOW_SHOWN);
        if (window_) rc_.sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (rc_.sdl) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            screenTex_ = SDL_CreateTexture(rc_.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw_, ph_);
        }
    }
    if (!rc_.sdl) logLine(std::string("renderer: cannot create: ") + SDL_GetError());
    rc_.generation = ++g_generationCounter;
    g_liveGeneration = rc_.generation;
    setContentSize(float(pw_), float(ph_));
}

Renderer::~Renderer() {
    g_liveGeneration = 0;
    ImageCache::instance().dropTextures();
    for (auto* t : rc_.targets_) SDL_DestroyTexture(t);
    for (auto* t : rc_.streams_) SDL_DestroyTexture(t);
    if (screenTex_) SDL_DestroyTexture(screenTex_);
    if (rc_.sdl) SDL_DestroyRenderer(rc_.sdl);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

void Renderer::setContentSize(float w, float h) {
    cw_ = w;
    ch_ = h;
    relayout();
}

void Renderer::relayout() {
    scale_ = std::min(float(pw_) / cw_, float(ph_) / ch_);
    offX_ = (float(pw_) - cw_ * scale_) / 2;
    offY_ = (float(ph_) - ch_ * scale_) / 2;
    rc_.pixelScale = scale_;
}

RectF Renderer::screenInContent() const {
    Vec2 a = screenToContent(0, 0), b = screenToContent(float(pw_), float(ph_));
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Vec2 Renderer::windowToScreen(float wx, float wy) const {
    if (!window_) return {wx, wy};
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    return {wx * float(pw_) / float(std::max(1, ww)), wy * float(ph_) / float(std::max(1, wh))};
}

void Renderer::draw(Group& root) {
    if (!rc_.sdl) return;
    rc_.rescaleBudget = RenderContext::kRescalesPerFrame;
    if (screenTex_) SDL_SetRenderTarget(rc_.sdl, screenTex_);
    SDL_SetRenderDrawBlendMode(rc_.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(rc_.sdl, 0, 0, 0, 255);
    SDL_RenderClear(rc_.sdl);
    SDL_SetRenderDrawBlendMode(rc_.sdl, SDL_BLENDMODE_BLEND);
    Affine m = Affine::translate(offX_, offY_) * Affine::scaling(scale_, scale_);
    rc_.drawObject(root, m, 1.f, Color{});
    if (screenTex_) {
        SDL_SetRenderTarget(rc_.sdl, nullptr);
        SDL_RenderCopy(rc_.sdl, screenTex_, nullptr, nullptr);
        SDL_RenderPresent(rc_.sdl);
    }
}

static bool savePixels(const std::vector<uint32_t>& px, int w, int h, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    std::string dir = path.substr(0, path.find_last_of('/'));
    if (path.find('/') != std::string::npos && !dir.empty()) makeDirs(dir);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) logLine("capture: cannot save " + path + ": " + SDL_GetError());
    return ok;
}

bool Renderer::savePNG(const std::string& path) {
    if (!rc_.sdl) return false;
    std::vector<uint32_t> px(size_t(pw_) * size_t(ph_));
    if (screenTex_) SDL_SetRenderTarget(rc_.sdl, screenTex_);
    int rc = SDL_RenderReadPixels(rc_.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), pw_ * 4);
    if (screenTex_) SDL_SetRenderTarget(rc_.sdl, nullptr);
    if (rc != 0) return false;
    return savePixels(px, pw_, ph_, path);
}

bool Renderer::captureObject(DisplayObject& o, const std::string& path) {
    if (!rc_.sdl) return false;
    RectF cb = o.contentBounds();
    int w = std::clamp(int(std::ceil(cb.w * scale_)), 1, 4096), h = std::clamp(int(std::ceil(cb.h * scale_)), 1, 4096);
    SDL_Texture* t = SDL_CreateTexture(rc_.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return false;
    SDL_Texture* prev = SDL_GetRenderTarget(rc_.sdl);
    SDL_SetRenderTarget(rc_.sdl, t);
    SDL_SetRenderDrawBlendMode(rc_.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(rc_.sdl, 0, 0, 0, 0);
    SDL_RenderClear(rc_.sdl);
    SDL_SetRenderDrawBlendMode(rc_.sdl, SDL_BLENDMODE_BLEND);
    Affine parentM = Affine::scaling(scale_, scale_) * Affine::translate(-cb.x, -cb.y);
    if (o.parent()) parentM = parentM * o.parent()->contentTransform();
    rc_.drawObject(o, parentM, 1.f, Color{});
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    SDL_RenderReadPixels(rc_.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    SDL_SetRenderTarget(rc_.sdl, prev);
    SDL_DestroyTexture(t);
    return savePixels(px, w, h, path);
}

}  // namespace eng
