/*
 * Decodes sound files into SDL_mixer chunks and plays them by number. Opening comes first: until
 * it succeeds, loading returns 0 and playing does nothing. The chunks are owned here until closing
 * frees them, after which numbering starts again at 1.
 */
#include "engine/backend/sdl/sdl_audio.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <filesystem>
#include "engine/core/log.h"

namespace eng {

namespace {
// A sound server or a sound card to play on. Without one, every real driver fails, and ALSA
// says so at length on standard error.
bool soundOutputPresent() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser's
#else
    std::error_code ec;
    if (SDL_getenv("PULSE_SERVER")) return true;
    if (const char* rt = SDL_getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(rt) / socket, ec)) return true;
    // With the error code passed in, a missing directory gives an empty loop instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
#endif
}
}  // namespace

bool SdlAudioDevice::open() {
    if (open_) return true;
    // A driver named in the environment skips the probe; the dummy must be set before SDL's audio
    // starts, which reads the variable.
    if (!SDL_getenv("SDL_AUDIODRIVER") && !soundOutputPresent()) {
        logDebug("audio", "no sound device: sounds play silently");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("audio", std::string("no device: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("audio", std::string("cannot open: ") + Mix_GetError());
        return false;
    }
    // At most 16 sounds overlap; a further one finds no free channel and is dropped.
    Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

void SdlAudioDevice::close() {
    if (!open_) return;
    // Playback stops first, so no channel still reads a chunk being freed.
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    open_ = false;
}

int SdlAudioDevice::load(const std::string& file) {
    if (!open_) return 0;
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) {
        logWarning("audio", "cannot load " + file + ": " + Mix_GetError());
        return 0;
    }
    chunks_.push_back(c);
    return int(chunks_.size());
}

void SdlAudioDevice::play(int sound) {
    // With three chunks loaded, 3 plays chunks_[2], while 0 and 4 are ignored; the last argument 0
    // means no repeats.
    if (open_ && sound > 0 && size_t(sound) <= chunks_.size()) Mix_PlayChannel(-1, chunks_[size_t(sound) - 1], 0);
}

}  // namespace eng
