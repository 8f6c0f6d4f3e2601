#include <algorithm>
#include <cmath>
#include "engine/backend/backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/renderer.h"
#include "engine/plugins/gtk_plugins.h"
#include "engine/services/desktop_stand_ins.h"
#include "engine/services/services.h"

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

// A borderless WebKitGTK window kept over the web view's rectangle of the game window. GTK's
// main context runs on the engine's loop while the page is open. WebKitGTK is a module of its
// own, loaded at the first page: mapped at start it would cost every run tens of MB.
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
        view_ = api_->open(url.c_str(), r[0], r[1], r[2], r[3]);
        if (!view_) return false;
        std::copy(r, r + 4, placed_);
        poller_ = e_.addPoller([this] { step(); });
        return true;
    }
    // Where the page stands on the desktop (desktop pixels), while open.
    nlohmann::json placed() const {
        if (!view_) return nullptr;
        return {placed_[0], placed_[1], placed_[2], placed_[3]};
    }
    void close() {
        if (poller_ && hasEngine()) e_.removePoller(poller_);
        poller_ = 0;
        if (view_) {
            api_->close(view_);
            view_ = nullptr;
        }
    }

private:
    bool started() {
        if (tried_) return usable_;
        tried_ = true;
#ifdef NASMA_WEBVIEW_MODULE
        api_ = gtkPlugin<NasmaWebViewApi>(NASMA_WEBVIEW_MODULE, "nasma_webview_api");
#endif
        if (!api_) {
            logLine("web view: no embedded web view; links go to the browser");
            return false;
        }
        usable_ = api_->start() != 0;
        if (!usable_) logLine("web view: GTK could not reach the display; links go to the browser");
        return usable_;
    }
    // Follows the game window when it moves, hides with it when it is minimised.
    void step() {
        int r[4];
        if (!desktopRect(e_, rect_, r)) {
            if (api_->visible(view_)) api_->setVisible(view_, 0);
        } else {
            if (!api_->visible(view_)) api_->setVisible(view_, 1);
            if (!std::equal(r, r + 4, placed_)) {
                std::copy(r, r + 4, placed_);
                api_->place(view_, r[0], r[1], r[2], r[3]);
            }
        }
        api_->iterate();
    }
    Engine& e_;
    const NasmaWebViewApi* api_ = nullptr;
    bool tried_ = false, usable_ = false;
    void* view_ = nullptr;
    RectF rect_;
    int placed_[4] = {};
    int poller_ = 0;
};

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
        logDebug("", "web view: " + url + " (" + shownIn_ + ")");
        return true;
    }
    void close() override {
        if (!open_) return;
        open_ = false;
        embedded_.close();
        logDebug("", "web view: closed");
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
