// The HTTP client of the browser build: the browser's own fetch (XMLHttpRequest through
// Emscripten's fetch library). The browser answers between frames; poll() hands the answers out.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <algorithm>
#include <cstring>
#include "engine/core/files.h"
#include "engine/net/http_client.h"
#include "engine/net/http_lines.h"

namespace eng::net {

// One request, from send() until poll() hands out its answer or cancel() drops it. It owns the
// header strings and the body that the fetch attributes point to.
struct HttpClient::Transfer {
    RequestId id = 0;
    Request req;
    Done done;
    Response resp;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<std::string> headerText;  // name, value, ... for the fetch's header list
    std::vector<const char*> headerList;
    double startedMs = 0;
    bool cancelled = false;
    bool finished = false;

    ~Transfer() {
        // Set before the close, because closing a fetch still in progress calls onError, and
        // settle() must then return at once.
        cancelled = true;
        if (fetch) emscripten_fetch_close(fetch);
    }
};

namespace {

void readHeaders(emscripten_fetch_t* f, Headers& out) {
    size_t len = emscripten_fetch_get_response_headers_length(f);
    if (len == 0) return;
    std::string all(len + 1, '\0');
    emscripten_fetch_get_response_headers(f, all.data(), all.size());
    all.resize(std::strlen(all.c_str()));
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        addHeaderLine(out, std::string_view(all).substr(at, end - at));
        at = end + 1;
    }
}

// Fills the Response but does not call Done: poll() does that later, outside the browser's
// callback.
void settle(emscripten_fetch_t* f, bool answered) {
    auto* t = static_cast<HttpClient::Transfer*>(f->userData);
    if (!t || t->cancelled) return;  // closed by cancel(): nothing is delivered
    Response& r = t->resp;
    // An HTTP error status is still an answer; status 0 means none came.
    answered = answered || (f->status > 0 && f->status < 600 && f->readyState == 4);
    if (answered) {
        r.ok = true;
        r.status = f->status;
        readHeaders(f, r.headers);
        uint64_t n = f->numBytes;
        // Zero or a negative maxBytes sets no limit. With 1000, an answer of 1000 bytes passes,
        // and one of 1001 loses its status and headers too.
        if (t->req.maxBytes > 0 && int64_t(n) > t->req.maxBytes) {
            r = Response{};
            r.error = "answer longer than " + std::to_string(t->req.maxBytes) + " bytes";
        } else if (!t->req.downloadPath.empty()) {
            // A 404 keeps ok and its status, but writes no file.
            if (r.status >= 200 && r.status < 300) {
                r.saved = writeFileAtomic(t->req.downloadPath, std::string(f->data, size_t(n)));
                if (!r.saved) r.error = "cannot write " + t->req.downloadPath;
            }
        } else if (t->req.keepBody && f->data) {
            r.body.assign(f->data, size_t(n));
        }
    } else {
        r.error = f->statusText[0] ? f->statusText : "no answer";
        // The elapsed time decides: with timeoutMs 5000, a failure after 5003 ms is a timeout,
        // while one after 200 ms keeps its status text.
        r.timedOut = t->req.timeoutMs > 0 && emscripten_get_now() - t->startedMs >= double(t->req.timeoutMs);
        if (r.timedOut) r.error = "timed out";
    }
    t->finished = true;
    // Cleared so that ~Transfer does not close the same fetch a second time.
    t->fetch = nullptr;
    emscripten_fetch_close(f);
}

void onSuccess(emscripten_fetch_t* f) { settle(f, true); }
void onError(emscripten_fetch_t* f) { settle(f, false); }

}  // namespace

HttpClient::HttpClient() : multi_(nullptr) {}

HttpClient::~HttpClient() { cancelAll(); }

RequestId HttpClient::send(Request req, Done done) {
    RequestId id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->req = std::move(req);
    t->done = std::move(done);
    const Request& r = t->req;
    if (std::string why = refusal(r); !why.empty()) return failEarly(id, std::move(t->done), why);
    // The array must also hold the NUL that strcpy writes, so a method as long as the array is
    // already too long.
    if (r.method.size() >= sizeof(emscripten_fetch_attr_t::requestMethod))
        return failEarly(id, std::move(t->done), "bad method " + r.method);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, r.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.userData = t.get();
    attr.timeoutMSecs = unsigned(std::max<int64_t>(0, r.timeoutMs));
    for (auto& [name, value] : r.headers.fields()) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
    }
    // Pointers are taken only once headerText is complete, since a growing vector moves its
    // strings. Two headers give four pointers and the closing null.
    for (auto& s : t->headerText) t->headerList.push_back(s.c_str());
    t->headerList.push_back(nullptr);
    attr.requestHeaders = t->headerList.data();
    if (!r.body.empty()) {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    t->startedMs = emscripten_get_now();
    Transfer* raw = t.get();
    // The map takes over ownership, but the Transfer stays at its address, so userData and raw
    // remain valid.
    transfers_.emplace(id, std::move(t));
    raw->fetch = emscripten_fetch(&attr, raw->req.url.c_str());
    return id;
}

bool HttpClient::cancel(RequestId id) {
    if (dropEarly(id)) return true;
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return false;
    // ~Transfer closes the fetch; an answer that is finished but not yet polled is dropped too,
    // without a call of Done.
    transfers_.erase(it);
    return true;
}

void HttpClient::cancelAll() {
    transfers_.clear();
    early_.clear();
}

int HttpClient::outstanding() const { return static_cast<int>(transfers_.size() + early_.size()); }

void HttpClient::poll(int) {
    // The browser delivers answers between frames, never while C++ waits: no waiting here.
    std::vector<std::pair<Done, Response>> done;
    for (auto& x : early_) done.emplace_back(std::move(x.done), std::move(x.resp));
    early_.clear();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!it->second->finished) {
            ++it;
            continue;
        }
        done.emplace_back(std::move(it->second->done), std::move(it->second->resp));
        it = transfers_.erase(it);
    }
    // Called only after both containers are up to date, so a callback may send() or cancel()
    // without upsetting the loop above; what it sends waits for a later poll().
    for (auto& [fn, resp] : done)
        if (fn) fn(resp);
}

// Makes a single pass and ignores the time limit; false means requests remain, including those the
// callbacks just sent.
bool HttpClient::waitAll(int64_t) {
    poll(0);
    return outstanding() == 0;
}

}  // namespace eng::net
