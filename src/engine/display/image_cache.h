#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "engine/backend/pixels.h"

namespace eng {

// Decoded pictures, kept for the run, for sizes and CPU effects. Textures of them belong to a
// renderer (ImageTextures).
class ImageCache {
public:
    static ImageCache& instance();
    // nullptr when the file is missing or undecodable (logged once). Pixels are Argb.
    const PixelBuffer* pixels(const std::string& path);
    bool opaque(const std::string& path);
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
        bool ok = false, opaque = false;
        PixelBuffer px;
    };
    std::map<std::string, Entry> pictures_;
    std::vector<std::pair<std::string, float>> densities_;
};

}  // namespace eng
