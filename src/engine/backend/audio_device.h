#pragma once
#include <string>

namespace eng {

// The sound output of a backend. Sounds are numbered by the device; 0 is no sound.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool open() = 0;                        // false leaves sound silent
    virtual void close() = 0;                       // frees every sound
    virtual int load(const std::string& file) = 0;  // 0 when it cannot be decoded (logged)
    virtual void play(int sound) = 0;
};

}  // namespace eng
