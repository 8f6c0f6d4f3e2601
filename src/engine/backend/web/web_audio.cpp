// Sound in the browser: SDL's output, opened on the player's first touch, click or key. A page
// may start its sound only from such a gesture; opened before it, the browser would keep it
// suspended and complain. Sounds asked for before it are not heard (nobody has touched yet).
#include <emscripten.h>
#include <string>
#include <vector>
#include "engine/backend/backend.h"
#include "engine/backend/sdl/sdl_audio.h"

extern "C" void nasma_audio_unlock();

// Escape and the like start nothing in the browser: the listeners wait for a real gesture.
EM_JS(void, listenForFirstGesture, (), {
    var kinds = [ 'pointerup', 'touchend', 'mousedown', 'keydown' ];
    var first = function() {
        if (navigator.userActivation && !navigator.userActivation.isActive) return;
        kinds.forEach(function(k) { window.removeEventListener(k, first, true); });
        _nasma_audio_unlock();
    };
    kinds.forEach(function(k) { window.addEventListener(k, first, true); });
});

namespace eng {

namespace {

class WebAudioDevice;
WebAudioDevice* waiting = nullptr;

class WebAudioDevice : public AudioDevice {
public:
    ~WebAudioDevice() override {
        if (waiting == this) waiting = nullptr;
    }
    bool open() override {
        if (unlocked_ || waiting == this) return true;
        waiting = this;
        listenForFirstGesture();
        return true;
    }
    void close() override {
        sdl_.close();
        unlocked_ = false;
        for (int& id : ids_) id = -1;
    }
    // Numbered now, decoded when first played with the output open.
    int load(const std::string& file) override {
        files_.push_back(file);
        ids_.push_back(-1);
        return int(files_.size());
    }
    void play(int sound) override {
        if (!unlocked_ || sound <= 0 || size_t(sound) > files_.size()) return;
        int& id = ids_[size_t(sound) - 1];
        if (id < 0) id = sdl_.load(files_[size_t(sound) - 1]);
        if (id > 0) sdl_.play(id);
    }
    void unlock() {
        if (waiting == this) waiting = nullptr;
        unlocked_ = sdl_.open();
    }

private:
    SdlAudioDevice sdl_;
    bool unlocked_ = false;
    std::vector<std::string> files_;
    std::vector<int> ids_;  // SDL's number of each sound, -1 until decoded, 0 when it cannot be
};

}  // namespace

std::unique_ptr<AudioDevice> createAudioDevice() { return std::make_unique<WebAudioDevice>(); }

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void nasma_audio_unlock() {
    if (eng::waiting) eng::waiting->unlock();
}
