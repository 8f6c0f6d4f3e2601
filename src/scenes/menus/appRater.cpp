/*
 * Shows a rating popup as long as the event recorder's history allows it, and records the answer
 * there. Those records are the only state, so the next call to mayAsk() already reflects the last
 * answer.
 */
#include "scenes/menus/appRater.h"
#include "config/app_configuration.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "events/comm_eventRecorder.h"
#include "scenes/menus/popup.h"

namespace appRater {

bool mayAsk() {
    // Refusal counts 0, 1 and 2 pass; the third ends the asking, as does a single acceptance.
    return !comm_eventRecorder::hasOccured(kAccepted) && comm_eventRecorder::timesOccured(kRejected) < kMaxRejections;
}

void ratingMomentHappened() {
    if (!mayAsk()) return;
    eng::logDebug("", "AppRater: askForRating");
    popup::Params p;
    p.title = "هل أعجبتك اللعبة ؟";
    p.text = "إذا أعجبتك اللعبة,\nرجاءً ساعدنا وقٌم بتقييمها بخمس نجوم !";
    // The pictures carry their own labels.
    p.positiveImage = popup::Images{"res/ui/dialog_answer_likev2.png", "res/ui/dialog_answer_likev2_down.png"};
    p.negativeImage = popup::Images{"res/ui/dialog_answer_later.png", "res/ui/dialog_answer_later_down.png"};
    p.closeable = false;
    p.onComplete = [](const std::string& id, const eng::TouchEvent&) {
        // An id other than kNegative counts as acceptance, recorded before the rating page is
        // opened.
        if (id == popup::kNegative) {
            comm_eventRecorder::record(kRejected);
            return;
        }
        comm_eventRecorder::record(kAccepted);
        eng::engine().services().urls().open(app_configuration::getString(app_configuration::appRatingPageKey));
    };
    popup::show(std::move(p));
}

}  // namespace appRater
