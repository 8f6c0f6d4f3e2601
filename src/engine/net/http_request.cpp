/*
 * Holds the header fields and the request building that do not depend on a transport. The helpers
 * get(), postJson(), putJson() and download() each fill a Request and pass it to send(). A request
 * that cannot start is queued in early_ with its answer, and can be taken out again by id until it
 * is delivered.
 */
#include <algorithm>
#include <cctype>
#include "engine/net/http_client.h"
#include "engine/net/http_lines.h"

// What every HTTP client shares, whichever transport carries the requests.
namespace eng::net {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has. The casts matter too: tolower() is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

void addHeaderLine(Headers& headers, std::string_view line) {
    // The first colon splits the line, so "Host: a:80" gives "Host" and "a:80". A status line such
    // as "HTTP/1.1 200 OK" has no colon and adds nothing.
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        headers.add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
}

Headers::Headers(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}

void Headers::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void Headers::set(const std::string& name, std::string value) {
    // Every match goes, whatever its case, and the new field lands at the end rather than in the
    // old place.
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](auto& f) { return sameName(f.first, name); }),
                  fields_.end());
    add(name, std::move(value));
}

std::optional<std::string> Headers::get(std::string_view name) const {
    for (auto& f : fields_)
        if (sameName(f.first, name)) return f.second;
    return std::nullopt;
}

RequestId HttpClient::failEarly(RequestId id, Done done, std::string why) {
    // ok stays false and status 0, as for a request that got no answer. `done` is not called here,
    // so the caller has the id first.
    Response resp;
    resp.error = std::move(why);
    early_.push_back(Early{id, std::move(done), std::move(resp)});
    return id;
}

bool HttpClient::dropEarly(RequestId id) {
    auto early = std::find_if(early_.begin(), early_.end(), [&](auto& x) { return x.id == id; });
    if (early == early_.end()) return false;
    // The callback goes with the entry and is not called.
    early_.erase(early);
    return true;
}

std::string HttpClient::refusal(const Request& req) {
    // rfind() from position 0 can match only at the start, which makes this a prefix test.
    if (req.url.rfind("http://", 0) != 0 && req.url.rfind("https://", 0) != 0) return "unsupported URL: " + req.url;
    return {};
}

RequestId HttpClient::get(const std::string& url, Done done, Headers headers) {
    Request r;
    r.url = url;
    r.headers = std::move(headers);
    return send(std::move(r), std::move(done));
}

static Request jsonRequest(const char* method, const std::string& url, const nlohmann::json& body, Headers headers) {
    Request r;
    r.method = method;
    r.url = url;
    r.headers = std::move(headers);
    // A type given by the caller wins, in whatever case its name is written.
    if (!r.headers.has("Content-Type")) r.headers.add("Content-Type", "application/json");
    // dump() throws when a string in the body is not valid UTF-8, and then nothing is sent.
    r.body = body.dump();
    return r;
}

RequestId HttpClient::postJson(const std::string& url, const nlohmann::json& body, Done done, Headers headers) {
    return send(jsonRequest("POST", url, body, std::move(headers)), std::move(done));
}

RequestId HttpClient::putJson(const std::string& url, const nlohmann::json& body, Done done, Headers headers) {
    return send(jsonRequest("PUT", url, body, std::move(headers)), std::move(done));
}

RequestId HttpClient::download(const std::string& url, const std::string& path, Done done, Headers headers) {
    // maxBytes keeps its default of 4 << 20, or 4194304 bytes, for downloads too; a larger file
    // needs its own Request passed to send().
    Request r;
    r.url = url;
    r.headers = std::move(headers);
    r.downloadPath = path;
    return send(std::move(r), std::move(done));
}

}  // namespace eng::net
