#include "seasons/seasonStore.h"
#include "seasons/seasonId.h"

namespace seasons {

std::string seasonFileName(const std::string& name, const std::string& seasonId) {
    if (seasonId == kShippedSeasonId) return name;
    return name + "." + seasonId;
}

comm_datasaver::Store& SeasonStore::get() {
    std::string id = activeSeasonId();
    if (!store_ || id != seasonId_) {
        // A ModuleStore of its own, so that reloadAll() forgets this one too.
        store_ = std::make_unique<comm_datasaver::ModuleStore>(seasonFileName(name_, id), encrypted_);
        seasonId_ = id;
    }
    return store_->get();
}

}  // namespace seasons
