#pragma once
#include <vector>
#include "engine/backend/audio_device.h"

struct Mix_Chunk;

namespace eng {

// Sound through SDL_mixer.
class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override { close(); }
    bool open() override;
    void close() override;
    int load(const std::string& file) override;
    void play(int sound) override;
private:
    bool open_ = false;
    std::vector<Mix_Chunk*> chunks_;  // sound n is chunks_[n - 1]
};

}  // namespace eng
