// The notification module: libnotify on the session bus.
#include <cstring>
#include <libnotify/notify.h>
#include "engine/plugins/gtk_plugins.h"

namespace {

struct Action {
    void (*clicked)(void*);
    void* data;
};

// A second start succeeds without initialising again, and the name it passes is then ignored.
int start(const char* app) { return notify_is_initted() || notify_init(app) ? 1 : 0; }

void stop() {
    if (notify_is_initted()) notify_uninit();
}

void onAction(NotifyNotification*, char*, gpointer p) {
    auto* a = static_cast<Action*>(p);
    if (a->clicked) a->clicked(a->data);
}

void freeAction(gpointer p) { delete static_cast<Action*>(p); }

void* show(const char* title, const char* body, const char* icon, const char* label, void (*clicked)(void*), void* data,
           char* error, unsigned long errorSize) {
    NotifyNotification* n = notify_notification_new(title, body, icon && *icon ? icon : nullptr);
    // The notification owns the Action and frees it through freeAction, so unreferencing the
    // notification is enough on the failure path too. What `data` points to stays the caller's.
    notify_notification_add_action(n, "default", label, onAction, new Action{clicked, data}, freeAction);
    GError* err = nullptr;
    if (!notify_notification_show(n, &err)) {
        if (error && errorSize) {
            // strncpy writes no terminator when the message fills the space, hence the explicit
            // one: a 256-byte buffer takes at most 255 characters.
            std::strncpy(error, err ? err->message : "no reason", errorSize - 1);
            error[errorSize - 1] = '\0';
        }
        if (err) g_error_free(err);
        g_object_unref(n);
        return nullptr;
    }
    // The caller now holds the only reference taken here and gives it back through release.
    return n;
}

void release(void* n) { g_object_unref(static_cast<NotifyNotification*>(n)); }

void iterate() {
    // FALSE keeps each pass from blocking when no event is ready.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

const NasmaNotifyApi api = {NASMA_GTK_PLUGIN_VERSION, start, stop, show, release, iterate};

}  // namespace

extern "C" __attribute__((visibility("default"))) const NasmaNotifyApi* nasma_notify_api(void) { return &api; }
