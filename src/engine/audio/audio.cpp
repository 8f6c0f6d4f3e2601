#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include <SDL.h>
#include <SDL_mixer.h>

namespace eng {

Audio::~Audio() { close(); }

bool Audio::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("audio: no device: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine(std::string("audio: cannot open: ") + Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

void Audio::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    open_ = false;
}

void Audio::play(const std::string& path) {
    played_.push_back(path);
    if (played_.size() > 1000) played_.erase(played_.begin(), played_.begin() + 500);
    if (!open_) return;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        std::string full = (!path.empty() && path[0] == '/') ? path : joinPath(dirs().res, path);
        Mix_Chunk* c = Mix_LoadWAV(full.c_str());
        ++loads_;
        if (!c) logLine("audio: cannot load " + full + ": " + Mix_GetError());
        it = chunks_.emplace(path, c).first;  // a failed load is remembered: no retry every tap
    }
    if (it->second) Mix_PlayChannel(-1, it->second, 0);
}

}  // namespace eng
