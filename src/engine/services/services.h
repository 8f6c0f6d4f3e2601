#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "engine/display/geometry.h"

namespace eng {

class Engine;
class DesktopNotifier;

// The phone's outside services, as the game uses them. Each has a desktop-simulator
// implementation here; a phone build gives its own.

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens a web, store or app link with the system. False when nothing could take it.
    virtual bool open(const std::string& url) = 0;
    // Opens the link in the app that handles it (an installed social app).
    virtual bool openInApp(const std::string& url) = 0;
};

class ShareService {
public:
    virtual ~ShareService() = default;
    // Whether the app of a service ("facebook", "twitter", "instagram", "whatsapp") is installed.
    virtual bool isInstalled(const std::string& service) const = 0;
    // Posts a text and a picture (a file path, may be empty) through the service's app.
    virtual bool share(const std::string& service, const std::string& text, const std::string& imagePath) = 0;
    // The system's own share sheet with a text, or a picture.
    virtual bool sharePanel(const std::string& text, const std::string& imagePath) = 0;
};

// A web page shown over a rectangle of the game's screen, as the phones' web views do. One at a
// time: opening another replaces it.
class WebView {
public:
    virtual ~WebView() = default;
    // The page at `url` over `rect` (content units). False when nothing could show it.
    virtual bool open(const std::string& url, const RectF& rect) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // For the dump: url, rect [x, y, w, h], open, where it shows ("window", "browser", "recorded")
    // and, in a window, desktopRect (desktop pixels).
    virtual nlohmann::json state() const = 0;
};

// A system alert: a title, a message and up to three buttons. The callback gets the index of the
// pressed button (0 first), or -1 when the alert was cancelled (Back).
class AlertService {
public:
    virtual ~AlertService() = default;
    virtual int show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                     std::function<void(int)> onButton) = 0;
    virtual void cancel(int id) = 0;
    virtual bool shown() const = 0;
};

struct LocalNotification {
    std::string text;
    int badge = 0;
    std::string sound;  // file in the resources' sounds/ folder, or empty for none
    nlohmann::json custom = nlohmann::json::object();
    std::string title;  // the app's name, as the phone puts it over the text
    std::string icon;   // a picture under the resources shown beside it, or empty
};

// Local notifications scheduled a number of seconds ahead.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual int schedule(int64_t seconds, const LocalNotification& n) = 0;
    virtual void cancelAll() = 0;
    virtual nlohmann::json pending() const = 0;
    // Those delivered in this run, oldest first.
    virtual nlohmann::json delivered() const { return nlohmann::json::array(); }
    // Device wall time (ms) of the next one to fire, or -1.
    virtual int64_t nextFireWallMs() const { return -1; }
};

// Event sent when a local notification is delivered while the app runs; payload: text, badge, custom.
inline constexpr const char* kEventNotification = "notification";
// Event sent when the player opens a notification (clicks it on the desktop); payload:
// {"type": "local"|"remote", "custom": ...}, as a launch from a notification carries it.
inline constexpr const char* kEventNotificationOpened = "notificationOpened";

// A push message as the push service hands it over. `data` is null when it carries none.
struct PushMessage {
    std::string text;
    nlohmann::json data;
    bool appActive = true;
};

// The push service. Messages are held by the service until the app has started it.
class PushService {
public:
    virtual ~PushService() = default;
    using Receiver = std::function<void(const PushMessage&)>;
    // Registers the app with its push application id and sender number.
    virtual void start(const std::string& appId, const std::string& senderNumber, Receiver onReceive) = 0;
    virtual bool started() const = 0;
    // The simulator's own sender: the message arrives as if from the network.
    virtual void send(const std::string& text, const nlohmann::json& data) = 0;
};

// Drops a push message into the inbox of a documents directory, for the simulator's push
// service to pick up (in a running game within a second, else at its next start). The file is
// written atomically under a name that sorts in arrival order. False when it cannot be written.
bool dropPushMessage(const std::string& docsDir, const std::string& text, const nlohmann::json& data);
// The inbox folder of a documents directory.
std::string pushInboxDir(const std::string& docsDir);

// The system's bars around the game: the status bar hidden and, on Android, the sticky immersive
// mode (the bars come back on a swipe from an edge and go again by themselves).
class SystemBars {
public:
    virtual ~SystemBars() = default;
    virtual void hideStatusBar() = 0;
    virtual void stickyImmersive() = 0;
    // For the dump: statusBarHidden, immersive, and where the page went full screen.
    virtual nlohmann::json state() const = 0;
};

// The simulator's services, with a record of what they did for the automation dump.
class Services {
public:
    explicit Services(Engine& e);
    ~Services();
    UrlOpener& urls() { return *urls_; }
    ShareService& share() { return *share_; }
    AlertService& alerts() { return *alerts_; }
    LocalNotifications& notifications() { return *notes_; }
    PushService& push() { return *push_; }
    WebView& webView() { return *web_; }
    SystemBars& systemBars() { return *bars_; }
    // Replaces a service (tests, a phone build).
    void setUrlOpener(std::unique_ptr<UrlOpener> u) { urls_ = std::move(u); }
    void setShareService(std::unique_ptr<ShareService> s) { share_ = std::move(s); }
    void setAlertService(std::unique_ptr<AlertService> a) { alerts_ = std::move(a); }
    void setLocalNotifications(std::unique_ptr<LocalNotifications> n) { notes_ = std::move(n); }
    void setPushService(std::unique_ptr<PushService> p) { push_ = std::move(p); }
    void setWebView(std::unique_ptr<WebView> w);
    void setSystemBars(std::unique_ptr<SystemBars> b) { bars_ = std::move(b); }
    // Opened links and shares of this run, newest last.
    nlohmann::json& record() { return record_; }

private:
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<ShareService> share_;
    std::unique_ptr<AlertService> alerts_;
    std::unique_ptr<DesktopNotifier> desktop_;  // before the notifications, which show through it
    std::unique_ptr<LocalNotifications> notes_;
    std::unique_ptr<PushService> push_;
    std::unique_ptr<WebView> web_;
    std::unique_ptr<SystemBars> bars_;
    nlohmann::json record_ = {{"opened", nlohmann::json::array()}, {"shares", nlohmann::json::array()}};
};

}  // namespace eng
