#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace eng {

class Engine;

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
    std::string sound;  // file under the resources, or empty for the default
    nlohmann::json custom = nlohmann::json::object();
};

// Local notifications scheduled a number of seconds ahead.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual int schedule(int64_t seconds, const LocalNotification& n) = 0;
    virtual void cancelAll() = 0;
    virtual nlohmann::json pending() const = 0;
};

// Event sent when a local notification is delivered while the app runs; payload: text, badge, custom.
inline constexpr const char* kEventNotification = "notification";

// The simulator's services, with a record of what they did for the automation dump.
class Services {
public:
    explicit Services(Engine& e);
    ~Services();
    UrlOpener& urls() { return *urls_; }
    ShareService& share() { return *share_; }
    AlertService& alerts() { return *alerts_; }
    LocalNotifications& notifications() { return *notes_; }
    // Replaces a service (tests, a phone build).
    void setUrlOpener(std::unique_ptr<UrlOpener> u) { urls_ = std::move(u); }
    void setShareService(std::unique_ptr<ShareService> s) { share_ = std::move(s); }
    void setAlertService(std::unique_ptr<AlertService> a) { alerts_ = std::move(a); }
    void setLocalNotifications(std::unique_ptr<LocalNotifications> n) { notes_ = std::move(n); }
    // Opened links and shares of this run, newest last.
    nlohmann::json& record() { return record_; }

private:
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<ShareService> share_;
    std::unique_ptr<AlertService> alerts_;
    std::unique_ptr<LocalNotifications> notes_;
    nlohmann::json record_ = {{"opened", nlohmann::json::array()}, {"shares", nlohmann::json::array()}};
};

}  // namespace eng
