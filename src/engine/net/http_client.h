#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace eng::net {

// HTTP header fields in the order received; names compare without regard to case.
class Headers {
public:
    Headers() = default;
    Headers(std::initializer_list<std::pair<std::string, std::string>> fields);
    void add(std::string name, std::string value);
    // Replaces every field of that name with one.
    void set(const std::string& name, std::string value);
    // The first field of that name.
    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    void clear() { fields_.clear(); }
    size_t size() const { return fields_.size(); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

struct Request {
    std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD
    std::string url;
    Headers headers;
    std::string body;
    int64_t connectTimeoutMs = 10000;  // 0: none
    int64_t timeoutMs = 60000;         // the whole exchange; 0: none
    // When set, the body goes into this file instead of Response::body. It is written under a
    // temporary name beside it and renamed into place only after a complete 2xx answer.
    std::string downloadPath;
    bool keepBody = true;  // false: the body is read and dropped (only the headers matter)
    // A body longer than this many bytes (decoded, counted as it arrives) ends the transfer
    // there, as failed. Every answer the game takes is far smaller: a hostile server's endless
    // or compressed-bomb answer must not fill the memory or the disk.
    static constexpr int64_t kDefaultMaxBytes = 4 << 20;
    int64_t maxBytes = kDefaultMaxBytes;
};

struct Response {
    // False when no HTTP answer came: refused, unresolved, TLS failure, timeout, cancelled.
    bool ok = false;
    bool timedOut = false;
    int status = 0;  // 0 without an answer
    Headers headers;
    std::string body;
    std::string error;  // why it failed, for the console
    // Only for downloads: the file at Request::downloadPath now holds the whole body.
    bool saved = false;
};

using RequestId = uint64_t;

// A client on libcurl's multi interface. Nothing runs in the background: transfers advance
// and completions are delivered only inside poll(), on the thread that calls it.
class HttpClient {
public:
    using Done = std::function<void(const Response&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; `done` is called once from a later poll() (never from inside send).
    // A request that cannot even be set up (bad URL scheme, bad file) completes with ok false.
    RequestId send(Request req, Done done);
    RequestId get(const std::string& url, Done done, Headers headers = {});
    RequestId postJson(const std::string& url, const nlohmann::json& body, Done done, Headers headers = {});
    RequestId putJson(const std::string& url, const nlohmann::json& body, Done done, Headers headers = {});
    RequestId download(const std::string& url, const std::string& path, Done done, Headers headers = {});

    // Stops a request; its callback is never called and a partial download is removed.
    // False when the id is unknown or already completed.
    bool cancel(RequestId id);
    void cancelAll();
    int outstanding() const;

    // Advances transfers and calls the callbacks of the finished ones. Waits up to waitMs for
    // network activity first (0: does not wait). Callbacks may send or cancel requests.
    void poll(int waitMs = 0);
    // Polls until nothing is outstanding or timeoutMs has passed; true when all are done.
    bool waitAll(int64_t timeoutMs);

    struct Transfer;  // one request in flight (opaque)

private:
    struct Early {  // failed at set-up; delivered at the next poll like any other answer
        RequestId id;
        Done done;
        Response resp;
    };
    // Queues the answer of a request that could not start; it comes at the next poll.
    RequestId failEarly(RequestId id, Done done, std::string why);
    // Takes a queued early answer out; false when there is none for the id.
    bool dropEarly(RequestId id);
    // Why no client can send this request (its URL), empty when it can be sent.
    static std::string refusal(const Request& req);
    void finish(Transfer& t, int curlCode);
    void* multi_;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<Early> early_;
    RequestId nextId_ = 1;
};

// Registers the client's poll() on the engine's loop and its outstanding count as a busy probe.
// The client must outlive the engine.
void attach(HttpClient& client, Engine& engine);

}  // namespace eng::net
