#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include "engine/display/geometry.h"
#include "engine/display/texture.h"

namespace eng {

// A renderer's textures of the cached pictures: the picture as it is, and copies resampled to the
// sizes they are drawn at. What was not drawn for kIdleFrames frames (a scene gone, a size an
// animation passed through) is let go, and past capBytes() the least recently drawn go first; they
// go with the renderer too.
class ImageTextures {
public:
    explicit ImageTextures(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}
    // Empty when the picture is missing.
    TextureId texture(const std::string& path);
    // The picture resampled to exactly w x h pixels (box-filtered down, bilinear up), so that
    // drawing it needs no scaling. Made at most `budget` times a frame; empty past that.
    // With `part` (x0 y0 x1 y1, whole pixels of the w x h copy) only those pixels are kept: a
    // background larger than the screen holds only what shows.
    TextureId scaled(const std::string& path, int w, int h, int& budget, const int* part = nullptr);
    // The held upright copy of the picture nearest to w x h pixels (the picture as it is too),
    // for drawing scaled while the copy of the right size waits for the next frame's budget.
    TextureId nearest(const std::string& path, int w, int h);
    // The picture resampled to w x h pixels and then turned by the linear map a b c d (output
    // pixels per resampled pixel, as in Affine), its corner `at` past a pixel corner (a quarter
    // pixel is as fine as it goes), made as `scaled` is. The copy is drawn `origin` pixels
    // before that pixel corner. With `part` (x0 y0 x1 y1 in whole pixels from that corner) only
    // that part is made: a turned picture mostly outside an effect's canvas holds only what shows.
    TextureId rotated(const std::string& path, int w, int h, const Affine& turn, Vec2 at, int& budget, int& originX,
                      int& originY, const int* part = nullptr);
    // One frame drawn.
    void endFrame();
    // At the end of the frame being drawn, what it did not draw is let go too.
    void letGoUndrawnAfterFrame() { letGoUndrawn_ = true; }
    // At the end of the frame being drawn, the copies kept for the way back that it did not draw
    // are let go.
    void letGoUnusedSparesAfterFrame() { letGoSpares_ = true; }
    // What the last frame did not draw is let go now.
    void letGoUndrawn();
    size_t bytes() const { return bytes_; }
    size_t count() const { return scaled_.size(); }
    // What is held, for measuring: each copy's picture, the size it was made for (-1 for the
    // picture as it is), whether it is turned, and its bytes.
    struct Held {
        std::string path;
        int w, h;
        bool turned;
        size_t bytes;
    };
    std::vector<Held> held() const;
    // The copies' budget: a few screens' worth of pixels (a phone holds far less than a tablet).
    size_t capBytes() const;
    static constexpr size_t kScreens = 2, kMinBytes = size_t(16) << 20;
    static constexpr uint64_t kIdleFrames = 60;
private:
    // A picture's size, its turn in ten-thousandths, its quarter-pixel offset and the part kept
    // (none for a plain scaled copy).
    using Key = std::tuple<std::string, int, int, int, int, int, int, int, int, int, int, int, int>;
    struct Scaled {
        Texture tex;
        uint64_t lastUse;
        int originX = 0, originY = 0;
        size_t bytes = 0;
        bool spare = false;  // the last scene's, kept for the way back until the next scene goes
    };
    // When a scene goes, its largest copies up to this many screens' worth of pixels are kept
    // for the way back: Back rebuilds the scene, which then needs neither to decode nor to
    // resample its background.
    static constexpr float kSpareScreens = 1.5f;
    void spareTheUndrawn(uint64_t drawn);
    TextureId find(const Key& key, int* originX = nullptr, int* originY = nullptr);
    void letGoDrawnBefore(uint64_t frame);
    TextureId keep(const Key& key, const PixelBuffer& px, int originX, int originY);
    std::shared_ptr<RenderDevice> device_;
    std::map<Key, Scaled> scaled_;  // the picture as it is under the size -1 x -1
    std::map<std::string, bool> missing_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    bool letGoUndrawn_ = false;
    bool letGoSpares_ = false;
};

}  // namespace eng
