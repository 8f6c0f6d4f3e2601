#pragma once
// The screen of one clue: the question (a text or a picture), two hint buttons, the answer row
// and the letter tray. A right answer is written into the board and the scene returns to it; a
// clue whose letters are all on the board already is shown solved, read-only.
//
// Parameters (JSON): {"levelNum": n, "clueId": "<id>"}. The board and the clue are found again in
// the run's catalogue, whose boards keep their fill state in their store.
// To the board it returns {"levelNum": n, "clueId": "<id>", "solved": true|false}; Back goes there
// with {"levelNum": n, "clueId": "<id>"}.
//
// The automation dump's "puzzle" field: levelNum, clueId, kind, title, coins, question (the text
// shown, or the picture's path), alreadySolved, justSolved, toShowAd; keys [{row, column, letter,
// visible, centre}], slots [{index, letter, fixed, centre}] from slot 1 (the rightmost), hints
// [{label, centre}] left then right, cleaner {alpha, centre}, marks, and the picture's state
// (camera: opened, flash; others: scale, orgScale, stepScale, desaturate, grey, doubleExposed,
// firstAlpha, secondAlpha). Centres are content points.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "content/clue.h"
#include "engine/core/events.h"
#include "engine/core/timers.h"
#include "engine/scene/scene_manager.h"
#include "model/crossword.h"
#include "scenes/menus/imageButton.h"
#include "scenes/puzzle/hint.h"
#include "scenes/puzzle/keyboard.h"
#include "scenes/puzzle/pictureHints.h"
#include "scenes/puzzle/shutter.h"

namespace eng {
class Group;
class Image;
class Text;
}  // namespace eng

namespace scene_puzzle {

inline constexpr const char* kName = "scene_puzzle";
inline constexpr const char* kBoardScene = "scene_board";

inline constexpr float kHeaderHeight = 92;
inline constexpr float kBackAreaWidth = 180;
inline constexpr float kCoinZoneWidth = 160;
inline constexpr float kQuestionGap = 70;  // between the header and the question panel
inline constexpr float kPanelWidth = 603;  // ceil(450 x 1.34)
inline constexpr float kPictureWidth = 598;
inline constexpr float kContentHeight = 450;
inline constexpr float kTitleRatio = 6.8667f;
inline constexpr float kTextWrap = 575;
inline constexpr float kTextSize = 50;
inline constexpr float kSplitTextSize = 35;
inline constexpr float kCleanerSize = 40;
inline constexpr float kCleanerGap = 25;
inline constexpr float kFingerPoints = 44;  // the least a control's tap area is, in points
inline constexpr float kRowGap = 55;
inline constexpr float kRowHeight = 100;
inline constexpr float kRowMargin = 60;
inline constexpr float kTrayBottomGap = 16;

inline constexpr int64_t kShowSoundMs = 200;
inline constexpr int64_t kCheckMs = 500;
inline constexpr int64_t kCleanerShownMs = 1200;
inline constexpr int64_t kCleanerFadeMs = 200;
inline constexpr int64_t kReturnMs = 150;

std::string titleOf(int level, bool inRamadan);
// How long the finish of a right answer plays before the return; `splitRevealed` is the parts
// of a split clue shown so far.
int64_t finishDelayMs(const clue& c, int splitRevealed);
// The tray's letters: the answer's letters and the decoys, shuffled; before the first solved
// level the tutorial answer "جوال" comes reversed and unshuffled.
std::vector<std::string> buildKeybordLetters(const std::string& answer, const std::string& extra);
// The tray's columns for a number of letters: two rows, at least six columns.
int trayColumns(int letters);
// Whether this device shows a banner on the screen, and the room kept for it at the foot.
bool showsAd();
float bannerRoom(bool toShowAd, float contentHeight);

class PuzzleScene : public eng::Scene {
public:
    PuzzleScene();
    ~PuzzleScene() override;

    void create(const nlohmann::json& params) override;
    void willShow(const nlohmann::json& params) override;
    void didShow(const nlohmann::json& params) override;
    void willHide() override;
    void didHide() override;
    void destroy() override;

    // The keyboard's full-answer listener.
    void onfullAnswer(const std::string& word);
    void onCorrect();
    void onWrong();
    // Offers and, if affordable, applies a hint.
    void offerHint(Hint& hint);

    void showCleaner();
    void hideCleaner();

    // The button handlers.
    void revealLetterClicked();
    void removeLetterClicked();
    void tellMoreClicked();
    void enlargeShutter();
    void showAround();
    void showSecImage();
    void colorizeImage();
    void addLightHintClicked();

    // Layout marks, in content units, for the parts drawn over the question.
    struct Marks {
        float headerHeight = kHeaderHeight;
        float questionTop = 0, questionBottom = 0, questionCenter = 0, questionWidth = kPanelWidth;
        float clueTitleH = kPanelWidth / kTitleRatio;
        float hintHeight = 0;
        float holderBottom = 0;
    };
    const Marks& marks() const { return marks_; }
    bool alreadySolved() const { return alreadySolved_; }
    bool justSolved() const { return justSolved_; }
    bool toShowAd() const { return toShowAd_; }
    const KeyboardPtr& getKeyboard() const { return keyboard_; }
    const std::shared_ptr<eng::Text>& clueText() const { return clueText_; }
    const QuestionPicturePtr& picture() const { return img_; }
    const ShutterPtr& camera() const { return cam_; }

    // The automation dump of the screen.
    nlohmann::json dump() const;

private:
    void showHeader();
    void showClue();
    void showTextClue(float contentY);
    void showImageClue(float contentY);
    void playShowSound();
    void showHints();
    void buildClener();
    void showKeys();
    void fadeCleaner(float alpha, float scale);
    void createHolder(int length);
    void createKeys(const std::vector<std::string>& letters);
    void startFinish(int64_t& delayMs);
    // Makes the hint on its target and offers it.
    template <class H, class Target>
    void offerOn(Target* target);
    void returnToBoard(bool solved);
    std::shared_ptr<eng::Text> addText(const std::string& text, float size, float x, float y, float wrap = 0);
    std::shared_ptr<eng::Text> addText(eng::Group& parent, const std::string& text, float size, float x, float y,
                                       float wrap = 0);
    void onCoinsChanged(const nlohmann::json& event);

    int levelNum_ = 0;
    std::string clueId_;
    CrosswordPtr board_;
    CluePtr clue_;
    std::string font_;
    std::vector<crossword::ExposedLetter> exposedLetters_;
    bool alreadySolved_ = false;
    bool justSolved_ = false;
    bool toShowAd_ = false;
    bool leaving_ = false;
    bool answerAccepted_ = false;
    Marks marks_;

    WordHolderPtr holder_;
    KeysPtr tray_;
    KeyboardPtr keyboard_;
    std::shared_ptr<eng::Group> header_;
    std::shared_ptr<eng::Text> clueText_, coinsText_, titleText_;
    QuestionPicturePtr img_;
    ShutterPtr cam_;
    std::shared_ptr<eng::Image> cleaner_;
    std::vector<std::pair<ImageButtonPtr, std::string>> hintButtons_;

    // The scene's own timers, kept to be cancelled early.
    eng::TimerId correctTimer_ = 0, wrongTimer_ = 0, cleanerTimer_ = 0;
    eng::ListenerId coinsListener_ = 0;
};

}  // namespace scene_puzzle
