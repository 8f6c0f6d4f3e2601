#include "engine/services/desktop_notifier.h"
#include <cstdlib>
#include <vector>
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#ifdef NASMA_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace eng {

namespace {
// A session bus the notification service could be reached on.
bool hasSessionBus() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return fileExists(joinPath(r, "bus"));
    return false;
}
}  // namespace

#ifdef NASMA_HAVE_LIBNOTIFY

struct DesktopNotifier::Impl {
    Engine& e;
    bool usable = false;
    int poller = 0;
    struct Shown {
        NotifyNotification* n;
        std::function<void()> onClick;
    };
    std::vector<std::unique_ptr<Shown>> shown;

    explicit Impl(Engine& eng) : e(eng) {
        if (e.options().headless) return;
        if (!hasSessionBus()) {
            logLine("notifications: no session bus; notifications are recorded only");
            return;
        }
        if (!notify_is_initted() && !notify_init("nasma")) {
            logLine("notifications: the desktop notification library did not start; recorded only");
            return;
        }
        usable = true;
        // Clicks come back as bus signals through GLib's main context; run it on our loop.
        poller = e.addPoller([] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        });
    }
    ~Impl() {
        if (poller && hasEngine()) e.removePoller(poller);
        for (auto& s : shown) g_object_unref(s->n);
        if (usable && notify_is_initted()) notify_uninit();
    }
    void giveUp(const char* why) {
        logLine(std::string("notifications: ") + why + "; notifications are recorded only from now on");
        usable = false;
    }
    static void clicked(NotifyNotification*, char*, gpointer data) {
        auto* s = static_cast<Shown*>(data);
        if (s->onClick) s->onClick();
    }
    bool show(const std::string& title, const std::string& body, const std::string& icon, std::function<void()> onClick) {
        if (!usable) return false;
        // Only the last few are kept for their clicks.
        while (shown.size() > 16) {
            g_object_unref(shown.front()->n);
            shown.erase(shown.begin());
        }
        NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), icon.empty() ? nullptr : icon.c_str());
        auto s = std::make_unique<Shown>(Shown{n, std::move(onClick)});
        notify_notification_add_action(n, "default", "فتح", &Impl::clicked, s.get(), nullptr);
        GError* err = nullptr;
        if (!notify_notification_show(n, &err)) {
            std::string why = std::string("the desktop refused a notification (") + (err ? err->message : "no reason") + ")";
            if (err) g_error_free(err);
            g_object_unref(n);
            giveUp(why.c_str());
            return false;
        }
        shown.push_back(std::move(s));
        return true;
    }
};

#else

struct DesktopNotifier::Impl {
    explicit Impl(Engine& e) {
        if (!e.options().headless && hasSessionBus())
            logLine("notifications: built without the desktop notification library; recorded only");
    }
    bool show(const std::string&, const std::string&, const std::string&, std::function<void()>) { return false; }
};

#endif

DesktopNotifier::DesktopNotifier(Engine& e) : impl_(std::make_unique<Impl>(e)) {}
DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::show(const std::string& title, const std::string& body, const std::string& iconPath,
                           std::function<void()> onClick) {
    return impl_->show(title, body, iconPath, std::move(onClick));
}

}  // namespace eng
