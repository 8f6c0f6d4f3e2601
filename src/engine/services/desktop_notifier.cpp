/*
 * Shows notifications on the desktop through a separately loaded module and passes clicks back to
 * the caller's callback. Impl decides at construction whether a desktop can be reached, and loads
 * and starts the module at the first show. A failure to load, start or show turns it off for the
 * rest of its life, and show then returns false.
 */
#include "engine/services/desktop_notifier.h"
#include <cstdlib>
#include <vector>
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/plugins/gtk_plugins.h"

namespace eng {

namespace {
// A session bus the notification service could be reached on.
bool hasSessionBus() {
    // A non-empty address is taken as it is; otherwise a file named bus in the runtime directory
    // has to exist.
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return fileExists(joinPath(r, "bus"));
    return false;
}
}  // namespace

// The notification library is a module of its own, loaded at the first notification shown.
struct DesktopNotifier::Impl {
    Engine& e;
    bool usable = false, started = false;
    const NasmaNotifyApi* api = nullptr;
    int poller = 0;
    struct Shown {
        void* n;
        std::function<void()> onClick;
    };
    // The module keeps a raw pointer to each Shown as click data, so each has its own allocation:
    // growing or erasing the vector must not move it.
    std::vector<std::unique_ptr<Shown>> shown;

    explicit Impl(Engine& eng) : e(eng) {
        if (e.options().headless) return;
        if (!hasSessionBus()) {
            logLine("notifications: no session bus; notifications are recorded only");
            return;
        }
        usable = true;
    }
    ~Impl() {
        if (poller && hasEngine()) e.removePoller(poller);
        // Entries exist only after a successful start, so api is set here. Notifications are
        // released before the library stops.
        for (auto& s : shown) api->release(s->n);
        if (started) api->stop();
    }
    void giveUp(const char* why) {
        logLine(std::string("notifications: ") + why + "; notifications are recorded only from now on");
        usable = false;
    }
    bool start() {
#ifdef NASMA_NOTIFY_MODULE
        api = gtkPlugin<NasmaNotifyApi>(NASMA_NOTIFY_MODULE, "nasma_notify_api");
#endif
        if (!api) {
            giveUp("no desktop notification library");
            return false;
        }
        if (!api->start("nasma")) {
            giveUp("the desktop notification library did not start");
            return false;
        }
        started = true;
        // Clicks come back as bus signals through GLib's main context; run it on our loop.
        poller = e.addPoller([this] { api->iterate(); });
        return true;
    }
    static void clicked(void* data) {
        auto* s = static_cast<Shown*>(data);
        if (s->onClick) s->onClick();
    }
    bool show(const std::string& title, const std::string& body, const std::string& icon,
              std::function<void()> onClick) {
        // A failed start clears usable, so it is not tried again.
        if (!usable || (!started && !start())) return false;
        // Only the last few are kept for their clicks.
        while (shown.size() > 16) {
            // Checked before the new one is added, so up to 17 are held: at 17 the oldest goes and
            // the new one makes 17 again. The notification is released before the Shown it points
            // to is freed.
            api->release(shown.front()->n);
            shown.erase(shown.begin());
        }
        auto s = std::make_unique<Shown>(Shown{nullptr, std::move(onClick)});
        char err[256] = "";
        // On failure the module has already dropped the notification, so `s` can be freed on
        // return.
        s->n = api->show(title.c_str(), body.c_str(), icon.c_str(), "فتح", &Impl::clicked, s.get(), err, sizeof err);
        if (!s->n) {
            giveUp((std::string("the desktop refused a notification (") + err + ")").c_str());
            return false;
        }
        shown.push_back(std::move(s));
        return true;
    }
};

DesktopNotifier::DesktopNotifier(Engine& e) : impl_(std::make_unique<Impl>(e)) {}
DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::show(const std::string& title, const std::string& body, const std::string& iconPath,
                           std::function<void()> onClick) {
    return impl_->show(title, body, iconPath, std::move(onClick));
}

}  // namespace eng
