/*
 * Turns snapshots of the player's progress into open days, star bands and one follow-up, keeping
 * no state; the order of the tests sets the precedence.
 */
#include "scenes/menus/levelsRules.h"

namespace levelsRules {

bool isOpen(int day, const OpenState& s) {
    if (s.allOpen) return true;
    if (day == 1 && s.reviewWindow) return true;
    // Without a calendar day nothing opens here.
    if (s.ramadanMode) return s.ramadanDay && day <= *s.ramadanDay;
    return day <= s.maxSolved + 1;
}

int starsBand(int t) {
    if (t < 10) return 0;
    if (t < 20) return 1;
    // 20 to 39 stars give band 2, 40 gives band 3.
    return t / 20 + 1;
}

FollowUp followUp(const ShowingState& s) {
    if (s.totalStars >= s.starsForPrize && s.showReg4Prize) return FollowUp::Registration;
    if (s.clockSynced && s.starsShared < starsBand(s.totalStars)) return FollowUp::StarsCongratulation;
    const int m = s.maxSolved;
    if (m <= 0) return FollowUp::None;
    // Matches 3, 6 and 9.
    if (m % 3 == 0 && m > s.appRatingAskedOn && m < 10) return FollowUp::Rating;
    // Matches 10, 20 and 30.
    if ((m == 30 || (m % 10 == 0 && m < 22)) && s.regNasmaAsked < m) return FollowUp::RegularEdition;
    return FollowUp::None;
}

std::string lockedText(bool ramadanMode) {
    return ramadanMode ? "كل يوم من أيام رمضان يتم فتح مرحلة جديدة.\n تأكد من إتصالك بالانترنت لتحميل لغز اليوم!"
                       : "عليك حل المراحل السابقة !";
}

}  // namespace levelsRules
