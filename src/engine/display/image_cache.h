#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "engine/backend/pixels.h"

namespace eng {

// Decoded pictures, for sizes, resampled copies and CPU effects. A picture's size and whether it
// is opaque are kept for the run; its pixels are let go when not used for a while or when the
// decoded pictures pass their budget, and decoded again when asked for. Textures of them belong
// to a renderer (ImageTextures).
class ImageCache {
public:
    static ImageCache& instance();
    // nullptr when the file is missing or undecodable (logged once). Pixels are Argb. The
    // pointer holds until the next call that may decode.
    const PixelBuffer* pixels(const std::string& path);
    // The pixel size without holding the pixels; false when the picture cannot be loaded.
    bool size(const std::string& path, int& w, int& h);
    bool opaque(const std::string& path);
    // One frame drawn: pixels unused for kIdleFrames frames are let go.
    void endFrame();
    // The picture's pixels let go now (decoded again when asked for).
    void letGo(const std::string& path);
    // Every picture's pixels let go (the screen at rest needs none).
    void letGoAll();
    size_t heldBytes() const { return heldBytes_; }
    static constexpr size_t kHeldBytes = size_t(24) << 20;
    // Short: once its copies are made a picture is rarely decoded again, and while an animation
    // resizes it every frame it stays.
    static constexpr uint64_t kIdleFrames = 10;
    // The file of a picture path: absolute as it is, else under the resource directory
    // ("res/ui/x.png" and "ui/x.png" name the same file).
    std::string resolve(const std::string& path) const;
    // Pictures under a folder drawn at `ppu` pixels per content unit: their natural size is
    // their pixel size divided by it (pictures made for sharp high-density screens).
    void setPixelsPerUnit(const std::string& folderPrefix, float ppu);
    float pixelsPerUnit(const std::string& path) const;
    void clear();
private:
    struct Entry {
        bool ok = false, opaque = false, held = false, decoded = false;
        int w = 0, h = 0;
        PixelBuffer px;
        uint64_t lastFrame = 0;
    };
    Entry& load(const std::string& path);
    void letGo(Entry& e);
    void makeRoom(size_t coming, const Entry* keep);
    std::map<std::string, Entry> pictures_;
    size_t heldBytes_ = 0;
    uint64_t frame_ = 0;
    std::vector<std::pair<std::string, float>> densities_;
};

}  // namespace eng
