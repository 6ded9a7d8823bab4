// The HTTP client against hostile or broken servers on 127.0.0.1: gzip bombs
// and oversized bodies refused, gzip bodies cut before their trailer refused,
// and downloads whose temporary files never collide and never leave a partial
// file under the final name, even when the process is killed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/temp_file.hpp"
#include "http/dataset_client.hpp"
#include "tests/cpp/support/child_process.hpp"
#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace fs = std::filesystem;
using test_support::HttpServer;
using test_support::RawServer;
using test_support::read_file;
using test_support::Request;
using test_support::Response;
using test_support::TempDir;

namespace {

// Every client in this file is built from these settings. Both timeouts bound a test against a
// server that stalls, so a hung case fails instead of blocking the run.
http::DatasetClientConfig config() {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-test/1";
    c.connect_timeout = std::chrono::milliseconds(2000);
    c.timeout = std::chrono::milliseconds(60000);
    return c;
}

// Window bits of 16 + MAX_WBITS make zlib write a gzip header and trailer instead of a zlib
// wrapper. deflateBound sizes the buffer so that a single Z_FINISH call fits the whole output, and
// the string is then cut to the bytes actually written. Concatenating two results gives a valid
// two-member gzip stream.
std::string gzip(std::string_view data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Every file in a folder, by name.
std::vector<std::string> names_in(const fs::path& folder) {
    // The names are sorted so a test can compare them with a vector literal whatever order the
    // directory iterator yields.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// One server reply and what the client must make of it, checked on both the in-memory path and the
// file path.
struct BodyCase {
    const char* name;
    std::string body;     // sent with Content-Encoding: gzip and its exact Content-Length
    bool ok;
    std::string decoded;  // ok: the body the caller gets
    std::string message;  // refused: a piece of the failure
};

// A gzip trailer is the last 8 bytes (CRC and length). Cutting 8 bytes, cutting 3 bytes or cutting
// a member in half must all fail, even though the HTTP body itself arrives complete.
TEST(HostileBodies, GzipBodiesDecodedWholeOrRefused) {
    const std::string hello = gzip("hello gzip\n");
    const std::string big = gzip(std::string(200'000, 'a') + "end");
    std::string corrupt = hello;
    // The standard gzip header is 10 bytes long, so flipping bits in byte 12 damages the
    // compressed data rather than the header.
    corrupt[12] = static_cast<char>(corrupt[12] ^ 0x55);
    // A bomb: one member of 1 MiB of zeros, repeated past the in-memory cap.
    const std::string mib = gzip(std::string(1 << 20, '\0'));
    std::string bomb;
    // MAX_BODY_BYTES >> 20 is the cap in MiB, and the loop runs once more than that. With the
    // 268435456-byte cap named in the expected message, that is 256 + 1 = 257 members, so the
    // decoded body is one MiB past the cap while the compressed body stays small.
    for (std::size_t i = 0; i <= http::MAX_BODY_BYTES >> 20; ++i) bomb += mib;
    const std::vector<BodyCase> cases = {
        {"whole", hello, true, "hello gzip\n", ""},
        {"two_members", hello + gzip("second\n"), true, "hello gzip\nsecond\n", ""},
        {"large_member", big, true, std::string(200'000, 'a') + "end", ""},
        {"trailer_missing", hello.substr(0, hello.size() - 8), false, "", "before its trailer"},
        {"trailer_half", hello.substr(0, hello.size() - 3), false, "", "before its trailer"},
        {"large_cut_mid_stream", big.substr(0, big.size() / 2), false, "", "before its trailer"},
        {"second_member_cut", hello + gzip("second\n").substr(0, 12), false, "", "before its trailer"},
        {"corrupt", corrupt, false, "", "gzip body"},
        {"bomb", bomb, false, "", "larger than 268435456 bytes"},
    };
    for (const auto& c : cases) {
        // Content-Length is the exact size of the compressed body, so the HTTP message is always
        // complete. Any refusal must therefore come from gzip decoding, not from a short read.
        RawServer srv([&c](int fd, const std::string&) {
            RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                        std::to_string(c.body.size()) + "\r\nConnection: close\r\n\r\n" + c.body);
        });
        http::DatasetClient client(config());
        auto r = client.get_with_retry(srv.url("/x"));
        if (c.ok) {
            ASSERT_TRUE(r) << c.name << ": " << r.error().render();
            EXPECT_EQ(*r, c.decoded) << c.name;
        } else {
            ASSERT_FALSE(r) << c.name;
            // Refusals of the body are reported as transport errors, not as HTTP status errors.
            EXPECT_EQ(r.error().kind, http::HttpError::Kind::Transport) << c.name;
            EXPECT_NE(r.error().render().find(c.message), std::string::npos) << c.name << ": " << r.error().render();
        }
        // fetch_to_file is held to the larger MAX_DOWNLOAD_BYTES, so the bomb would not be refused
        // there.
        if (std::string_view(c.name) == "bomb") continue;  // a file download allows far more
        TempDir dir;
        const fs::path dest = dir.file("doc.xml");
        // The same decoding rules must hold when the body is streamed to disk.
        auto f = client.fetch_to_file(srv.url("/x"), dest, false);
        EXPECT_EQ(f.has_value(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(read_file(dest), c.decoded) << c.name;
            // A successful download leaves only the final name; the temporary it was written to
            // must be gone.
            EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"doc.xml"}) << c.name;
        } else {
            // A refused download must neither create the destination nor leave its temporary
            // behind.
            EXPECT_TRUE(names_in(dir.path()).empty()) << c.name;  // nothing stored, no temporary left
        }
    }
}

// An encoding the client cannot decode is refused. So is a download whose announced length exceeds
// the file cap.
TEST(HostileBodies, UnsupportedEncodingAndAnnouncedHugeDownloadRefused) {
    RawServer brotli([](int fd, const std::string&) {
        RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
    });
    http::DatasetClient client(config());
    auto r = client.get_with_retry(brotli.url("/x"));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().render().find("unsupported content encoding `br`"), std::string::npos) << r.error().render();

    RawServer huge([](int fd, const std::string&) {
        // Only three body bytes follow a Content-Length one past MAX_DOWNLOAD_BYTES. The refusal
        // must therefore come from the header alone, before any body is read.
        RawServer::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(http::MAX_DOWNLOAD_BYTES + 1) +
                                    "\r\nConnection: close\r\n\r\nabc");
    });
    TempDir dir;
    auto f = client.fetch_to_file(huge.url("/x"), dir.file("big.bin"), false);
    ASSERT_FALSE(f);
    EXPECT_EQ(f.error().kind, http::HttpError::Kind::Transport);
    EXPECT_NE(f.error().render().find("larger than 17179869184 bytes"), std::string::npos) << f.error().render();
    // The announced size is refused without leaving a file or a temporary in the folder.
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// A server that sends `body` slowly, in small pieces, so downloads overlap.
void serve_slowly(HttpServer& srv, const std::string& path, std::string body) {
    // The body is captured by value in both lambdas, so the handler does not depend on the
    // caller's string. For a 40,000-byte body this is 79 pieces of at most 512 bytes with 2 ms
    // between them, so downloads started together overlap. A failed write ends the stream early.
    srv.on(path, [body](const Request&, Response& res) {
        res.length = body.size();
        res.stream = [body](test_support::BodyWriter& w) {
            for (std::size_t i = 0; i < body.size(); i += 512) {
                if (!w.write(std::string_view(body).substr(i, 512))) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return true;
        };
    });
}

// The destinations share a stem across extensions, and one destination has two writers at once.
// Each download must write to its own temporary, or the finished files could hold interleaved
// bytes.
TEST(TempFiles, DestinationsThatUsedToShareATemporary) {
    HttpServer srv;
    const std::string htm(40'000, 'h'), xml(40'000, 'x'), tmp(20'000, 't');
    serve_slowly(srv, "/htm", htm);
    serve_slowly(srv, "/xml", xml);
    serve_slowly(srv, "/tmp", tmp);
    srv.start();
    http::DatasetClient client(config());
    TempDir dir;

    // A destination that itself ends in .tmp is not its own temporary.
    auto t = client.fetch_to_file(srv.url("/tmp"), dir.file("x.tmp"), true);
    ASSERT_TRUE(t) << t.error().render();
    EXPECT_EQ(read_file(dir.file("x.tmp")), tmp);

    // Same stem, different extensions, at the same time; and one destination twice at once.
    struct Job {
        std::string path, dest, body;
    };
    // y.htm is fetched twice at once, from two paths with different bodies.
    const std::vector<Job> jobs = {{"/htm", "x.htm", htm}, {"/xml", "x.xml", xml}, {"/htm", "y.htm", htm},
                                   {"/xml", "y.htm", xml}};
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (const auto& j : jobs)
        threads.emplace_back([&, j] {
            if (!client.fetch_to_file(srv.url(j.path), dir.file(j.dest), false)) ++failures;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(read_file(dir.file("x.htm")), htm);
    EXPECT_EQ(read_file(dir.file("x.xml")), xml);
    const std::string y = read_file(dir.file("y.htm"));
    // Whichever rename lands last wins. The file must still be one whole body, never a mix of the
    // two.
    EXPECT_TRUE(y == htm || y == xml) << "y.htm holds a mix of " << y.size() << " bytes";
    // No temporary may remain after the threads finish.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"x.htm", "x.tmp", "x.xml", "y.htm"}));
}

// Moves a file's modification time `seconds` into the past.
void age(const fs::path& p, int seconds) {
    // The stale-temporary sweep in the later tests only takes old files; this makes a file look an
    // hour old.
    fs::last_write_time(p, fs::last_write_time(p) - std::chrono::seconds(seconds));
}

TEST(TempFiles, KillMidDownloadLeavesNothingUnderTheFinalName) {
    HttpServer srv;
    // Slow enough that the child is still downloading when it is killed.
    srv.on("/slow", [](const Request&, Response& res) {
        // At 1024 bytes per 5 ms, the stream lasts minutes, so the child is always still
        // downloading when the parent kills it.
        res.length = 100'000'000;
        res.stream = [](test_support::BodyWriter& w) {
            const std::string piece(1024, 's');
            for (int i = 0; i < 100'000; ++i) {
                if (!w.write(piece)) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return true;
        };
    });
    srv.on("/doc", [](const Request&, Response& res) { res.body = "whole document"; });
    srv.start();
    TempDir dir;
    const fs::path dest = dir.file("form4.xml");

    // A fresh process: this one runs the server's threads, which a fork would copy half-way.
    const fs::path child_err = dir.file("child-stderr.txt");
    // The child runs a download of /slow to dest; its standard error is kept in child_err for the
    // failure output.
    const pid_t child = test_support::spawn_child({"fetch", srv.url("/slow"), dest.string()}, child_err);
    ASSERT_GE(child, 0);
    // Waits for the child's temporary to hold bytes (a guard, not a timing check).
    fs::path temp;
    // The loop polls for up to 3000 × 10 ms = 30 s, until a file of the temporary form holds at
    // least one byte. That shows the child is mid-download.
    for (int i = 0; i < 3000 && temp.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (core::is_temp_name(e.path().filename().string()) && fs::file_size(e.path()) > 0) temp = e.path();
    }
    ::kill(child, SIGKILL);
    const auto ended = test_support::wait_child(child, child_err);
    ASSERT_FALSE(temp.empty()) << "the child never started writing";
    // The child must have ended by the signal, not by exiting, or the test proves nothing about a
    // killed writer.
    EXPECT_FALSE(ended.exited);
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(fs::exists(temp));

    // The next download into the folder sweeps the dead writer's temporary and
    // finds nothing under the final name to skip.
    age(temp, 3600);
    http::DatasetClient client(config());
    auto r = client.fetch_to_file(srv.url("/doc"), dest, /*skip_if_exists=*/true);
    ASSERT_TRUE(r) << r.error().render();
    // With skip_if_exists set, Downloaded shows that nothing stood under the final name for the
    // fetch to skip.
    EXPECT_EQ(*r, http::FetchOutcome::Downloaded);
    EXPECT_EQ(read_file(dest), "whole document");
    // The dead writer's temporary has been swept; only the finished file remains.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"form4.xml"});
}

// held keeps its descriptor open through the sweep and survives despite its age. fresh is closed
// but new. dead is both closed and old, so it alone is removed.
TEST(TempFiles, SweepTakesOnlyOldUnheldTemporariesOfOurForm) {
    TempDir dir;
    auto held = core::create_temp_beside(dir.file("a.xml"));
    ASSERT_TRUE(held);
    auto fresh = core::create_temp_beside(dir.file("b.xml"));
    ASSERT_TRUE(fresh);
    auto dead = core::create_temp_beside(dir.file("c.xml"));
    ASSERT_TRUE(dead);
    ::close(fresh->fd);
    ::close(dead->fd);
    age(held->path, 3600);
    age(dead->path, 3600);
    // These two files are old but not of the temporary form: one has a plain .tmp suffix, the
    // other upper-case letters in the eight-character tag. The sweep must leave them.
    test_support::write_file(dir.file("d.xml.tmp"), "not ours");
    test_support::write_file(dir.file("e.xml.ABCDEFGH.vxtmp"), "not our alphabet");
    age(dir.file("d.xml.tmp"), 3600);
    age(dir.file("e.xml.ABCDEFGH.vxtmp"), 3600);

    core::sweep_stale_temps(dir.path());
    EXPECT_TRUE(fs::exists(held->path));
    EXPECT_TRUE(fs::exists(fresh->path));
    EXPECT_FALSE(fs::exists(dead->path));
    EXPECT_TRUE(fs::exists(dir.file("d.xml.tmp")));
    EXPECT_TRUE(fs::exists(dir.file("e.xml.ABCDEFGH.vxtmp")));
    ::close(held->fd);

    // The form is the destination name, a dot, exactly eight lower-case hex characters, then
    // .vxtmp. Each false case breaks one of these parts.
    struct NameCase {
        std::string name;
        bool ours;
    };
    for (const auto& c : std::vector<NameCase>{{"x.xml.0a1b2c3d.vxtmp", true},
                                               {".0a1b2c3d.vxtmp", false},
                                               {"x.xml.0a1b2c3.vxtmp", false},
                                               {"x.xml0a1b2c3d.vxtmp", false},
                                               {"x.xml.0a1b2c3d.tmp", false},
                                               {"x.tmp", false}})
        EXPECT_EQ(core::is_temp_name(c.name), c.ours) << c.name;
}

}  // namespace
