#pragma once
#include <functional>
#include <memory>
#include <string>
#include "engine/display/object.h"

// Pictures fitted into or covering a box, and invisible touch areas around small objects.
namespace imgUtils {

struct Fitted {
    std::shared_ptr<eng::Image> image;  // null when the file cannot be loaded (fillIn only)
    float scale = 1;
};

// The picture at its natural size, at (x, y) in the parent, scaled uniformly to the largest size
// that fits inside the box. `baseDir` empty: the resources. The parent may be null.
Fitted fitIn(eng::Group* parent, const std::string& path, float boxW, float boxH, float x = 0, float y = 0,
             const std::string& baseDir = "");
// The same to the smallest size that covers the box; nothing and scale 1 for a missing picture.
Fitted fillIn(eng::Group* parent, const std::string& path, float boxW, float boxH, float x = 0, float y = 0,
              const std::string& baseDir = "");
// The scale that makes a picture of a natural size cover the target.
float scaleFill(float imageW, float imageH, float targetW, float targetH);
// The scale that makes a picture of a natural size fit inside the box.
float scaleFit(float imageW, float imageH, float boxW, float boxH);

struct TouchAreaOptions {
    eng::DisplayObject* object = nullptr;
    eng::Group* parent = nullptr;  // the object's parent when not given
    float widthMult = 1, heightMult = 1;
    std::string sound;  // played as a touch begins; the tap sound when empty
    std::function<void()> onTap;
};
// An invisible rectangle centred on the object, the multiples of its size, that takes touches.
std::shared_ptr<eng::Rect> addTouchArea(const TouchAreaOptions& options);

}  // namespace imgUtils
