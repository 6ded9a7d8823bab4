// Behaviour of the shared HTTP client against servers on 127.0.0.1: retry and its
// stderr lines, pacing, JSON decoding, redirects, gzip, and downloads into files.
#include "http/dataset_client.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace fs = std::filesystem;
using test_support::HttpServer;
using test_support::Request;
using test_support::Response;
using test_support::RawServer;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

// Builds a config for local servers: both timeouts are bounded so a stuck test fails rather than
// hangs, and every knob defaults to zero, meaning no retries, no backoff and an unpaced client.
http::DatasetClientConfig fast_config(std::uint64_t max_retries = 0, std::uint32_t rate = 0,
                                      std::uint64_t backoff_ms = 0) {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-test/1";
    c.connect_timeout = std::chrono::milliseconds(2000);
    c.timeout = std::chrono::milliseconds(10000);
    c.max_retries = max_retries;
    c.initial_backoff_ms = backoff_ms;
    c.rate_per_sec = rate;
    return c;
}

// The temporary files beside `dest` ("<name>.<random>.vxtmp"), by path.
std::vector<fs::path> temps_of(const fs::path& dest) {
    std::vector<fs::path> out;
    // Only the destination's own folder is scanned, so that folder must exist; directory_iterator
    // throws otherwise.
    for (const auto& e : fs::directory_iterator(dest.parent_path())) {
        const std::string name = e.path().filename().string();
        // The length test pins the random part to exactly 8 characters: for "doc.htm" (7
        // characters) a temporary is 7 + 1 + 8 + 6 = 22 characters long, the 6 being ".vxtmp".
        if (name.starts_with(dest.filename().string() + ".") && name.ends_with(".vxtmp") &&
            name.size() == dest.filename().string().size() + 1 + 8 + 6)
            out.push_back(e.path());
    }
    return out;
}

}  // namespace

// --- retry ---------------------------------------------------------------

struct StatusCase {
    // status is what the server answers on every hit; retried says whether the client is expected
    // to try it again.
    int status;
    bool retried;
};

class RetryOnStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(RetryOnStatus, RetriesOnlyRateLimitAndServerErrors) {
    const auto [status, retried] = GetParam();
    HttpServer srv;
    std::atomic<int> hits{0};
    srv.on("/s", [&](const Request&, Response& res) {
        ++hits;
        res.status = status;
        res.body = "nope";
    });
    srv.start();

    // Two retries give three attempts, so a retried status shows three hits and two log lines,
    // with none after the last failure.
    http::DatasetClient client(fast_config(/*max_retries=*/2));
    const std::string url = srv.url("/s");
    testing::internal::CaptureStderr();
    auto r = client.get_with_retry(url);
    std::string err = testing::internal::GetCapturedStderr();

    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Status);
    EXPECT_EQ(r.error().status, status);
    // For a status error the text field holds the URL, and the code lives in its own status field.
    EXPECT_EQ(r.error().text, url);
    EXPECT_EQ(hits.load(), retried ? 3 : 1);
    if (retried) {
        const std::string shown = "http " + std::to_string(status) + " for " + url;
        // Each log line puts "vormel-datasets: http " before the rendered error, which for a
        // status error starts with "http" itself; the backoff is 0ms because fast_config sets
        // none.
        EXPECT_EQ(err, "vormel-datasets: http " + shown + " (attempt 1/3); backing off 0ms\n" +
                           "vormel-datasets: http " + shown + " (attempt 2/3); backing off 0ms\n");
    } else {
        EXPECT_EQ(err, "");
    }
}

// The cases fence the retried set: 429 is the only retried 4xx (its neighbours 428 and 430 are
// not), 500 through 599 are retried, and 600 is not.
INSTANTIATE_TEST_SUITE_P(Statuses, RetryOnStatus,
                         ::testing::Values(StatusCase{429, true}, StatusCase{500, true}, StatusCase{503, true},
                                           StatusCase{599, true}, StatusCase{400, false},
                                           StatusCase{404, false}, StatusCase{428, false},
                                           StatusCase{430, false}, StatusCase{499, false},
                                           StatusCase{600, false}));

