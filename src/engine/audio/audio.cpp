/*
 * Plays sound effects by path through an audio device: open() has to succeed before play() loads
 * or sounds anything, and the loaded handles are kept until close().
 */
#include "engine/audio/audio.h"
#include "engine/backend/backend.h"
#include "engine/core/files.h"

namespace eng {

Audio::Audio() : Audio(createAudioDevice()) {}
Audio::Audio(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}
Audio::~Audio() { close(); }

bool Audio::open() {
    if (!open_ && device_) open_ = device_->open();
    return open_;
}

void Audio::close() {
    if (!open_) return;
    device_->close();
    sounds_.clear();
    open_ = false;
}

void Audio::play(const std::string& path) {
    played_.push_back(path);
    // At 1001 entries the oldest 500 go, leaving 501, so the record stays bounded.
    if (played_.size() > 1000) played_.erase(played_.begin(), played_.begin() + 500);
    if (!open_) return;
    auto it = sounds_.find(path);
    if (it == sounds_.end()) {
        std::string full = (!path.empty() && path[0] == '/') ? path : joinPath(dirs().res, path);
        ++loads_;
        it = sounds_.emplace(path, device_->load(full)).first;
    }
    if (it->second) device_->play(it->second);
}

}  // namespace eng
