#pragma once
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

// Sound effects: loaded on first play and kept. Playing never fails: without an audio
// device (dummy driver, missing file) it only records what would have played.
class Audio {
public:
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
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::string> played_;
    int loads_ = 0;
};

}  // namespace eng