// Five retries allow six attempts; the server fails three times, so the fourth attempt succeeds
// and ends the loop after three lines, each backoff twice the last: 20, 40, 80 ms.
TEST(Retry, BackoffDoublesAndSuccessEndsTheLoop) {
    HttpServer srv;
    std::atomic<int> hits{0};
    srv.on("/flaky", [&](const Request&, Response& res) {
        if (++hits <= 3) {
            res.status = 503;
            return;
        }
        res.body = "finally";
    });
    srv.start();

    http::DatasetClient client(fast_config(/*max_retries=*/5, 0, /*backoff_ms=*/20));
    testing::internal::CaptureStderr();
    const auto begin = std::chrono::steady_clock::now();
    auto r = client.get_with_retry(srv.url("/flaky"));
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    std::string err = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(*r, "finally");
    EXPECT_EQ(hits.load(), 4);
    const std::string shown = "http 503 for " + srv.url("/flaky");
    EXPECT_EQ(err, "vormel-datasets: http " + shown + " (attempt 1/6); backing off 20ms\n" +
                       "vormel-datasets: http " + shown + " (attempt 2/6); backing off 40ms\n" +
                       "vormel-datasets: http " + shown + " (attempt 3/6); backing off 80ms\n");
    // The sleeps themselves, not only their announcement: 20 + 40 + 80 ms at least.
    EXPECT_GE(elapsed, std::chrono::milliseconds(140));
}

TEST(Retry, ConnectionRefusedIsTriedMaxRetriesPlusOneTimes) {
    // The port from unused_port has no listener, so every attempt fails at connect time.
    const std::string url = "http://127.0.0.1:" + std::to_string(test_support::unused_port()) + "/x";
    http::DatasetClient client(fast_config(/*max_retries=*/3, 0, /*backoff_ms=*/1));
    testing::internal::CaptureStderr();
    auto r = client.get_with_retry(url);
    std::string err = testing::internal::GetCapturedStderr();

    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport);
    // A refused connection names its host, so a loop over many requests can stop.
    EXPECT_EQ(r.error().unreachable_host, "127.0.0.1");
    // Three retries mean four attempts but only three lines, because the last failure is returned
    // instead of announced; the backoff doubles from 1 ms to 2 and then 4.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3);
    EXPECT_NE(err.find("vormel-datasets: http transport error: "), std::string::npos);
    EXPECT_NE(err.find("(attempt 1/4); backing off 1ms\n"), std::string::npos);
    EXPECT_NE(err.find("(attempt 2/4); backing off 2ms\n"), std::string::npos);
    EXPECT_NE(err.find("(attempt 3/4); backing off 4ms\n"), std::string::npos);
}

// With max_retries 0 the single failure goes straight to the caller, so nothing is written to
// stderr.
TEST(Retry, ZeroRetriesMeansOneAttemptAndNoLine) {
    const std::string url = "http://127.0.0.1:" + std::to_string(test_support::unused_port()) + "/x";
    http::DatasetClient client(fast_config(/*max_retries=*/0));
    testing::internal::CaptureStderr();
    auto r = client.get_with_retry(url);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport);
}

// A body shorter than its Content-Length is a failed read: retried, then reported.
TEST(Retry, TruncatedBodyIsATransportFailure) {
    RawServer srv([](int fd, const std::string&) {
        // The head promises 100 bytes but only 10 follow, so the client's read ends short.
        RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
    });
    http::DatasetClient client(fast_config(/*max_retries=*/1));
    testing::internal::CaptureStderr();
    auto r = client.get_with_retry(srv.url("/cut"));
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport);
    EXPECT_EQ(r.error().unreachable_host, "");  // the host answered: a later request may fare better
    // One retry means two attempts, each on a fresh connection since the server answers with
    // Connection: close.
    EXPECT_EQ(srv.connections(), 2);
    EXPECT_NE(err.find("(attempt 1/2)"), std::string::npos);
}

// --- pacing --------------------------------------------------------------

