/*
 * Runs HTTP requests on one curl multi handle, advanced only by poll(). send() builds a Transfer,
 * hands its address to curl and stores it by id; onHeader() and onBody() fill it while curl
 * performs. poll() then takes finished transfers out of the map, lets finish() turn curl's result
 * into a Response, and calls the callbacks last. Requests that fail during set-up wait in a
 * separate queue and are delivered by the same path.
 */
#include "engine/net/http_client.h"
#include "engine/core/version.h"
#include "engine/net/http_lines.h"
#include <curl/curl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace eng::net {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int64_t steadyMs() {
    using namespace std::chrono;
    // A steady clock keeps waitAll()'s deadline right when the wall clock is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Owns whatever one request needs until it ends. Its easy handle must be taken off the multi
// handle before this is destroyed, because the destructor cleans that handle up.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Request req;
    Done done;
    Response resp;
    std::string tempPath;
    FILE* file = nullptr;
    int64_t received = 0;
    bool tooLong = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (file) std::fclose(file);
        // Still set unless finish() renamed the file into place, so a failed, cancelled or non-2xx
        // download leaves no temporary behind.
        if (!tempPath.empty()) std::remove(tempPath.c_str());
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }
};

static size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t len = size * n;
    t->received += int64_t(len);
    if (t->req.maxBytes > 0 && t->received > t->req.maxBytes) {
        // With a limit of 1000, 900 bytes followed by 200 make 1100 and stop here, while exactly
        // 1000 pass. The flag lets finish() name the limit instead of curl's write error.
        t->tooLong = true;
        return 0;  // curl ends the transfer as a write error
    }
    // A short write returns fewer bytes than curl offered, which makes curl fail the transfer.
    if (t->file) return std::fwrite(data, 1, len, t->file);
    if (t->req.keepBody) t->resp.body.append(data, len);
    return len;
}

static size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t len = size * n;
    std::string_view line(data, len);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line: an interim (100) or redirect answer's fields do not carry over.
        t->resp.headers.clear();
        return len;
    }
    addHeaderLine(t->resp.headers, line);
    return len;
}

HttpClient::HttpClient() {
    globalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // The easy handles have to leave the multi handle before it is cleaned up.
    cancelAll();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

RequestId HttpClient::send(Request req, Done done) {
    RequestId id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->req = std::move(req);
    t->done = std::move(done);
    // The Transfer lives on the heap, so this reference and the pointers given to curl stay valid
    // when its owner moves into the map.
    const Request& r = t->req;

    if (std::string why = refusal(r); !why.empty()) return failEarly(id, std::move(t->done), why);
    t->easy = curl_easy_init();
    if (!t->easy) return failEarly(id, std::move(t->done), "could not create a transfer");

    if (!r.downloadPath.empty()) {
        // Named as the atomic writes' temporaries are, so that one a kill leaves behind is swept
        // at the next start.
        std::filesystem::path target(r.downloadPath);
        // For "/data/a.bin" the template is "/data/.a.bin.XXXXXX", whose X's mkstemp replaces.
        // Sharing the target's directory lets the final rename stay on one filesystem.
        std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        int fd = ::mkstemp(tmpl.data());
        if (fd >= 0) {
            t->tempPath = tmpl;
            t->file = ::fdopen(fd, "wb");
            // Without a stream nothing else owns the descriptor; the file itself is removed by the
            // Transfer's destructor.
            if (!t->file) ::close(fd);
        }
        if (!t->file) return failEarly(id, std::move(t->done), "cannot write " + r.downloadPath);
    }

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to https: never from https down to plain http.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, (std::string("nasma/") + kAppVersion).c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(0, r.connectTimeoutMs)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(0, r.timeoutMs)));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

    if (r.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.method != "GET") {
        if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // POST, PUT and PATCH send a body even when it is empty, as a length of zero; another
        // method, such as DELETE, does so only when it has one.
        bool sendsBody = r.method == "POST" || r.method == "PUT" || r.method == "PATCH" || !r.body.empty();
        if (sendsBody) {
            // The size must be set before the copy: curl then copies that many bytes, where it
            // would otherwise stop at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        }
    }

    bool hasExpect = r.headers.has("Expect");
    for (auto& [name, value] : r.headers.fields()) {
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    }
    // Small bodies go at once; waiting for "100 Continue" only costs a round trip.
    if (!hasExpect) t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
        return failEarly(id, std::move(t->done), "could not start the transfer");
    transfers_.emplace(id, std::move(t));
    return id;
}

