#pragma once
#include <functional>
#include <memory>
#include <string>
#include "content/clue.h"
#include "engine/display/object.h"
#include "scenes/puzzle/hint.h"
#include "scenes/puzzle/shutter.h"

// Picture clues start disguised; each kind has a hint that lifts part of the disguise, and a
// right answer lifts it completely. What was paid for is kept in the clue's hint state.

// The kinds, tested in this order; a text clue is `text`.
enum class PictureKind { text, camera, doubled, flag, map, shadow, plain };
PictureKind pictureKindOf(const clue& c);
const char* pictureKindName(PictureKind k);

// A runs `fn` after `ms`, as one of the scene's pending finish steps (cancelled when it leaves).
using Schedule = std::function<void(int64_t ms, std::function<void()> fn)>;

// The picture of a picture clue other than a camera clue, in the question panel's content area.
class questionPicture {
public:
    static constexpr const char* kMaskImage = "res/ui/question_mask.png";
    static constexpr float kDefaultMapZoom = 2;
    static constexpr double kLightStep = 0.06;
    static constexpr double kChargedLightBelow = 0.4;
    static constexpr double kFinishLightStep = 0.07;
    static constexpr int kFinishLightSteps = 9;

    // Built in `parent` centred on (x, y), with the clue's stored hint state applied.
    questionPicture(eng::Group& parent, const clue& c, float x, float y, float width, float height);

    PictureKind kind;
    eng::GroupPtr holder;                  // masked to the content area; carries a flag's grey filter
    std::shared_ptr<eng::Image> image;     // the first picture
    std::shared_ptr<eng::Image> secImage;  // the second picture of a double clue
    float fitScale = 1;                    // the picture's starting scale
    float stepScale = 0;                   // one map step (negative: zooming out)
    float orgScale = 1;                    // the scale at which the whole picture shows
    bool doubleExposed = false;

    // Where the running animations end, so that a hint tapped during one reads the result.
    float zoom() const { return zoom_; }
    float filterIntensity() const { return filter_; }
    float greyLevel() const { return grey_; }

    void zoomTo(float scale, int64_t ms, bool overshoot);
    void filterTo(float intensity, int64_t ms, int64_t delayMs = 0);
    void setGreyLevel(float level);
    void showSecond(int64_t firstMs, int64_t secondMs, int64_t delayMs = 0);

private:
    float zoom_ = 1, filter_ = 0, grey_ = 1;
};

using QuestionPicturePtr = std::shared_ptr<questionPicture>;

// Widens the camera's shutter by 8 degrees.
class ShutterHint : public Hint {
public:
    static constexpr float kStep = 8;
    ShutterHint(const clue& c, shutter& cam, Callback cb);
    void apply() override;
private:
    const clue& clue_;
    shutter& cam_;
};

// Zooms a map out by one step.
class RadarHint : public Hint {
public:
    static constexpr float kMinStep = 0.1f;
    static constexpr int64_t kZoomMs = 400;
    RadarHint(const clue& c, questionPicture& pic, Callback cb);
    void apply() override;
private:
    const clue& clue_;
    questionPicture& pic_;
};

// Colours a grey flag.
class ColorHint : public Hint {
public:
    static constexpr int64_t kColourMs = 1000;
    ColorHint(const clue& c, questionPicture& pic, Callback cb);
    void apply() override;
private:
    const clue& clue_;
    questionPicture& pic_;
};

// Shows the real, second picture of a double clue.
class DoubleImgHint : public Hint {
public:
    DoubleImgHint(const clue& c, questionPicture& pic, Callback cb);
    void apply() override;
private:
    const clue& clue_;
    questionPicture& pic_;
};

// Lights a shadow figure up a little; charged only while the light stays low.
class addLightHint : public Hint {
public:
    addLightHint(const clue& c, questionPicture& pic, Callback cb);
    void apply() override;
private:
    const clue& clue_;
    questionPicture& pic_;
};

// What a right answer does to the picture before the scene returns to the board.
namespace pictureFinish {
void camera(const clue& c, shutter& cam);
void doubled(questionPicture& pic);
void map(questionPicture& pic);
void flag(questionPicture& pic);
void shadow(const clue& c, std::weak_ptr<questionPicture> pic, const Schedule& schedule);
}  // namespace pictureFinish

// The opening a camera clue starts with: 60 when solved, else its stored opening, else its own
// tuning, else the configured first opening.
float cameraStartOpening(const clue& c, bool solved);