// Arrival times at the server trail the starts by a scheduling delay that load
// stretches and squeezes, so gaps between arrivals prove nothing. What the client
// controls is the span: seven starts through one shared limiter cannot fit in less
// than six intervals, while two unshared limiters would finish in about half that.
TEST(Pacing, StartsAreSpacedAcrossThreadsSharingTheLimiter) {
    HttpServer srv;
    std::atomic<int> hits{0};
    srv.on("/p", [&](const Request&, Response& res) {
        ++hits;
        res.body = "ok";
    });
    srv.start();

    // A rate of 10 per second spaces starts 100 ms apart, so seven starts need at least six gaps,
    // 600 ms.
    http::DatasetClient client(fast_config(0, /*rate=*/10));
    const http::DatasetClient copy = client;  // copies share the limiter
    const auto begin = std::chrono::steady_clock::now();
    // The first request runs alone before the threads start, so with the six from the workers
    // there are seven starts in total.
    ASSERT_TRUE(client.get_with_retry(srv.url("/p")));

    auto worker = [&](const http::DatasetClient& c) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.get_with_retry(srv.url("/p")));
    };
    std::thread a(worker, std::cref(client));
    std::thread b(worker, std::cref(copy));
    a.join();
    b.join();

    EXPECT_EQ(hits.load(), 7);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(600));
}

TEST(Pacing, FailedRequestsStillCountAsStarts) {
    const std::string url = "http://127.0.0.1:" + std::to_string(test_support::unused_port()) + "/x";
    // Two retries make three attempts, and every refused attempt still takes a slot from the
    // limiter at 20 per second.
    http::DatasetClient client(fast_config(/*max_retries=*/2, /*rate=*/20));
    testing::internal::CaptureStderr();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.get_with_retry(url));
    // Stderr is captured only to keep the retry lines out of the test output.
    testing::internal::GetCapturedStderr();
    // Three attempts at 50 ms spacing: at least two full intervals.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(100));
}

// --- JSON ----------------------------------------------------------------

