// Small HTTP/1.1 servers on 127.0.0.1 for network tests and benchmarks, on plain
// sockets: a routed keep-alive server (one thread per connection, streamed or cut
// bodies), a raw server that sends canned bytes, and a port nothing listens on.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

namespace detail {

// Binds to port 0, because `addr` is value-initialized and its port is never set, so the kernel
// picks a free port; getsockname then reads that choice back into `port`, which callers use to
// build URLs.
inline int listen_loopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 64);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL makes a closed peer show up as
// a failed send instead of a SIGPIPE that would end the test process. A return of 0 or -1 gives
// false.
inline bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t w = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (w <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

// ASCII-only case folding for header names, so "content-length" matches "Content-Length". Strings
// of different lengths are unequal at once.
inline bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Phrase for the status line. Codes not listed get "Status", so 418 goes out as "HTTP/1.1 418
// Status".
inline const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace detail

// Filled by serve from one request head. Headers keep their arrival order, and repeated names are
// all kept.
struct Request {
    std::string method;
    std::string path;  // target without the query
    std::string query;  // what follows '?' in the target, without it
    std::vector<std::pair<std::string, std::string>> headers;
    int remote_port = 0;

    // Returns the first case-insensitive match. An absent header and an empty one both give "",
    // and has_header tells them apart.
    std::string header(std::string_view name) const {
        for (const auto& [k, v] : headers) {
            if (detail::iequal(k, name)) return v;
        }
        return {};
    }
    bool has_header(std::string_view name) const {
        for (const auto& [k, v] : headers) {
            if (detail::iequal(k, name)) return true;
        }
        return false;
    }
};

// Writes body bytes of a streamed response; false once the peer is gone.
class BodyWriter {
public:
    explicit BodyWriter(int fd) : fd_(fd) {}
    bool write(std::string_view bytes) { return detail::send_all(fd_, bytes); }

private:
    int fd_;
};

// `body` is used only when `stream` is empty; `length` counts only for streamed responses.
struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Streamed body: `length` is announced as Content-Length (absent: none is sent
    // and the connection closes after the body); `stream` writes the bytes and may
    // stop early (return false) to cut the body short; the connection then closes.
    std::optional<std::uint64_t> length;
    std::function<bool(BodyWriter&)> stream;
    // Adds "Connection: close" and ends the keep-alive loop after this response.
    bool close = false;

    void set(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

using Handler = std::function<void(const Request&, Response&)>;

class HttpServer {
public:
    // Binding and listening happen here, so port() and url() work before start(); connections are
    // only accepted once start() runs the accept thread.
    HttpServer() { listen_fd_ = detail::listen_loopback(port_); }
    ~HttpServer() { stop(); }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Exact path match, any method; unrouted paths get 404. Register before start().
    void on(std::string path, Handler h) { routes_[std::move(path)] = std::move(h); }

    void start() {
        accept_thread_ = std::thread([this] { accept_loop(); });
    }
    // Only the first call does the work. stopped_ is set first, so accept_loop and read_head leave
    // within their 20 ms and 50 ms polls. The accept thread is joined before threads_ is taken, so
    // no thread is added after the swap. shutdown wakes serve threads blocked in recv or send.
    void stop() {
        if (stopped_.exchange(true)) return;
        if (accept_thread_.joinable()) accept_thread_.join();
        ::close(listen_fd_);
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts accepted TCP connections, not requests: two requests sent over one kept-alive
    // connection count as 1.
    int connections() const { return connections_.load(); }

private:
    // The 20 ms poll lets the loop notice stopped_. Each connection gets its own thread, kept in
    // threads_ for stop() to join.
    void accept_loop() {
        while (!stopped_) {
            pollfd p{listen_fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            sockaddr_in peer{};
            socklen_t len = sizeof peer;
            int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
            if (fd < 0) continue;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ++connections_;
            std::lock_guard lock(mutex_);
            open_fds_.push_back(fd);
            // The peer's port is captured by value and becomes Request::remote_port, so handlers
            // can tell connections apart.
            threads_.emplace_back([this, fd, port = int(ntohs(peer.sin_port))] { serve(fd, port); });
        }
    }

    // Reads one request head; false when the peer closed or the server stops.
    bool read_head(int fd, std::string& buffer, std::string& head) {
        // `buffer` lives across calls, so bytes after one head are kept for the next one. `head`
        // keeps the last header line's CRLF but not the blank line, so every line in it ends in
        // CRLF. For example, "GET / HTTP/1.1\r\nHost: x\r\n\r\nNEXT" gives head "GET /
        // HTTP/1.1\r\nHost: x\r\n" and leaves "NEXT".
        for (;;) {
            auto end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                head = buffer.substr(0, end + 2);
                buffer.erase(0, end + 4);
                return true;
            }
            pollfd q{fd, POLLIN, 0};
            // The short timeout means stopped_ is checked even while a kept-alive connection sits
            // idle.
            int ready = ::poll(&q, 1, 50);
            if (stopped_) return false;
            if (ready <= 0) continue;
            char tmp[8192];
            ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
            if (n <= 0) return false;
            buffer.append(tmp, static_cast<std::size_t>(n));
        }
    }

    void serve(int fd, int remote_port) {
        std::string buffer, head;
        while (read_head(fd, buffer, head)) {
            Request req;
            req.remote_port = remote_port;
            std::string_view rest(head);
            auto eol = rest.find("\r\n");
            std::string_view line = rest.substr(0, eol);
            rest.remove_prefix(eol + 2);
            auto sp1 = line.find(' ');
            auto sp2 = line.find(' ', sp1 + 1);
            req.method = std::string(line.substr(0, sp1));
            // For "GET /a?b=1 HTTP/1.1", sp1 is 3 and sp2 is 10, so target is "/a?b=1", path "/a"
            // and query "b=1".
            std::string target(line.substr(sp1 + 1, sp2 - sp1 - 1));
            req.path = target.substr(0, target.find('?'));
            if (auto q = target.find('?'); q != std::string::npos) req.query = target.substr(q + 1);
            while (!rest.empty()) {
                eol = rest.find("\r\n");
                std::string_view h = rest.substr(0, eol);
                rest.remove_prefix(eol + 2);
                auto colon = h.find(':');
                // Lines with no colon are skipped. Only the spaces before a value are stripped;
                // trailing ones stay.
                if (colon == std::string_view::npos) continue;
                std::string_view v = h.substr(colon + 1);
                while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
                req.headers.emplace_back(std::string(h.substr(0, colon)), std::string(v));
            }

            Response res;
            // Connection threads read routes_ without a lock, which is why on() must come before
            // start().
            if (auto it = routes_.find(req.path); it != routes_.end()) it->second(req, res);
            else res.status = 404;

            const bool head_only = req.method == "HEAD";
            const bool streamed = static_cast<bool>(res.stream);
            // The connection closes when the handler asks, when a streamed body has no announced
            // length (only the close marks its end), or when the client sent "Connection: close".
            bool close = res.close || (streamed && !res.length) || detail::iequal(req.header("Connection"), "close");
            std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + detail::reason(res.status) + "\r\n";
            for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
            // A non-streamed response always announces its body size, even for HEAD, so HEAD
            // reports what GET would send while sending no body.
            std::optional<std::uint64_t> length = streamed ? res.length : std::optional<std::uint64_t>(res.body.size());
            if (length) out += "Content-Length: " + std::to_string(*length) + "\r\n";
            if (close) out += "Connection: close\r\n";
            out += "\r\n";
            if (!head_only && !streamed) out += res.body;
            // The status line, headers and any non-streamed body go out in one send. A failed send
            // ends the connection.
            if (!detail::send_all(fd, out)) break;
            if (!head_only && streamed) {
                BodyWriter w(fd);
                // A stream that returns false cuts the body short. The connection is dropped, so
                // the client gets fewer bytes than any announced length.
                if (!res.stream(w)) break;
            }
            if (close) break;
        }
        ::shutdown(fd, SHUT_RDWR);
        // The lock is held through erase and close, so stop() never shuts down a descriptor number
        // that has already been closed and reused.
        std::lock_guard lock(mutex_);
        std::erase(open_fds_, fd);
        ::close(fd);
    }

    std::map<std::string, Handler> routes_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopped_{false};
    std::atomic<int> connections_{0};
    std::thread accept_thread_;
    // Guards open_fds_ and threads_, which accept_loop, serve threads and stop() all touch.
    std::mutex mutex_;
    std::vector<int> open_fds_;
    std::vector<std::thread> threads_;
};

// Accepts connections one at a time, reads the request head, then hands the socket
// to `respond`, which writes whatever bytes it likes; the connection is then closed.
class RawServer {
public:
    using Respond = std::function<void(int fd, const std::string& request_head)>;

    // respond_ is set before the thread starts, and accepting begins at once; there is no start()
    // here, unlike HttpServer.
    explicit RawServer(Respond respond) : respond_(std::move(respond)) {
        listen_fd_ = detail::listen_loopback(port_);
        thread_ = std::thread([this] { run(); });
    }
    ~RawServer() {
        // run() sees stop_ within its 20 ms poll, but a respond_ call already under way must
        // return before the join ends.
        stop_ = true;
        thread_.join();
        ::close(listen_fd_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int connections() const { return connections_.load(); }

    // For respond functions; a failed send is ignored.
    static void send_all(int fd, const std::string& bytes) { detail::send_all(fd, bytes); }

private:
    // Serves one connection at a time. It reads until the blank line, waiting up to 2 s for each
    // chunk. On a timeout or a close it still calls respond_ with whatever arrived, which may be
    // empty or a partial head, including any bytes past the terminator.
    void run() {
        while (!stop_) {
            pollfd p{listen_fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            std::string head;
            char buf[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            respond_(fd, head);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }

    Respond respond_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
inline int unused_port() {
    // Binding to port 0 lets the kernel pick a free port. The socket is closed without listening,
    // so connecting to that port is then refused.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace test_support
