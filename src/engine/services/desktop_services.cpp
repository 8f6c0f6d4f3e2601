/*
 * Acts out on a desktop what a game asks of a phone's system: links, shares, alerts and system
 * bars, plus the container that owns these and the other services. The link and share classes hold
 * a reference to the container's JSON record and append to it on each accepted request, so a dump
 * can show what was asked even where nothing visible happened. Alerts are built from display
 * objects on the stage's top layer and answer through a callback. The container builds the
 * services in member order and takes the web view down before the others.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "engine/display/text_object.h"
#include "engine/services/desktop_notifier.h"
#include "engine/services/desktop_stand_ins.h"
#include "engine/services/services.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/web_platform.h"
#endif

namespace eng {

namespace {

bool isWebLink(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

class DesktopUrlOpener : public UrlOpener {
public:
    DesktopUrlOpener(Engine& e, nlohmann::json& record) : e_(e), record_(record) {}
    bool open(const std::string& url) override { return go(url, false); }
    bool openInApp(const std::string& url) override { return go(url, true); }

private:
    // The result says the request was accepted, not that a page appeared. A link with another
    // scheme is recorded and returns true but starts nothing, and headless the same holds for web
    // links. An empty url is refused before it reaches the record. inApp changes only the log and
    // the record entry.
    bool go(const std::string& url, bool inApp) {
        if (url.empty()) return false;
        logDebug("", std::string("open ") + (inApp ? "in app" : "url") + ": " + url);
        record_["opened"].push_back({{"url", url}, {"inApp", inApp}, {"uptimeMs", e_.clock().uptimeMs()}});
        if (!e_.options().headless && isWebLink(url)) launchBrowser(url);
        return true;
    }
    Engine& e_;
    // Owned by Services, which hands the same object to the share service; the "opened" array
    // lives there.
    nlohmann::json& record_;
};

// Shares land in the outbox folder of the documents directory: the text and a copy of the picture.
class DesktopShare : public ShareService {
public:
    DesktopShare(Engine& e, nlohmann::json& record) : e_(e), record_(record) {}
    bool isInstalled(const std::string& service) const override { return e_.device().hasApp(service); }
    // Does not ask isInstalled() first: a share to a service the device lacks is written all the
    // same.
    bool share(const std::string& service, const std::string& text, const std::string& imagePath) override {
        return write(service, text, imagePath);
    }
    bool sharePanel(const std::string& text, const std::string& imagePath) override {
        return write("system", text, imagePath);
    }

private:
    // The return value speaks for the text file alone. A picture that cannot be read or written
    // leaves "image" empty in the record, and the share still counts as done if the text was
    // written.
    bool write(const std::string& service, const std::string& text, const std::string& imagePath) {
        std::string outbox = joinPath(dirs().docs, "outbox");
        makeDirs(outbox);
        // Counts from 1 and grows with each call, failed ones included, because every call appends
        // an entry below. It keeps two shares within the same millisecond apart.
        int n = int(record_["shares"].size()) + 1;
        // The file names are ours: the service name is kept to letters.
        std::string safe;
        // Digits pass too: "a/b.2" becomes "ab2", so no separator or dot from the caller can reach
        // the path. The cast matters because isalnum is undefined for negative char values.
        for (char c : service)
            if (std::isalnum(static_cast<unsigned char>(c))) safe += c;
        // With a wall clock of 5000, the second share of the run, to "whatsapp", gets the base
        // name "5000-2-whatsapp"; text and picture share it and differ in extension.
        std::string base = joinPath(outbox, std::to_string(e_.clock().wallMs()) + "-" + std::to_string(n) + "-" + safe);
        bool ok = writeFileAtomic(base + ".txt", text);
        std::string copied;
        if (!imagePath.empty()) {
            // Read without following a pipe and written through the atomic writer: neither a
            // link nor a pipe in either place is written through or waited on.
            constexpr size_t kMaxPictureBytes = 64u << 20;
            // The limit is 64 << 20 = 67,108,864 bytes. The bytes are copied unchanged, and the
            // copy is named .png whatever the source's extension.
            FileRead r = readFileChecked(imagePath, kMaxPictureBytes);
            if (r.status != FileRead::Status::Ok) logWarning("share", "cannot copy " + imagePath);
            else if (writeFileAtomic(base + ".png", r.data)) copied = base + ".png";
        }
        record_["shares"].push_back(
            {{"service", service}, {"text", text}, {"image", copied}, {"uptimeMs", e_.clock().uptimeMs()}});
        logDebug("", "share to " + service + ": " + base + ".txt");
        return ok;
    }
    Engine& e_;
    nlohmann::json& record_;
};

// The simulator draws system alerts itself, above everything, in a plain system look.
class DesktopAlerts : public AlertService {
public:
    explicit DesktopAlerts(Engine& e) : e_(e) {}
    // Lays the alert out from the top down, in content units, and returns at once; the answer
    // comes later through onButton. Ids start at 1 and grow with each alert.
    int show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
             std::function<void(int)> onButton) override {
        // One alert at a time: the earlier one is answered with -1 before its callback and id are
        // overwritten below.
        if (group_) close(-1);
        int id = ++next_;
        id_ = id;
        cb_ = std::move(onButton);
        auto& r = e_;
        RectF scr = r.screenInContent();
        group_ = e_.stage().top().add<Group>();
        group_->name = "system.alert";
        auto shade = group_->add<Rect>(scr.w, scr.h);
        // Anchored at its corner so that it can take the screen rectangle's x and y directly; the
        // panel, texts and buttons below are positioned by their centres.
        shade->setAnchor(0, 0);
        shade->setPosition(scr.x, scr.y);
        shade->fill = {0, 0, 0, 0.4f};
        // Returning true takes the touch here, so the game beneath does not react while the alert
        // is up. A tap beside the buttons does not close it.
        shade->onTouch = [](const TouchEvent&) { return true; };
        shade->onTap = [](const TapEvent&) { return true; };
        // Content 640 wide gives 512; from 700 upwards the width stays at 560. Texts wrap at w -
        // 60, which leaves 30 on either side.
        const float w = std::min(560.f, r.contentWidth() * 0.8f);
        auto t = std::make_shared<Text>(title, "native.systemFontBold", 34, w - 60);
        auto m = std::make_shared<Text>(message, "native.systemFont", 28, w - 60);
        std::vector<std::string> labels = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
        const float bh = 84;
        // One or two buttons need one row, more need a row each. With a title 40 high and a
        // message 60 high, two buttons give 40+40+16+60+30+84 = 270 and three give 438. The
        // positions below repeat these same gaps, so change them together.
        float h = 40 + t->height() + 16 + m->height() + 30 + bh * float(labels.size() > 2 ? labels.size() : 1);
        auto panel = group_->add<Rect>(w, h, 22);
        float cx = r.contentWidth() / 2, cy = r.contentHeight() / 2;
        panel->setPosition(cx, cy);
        panel->fill = {0.97f, 0.97f, 0.97f, 1};
        float top = cy - h / 2;
        group_->insert(t);
        t->setPosition(cx, top + 40 + t->height() / 2);
        t->setColor({0, 0, 0, 1});
        group_->insert(m);
        m->setPosition(cx, top + 40 + t->height() + 16 + m->height() / 2);
        m->setColor({0.15f, 0.15f, 0.15f, 1});
        float by = top + h - bh * float(labels.size() > 2 ? labels.size() : 1);
        for (size_t i = 0; i < labels.size(); ++i) {
            // Two buttons side by side, more stacked, as on the phones.
            bool row = labels.size() <= 2;
            float bw = row ? w / float(labels.size()) : w;
            // With w = 512 and two buttons, each is 256 wide and the centres fall at cx - 128 and
            // cx + 128. Stacked, the centres lie 42, 126 and 210 below the top of the button area.
            float bx = row ? cx - w / 2 + bw * (float(i) + 0.5f) : cx;
            float byc = row ? by + bh / 2 : by + bh * (float(i) + 0.5f);
            auto hit = group_->add<Rect>(bw, bh);
            hit->setPosition(bx, byc);
            hit->fill = {0, 0, 0, 0};  // the panel shows through; the rect only takes the tap
            auto line = group_->add<Rect>(row ? bw : w, 1.5f);
            line->setPosition(bx, byc - bh / 2);
            line->fill = {0.78f, 0.78f, 0.8f, 1};
            if (row && i > 0) {
                auto sep = group_->add<Rect>(1.5f, bh);
                sep->setPosition(bx - bw / 2, byc);
                sep->fill = line->fill;
            }
            auto label = group_->add<Text>(labels[i], "native.systemFont", 30, bw - 20);
            label->setPosition(bx, byc);
            label->setColor({0.0f, 0.45f, 0.95f, 1});
            int index = int(i);
            // The index is captured by value, as each button needs its own number after the loop
            // has ended.
            hit->onTap = [this, index](const TapEvent&) {
                close(index);
                return true;
            };
        }
        return id;
    }
    // A stale id does nothing: once alert 2 has replaced alert 1, cancel(1) leaves alert 2
    // standing.
    void cancel(int id) override {
        if (group_ && id == id_) close(-1);
    }
    bool shown() const override { return group_ != nullptr; }

private:
    // The single way out for a button, cancel() and a replacing show(). The callback is moved to a
    // local and the group dropped before the call, so a callback may itself call show(); called
    // earlier, its new alert would be torn down by the lines that follow.
    void close(int index) {
        auto cb = std::move(cb_);
        cb_ = nullptr;
        if (group_) group_->removeSelf();
        group_.reset();
        if (cb) cb(index);
    }
    Engine& e_;
    GroupPtr group_;
    std::function<void(int)> cb_;
    int next_ = 0, id_ = 0;
};

// A window on the desktop has no system bars: what the game asked of them is recorded.
class RecordedBars : public SystemBars {
public:
    void hideStatusBar() override { state_["statusBarHidden"] = true; }
    void stickyImmersive() override { state_["immersive"] = "sticky"; }
    nlohmann::json state() const override { return state_; }

private:
    // Both keys exist from the start, so the dump has them before the game asks for anything.
    // Nothing here sets them back.
    nlohmann::json state_ = {{"statusBarHidden", false}, {"immersive", nullptr}};
};

}  // namespace

// record_ is declared last in the class, so it is not yet constructed when the services receive it
// and is destroyed before them. Their constructors may only keep the reference, and their
// destructors must not write to it. desktop_ must likewise stay declared ahead of notes_, which
// dereferences it here.
Services::Services(Engine& e)
    : urls_(std::make_unique<DesktopUrlOpener>(e, record_)), share_(std::make_unique<DesktopShare>(e, record_)),
      alerts_(std::make_unique<DesktopAlerts>(e)), desktop_(std::make_unique<DesktopNotifier>(e)),
      notes_(makeDesktopNotifications(e, *desktop_)), push_(makeDesktopPush(e)), web_(makeDesktopWebView(e)),
      bars_(std::make_unique<RecordedBars>()) {
#ifdef __EMSCRIPTEN__
    // These replace the desktop versions already built above; by now record_ is constructed.
    share_ = web::makeShareService(e, record_);
    bars_ = web::makeSystemBars();
#endif
}

// The web view goes first: it may stand over the window that the rest of the engine closes.
Services::~Services() { web_.reset(); }

// The old page is closed explicitly while its object still exists, so that it does not stay up
// beside the new view's.
void Services::setWebView(std::unique_ptr<WebView> w) {
    if (web_) web_->close();
    web_ = std::move(w);
}

}  // namespace eng
