// The simulator's local notifications and push messages: kept in the documents directory,
// delivered on the device clock (virtual time too), shown on the desktop when it can.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include "engine/core/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/backend/backend.h"
#include "engine/services/desktop_notifier.h"
#include "engine/services/desktop_stand_ins.h"
#include "engine/services/services.h"

namespace eng {

namespace {

// A file that does not read is kept beside the fresh one, for support to look at.
void keepAside(const std::string& path, const std::string& text, const std::string& what) {
    std::string aside = keepAsideCopy(path, text);
    logLine(what + ": " + path + " does not read; " + (aside.empty() ? "no copy could be kept" : "kept as " + aside));
}

// The game's window back in front, as opening a notification does on a phone.
void bringToFront(Engine& e) {
    // Without a window there is nothing to raise, and the engine is not resumed either.
    if (e.options().headless) return;
    e.backend().raiseWindow();
    e.resume();
}

class DesktopNotifications : public LocalNotifications {
public:
    DesktopNotifications(Engine& e, DesktopNotifier& desktop)
        : e_(e), desktop_(desktop), path_(joinPath(dirs().docs, "local_notifications.json")) {
        load();
        poller_ = e_.addPoller([this] { deliver(); });
        arm();
    }
    ~DesktopNotifications() override {
        if (!hasEngine()) return;
        e_.removePoller(poller_);
        if (timer_) e_.timers().cancel(timer_);
    }
    int schedule(int64_t seconds, const LocalNotification& n) override {
        int id = 1;
        for (auto& it : items_) id = std::max(id, JsonRead(it, "notifications").get("id", 0) + 1);
        items_.push_back({{"id", id},
                          {"fireAtWallMs", e_.clock().wallMs() + std::max<int64_t>(0, seconds) * 1000},
                          {"text", n.text},
                          {"badge", n.badge},
                          {"sound", n.sound},
                          {"custom", n.custom},
                          {"title", n.title},
                          {"icon", n.icon}});
        save();
        arm();
        return id;
    }
    void cancelAll() override {
        items_ = nlohmann::json::array();
        save();
        arm();
    }
    nlohmann::json pending() const override { return items_; }
    nlohmann::json delivered() const override { return delivered_; }
    int64_t nextFireWallMs() const override {
        int64_t next = -1;
        for (auto& it : items_) {
            int64_t at = it["fireAtWallMs"];
            if (next < 0 || at < next) next = at;
        }
        return next;
    }

private:
    void load() {
        auto text = readFile(path_);
        if (!text) return;
        auto j = parseOutsideJson(*text);
        if (!j.is_array()) {
            keepAside(path_, *text, "notifications");
            return;
        }
        // A damaged entry is passed over; the others stay planned.
        for (auto& it : j) {
            if (it.is_object() && it.contains("fireAtWallMs") && it["fireAtWallMs"].is_number_integer() &&
                it.value("text", nlohmann::json()).is_string())
                items_.push_back(it);
            else logLine("notifications: a damaged entry is ignored: " + it.dump());
        }
        if (items_.size() != j.size()) keepAside(path_, *text, "notifications");
    }
    // A timer at the next fire time, so virtual time stops exactly there.
    void arm() {
        if (timer_) e_.timers().cancel(timer_);
        timer_ = 0;
        int64_t next = nextFireWallMs();
        if (next < 0) return;
        // A fire time from the file may be anything: no subtraction that could overflow.
        const int64_t now = e_.clock().wallMs();
        timer_ = e_.timers().after(next <= now ? 0 : next - now, [this] {
            timer_ = 0;
            deliver();
        });
    }
    void deliver() {
        if (items_.empty()) return;
        int64_t now = e_.clock().wallMs();
        nlohmann::json keep = nlohmann::json::array(), due = nlohmann::json::array();
        for (auto& it : items_) (it["fireAtWallMs"].get<int64_t>() <= now ? due : keep).push_back(it);
        if (due.empty()) return;
        items_ = keep;
        save();
        arm();
        for (auto& it : due) {
            // The file is outside data: a member of the wrong type reads as its default.
            JsonRead n(it, "notifications");
            std::string icon = n.get("icon", "");
            if (!icon.empty()) icon = joinPath(dirs().res, icon);
            nlohmann::json custom = n.object("custom").isObject() ? it["custom"] : nlohmann::json::object();
            const std::string text = n.get("text", "");
            bool onDesktop = desktop_.show(n.get("title", ""), text, icon, [this, custom] {
                bringToFront(e_);
                e_.events().dispatch(kEventNotificationOpened, {{"type", "local"}, {"custom", custom}});
            });
            nlohmann::json d = it;
            d["deliveredAtWallMs"] = now;
            d["onDesktop"] = onDesktop;
            delivered_.push_back(d);
            logDebug("", "notification: " + text + (onDesktop ? " (shown on the desktop)" : ""));
            // The phone plays the notification's own sound, whatever the game's sound setting.
            if (std::string sound = n.get("sound", ""); !sound.empty()) e_.audio().play(joinPath("sounds", sound));
            e_.events().dispatch(kEventNotification, it);
        }
    }
    void save() {
        if (!writeFileAtomic(path_, items_.dump())) logLine("notifications: cannot write " + path_);
    }
    Engine& e_;
    DesktopNotifier& desktop_;
    std::string path_;
    nlohmann::json items_ = nlohmann::json::array();
    nlohmann::json delivered_ = nlohmann::json::array();
    int poller_ = 0;
    TimerId timer_ = 0;
};

// Messages come from the inbox folder of the documents directory (nasma-tool push) and from
// the automation; each inbox file is taken by removing it, so it is delivered once.
class DesktopPush : public PushService {
public:
    explicit DesktopPush(Engine& e) : e_(e), inbox_(pushInboxDir(dirs().docs)) {}
    ~DesktopPush() override {
        if (poller_ && hasEngine()) e_.removePoller(poller_);
    }
    void start(const std::string& appId, const std::string& senderNumber, Receiver onReceive) override {
        receiver_ = std::move(onReceive);
        logLine("push: registered with " + appId);
        // A second start swaps the receiver but keeps the one poller.
        if (!poller_) poller_ = e_.addPoller([this] { poll(); });
        // Makes the next poll scan at once: even at uptime 0 the difference is 500.
        lastScanMs_ = -kScanMs;
    }
    bool started() const override { return bool(receiver_); }
    void send(const std::string& text, const nlohmann::json& data) override {
        if (!receiver_) {
            // Not started: it waits in the inbox like any other.
            dropPushMessage(dirs().docs, text, data);
            return;
        }
        // The last value is true when the engine is not suspended as the message arrives.
        receiver_({text, data, !e_.suspended()});
    }

private:
    static constexpr int64_t kScanMs = 500;
    void poll() {
        int64_t now = e_.clock().uptimeMs();
        if (now - lastScanMs_ < kScanMs) return;
        lastScanMs_ = now;
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::is_directory(inbox_, ec)) return;
        std::vector<std::string> names;
        for (auto& f : fs::directory_iterator(inbox_, ec)) {
            std::string n = f.path().filename().string();
            if (n.size() > 5 && n.front() != '.' && n.compare(n.size() - 5, 5, ".json") == 0) names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        for (auto& n : names) take(joinPath(inbox_, n));
    }
    void take(const std::string& path) {
        auto text = readFile(path);
        // Whoever removes the file owns the message.
        if (!text || ::unlink(path.c_str()) != 0) return;
        auto j = parseOutsideJson(*text);
        if (!j.is_object() || !j.contains("text") || !j["text"].is_string()) {
            keepAside(path, *text, "push");
            return;
        }
        if (receiver_) receiver_({j["text"], JsonRead(j, "push").member("data"), !e_.suspended()});
    }
    Engine& e_;
    std::string inbox_;
    Receiver receiver_;
    int poller_ = 0;
    int64_t lastScanMs_ = 0;
};

}  // namespace

std::string pushInboxDir(const std::string& docsDir) { return joinPath(docsDir, "push_inbox"); }

bool dropPushMessage(const std::string& docsDir, const std::string& text, const nlohmann::json& data) {
    std::string dir = pushInboxDir(docsDir);
    if (!makeDirs(dir)) return false;
    static int counter = 0;
    char name[96];
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::snprintf(name, sizeof name, "%015lld-%08d-%06d.json", (long long)ms, int(::getpid()), ++counter);
    nlohmann::json j = {{"text", text}};
    if (!data.is_null()) j["data"] = data;
    return writeFileAtomic(joinPath(dir, name), j.dump());
}

std::unique_ptr<LocalNotifications> makeDesktopNotifications(Engine& e, DesktopNotifier& desktop) {
    return std::make_unique<DesktopNotifications>(e, desktop);
}

std::unique_ptr<PushService> makeDesktopPush(Engine& e) { return std::make_unique<DesktopPush>(e); }

}  // namespace eng
