/*
 * Accepts real socket connections, parses each request, records it, and writes back what a
 * callback from the test returns. The constructor binds the socket and starts the thread, which
 * polls for a connection and serves it to its end before taking the next. The handler and the
 * request log are shared between that thread and the test's, under one mutex. A request is logged
 * before its handler runs, so a client that has its answer will find the request in the log.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread, one connection at a time,
// every answer closes its connection. The handler decides each answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct ReceivedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Names match whatever their case; when a header was sent twice, the first one wins.
    std::optional<std::string> header(const std::string& name) const {
        auto lower = [](std::string s) {
            for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        for (auto& [n, v] : headers)
            if (lower(n) == lower(name)) return v;
        return std::nullopt;
    }
};

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // sent as given, nothing added but length
    std::string body;
    bool hang = false;         // read the request and never answer
    long declaredLength = -1;  // >= 0: Content-Length sent instead of the body's own (a cut answer)
};

class LocalHttpServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { loop(); });
    }

    ~LocalHttpServer() {
        // The loop looks at this between polls, so the join waits about 20 ms, or until the
        // request being served is done.
        stop_ = true;
        thread_.join();
        // Only the server thread adds to hung_, and it has ended by now, so no lock is needed.
        for (int fd : hung_) ::close(fd);
        ::close(listen_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Takes effect from the next request; one already being answered keeps the handler it copied.
    void setHandler(Handler h) {
        std::lock_guard<std::mutex> lock(mu_);
        handler_ = std::move(h);
    }
    int requestCount() const {
        std::lock_guard<std::mutex> lock(mu_);
        return static_cast<int>(received_.size());
    }
    std::vector<ReceivedRequest> requests() const {
        std::lock_guard<std::mutex> lock(mu_);
        return received_;
    }

    // A port on 127.0.0.1 where nothing listens: connecting to it is refused.
    static int closedPort() {
        // Binds to port 0 to learn a free number, then closes the socket without ever calling
        // listen.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void loop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            serve(fd);
        }
    }

    // Reads what is there within 2 s; false on close or silence.
    static bool readMore(int fd, std::string& buf) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buf.append(chunk, static_cast<size_t>(n));
        return true;
    }

    void serve(int fd) {
        std::string buf;
        size_t end;
        // The head may arrive in several reads, and the last one may already hold part of the
        // body. A client that closes or falls silent first is dropped and not recorded.
        while ((end = buf.find("\r\n\r\n")) == std::string::npos)
            if (!readMore(fd, buf)) return (void)::close(fd);
        ReceivedRequest req;
        size_t lineEnd = buf.find("\r\n");
        std::string first = buf.substr(0, lineEnd);
        // The target lies between the first and last space: "GET /a HTTP/1.1" has them at 3 and 6,
        // so two characters are taken from 4.
        size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
        req.method = first.substr(0, sp1);
        req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t contentLength = 0;
        for (size_t pos = lineEnd + 2; pos < end;) {
            size_t next = buf.find("\r\n", pos);
            std::string line = buf.substr(pos, next - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                req.headers.emplace_back(name, value);
            }
            pos = next + 2;
        }
        if (auto cl = req.header("Content-Length")) contentLength = std::stoul(*cl);
        // The 4 skips the blank line's "\r\n\r\n". A body cut short is passed on as far as it
        // came.
        while (buf.size() < end + 4 + contentLength)
            if (!readMore(fd, buf)) break;
        req.body = buf.substr(end + 4, contentLength);

        // Copied under the lock but called outside it, so a handler may itself call requests() or
        // setHandler() without a deadlock.
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mu_);
            received_.push_back(req);
            handler = handler_;
        }
        Reply reply = handler(req);
        if (reply.hang) {
            // Kept open, so the client sees neither an answer nor a close until the server is
            // destroyed.
            hung_.push_back(fd);
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
        for (auto& [n, v] : reply.headers) out += n + ": " + v + "\r\n";
        // A HEAD answer states its body's length without sending the body, and states none when
        // the body is empty.
        if (req.method != "HEAD" || !reply.body.empty())
            out += "Content-Length: " +
                   std::to_string(reply.declaredLength >= 0 ? static_cast<size_t>(reply.declaredLength)
                                                            : reply.body.size()) +
                   "\r\n";
        out += "Connection: close\r\n\r\n";
        if (req.method != "HEAD") out += reply.body;
        for (size_t sent = 0; sent < out.size();) {
            // MSG_NOSIGNAL turns a client that has gone away into an error here, where SIGPIPE
            // would end the test process.
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    Handler handler_;
    mutable std::mutex mu_;
    std::vector<ReceivedRequest> received_;
    std::vector<int> hung_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