TEST(Json, WhitespaceMayFollowButNothingElse) {
    HttpServer srv;
    srv.on("/ok", [](const Request&, Response& res) {
        // Trailing spaces, CR, LF and tab after the JSON value must be accepted.
        res.body = "{\"a\": [1, 2]} \r\n\t";
    });
    srv.on("/garbage", [](const Request&, Response& res) {
        // A stray character after a complete value makes the whole body fail to decode.
        res.body = "{\"a\": 1} x";
    });
    srv.on("/missing", [](const Request&, Response& res) { res.status = 404; });
    srv.start();

    // Two retries are allowed, so the empty stderr below shows that the decode failure was not
    // retried, and not merely that retries were off.
    http::DatasetClient client(fast_config(/*max_retries=*/2));
    auto ok = client.get_json(srv.url("/ok"));
    ASSERT_TRUE(ok) << ok.error().render();
    EXPECT_EQ((*ok)["a"][1], 2);

    testing::internal::CaptureStderr();
    auto bad = client.get_json(srv.url("/garbage"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a decode failure is not retried
    ASSERT_FALSE(bad);
    // A decode failure has kind Transport, and its text names the URL before the parser's own
    // message.
    EXPECT_EQ(bad.error().kind, http::HttpError::Kind::Transport);
    EXPECT_TRUE(bad.error().text.starts_with("json decode from " + srv.url("/garbage") + ": "))
        << bad.error().text;
    EXPECT_TRUE(bad.error().render().starts_with("transport error: json decode from "));

    // A 404 keeps its Status kind and code when it comes through get_json.
    auto missing = client.get_json(srv.url("/missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().status, 404);
}

// --- agent: redirects, gzip, connection reuse, raw requests ---------------

TEST(Agent, FollowsRedirectsWithinLimitsAndOnlyToHttp) {
    HttpServer srv;
    srv.on("/old", [](const Request&, Response& res) { { res.status = 302; res.set("Location", "/new"); } });
    srv.on("/new", [](const Request&, Response& res) {
        res.body = "moved here";
    });
    // A redirect to itself must end as a Transport failure instead of looping.
    srv.on("/loop", [](const Request&, Response& res) { { res.status = 302; res.set("Location", "/loop"); } });
    // A redirect to a file: URL must be refused instead of followed, again as a Transport failure.
    srv.on("/file", [](const Request&, Response& res) {
        { res.status = 302; res.set("Location", "file:///etc/hostname"); }
    });
    srv.start();

    http::DatasetClient client(fast_config());
    // The relative Location "/new" is resolved against the request URL, and the body of the target
    // is returned.
    auto moved = client.get_with_retry(srv.url("/old"));
    ASSERT_TRUE(moved) << moved.error().render();
    EXPECT_EQ(*moved, "moved here");

    auto loop = client.get_with_retry(srv.url("/loop"));
    ASSERT_FALSE(loop);
    EXPECT_EQ(loop.error().kind, http::HttpError::Kind::Transport);

    auto file = client.get_with_retry(srv.url("/file"));
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, http::HttpError::Kind::Transport);
}

TEST(Agent, DecodesGzipTransparently) {
    // gzip of "hello gzip\n"
    static const unsigned char GZ[] = {31, 139, 8, 0, 0, 0, 0, 0, 2, 3, 203, 72, 205, 201, 201, 87,
                                       72, 175, 202, 44, 224, 2, 0, 57, 124, 99, 86, 11, 0, 0, 0};
    HttpServer srv;
    srv.on("/gz", [](const Request& req, Response& res) {
        // The server itself checks that the client offered gzip, so the test proves the client
        // asked for it as well as decoded it.
        EXPECT_NE(req.header("Accept-Encoding").find("gzip"), std::string::npos);
        res.set("Content-Encoding", "gzip");
        res.body = std::string(reinterpret_cast<const char*>(GZ), sizeof GZ);
    });
    srv.start();
    http::DatasetClient client(fast_config());
    auto r = client.get_with_retry(srv.url("/gz"));
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(*r, "hello gzip\n");
}

TEST(Agent, CopiesReuseOneConnectionAndSendTheUserAgent) {
    HttpServer srv;
    std::mutex m;
    std::vector<int> ports;
    srv.on("/c", [&](const Request& req, Response& res) {
        // Every request, from the client or its copy, carries the configured User-Agent unchanged.
        EXPECT_EQ(req.header("User-Agent"), "vormel-test/1");
        std::lock_guard lock(m);
        ports.push_back(req.remote_port);
        res.body = "c";
    });
    srv.start();
    http::DatasetClient client(fast_config());
    const http::DatasetClient copy = client;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client.get_with_retry(srv.url("/c")));
        ASSERT_TRUE(copy.get_with_retry(srv.url("/c")));
    }
    ASSERT_EQ(ports.size(), 6u);
    // Six equal client ports across the client and its copy mean all six requests travelled over
    // one TCP connection.
    EXPECT_TRUE(std::all_of(ports.begin(), ports.end(), [&](int p) { return p == ports.front(); }));
}

// Workers share one unpaced client (as the dataset refresh does): every request
// gets its own whole body, and idle connections are reused rather than piling up.
TEST(Agent, ManyThreadsShareOneClient) {
    HttpServer srv;
    srv.on("/echo", [](const Request&, Response& res) { res.body = std::string(30000, 'e'); });
    srv.start();
    http::DatasetClient client(fast_config());
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                auto r = client.get_with_retry(srv.url("/echo"));
                if (r && *r == std::string(30000, 'e')) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 320);
    // Eight threads hold at most eight connections at once, so a higher count would mean
    // connections were opened and not reused.
    EXPECT_LE(srv.connections(), 8);
}

