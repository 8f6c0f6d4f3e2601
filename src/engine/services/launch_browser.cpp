#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include "engine/services/desktop_stand_ins.h"

extern char** environ;

namespace eng {

void launchBrowser(const std::string& url) {
    pid_t pid;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        // Do not wait on the event thread; reap it when it is done.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
}

}  // namespace eng
