/*
 * Describes a range of levels and decides from the player's progress and stars whether it is open.
 */
#include "model/packInfo.h"
#include "config/app_configuration.h"
#include "model/levelStars.h"
#include "settings/app_settings.h"

packInfo::packInfo(int num, std::string name, std::shared_ptr<const PuzzleList> puzzles, int startLevel, int endLevel,
                   int openLimit)
    : num(num), name(std::move(name)), puzzles(std::move(puzzles)), startLevel(startLevel), endLevel(endLevel),
      numOfLevels(endLevel - startLevel + 1), openLimit(openLimit) {}

bool packInfo::isOpen() const {
    if (app_configuration::getBool(app_configuration::allOpen)) return true;
    // A pack starting at level 31 needs a highest solved level of 30; one starting at level 1
    // needs only 0.
    return app_settings::getInt(app_settings::maxSolvedLevelKey) >= startLevel - 1 && levelStars::total() >= openLimit;
}
