// A cpp-httplib server on 127.0.0.1, run on its own thread, for tests that want
// httplib's routing. The distribution's httplib is a compiled library: a test that
// uses this must link cpp-httplib; the raw helpers come from http_server.hpp.
#pragma once

#include <string>
#include <thread>

// Match the configuration the shared library was built with, so the class layouts agree.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include "tests/cpp/support/http_server.hpp"

namespace test_support {

// Routes are registered on `server` before start(); stopped by the destructor.
class LoopbackServer {
public:
    httplib::Server server;

    LoopbackServer() { server.set_keep_alive_timeout(1); }
    ~LoopbackServer() { stop(); }

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    void stop() {
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int port_ = -1;
    std::thread thread_;
};

}  // namespace test_support
