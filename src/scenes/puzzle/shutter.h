#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/display/object.h"

// A camera picture: the question seen through a lens shutter of six blades that open by
// degrees of blade rotation, fully open from 60 on. A right answer takes a photo: the picture
// flashes white again and again until the scene goes.
class shutter : public eng::Group {
public:
    static constexpr const char* kBladeImage = "res/ui/shutter.png";
    static constexpr const char* kFrameImage = "res/ui/cam.png";
    static constexpr const char* kMaskImage = "res/ui/question_mask.png";
    static constexpr float kFullyOpen = 60;
    static constexpr float kSideFactor = 1.1f;  // blade and frame side over the picture's width
    static constexpr float kAngleOffset = 30.19f;
    static constexpr int64_t kOpenMs = 1200;
    static constexpr int64_t kPhotoDelayMs = 1000;
    static constexpr int64_t kBlinkPeriodMs = 750;

    // The picture covers width x height; everything is masked to that area.
    static std::shared_ptr<shutter> newCamera(const std::string& picturePath, float width, float height);

    // Opens the blades by the degrees (the rest of the way to 60 when none is given, nothing when
    // already fully open) over 1200 ms with the focus sound; returns the new opening.
    float openBy(std::optional<float> degrees = std::nullopt);
    void takePhoto();
    float getOpened() const { return opened_; }
    bool isFullyOpened() const { return opened_ >= kFullyOpen; }

    const std::vector<std::shared_ptr<eng::Image>>& blades() const { return blades_; }
    const std::shared_ptr<eng::Rect>& flash() const { return flash_; }
    const std::shared_ptr<eng::Image>& picture() const { return picture_; }

private:
    float opened_ = 0;
    std::shared_ptr<eng::Image> picture_, frame_;
    std::shared_ptr<eng::Rect> flash_;
    std::vector<std::shared_ptr<eng::Image>> blades_;
    std::vector<float> targets_;  // each blade's rotation once its turn ends
};

using ShutterPtr = std::shared_ptr<shutter>;
