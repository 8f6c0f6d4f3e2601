// The web view module: WebKitGTK in a borderless popup window.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include "engine/plugins/gtk_plugins.h"

namespace {

struct View {
    GtkWidget* win;
    GtkWidget* web;
};

void iterate() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Unlike gtk_init, the check variant returns false instead of ending the process when no display
// opens.
int start() { return gtk_init_check(nullptr, nullptr) ? 1 : 0; }

void place(void* p, int x, int y, int w, int h) {
    auto* v = static_cast<View*>(p);
    gtk_window_move(GTK_WINDOW(v->win), x, y);
    // A window does not shrink below its size request, so going from 800 to 400 wide needs the
    // request lowered as well as the resize.
    gtk_widget_set_size_request(v->win, w, h);
    gtk_window_resize(GTK_WINDOW(v->win), w, h);
}

void* open(const char* url, int x, int y, int w, int h) {
    auto* v = new View;
    v->win = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_keep_above(GTK_WINDOW(v->win), TRUE);
    v->web = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(v->win), v->web);
    // Placed before it is shown, so the window does not first appear somewhere else.
    place(v, x, y, w, h);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(v->web), url);
    gtk_widget_show_all(v->win);
    return v;
}

int visible(void* p) { return gtk_widget_get_visible(static_cast<View*>(p)->win) ? 1 : 0; }

void setVisible(void* p, int on) {
    auto* v = static_cast<View*>(p);
    if (on) gtk_widget_show_all(v->win);
    else gtk_widget_hide(v->win);
}

void close(void* p) {
    auto* v = static_cast<View*>(p);
    // Destroying the window also destroys the web view inside it, so `web` needs no call of its
    // own. The caller's pointer is dead after this.
    gtk_widget_destroy(v->win);
    delete v;
    // Let GTK take the window off the screen now.
    iterate();
}

const NasmaWebViewApi api = {NASMA_GTK_PLUGIN_VERSION, start, open, place, visible, setVisible, close, iterate};

}  // namespace

extern "C" __attribute__((visibility("default"))) const NasmaWebViewApi* nasma_webview_api(void) { return &api; }
