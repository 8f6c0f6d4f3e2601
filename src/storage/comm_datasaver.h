#pragma once
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>
#include "storage/json_value.h"

// A named key-value store kept whole in memory and rewritten whole to one file of the same
// name in the documents directory at every change: plain JSON, or its scrambled Base64 form.
namespace comm_datasaver {

// Larger store files are damage, not play: refused unread.
inline constexpr size_t kMaxStoreBytes = 4u << 20;

class Store {
public:
    // Reads the file. A missing or undecodable file gives an empty store; an undecodable one
    // (or one above kMaxStoreBytes) is first kept aside as "<name>.unreadable" so support can
    // still recover it. A file that is there but cannot be read gives an empty store that never
    // writes (locked), so the player's file outlives the run.
    Store(std::string fileName, bool encrypted);

    const std::string& fileName() const { return fileName_; }
    bool encrypted() const { return encrypted_; }
    // Every key and value; keys are texts, a level number n is the key "n".
    const nlohmann::json& data() const { return data_; }

    // The stored value (a stored false included), else the default.
    nlohmann::json get(std::string_view key, const nlohmann::json& def = nullptr) const;
    nlohmann::json get(int level, const nlohmann::json& def = nullptr) const;
    // The stored value when it is of T's kind, else the default.
    template <class T, class K>
    T getAs(const K& key, T def) const {
        return jsonAs<T>(get(key), def);
    }
    bool has(std::string_view key) const;

    // Stores the value; a null value removes the key. Writes the whole store unless noWrite.
    void set(std::string_view key, nlohmann::json value, bool noWrite = false);
    void set(int level, nlohmann::json value, bool noWrite = false);
    // Writes the whole store; false when the file could not be written (the values stay).
    bool save();
    // True when the file could not be read and is left alone: values change in memory only.
    bool locked() const { return locked_; }
    // The last write failed: the file is behind the values in memory.
    bool unsaved() const { return unsaved_; }

    // The whole-number keys and their values (stores keyed by level number).
    std::map<int, nlohmann::json> levels() const;

private:
    std::string fileName_;
    bool encrypted_;
    bool locked_ = false;
    bool unsaved_ = false;
    nlohmann::json data_ = nlohmann::json::object();
};

// The text key of a level number.
std::string levelKey(int level);
// True for a text that is a whole number a file may hold as an array index.
bool isLevelKey(std::string_view key);

// The file layout of a table: a JSON array (null where a number has no value) when every key
// is a whole number, else an object. Reading turns an array back into whole-number keys and
// drops the nulls; anything but an array or an object reads as nothing.
nlohmann::json toFileLayout(const nlohmann::json& table);
std::optional<nlohmann::json> fromFileLayout(const nlohmann::json& file);

// A store owned by a module: opened at its first use and kept for the run.
class ModuleStore {
public:
    ModuleStore(std::string fileName, bool encrypted);
    ~ModuleStore();
    ModuleStore(const ModuleStore&) = delete;
    ModuleStore& operator=(const ModuleStore&) = delete;
    Store& get();
    Store* operator->() { return &get(); }
    Store& operator*() { return get(); }
    // Forgets the in-memory copy; the next use reads the file again.
    void reload() { store_.reset(); }
    // The store when it has been opened this run, else null.
    Store* opened() { return store_.get(); }

private:
    std::string fileName_;
    bool encrypted_;
    std::unique_ptr<Store> store_;
};

// Forgets every module store, as a restart of the app would (tests, the documents directory changing).
void reloadAll();

// Writes that fail for want of room (a full disk, a quota): TELL is called once a run, at the
// first; the stores keep their values in memory, and the first write that succeeds afterwards
// writes every store whose last write failed.
void setOnNoSpace(std::function<void()> tell);
// Whether a store's last write failed for want of room.
bool outOfSpace();
// Writes again every module store whose last write failed; true when none is left unsaved.
bool saveUnsaved();

}  // namespace comm_datasaver
