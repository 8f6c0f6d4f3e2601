#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

// Usage events, in the manner of classic category / action / label / value events, without
// the callers knowing the service behind them.
namespace comm_analytics {

inline constexpr const char* kEventName = "ga_analytics";
inline constexpr const char* kFileName = "analytics.jsonl";
// Past this size the file becomes analytics.jsonl.1 and a fresh one starts.
inline constexpr size_t kRotateBytes = 1 << 20;

// The analytics service behind the facade.
class Service {
public:
    virtual ~Service() = default;
    virtual void configure(const std::string& trackingId) = 0;
    virtual void logEvent(const std::string& name, const nlohmann::json& params) = 0;
    virtual void setScreen(const std::string& name) = 0;
};

// The desktop's service: one JSON line per call appended to analytics.jsonl in the documents
// directory, so a maintainer can see what would be sent.
class FileService : public Service {
public:
    void configure(const std::string& trackingId) override;
    void logEvent(const std::string& name, const nlohmann::json& params) override;
    void setScreen(const std::string& name) override;
private:
    void append(nlohmann::json line);
    bool failedOnce_ = false;  // a failing file is said once, not at every event
};

// Replaces the service (null restores the file service) and forgets an earlier init.
void setService(std::shared_ptr<Service> service);

// Configures the service with the tracking id; only the first call has an effect. Until the
// player agrees to analytics nothing reaches the service (its start included), and an event
// that carries a player's private value (privacy::holdsPrivateValue) never does.
void init(const std::string& trackingId);
// The "ga_analytics" event.
void report(const std::string& category, const std::string& action,
            const std::optional<std::string>& label = std::nullopt, const std::optional<double>& num = std::nullopt);
void reportEvent(const std::string& name, const nlohmann::json& params);
// Sends the event once per install: category "report_once", action `first`, label `second`;
// the mark is kept in the event recorder.
void reportOnce(const std::string& first, const std::optional<std::string>& second = std::nullopt);
// The event recorder's name of a once-only mark: "report_once first[ second]analytics".
std::string onceMark(const std::string& first, const std::optional<std::string>& second);
// Tells the service the shown screen, on Android only.
void showScene(const std::string& name);
void hideScene(const std::string& name);

}  // namespace comm_analytics