TEST(Agent, RawRequestReportsHeadsAndPassesHeaders) {
    HttpServer srv;
    srv.on("/r", [](const Request& req, Response& res) {
        res.set("X-Seen-Range", req.header("Range"));
        res.set("Last-Modified", "Wed, 01 May 2024 12:00:00 GMT");
        res.body = "body";
    });
    srv.on("/gone", [](const Request&, Response& res) {
        res.status = 416;
        res.set("Content-Range", "bytes */4");
        res.body = "error page";
    });
    srv.start();

    http::DatasetClient client(fast_config());
    const std::vector<http::Header> hdrs = {{"Range", "bytes=2-"}};

    // A HEAD through the raw agent returns the status and headers, and the extra Range header
    // reaches the server.
    auto head = client.agent().request("HEAD", srv.url("/r"), hdrs, {});
    ASSERT_TRUE(head) << head.error().render();
    EXPECT_EQ(head->status, 200);
    // Header lookup ignores case: names set as Last-Modified and X-Seen-Range are found in lower
    // case, and X-Seen-Range echoes the Range the client sent.
    EXPECT_EQ(head->header("last-modified").value_or(""), "Wed, 01 May 2024 12:00:00 GMT");
    EXPECT_EQ(head->header("x-seen-range").value_or(""), "bytes=2-");

    std::string body;
    int heads_seen = 0;
    // The head callback sees the head once before any body; returning true lets the body flow to
    // the sink, which may be called several times, hence the append.
    auto got = client.agent().request(
        "GET", srv.url("/r"), {}, [&](const http::ResponseHead& h) { ++heads_seen; return h.status == 200; },
        [&](std::span<const char> c) { body.append(c.data(), c.size()); return true; });
    ASSERT_TRUE(got);
    EXPECT_EQ(heads_seen, 1);
    EXPECT_EQ(body, "body");

    // A refusal comes back as a response; its body never reaches the sink.
    bool sink_called = false;
    auto gone = client.agent().request("GET", srv.url("/gone"), {}, [&](std::span<const char>) {
        sink_called = true;
        return true;
    });
    // A non-2xx status is not a failure of request: it returns the head with status and headers,
    // and the body is dropped.
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 416);
    EXPECT_EQ(gone->header("Content-Range").value_or(""), "bytes */4");
    EXPECT_FALSE(sink_called);

    // A sink that says stop aborts the transfer.
    auto stopped = client.agent().request("GET", srv.url("/r"), {}, [](std::span<const char>) { return false; });
    // Returning false from the sink ends the transfer as a failed request.
    EXPECT_FALSE(stopped);
}

// --- fetch_to_file -------------------------------------------------------

class FetchToFile : public ::testing::Test {
protected:
    // Both routes count hits, so a test can prove whether a request reached the server at all.
    void SetUp() override {
        srv.on("/doc", [this](const Request&, Response& res) {
            ++hits;
            res.body = "fresh body";
        });
        srv.on("/missing", [this](const Request&, Response& res) {
            ++hits;
            res.status = 404;
        });
        srv.start();
    }
    HttpServer srv;
    std::atomic<int> hits{0};
    TempDir dir;
    // No retries and no pacing, so each fetch makes at most one request.
    http::DatasetClient client{fast_config()};
};

TEST_F(FetchToFile, SkipsOnlyARegularFile) {
    const fs::path dest = dir.path() / "have.xml";
    write_file(dest, "old");
    auto r = client.fetch_to_file(srv.url("/doc"), dest, /*skip_if_exists=*/true);
    ASSERT_TRUE(r);
    // A regular file at dest with skip_if_exists set yields Skipped without any request and keeps
    // the old content.
    EXPECT_EQ(*r, http::FetchOutcome::Skipped);
    EXPECT_EQ(hits.load(), 0);
    EXPECT_EQ(read_file(dest), "old");
}

TEST_F(FetchToFile, ReplacesAnExistingFileAndCreatesParents) {
    const fs::path dest = dir.path() / "have.xml";
    write_file(dest, "old");
    auto r = client.fetch_to_file(srv.url("/doc"), dest, /*skip_if_exists=*/false);
    ASSERT_TRUE(r) << r.error().render();
    EXPECT_EQ(*r, http::FetchOutcome::Downloaded);
    EXPECT_EQ(read_file(dest), "fresh body");
    // The body goes to a temporary file that is then renamed onto dest, and none of these
    // temporaries is left behind on success.
    EXPECT_TRUE(temps_of(dest).empty());

    const fs::path nested = dir.path() / "a" / "b" / "c.json";
    // Missing parent folders are created; skip_if_exists is true here, but no file exists yet, so
    // the download still happens.
    ASSERT_TRUE(client.fetch_to_file(srv.url("/doc"), nested, true));
    EXPECT_EQ(read_file(nested), "fresh body");
}

