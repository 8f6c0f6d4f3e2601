#pragma once
// The desktop's GTK-based services live in modules of their own, loaded the first time they are
// used: WebKitGTK and GTK alone take tens of MB of a process that maps them at start, and most
// runs never open a web page or show a notification. These are the modules' entry points, plain
// C so that either side can be built on its own.

#ifdef __cplusplus
extern "C" {
#endif

#define NASMA_GTK_PLUGIN_VERSION 1

// A borderless window holding a web page, placed in desktop pixels.
struct NasmaWebViewApi {
    int version;
    // Reaches the display; 0 when GTK cannot.
    int (*start)(void);
    void* (*open)(const char* url, int x, int y, int w, int h);
    void (*place)(void* view, int x, int y, int w, int h);
    int (*visible)(void* view);
    void (*setVisible)(void* view, int visible);
    void (*close)(void* view);
    // Runs GLib's main context until it has nothing left to do.
    void (*iterate)(void);
};

// Notifications on the desktop's notification service.
struct NasmaNotifyApi {
    int version;
    // 0 when the library does not start.
    int (*start)(const char* appName);
    void (*stop)(void);
    // A shown notification (release it), or null with the reason in `error`. `clicked` runs with
    // `data` when the player takes its action.
    void* (*show)(const char* title, const char* body, const char* icon, const char* actionLabel,
                  void (*clicked)(void* data), void* data, char* error, unsigned long errorSize);
    void (*release)(void* notification);
    void (*iterate)(void);
};

#ifdef __cplusplus
}

#include "engine/core/plugin.h"

namespace eng {
// A module's table of operations through its entry point, or null when the module is missing
// or was built for another version of these tables.
template <class Api>
const Api* gtkPlugin(const char* module, const char* entrySymbol) {
    auto entry = reinterpret_cast<const Api* (*)()>(pluginEntry(module, entrySymbol));
    const Api* api = entry ? entry() : nullptr;
    return api && api->version == NASMA_GTK_PLUGIN_VERSION ? api : nullptr;
}
}  // namespace eng
#endif
