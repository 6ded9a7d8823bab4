// A loopback stand-in for the two SEC hosts: canned answers by path (404 for any
// other), and a log of the paths and user agents it was asked for. Every answer
// closes its connection, so the log sees each request as it arrives.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/cpp/support/http_server.hpp"

namespace sec_test {

struct Answer {
    int status = 200;
    std::string body;
};

class SecServer {
public:
    SecServer() : raw_([this](int fd, const std::string& head) { respond(fd, head); }) {}

    void answer(const std::string& path, int status, std::string body = "") {
        std::lock_guard lock(mutex_);
        answers_[path] = {status, std::move(body)};
    }
    // The base address, ending in '/', that stands for SEC_WWW_BASE or SEC_DATA_BASE.
    std::string base() const { return raw_.url("/"); }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> agents() const {
        std::lock_guard lock(mutex_);
        return agents_;
    }
    void clear_log() {
        std::lock_guard lock(mutex_);
        requests_.clear();
        agents_.clear();
    }

private:
    static std::string header_value(std::string_view head, std::string_view name) {
        std::size_t pos = 0;
        while ((pos = head.find("\r\n", pos)) != std::string_view::npos) {
            pos += 2;
            const std::size_t colon = head.find(':', pos);
            const std::size_t end = head.find("\r\n", pos);
            if (colon == std::string_view::npos || colon > end) continue;
            if (test_support::detail::iequal(head.substr(pos, colon - pos), name)) {
                std::string_view v = head.substr(colon + 1, end - colon - 1);
                while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
                return std::string(v);
            }
        }
        return {};
    }

    void respond(int fd, const std::string& head) {
        const std::size_t sp1 = head.find(' ');
        const std::size_t sp2 = head.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) return;
        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        Answer a{404, "not found"};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
            agents_.push_back(header_value(head, "User-Agent"));
            if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
        }
        std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + test_support::detail::reason(a.status) +
                          "\r\nContent-Length: " + std::to_string(a.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + a.body;
        test_support::RawServer::send_all(fd, out);
    }

    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    std::vector<std::string> agents_;
    test_support::RawServer raw_;  // last: stopped before the state it reads goes away
};

}  // namespace sec_test