bool HttpClient::cancel(RequestId id) {
    if (dropEarly(id)) return true;
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return false;
    // Detached first, since erasing the entry destroys the easy handle.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
    return true;
}

void HttpClient::cancelAll() {
    for (auto& [id, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    early_.clear();
}

// Early failures count too, so waitAll() keeps polling until their callbacks have been called.
int HttpClient::outstanding() const { return static_cast<int>(transfers_.size() + early_.size()); }

void HttpClient::finish(Transfer& t, int curlCode) {
    Response& resp = t.resp;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    resp.status = static_cast<int>(status);
    // This means the exchange completed, whatever the status: a 404 answer has ok true and status
    // 404.
    resp.ok = curlCode == CURLE_OK;
    resp.timedOut = curlCode == CURLE_OPERATION_TIMEDOUT;
    if (!resp.ok) {
        resp.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        if (t.tooLong) resp.error = "answer longer than " + std::to_string(t.req.maxBytes) + " bytes";
        // Headers may have arrived before the failure; a timeout after a 200 line still reports
        // status 0.
        resp.status = 0;
        resp.headers.clear();
    }
    if (t.file) {
        // Closing flushes the last buffered bytes, so its result decides whether the file is
        // whole, and it must come before the rename.
        bool written = std::fclose(t.file) == 0;
        t.file = nullptr;
        if (resp.ok && written && resp.status >= 200 && resp.status < 300 &&
            std::rename(t.tempPath.c_str(), t.req.downloadPath.c_str()) == 0) {
            t.tempPath.clear();
            resp.saved = true;
        } else if (resp.ok && !written) {
            resp.error = "cannot write " + t.req.downloadPath;
        }
    }
}

void HttpClient::poll(int waitMs) {
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    if (waitMs > 0 && early_.empty() && !transfers_.empty()) {
        // Gives newly added transfers a chance to open their sockets, so that the wait below has
        // something to watch. Queued early answers skip the wait altogether.
        curl_multi_perform(m, &running);
        curl_multi_poll(m, nullptr, 0, waitMs, nullptr);
    }
    curl_multi_perform(m, &running);

    // Take every finished transfer out first, so that callbacks may freely send and cancel.
    std::vector<std::pair<Done, Response>> done;
    for (auto& x : early_) done.emplace_back(std::move(x.done), std::move(x.resp));
    early_.clear();
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Read before the handle is removed, because the message does not outlive that call.
        int code = msg->data.result;
        curl_multi_remove_handle(m, msg->easy_handle);
        auto it = transfers_.find(raw->id);
        if (it == transfers_.end()) continue;
        // Held only for this pass of the loop, so an unused temporary file is gone before any
        // callback runs.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        finish(*t, code);
        done.emplace_back(std::move(t->done), std::move(t->resp));
    }
    for (auto& [fn, resp] : done)
        if (fn) fn(resp);
}

bool HttpClient::waitAll(int64_t timeoutMs) {
    int64_t end = steadyMs() + timeoutMs;
    while (outstanding() > 0) {
        int64_t left = end - steadyMs();
        if (left <= 0) return false;
        // Waits in slices of at most 50 ms: with 120 ms left and no activity, about 50, 50 and 20.
        // The deadline and the count are checked between slices.
        poll(static_cast<int>(std::min<int64_t>(left, 50)));
    }
    return true;
}

}  // namespace eng::net
