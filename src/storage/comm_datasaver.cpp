/*
 * Keeps JSON tables in memory and writes each one whole to its file. A Store reads its file on
 * construction and takes the table, starts empty, or locks itself so that save() writes nothing.
 * ModuleStore delays that reading to the first use and lists itself in a shared registry, through
 * which reloadAll() and saveUnsaved() reach the open stores. One shared Room tracks writes that
 * failed for lack of space, and the next successful save retries them.
 */
#include "storage/comm_datasaver.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "platform/comm_crash_report.h"
#include "storage/ioUtils.h"
#include <algorithm>
#include <cerrno>
#include <utility>
#include <filesystem>
#include <charconv>
#include <vector>

using nlohmann::json;

namespace comm_datasaver {

namespace {
// Level numbers are small; a larger whole-number key is kept as an object member so a
// damaged or hostile key cannot blow the file up into a huge array of nulls.
constexpr int kMaxArrayKey = 4096;

std::vector<ModuleStore*>& registry() {
    static auto* r = new std::vector<ModuleStore*>;  // outlives every static store
    return *r;
}
}  // namespace

std::string levelKey(int level) { return std::to_string(level); }

bool isLevelKey(std::string_view key) {
    // Refusing a leading zero keeps number and text one to one: "07" would come back from an array
    // as "7". "4096" passes, "4097" does not.
    if (key.empty() || key.size() > 4 || key[0] == '0') return false;
    int n = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    return ec == std::errc() && end == key.data() + key.size() && n >= 1 && n <= kMaxArrayKey;
}

json toFileLayout(const json& table) {
    if (!table.is_object() || table.empty()) return table.is_object() ? table : json::object();
    int highest = 0;
    for (auto& [k, v] : table.items()) {
        // One key that is no level number keeps the whole table an object. {"1":5,"3":7} has none
        // and becomes [5,null,7], which fromFileLayout() turns back into the same table.
        if (!isLevelKey(k)) return table;
        highest = std::max(highest, std::stoi(k));
    }
    json arr = json::array();
    for (int n = 1; n <= highest; ++n) {
        auto it = table.find(levelKey(n));
        arr.push_back(it == table.end() ? json() : *it);
    }
    return arr;
}

std::optional<json> fromFileLayout(const json& file) {
    json table = json::object();
    if (file.is_array()) {
        for (size_t i = 0; i < file.size(); ++i)
            if (!file[i].is_null()) table[levelKey(int(i) + 1)] = file[i];
        return table;
    }
    if (file.is_object()) {
        for (auto& [k, v] : file.items())
            if (!v.is_null()) table[k] = v;
        return table;
    }
    return std::nullopt;
}

Store::Store(std::string fileName, bool encrypted) : fileName_(std::move(fileName)), encrypted_(encrypted) {
    using Status = eng::FileRead::Status;
    eng::FileRead r = ioUtils::readFileChecked(fileName_, kMaxStoreBytes);
    if (r.status == Status::Missing) return;
    if (r.status == Status::Failed) {
        // Not the same as missing: the player's data may be there. Never write over it this run.
        locked_ = true;
        std::string line = "store " + fileName_ + ": cannot read the file (" + r.error +
                           "); using defaults and leaving the file as it is for this run";
        eng::logLine(line);
        comm_crash_report::log(line);
        return;
    }
    const std::string path = ioUtils::pathFor(fileName_);
    if (r.status == Status::TooLarge) {
        // No player gets near this size: a damaged file. Moved aside whole, without reading it,
        // to a name of its own: a copy kept before is never replaced.
        std::string aside = eng::freeAsideName(path);
        std::error_code ec;
        // With no free name the rename is skipped and counts as failed, so the store is locked
        // below and the big file stays.
        if (aside.empty()) ec = std::make_error_code(std::errc::file_exists);
        else std::filesystem::rename(path, aside, ec);
        eng::logLine("store " + fileName_ + ": larger than " + std::to_string(kMaxStoreBytes) +
                     " bytes, starting empty; the old file is kept as " + aside +
                     (ec ? " (failed: " + ec.message() + ")" : ""));
        if (ec) locked_ = true;
        return;
    }
    if (auto file = ioUtils::decodeObj(r.data, encrypted_)) {
        if (auto table = fromFileLayout(*file)) {
            data_ = std::move(*table);
            return;
        }
    }
    // An empty file has nothing to keep aside; the store starts empty and may write.
    if (r.data.empty()) return;
    // The next write replaces the file; keep what was there for player support.
    std::string aside = eng::keepAsideCopy(path, r.data);
    if (aside.empty()) {
        locked_ = true;
        eng::logWarning("", "store " + fileName_ +
                                ": unreadable and no copy could be kept; using defaults and "
                                "leaving the file as it is for this run");
        return;
    }
    eng::logWarning("", "store " + fileName_ + ": unreadable, starting empty; the old file is kept as " + aside);
}

json Store::get(std::string_view key, const json& def) const {
    auto it = data_.find(key);
    return it == data_.end() ? def : *it;
}

json Store::get(int level, const json& def) const { return get(levelKey(level), def); }

bool Store::has(std::string_view key) const { return data_.contains(key); }

void Store::set(std::string_view key, json value, bool noWrite) {
    // Nulls are removed rather than stored, so in an array file a null can stand for a level with
    // no value.
    if (value.is_null()) data_.erase(std::string(key));
    else data_[std::string(key)] = std::move(value);
    if (!noWrite) save();
}

void Store::set(int level, json value, bool noWrite) { set(levelKey(level), std::move(value), noWrite); }

namespace {
// Shared by all stores: told limits the callback to one call, out says that room ran short, and
// resaving stops saveUnsaved() from entering itself through save().
struct Room {
    std::function<void()> tell;
    bool told = false;
    bool out = false;
    bool resaving = false;
};
Room& room() {
    static Room r;
    return r;
}
bool noRoom(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }
}  // namespace

bool Store::save() {
    if (locked_) return false;
    bool ok = ioUtils::writeObjToFile(toFileLayout(data_), fileName_, encrypted_);
    // Read at once, before another call can change errno.
    int err = errno;
    // Set before the retry below, so that saveUnsaved() does not write this store a second time.
    unsaved_ = !ok;
    Room& r = room();
    if (!ok && noRoom(err)) {
        r.out = true;
        if (!std::exchange(r.told, true) && r.tell) r.tell();
    } else if (ok && r.out) {
        // Room again: what could not be written before goes now.
        saveUnsaved();
    }
    return ok;
}

std::map<int, json> Store::levels() const {
    std::map<int, json> out;
    for (auto& [k, v] : data_.items())
        if (isLevelKey(k)) out[std::stoi(k)] = v;
    return out;
}

ModuleStore::ModuleStore(std::string fileName, bool encrypted) : fileName_(std::move(fileName)), encrypted_(encrypted) {
    registry().push_back(this);
}

ModuleStore::~ModuleStore() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Store& ModuleStore::get() {
    // The reference is good until reload(), which destroys the Store along with changes that were
    // not written.
    if (!store_) store_ = std::make_unique<Store>(fileName_, encrypted_);
    return *store_;
}

void reloadAll() {
    for (ModuleStore* s : registry()) s->reload();
}

// A fresh Room also clears told and out, so the new callback can be called even if an earlier one
// was.
void setOnNoSpace(std::function<void()> tell) { room() = Room{std::move(tell)}; }

bool outOfSpace() { return room().out; }

bool saveUnsaved() {
    Room& r = room();
    // A successful save() below comes back here while out is set; this ends that loop.
    if (r.resaving) return false;
    r.resaving = true;
    bool all = true;
    // save() stands before && so that one failure does not keep later stores from being tried.
    // Locked stores are passed over and do not make the result false.
    for (ModuleStore* m : registry())
        if (Store* s = m->opened(); s && s->unsaved() && !s->locked()) all = s->save() && all;
    r.resaving = false;
    if (all) r.out = false;
    return all;
}

}  // namespace comm_datasaver
