// Stop requests (Ctrl-C): a transfer to a silent peer, a body cut off mid-way and
// a back-off sleep all end on request, and a download leaves nothing under its name.
#include "http/cancel.hpp"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "http/dataset_client.hpp"
#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace fs = std::filesystem;
using test_support::RawServer;
using test_support::TempDir;

namespace {

http::DatasetClientConfig config(std::uint64_t max_retries = 0, std::uint64_t backoff_ms = 0) {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-test/1";
    c.connect_timeout = std::chrono::milliseconds(2000);
    // No whole-request deadline: without a stop the silent peer holds the call.
    c.max_retries = max_retries;
    c.initial_backoff_ms = backoff_ms;
    return c;
}

// Holds the connection open without a word until the client goes (at most 30 s).
void wait_for_client_to_leave(int fd) {
    pollfd q{fd, POLLIN, 0};
    ::poll(&q, 1, 30000);
}

class Stop : public ::testing::Test {
protected:
    void SetUp() override { http::clear_stop(); }
    void TearDown() override { http::clear_stop(); }
};

// Requests a stop once `ready` holds, from another thread.
std::thread stop_when(const std::atomic<bool>& ready) {
    return std::thread([&ready] {
        while (!ready.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        http::request_stop();
    });
}

}  // namespace

TEST_F(Stop, FlagAndProbe) {
    EXPECT_FALSE(http::stop_requested());
    http::request_stop();
    EXPECT_TRUE(http::stop_requested());
    http::clear_stop();
    EXPECT_FALSE(http::stop_requested());

    static std::atomic<int> calls{0};
    calls = 0;
    {
        http::StopProbeScope scope(+[] { return ++calls >= 2; });
        EXPECT_FALSE(http::stop_requested());  // first probe says no
        // Probes are rate-limited; a sleep that outlasts one interval probes again.
        EXPECT_FALSE(http::sleep_unless_stopped(std::chrono::seconds(30)));
        EXPECT_TRUE(http::stop_requested());
        // Another thread has no probe, but sees the request the probe made.
        bool seen = false;
        std::thread([&] { seen = http::stop_requested(); }).join();
        EXPECT_TRUE(seen);
    }
    http::clear_stop();
    const int before = calls.load();
    EXPECT_TRUE(http::sleep_unless_stopped(std::chrono::milliseconds(150)));  // the scope is gone
    EXPECT_EQ(calls.load(), before);
}

TEST_F(Stop, SilentPeerTransferEnds) {
    std::atomic<bool> connected{false};
    RawServer srv([&](int fd, const std::string&) {
        connected = true;
        wait_for_client_to_leave(fd);
    });
    std::thread stopper = stop_when(connected);
    http::DatasetClient client(config(/*max_retries=*/3, /*backoff_ms=*/1000));
    testing::internal::CaptureStderr();
    auto r = client.get_with_retry(srv.url("/never"));
    const std::string err = testing::internal::GetCapturedStderr();
    stopper.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport);
    EXPECT_EQ(r.error().text, http::STOPPED_TEXT);
    EXPECT_EQ(err, "");  // a stop is not retried
    EXPECT_EQ(srv.connections(), 1);
}

TEST_F(Stop, BackoffSleepEnds) {
    const std::string url = "http://127.0.0.1:" + std::to_string(test_support::unused_port()) + "/x";
    http::DatasetClient client(config(/*max_retries=*/3, /*backoff_ms=*/600000));
    std::atomic<bool> started{true};
    std::thread stopper = stop_when(started);
    testing::internal::CaptureStderr();
    auto r = client.get_with_retry(url);
    const std::string err = testing::internal::GetCapturedStderr();
    stopper.join();
    ASSERT_FALSE(r);
    // The refusal that led to the sleep is what the caller gets; no second attempt.
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport);
    EXPECT_NE(r.error().text, http::STOPPED_TEXT);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Stop, DownloadCutMidBodyLeavesNoFileUnderItsName) {
    std::atomic<bool> sent{false};
    RawServer srv([&](int fd, const std::string&) {
        RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'x'));
        sent = true;
        wait_for_client_to_leave(fd);
    });
    TempDir dir;
    const fs::path dest = dir.path() / "doc.htm";
    std::thread stopper = stop_when(sent);
    http::DatasetClient client(config());
    auto r = client.fetch_to_file(srv.url("/doc.htm"), dest, /*skip_if_exists=*/true);
    stopper.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, http::STOPPED_TEXT);
    EXPECT_FALSE(fs::exists(dest));
    // Whatever temporary the transfer used is gone too: the folder is empty.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