// A directory at dest is not skipped; the rename fails and the temporary file,
// named after the whole destination name, stays beside it with the whole body.
TEST_F(FetchToFile, DirectoryAtDestFailsTheRenameAndShowsTheTempName) {
    // Names with two dots, with one and with none show that the temporary name takes the whole
    // file name, not a stem.
    for (std::string name : {"form4.xml", "master.2024_QTR1.idx", "noext"}) {
        const fs::path dest = dir.path() / name;
        // With a directory at dest the download completes, but the final rename onto it fails.
        fs::create_directories(dest);
        auto r = client.fetch_to_file(srv.url("/doc"), dest, /*skip_if_exists=*/true);
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error().kind, http::HttpError::Kind::Io) << name;
        EXPECT_TRUE(r.error().render().starts_with("io error: "));
        EXPECT_TRUE(fs::is_directory(dest));
        auto temps = temps_of(dest);
        // Exactly one temporary remains and it holds the full body, because the transfer finished
        // before the rename failed.
        ASSERT_EQ(temps.size(), 1u) << name;
        EXPECT_EQ(read_file(temps[0]), "fresh body") << name;
    }
}

TEST_F(FetchToFile, FailedTransfersLeaveDestUntouched) {
    const fs::path dest = dir.path() / "keep.xml";
    write_file(dest, "precious");

    auto missing = client.fetch_to_file(srv.url("/missing"), dest, false);
    ASSERT_FALSE(missing);
    // A 404 is a Status failure and leaves the existing content of dest in place.
    EXPECT_EQ(missing.error().kind, http::HttpError::Kind::Status);
    EXPECT_EQ(read_file(dest), "precious");

    RawServer cut([](int fd, const std::string&) {
        // This server promises 100000 bytes but sends only 5000, so each attempt fails as a short
        // read.
        RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" +
                                    std::string(5000, 'x'));
    });
    http::DatasetClient retrying(fast_config(/*max_retries=*/1));
    testing::internal::CaptureStderr();
    auto r = retrying.fetch_to_file(cut.url("/big"), dest, false);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport);
    // One retry means two connections; afterwards dest still holds its old text, and no temporary
    // is left.
    EXPECT_EQ(cut.connections(), 2);
    EXPECT_EQ(read_file(dest), "precious");
    EXPECT_TRUE(temps_of(dest).empty());
}

// Each attempt starts the temporary file from zero: a cut-short first attempt
// leaves no bytes in the final file.
TEST_F(FetchToFile, RetryRestartsTheTempFile) {
    std::atomic<int> n{0};
    RawServer srv2([&](int fd, const std::string&) {
        // The first connection sends 4 of the promised 10 bytes and fails as a short read; the
        // second sends all 10.
        if (++n == 1) {
            RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nAAAA");
        } else {
            RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0123456789");
        }
    });
    http::DatasetClient retrying(fast_config(/*max_retries=*/2));
    const fs::path dest = dir.path() / "r.bin";
    testing::internal::CaptureStderr();
    auto r = retrying.fetch_to_file(srv2.url("/r"), dest, false);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error().render();
    // The file holds exactly the ten bytes of the second attempt, so nothing from the first
    // attempt's "AAAA" was kept.
    EXPECT_EQ(read_file(dest), "0123456789");
}

// A write failure (here: the file-size limit) is local, so it is not retried; dest
// stays untouched and the temporary file keeps what was written.
TEST_F(FetchToFile, WriteFailureIsAnIoFailureAndNotRetried) {
    const fs::path dest = dir.path() / "w.xml";
    write_file(dest, "precious");
    http::DatasetClient retrying(fast_config(/*max_retries=*/3));

    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that writing past the limit makes the write fail instead of killing
    // the test process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // With a 4-byte file-size limit, only the first four bytes of "fresh body" can be written,
    // "fres".
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto r = retrying.fetch_to_file(srv.url("/doc"), dest, false);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, http::HttpError::Kind::Io);
    // A single hit shows that the local write failure was not retried, even with three retries
    // allowed.
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(read_file(dest), "precious");
    auto temps = temps_of(dest);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(read_file(temps[0]), "fres");
}
