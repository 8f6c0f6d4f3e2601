#include <algorithm>
#include <cmath>
#include "engine/backend/backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/renderer.h"
#include "engine/services/desktop_stand_ins.h"
#include "engine/services/services.h"

#ifdef NASMA_HAVE_WEBKIT
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#endif

namespace eng {
namespace {

bool isWebLink(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

// The desktop rectangle (desktop pixels) under a rectangle of content units; false without a window.
bool desktopRect(Engine& e, const RectF& r, int out[4]) {
    int wx, wy, ww, wh;
    if (!e.backend().windowArea(wx, wy, ww, wh)) return false;
    Renderer& rd = e.renderer();
    const float sx = float(ww) / float(std::max(1, rd.pixelWidth()));
    const float sy = float(wh) / float(std::max(1, rd.pixelHeight()));
    Vec2 a = rd.contentToScreen(r.x, r.y), b = rd.contentToScreen(r.x + r.w, r.y + r.h);
    out[0] = wx + int(std::lround(a.x * sx));
    out[1] = wy + int(std::lround(a.y * sy));
    out[2] = std::max(1, int(std::lround((b.x - a.x) * sx)));
    out[3] = std::max(1, int(std::lround((b.y - a.y) * sy)));
    return true;
}

#ifdef NASMA_HAVE_WEBKIT

// A borderless WebKitGTK window kept over the web view's rectangle of the game window. GTK's
// main context runs on the engine's loop while the page is open.
class Embedded {
public:
    explicit Embedded(Engine& e) : e_(e) {}
    ~Embedded() { close(); }

    bool open(const std::string& url, const RectF& rect) {
        if (!started()) return false;
        int r[4];
        if (!desktopRect(e_, rect, r)) return false;
        close();
        rect_ = rect;
        win_ = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_set_keep_above(GTK_WINDOW(win_), TRUE);
        view_ = webkit_web_view_new();
        gtk_container_add(GTK_CONTAINER(win_), view_);
        place(r);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), url.c_str());
        gtk_widget_show_all(win_);
        poller_ = e_.addPoller([this] { step(); });
        return true;
    }
    // Where the page stands on the desktop (desktop pixels), while open.
    nlohmann::json placed() const {
        if (!win_) return nullptr;
        return {placed_[0], placed_[1], placed_[2], placed_[3]};
    }
    void close() {
        if (poller_ && hasEngine()) e_.removePoller(poller_);
        poller_ = 0;
        if (win_) {
            gtk_widget_destroy(win_);
            win_ = view_ = nullptr;
            // Let GTK take the window off the screen now.
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        }
    }

private:
    bool started() {
        if (tried_) return usable_;
        tried_ = true;
        usable_ = gtk_init_check(nullptr, nullptr);
        if (!usable_) logLine("web view: GTK could not reach the display; links go to the browser");
        return usable_;
    }
    void place(const int r[4]) {
        std::copy(r, r + 4, placed_);
        gtk_window_move(GTK_WINDOW(win_), r[0], r[1]);
        gtk_widget_set_size_request(win_, r[2], r[3]);
        gtk_window_resize(GTK_WINDOW(win_), r[2], r[3]);
    }
    // Follows the game window when it moves, hides with it when it is minimised.
    void step() {
        int r[4];
        if (!desktopRect(e_, rect_, r)) {
            if (gtk_widget_get_visible(win_)) gtk_widget_hide(win_);
        } else {
            if (!gtk_widget_get_visible(win_)) gtk_widget_show_all(win_);
            if (!std::equal(r, r + 4, placed_)) place(r);
        }
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    Engine& e_;
    bool tried_ = false, usable_ = false;
    GtkWidget* win_ = nullptr;
    GtkWidget* view_ = nullptr;
    RectF rect_;
    int placed_[4] = {};
    int poller_ = 0;
};

#else

// Built without an embeddable web view: every page goes to the browser.
class Embedded {
public:
    explicit Embedded(Engine&) {}
    bool open(const std::string&, const RectF&) { return false; }
    nlohmann::json placed() const { return nullptr; }
    void close() {}
};

#endif

class DesktopWebView : public WebView {
public:
    explicit DesktopWebView(Engine& e) : e_(e), embedded_(e) {}

    bool open(const std::string& url, const RectF& rect) override {
        close();
        if (!isWebLink(url)) {
            logLine("web view: not a web link: " + url);
            return false;
        }
        url_ = url;
        rect_ = rect;
        open_ = true;
        if (e_.options().headless) {
            shownIn_ = "recorded";
        } else if (embedded_.open(url, rect)) {
            shownIn_ = "window";
        } else {
            shownIn_ = "browser";
            launchBrowser(url);
        }
        logLine("web view: " + url + " (" + shownIn_ + ")");
        return true;
    }
    void close() override {
        if (!open_) return;
        open_ = false;
        embedded_.close();
        logLine("web view: closed");
    }
    bool isOpen() const override { return open_; }
    nlohmann::json state() const override {
        return {{"open", open_},
                {"url", url_},
                {"rect", {rect_.x, rect_.y, rect_.w, rect_.h}},
                {"shownIn", shownIn_},
                {"desktopRect", embedded_.placed()}};
    }

private:
    Engine& e_;
    Embedded embedded_;
    bool open_ = false;
    std::string url_, shownIn_;
    RectF rect_;
};

}  // namespace

std::unique_ptr<WebView> makeDesktopWebView(Engine& e) { return std::make_unique<DesktopWebView>(e); }

}  // namespace eng
