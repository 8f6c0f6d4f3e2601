#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioDevice;

// Sound effects: loaded on first play and kept. Playing never fails: without an audio
// device (dummy driver, missing file) it only records what would have played.
class Audio {
public:
    Audio();  // the build's sound output
    explicit Audio(std::unique_ptr<AudioDevice> device);
    ~Audio();
    bool open();  // opens the audio device; false leaves sound silent
    void close();
    // Plays a file under the resource directory ("sounds/tap.mp3") or an absolute path.
    void play(const std::string& path);
    const std::vector<std::string>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // How many files have been read from disk: each at most once, a failed one included.
    int loads() const { return loads_; }
private:
    std::unique_ptr<AudioDevice> device_;
    bool open_ = false;
    std::map<std::string, int> sounds_;  // a failed load is kept as 0: no retry every tap
    int loads_ = 0;
    std::vector<std::string> played_;
};

}  // namespace eng
