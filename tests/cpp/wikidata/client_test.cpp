// The Wikidata dump client against a loopback dump server (HEAD, ranges, If-Range,
// 416, cut and slow bodies), the text helpers, and the cache-freshness tree.
#include "wikidata/client.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/http_server.hpp"

namespace fs = std::filesystem;
using namespace std::chrono;
using test_support::HttpServer;
using test_support::Request;
using test_support::Response;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using wikidata::UtcTime;
using wikidata::WikidataError;

namespace {

// Sets both the access time (ts[0]) and the modification time (ts[1]) through utimensat, splitting
// t into whole seconds and the nanosecond remainder, so a time of 10.25 s becomes tv_sec 10 and
// tv_nsec 250000000. The ASSERT only ends this helper, so a failing call still lets the caller run
// on.
void set_mtime(const fs::path& p, UtcTime t) {
    auto secs = floor<seconds>(t);
    timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = secs.time_since_epoch().count();
    ts[0].tv_nsec = ts[1].tv_nsec = static_cast<long>((t - secs).count());
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), ts, 0), 0);
}

// UtcTime is built at nanosecond resolution here, the same cast the helpers below rely on when
// they subtract durations from it.
UtcTime now_utc() { return time_point_cast<nanoseconds>(system_clock::now()); }
// The day count is turned into seconds as a double before the nanosecond cast, so fractional ages
// work: 3.24 days is 279936 s, which the expected stderr later prints as an age of "3.2".
UtcTime days_ago(double d) {
    return now_utc() - duration_cast<nanoseconds>(duration<double>(d * 86400.0));
}
// Drops the sub-second part so a time survives a trip through an HTTP date, which carries whole
// seconds only, and still compares equal afterwards.
UtcTime whole_seconds(UtcTime t) { return UtcTime(floor<seconds>(t)); }

// Deterministic bytes with no short period: i*seed alone repeats every 256 bytes, and the i/251
// term shifts the sequence every 251 bytes. A prefix taken at the wrong offset therefore does not
// match the body. Seeds 7 and 13 keep the body and new_body apart.
std::string pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * seed + i / 251) & 0xff);
    return s;
}

enum class Mode {
    Normal,       // HEAD and ranges as a dump server does
    IgnoreRange,  // answers every GET with the whole body
    HeadFails,    // HEAD is refused
    CutShort,     // GET bodies stop half-way, Content-Length promises all
    Republish,    // a new dump appears between the HEAD and the GET
    NotFound,     // GET is refused with 404
};

// One record per request, in arrival order; the expectations compare against an empty string where
// a header was not sent.
struct Seen {
    std::string method, range, if_range;
};

// The dump host: one file at /dump with a Last-Modified.
class DumpServer {
public:
    // The route is registered before start(), so no request can arrive before its handler exists.
    // The handler runs on the server's threads, which is why seen_ is guarded by m_.
    explicit DumpServer(Mode mode) : mode_(mode) {
        srv_.on("/dump", [this](const Request& req, Response& res) { handle(req, res); });
        srv_.start();
    }

    // 300000 bytes, which the client reports as "293.0 KB" (300000 / 1024 = 292.97). The date lies
    // 24 hours back and is cut to whole seconds, so a local dump set AtRemote shows an age of
    // "1.0" days.
    std::string body = pattern(300000, 7);
    UtcTime last_modified = whole_seconds(now_utc() - hours(24));
    // 200000 bytes, reported as "195.3 KB" once a republish has swapped it in.
    std::string new_body = pattern(200000, 13);  // served after a republish

    std::string url() const { return srv_.url("/dump"); }
    // Returns a copy taken under the lock, so callers can walk it while handler threads may still
    // append.
    std::vector<Seen> seen() const {
        std::lock_guard lock(m_);
        return seen_;
    }
    // Counts only GETs. The HEAD probe always comes first and is excluded, so 0 means the client
    // decided from the HEAD alone.
    int gets() const {
        int n = 0;
        for (const auto& s : seen()) n += s.method == "GET";
        return n;
    }

private:
    // The request is recorded in its own scope so the lock is released before the reply is built.
    // HEAD never looks at Range or at the Republish mode, so its Last-Modified is always the
    // original date.
    void handle(const Request& req, Response& res) {
        {
            std::lock_guard lock(m_);
            seen_.push_back({req.method, req.header("Range"), req.header("If-Range")});
        }
        res.set("Content-Type", "application/octet-stream");
        std::string current = body;
        std::string lm = wikidata::format_http_date(last_modified);
        if (req.method == "HEAD") {
            if (mode_ == Mode::HeadFails) {
                res.status = 503;
                return;
            }
            res.set("Last-Modified", lm);
            res.body = current;
            return;
        }
        // Only GET is refused. HEAD above still answers with a date, so the client gets as far as
        // asking for the body before it fails.
        if (mode_ == Mode::NotFound) {
            res.status = 404;
            return;
        }
        // Only the GET sees the new body and a date one hour later. The client's If-Range,
        // carrying the HEAD date, then no longer matches lm.
        if (mode_ == Mode::Republish) {
            current = new_body;
            lm = wikidata::format_http_date(last_modified + hours(1));
        }
        res.set("Last-Modified", lm);
        std::size_t from = 0;
        std::string range = req.header("Range");
        std::string if_range = req.header("If-Range");
        // A range is honoured only when the mode allows it, the header has the "bytes=" form, and
        // If-Range is absent or equal to the current date. In RepublishedDuringResume the If-Range
        // date is an hour older than lm, so the range is ignored and the whole new_body goes out
        // as a 200.
        if (mode_ != Mode::IgnoreRange && range.starts_with("bytes=") && (if_range.empty() || if_range == lm)) {
            // Reads the start offset after "bytes=" and stops at the '-', so "bytes=100000-" gives
            // 100000. Only open-ended ranges are produced by the client here.
            from = std::stoull(range.substr(6));
            if (from >= current.size()) {
                res.status = 416;
                res.set("Content-Range", "bytes */" + std::to_string(current.size()));
                return;
            }
            // For a start of 100000 this sends "bytes 100000-299999/300000", the last byte index
            // being size - 1.
            res.status = 206;
            res.set("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(current.size() - 1) +
                                         "/" + std::to_string(current.size()));
        }
        // from stays 0 whenever no range was honoured, so the payload is then the whole current
        // body.
        std::string payload = current.substr(from);
        // The declared length promises the full payload, but the stream writes only half of it and
        // returns false. A fresh 300000-byte GET delivers 150000 bytes; a resume from 100000
        // delivers 100000 more. Both leave a non-empty proper prefix, which is what HalfBody
        // accepts.
        if (mode_ == Mode::CutShort) {
            res.length = payload.size();
            res.stream = [payload](test_support::BodyWriter& w) {
                w.write(std::string_view(payload).substr(0, payload.size() / 2));
                return false;
            };
            return;
        }
        res.body = std::move(payload);
    }

    Mode mode_;
    HttpServer srv_;
    // mutable so the const seen() can take the lock.
    mutable std::mutex m_;
    std::vector<Seen> seen_;
};

// Where a file's modification time is set, relative to now or to the remote date.
struct When {
    // DaysAgo counts back from now using days; AtRemote is exactly the server's date; BeforeRemote
    // is one hour before it. days is read only for DaysAgo.
    enum Kind { DaysAgo, AtRemote, BeforeRemote } kind = DaysAgo;
    double days = 0;
};

// Expected state of a file after the call: HalfBody is any non-empty proper prefix of the body,
// and Untouched is byte for byte what was written before the call. For Time, None means no date
// was returned, Remote the server's date, and DumpMtime the time set on the old dump.
enum class Content { Absent, Old, Body, NewBody, HalfBody, Untouched };
enum class Time { None, Remote, DumpMtime };

// Filled positionally in the table below. age_text comes last with a default, so cases whose
// stderr has no "{age}" can leave it out.
struct DumpCase {
    const char* name;
    Mode mode;
    // In days, matching the "31d" printed in the cooldown message. Zero and negative values are
    // exercised as edge cases.
    std::int64_t cooldown;
    std::optional<When> dump;           // the old dump ("OLD DUMP") when present
    std::optional<When> partial;        // a partial file when present
    // May exceed the body length; the setup then pads the body with 'x' bytes.
    std::size_t partial_bytes;          // its length, a prefix of the body
    // expectations
    std::optional<WikidataError::Kind> error;
    Time time;
    Content dump_after;
    Content partial_after;
    std::string range_sent;             // "" = a GET without Range, "-" = no GET at all
    std::vector<std::string> lines;     // stderr, in order; "{age}" stands for the printed dump age
    std::string age_text = {};
};

// Lets gtest print a failing parameter by its case name rather than by its bytes.
std::ostream& operator<<(std::ostream& os, const DumpCase& c) { return os << c.name; }

class EnsureDump : public ::testing::TestWithParam<DumpCase> {};

// Lays out the local files, runs ensure_dump once in verbose mode, then checks the returned value,
// both files, the requests the server saw, and the exact stderr text.
TEST_P(EnsureDump, FollowsTheDecisionTable) {
    const DumpCase& c = GetParam();
    DumpServer server(c.mode);
    TempDir dir;
    const fs::path dump = dir.path() / "latest-truthy.nt.bz2";
    const fs::path partial = dir.path() / "latest-truthy.nt.bz2.part";
    // AtRemote and BeforeRemote are already whole seconds. DaysAgo is cut to whole seconds as
    // well, so every file time has the same resolution as the remote date.
    auto resolve = [&](const When& w) {
        switch (w.kind) {
        case When::AtRemote: return server.last_modified;
        case When::BeforeRemote: return server.last_modified - hours(1);
        case When::DaysAgo: break;
        }
        return whole_seconds(days_ago(w.days));
    };
    std::optional<UtcTime> dump_mtime;
    // The old dump holds a marker text rather than dump bytes, so any overwrite or rename onto it
    // shows up as a content mismatch.
    if (c.dump) {
        write_file(dump, "OLD DUMP");
        dump_mtime = resolve(*c.dump);
        set_mtime(dump, *dump_mtime);
    }
    std::string partial_before;
    if (c.partial) {
        // A prefix of the body, or the whole body followed by filler: 300010 gives the 300000 body
        // bytes plus 10 'x'.
        partial_before = c.partial_bytes <= server.body.size() ? server.body.substr(0, c.partial_bytes)
                                                               : server.body + std::string(c.partial_bytes - server.body.size(), 'x');
        write_file(partial, partial_before);
        set_mtime(partial, resolve(*c.partial));
    }

    // Capture wraps only the call under test, so err holds exactly the client's lines.
    testing::internal::CaptureStderr();
    auto r = wikidata::ensure_dump(dir.path(), c.cooldown, /*verbose=*/true, server.url());
    const std::string err = testing::internal::GetCapturedStderr();

    if (c.error) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, *c.error) << r.error().render();
    } else {
        ASSERT_TRUE(r) << r.error().render();
        EXPECT_EQ(r->dump_path, dump);
        // r->time is an optional: None expects it empty; DumpMtime compares it with the optional
        // dump_mtime, which is set whenever a dump was laid out.
        switch (c.time) {
        case Time::None: EXPECT_FALSE(r->time); break;
        case Time::Remote: EXPECT_EQ(r->time, server.last_modified); break;
        case Time::DumpMtime: EXPECT_EQ(r->time, dump_mtime); break;
        }
    }

    auto content_of = [&](Content want, const fs::path& p) {
        switch (want) {
        case Content::Absent: EXPECT_FALSE(fs::exists(p)) << p; break;
        case Content::Old: EXPECT_EQ(read_file(p), "OLD DUMP"); break;
        case Content::Body: EXPECT_TRUE(read_file(p) == server.body) << p; break;
        case Content::NewBody: EXPECT_TRUE(read_file(p) == server.new_body) << p; break;
        case Content::HalfBody: {
            // Everything up to the cut, whether fetched now or resumed from.
            std::string got = read_file(p);
            EXPECT_GT(got.size(), 0u);
            EXPECT_LT(got.size(), server.body.size());
            EXPECT_TRUE(got == server.body.substr(0, got.size())) << p;
            break;
        }
        case Content::Untouched: EXPECT_TRUE(read_file(p) == partial_before) << p; break;
        }
    };
    content_of(c.dump_after, dump);
    content_of(c.partial_after, partial);

    const auto seen = server.seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().method, "HEAD");  // asked before the local copy is looked at
    if (c.range_sent == "-") {
        EXPECT_EQ(server.gets(), 0);
    } else {
        // Exactly one GET, and it is the last request seen. If-Range is expected only together
        // with a Range, and it carries the HEAD date; under Republish that is still the original
        // date, not the republished one.
        ASSERT_EQ(server.gets(), 1);
        EXPECT_EQ(seen.back().range, c.range_sent);
        EXPECT_EQ(seen.back().if_range,
                  c.range_sent.empty() ? "" : wikidata::format_http_date(server.last_modified));
    }

    std::string expected;
    for (std::string line : c.lines) {
        // Replaces the first "{age}" (5 characters) with the case's age text. Each expected line
        // holds at most one placeholder.
        if (auto at = line.find("{age}"); at != std::string::npos) line.replace(at, 5, c.age_text);
        expected += line + "\n";
    }
    EXPECT_EQ(err, expected);
}

const std::string STALE = "  Stale partial download \u2014 discarding.";

// The table shows the decision rules. A partial resumes only when it is younger than the cooldown
// and not older than the remote date; a partial exactly cooldown old, older than the remote date,
// or met with a negative cooldown is discarded. With a local dump, an unreachable HEAD or a
// matching date keeps it; a newer remote replaces it only after the cooldown. Cut transfers leave
// their bytes behind as the partial file.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnsureDump,
    ::testing::Values(
        DumpCase{"EmptyWorkdir", Mode::Normal, 31, {}, {}, 0, {}, Time::Remote, Content::Body, Content::Absent, "",
                 {"  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"EmptyWorkdirHeadFails", Mode::HeadFails, 31, {}, {}, 0, {}, Time::None, Content::Body,
                 Content::Absent, "", {"  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"YoungPartialResumes", Mode::Normal, 31, {}, When{When::DaysAgo, 0}, 100000, {}, Time::Remote,
                 Content::Body, Content::Absent, "bytes=100000-",
                 {"  Resuming 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"OneBytePartialResumes", Mode::Normal, 31, {}, When{When::DaysAgo, 0}, 1, {}, Time::Remote,
                 Content::Body, Content::Absent, "bytes=1-",
                 {"  Resuming 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"ServerIgnoresRangeRestarts", Mode::IgnoreRange, 31, {}, When{When::DaysAgo, 0}, 100000, {},
                 Time::Remote, Content::Body, Content::Absent, "bytes=100000-",
                 {"  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"PartialExactlyCooldownOld", Mode::Normal, 2, {}, When{When::DaysAgo, 2}, 100000, {}, Time::Remote,
                 Content::Body, Content::Absent, "",
                 {STALE, "  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"PartialOlderThanRemoteDump", Mode::Normal, 31, {}, When{When::BeforeRemote}, 100000, {},
                 Time::Remote, Content::Body, Content::Absent, "",
                 {STALE, "  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"NegativeCooldownDiscardsPartial", Mode::Normal, -1, {}, When{When::DaysAgo, 0}, 100000, {},
                 Time::Remote, Content::Body, Content::Absent, "",
                 {STALE, "  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"}},
        DumpCase{"DumpPresentHeadFails", Mode::HeadFails, 31, When{When::DaysAgo, 100}, {}, 0, {}, Time::None,
                 Content::Old, Content::Absent, "-",
                 {"  Local dump present, age {age}d", "  Remote unreachable \u2014 using local copy."}, "100.0"},
        DumpCase{"DumpMatchesRemote", Mode::Normal, 31, When{When::AtRemote}, {}, 0, {}, Time::Remote, Content::Old,
                 Content::Absent, "-", {"  Local dump present, age {age}d", "  Local dump matches latest remote."},
                 "1.0"},
        DumpCase{"NewerRemoteWithinCooldown", Mode::Normal, 31, When{When::DaysAgo, 3.24}, {}, 0, {},
                 Time::DumpMtime, Content::Old, Content::Absent, "-",
                 {"  Local dump present, age {age}d",
                  "  Newer dump available, but local is within cooldown ({age}d < 31d)."},
                 "3.2"},
        DumpCase{"NewerRemoteCooldownZeroReplaces", Mode::Normal, 0, When{When::DaysAgo, 2}, {}, 0, {}, Time::Remote,
                 Content::Body, Content::Absent, "",
                 {"  Local dump present, age {age}d", "  Newer dump available + cooldown elapsed. Refreshing.",
                  "  Downloading 293.0 KB ...", "  Download complete: 293.0 KB"},
                 "2.0"},
        // The old dump stays in place until its replacement is whole.
        DumpCase{"FailedRefreshKeepsOldDump", Mode::CutShort, 1, When{When::DaysAgo, 2}, {}, 0,
                 WikidataError::Kind::Http, Time::None, Content::Old, Content::HalfBody, "",
                 {"  Local dump present, age {age}d", "  Newer dump available + cooldown elapsed. Refreshing.",
                  "  Downloading 293.0 KB ..."},
                 "2.0"},
        // A partial file of the new dump, written after its date, is resumed on refresh.
        DumpCase{"RefreshResumesPartialOfNewDump", Mode::Normal, 1, When{When::DaysAgo, 2}, When{When::DaysAgo, 0},
                 100000, {}, Time::Remote, Content::Body, Content::Absent, "bytes=100000-",
                 {"  Local dump present, age {age}d", "  Newer dump available + cooldown elapsed. Refreshing.",
                  "  Resuming 293.0 KB ...", "  Download complete: 293.0 KB"},
                 "2.0"},
        DumpCase{"CutShortKeepsPartial", Mode::CutShort, 31, {}, {}, 0, WikidataError::Kind::Http, Time::None,
                 Content::Absent, Content::HalfBody, "", {"  Downloading 293.0 KB ..."}},
        DumpCase{"CutShortResumeKeepsAll", Mode::CutShort, 31, {}, When{When::DaysAgo, 0}, 100000,
                 WikidataError::Kind::Http, Time::None, Content::Absent, Content::HalfBody, "bytes=100000-",
                 {"  Resuming 293.0 KB ..."}},
        // A partial file that already is the whole dump: 416, then renamed into place.
        DumpCase{"CompletePartialIsRenamed", Mode::Normal, 31, {}, When{When::DaysAgo, 0}, 300000, {}, Time::Remote,
                 Content::Body, Content::Absent, "bytes=300000-", {"  Download complete: 293.0 KB"}},
        DumpCase{"OversizedPartialIsRefused", Mode::Normal, 31, {}, When{When::DaysAgo, 0}, 300010,
                 WikidataError::Kind::BadResponse, Time::None, Content::Absent, Content::Untouched, "bytes=300010-",
                 {}},
        // Republished between HEAD and GET: If-Range turns the range into a whole 200.
        DumpCase{"RepublishedDuringResume", Mode::Republish, 31, {}, When{When::DaysAgo, 0}, 100000, {},
                 Time::Remote, Content::NewBody, Content::Absent, "bytes=100000-",
                 {"  Downloading 195.3 KB ...", "  Download complete: 195.3 KB"}},
        DumpCase{"GetRefused", Mode::NotFound, 31, {}, When{When::DaysAgo, 0}, 100000,
                 WikidataError::Kind::BadResponse, Time::None, Content::Absent, Content::Untouched, "bytes=100000-",
                 {}}),
    [](const ::testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.name); });

// The HEAD succeeds and only the GET is refused. The rendered error names the status and the URL,
// and no partial file is left in the work directory.
TEST(EnsureDumpFailures, BadResponseNamesStatusAndUrl) {
    DumpServer server(Mode::NotFound);
    TempDir dir;
    auto r = wikidata::ensure_dump(dir.path(), 31, false, server.url());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().render(), "bad response: 404 for " + server.url());
    EXPECT_FALSE(fs::exists(dir.path() / "latest-truthy.nt.bz2.part"));
}

// Neither HEAD nor GET can connect and there is no local copy to fall back on, so the result is an
// Http error. The nested work directory is still created first, and a non-verbose call prints
// nothing.
TEST(EnsureDumpFailures, UnreachableServerWithoutDumpIsAnHttpError) {
    TempDir dir;
    const fs::path work = dir.path() / "new" / "deeper";
    const std::string url = "http://127.0.0.1:" + std::to_string(test_support::unused_port()) + "/dump";
    testing::internal::CaptureStderr();
    auto r = wikidata::ensure_dump(work, 31, false, url);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, WikidataError::Kind::Http);
    EXPECT_TRUE(r.error().render().starts_with("http error: "));
    EXPECT_TRUE(fs::is_directory(work));
}

// Creating a directory below a regular file fails, and that failure is reported with the Io kind
// and the "io error: " prefix rather than as a transport error.
TEST(EnsureDumpFailures, UncreatableWorkdirIsAnIoError) {
    TempDir dir;
    write_file(dir.path() / "file", "x");
    auto r = wikidata::ensure_dump(dir.path() / "file" / "sub", 31, false, "http://127.0.0.1:1/dump");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, WikidataError::Kind::Io);
    EXPECT_TRUE(r.error().render().starts_with("io error: "));
}

// Local file failures are I/O errors, never a transport error or a success: a
// partial file that cannot be opened for writing, and a final rename that fails.
TEST(EnsureDumpFailures, LocalFileFailuresAreIoErrors) {
    struct Case {
        std::string name;
        bool partial_is_folder;  // else the dump's name is a non-empty folder
    };
    for (const Case& c : {Case{"unwritable partial", true}, Case{"failed rename", false}}) {
        DumpServer server(Mode::Normal);
        TempDir dir;
        const fs::path dump = dir.path() / "latest-truthy.nt.bz2";
        // The blocker is a non-empty directory, either at the partial file's name, where it cannot
        // be opened for writing, or at the dump's name, where the finished download cannot be
        // renamed over it.
        const fs::path blocker = c.partial_is_folder ? fs::path(dump.string() + ".part") : dump;
        fs::create_directories(blocker / "keep");
        write_file(blocker / "keep" / "f", "x");
        // Old enough that a newer remote dump is fetched (cooldown 0).
        fs::last_write_time(blocker, fs::file_time_type::clock::now() - hours(24 * 100));
        auto r = wikidata::ensure_dump(dir.path(), c.partial_is_folder ? 31 : 0, false, server.url());
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, WikidataError::Kind::Io) << c.name << ": " << r.error().render();
        EXPECT_TRUE(r.error().render().starts_with("io error: ")) << c.name;
        // The blocking directory is never removed on the way to the error.
        EXPECT_TRUE(fs::is_directory(blocker)) << c.name;
        if (!c.partial_is_folder) {
            // The whole body waits under the partial name for the next call.
            EXPECT_TRUE(read_file(dump.string() + ".part") == server.body) << c.name;
        }
    }
}

// A cut transfer leaves its bytes; the next call resumes from them and completes.
TEST(EnsureDumpSequence, CutThenResumeGivesTheWholeDump) {
    TempDir dir;
    // The same length and seed as DumpServer's body, so the file assembled across two servers can
    // be compared with it.
    std::string body = pattern(300000, 7);
    {
        // The cut server is destroyed at the end of its scope, before the second server starts.
        DumpServer cut(Mode::CutShort);
        auto first = wikidata::ensure_dump(dir.path(), 31, false, cut.url());
        ASSERT_FALSE(first);
        EXPECT_EQ(first.error().kind, WikidataError::Kind::Http);
    }
    const auto kept = fs::file_size(dir.path() / "latest-truthy.nt.bz2.part");
    ASSERT_GT(kept, 0u);
    DumpServer whole(Mode::Normal);
    auto second = wikidata::ensure_dump(dir.path(), 31, false, whole.url());
    ASSERT_TRUE(second) << second.error().render();
    EXPECT_EQ(whole.seen().back().range, "bytes=" + std::to_string(kept) + "-");
    EXPECT_TRUE(read_file(dir.path() / "latest-truthy.nt.bz2") == body);
    // After a successful rename the partial name is gone.
    EXPECT_FALSE(fs::exists(dir.path() / "latest-truthy.nt.bz2.part"));
}

// The first call downloads and the second finds a dump already present; neither prints anything
// when verbose is false.
TEST(EnsureDumpQuiet, NothingIsPrintedWithoutVerbose) {
    DumpServer server(Mode::Normal);
    TempDir dir;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(wikidata::ensure_dump(dir.path(), 31, false, server.url()));
    ASSERT_TRUE(wikidata::ensure_dump(dir.path(), 31, false, server.url()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// --- progress lines, HEAD probe -----------------------------------------

// The throttle is checked at its two ends, where the count of lines does not hang
// on how the chunks happen to be spaced on a loaded machine: no interval prints a
// line after every chunk, an interval far beyond the transfer prints none.
TEST(DownloadProgress, ThrottledLinesCarryTheUnknownTotal) {
    struct Case {
        milliseconds every;
        bool lines_expected;
    };
    // The two extremes: an interval of 0 ms prints after every chunk, and one hour exceeds any
    // transfer here, so it prints no progress lines at all.
    const std::vector<Case> cases = {{milliseconds(0), true}, {milliseconds(3'600'000), false}};
    HttpServer srv;
    // Three 512 KiB writes with no Content-Length, so the total is unknown and shows as "?". A
    // failed write stops the stream early with false.
    srv.on("/body", [](const Request&, Response& res) {
        res.stream = [](test_support::BodyWriter& w) {  // no Content-Length
            const std::string piece(512 * 1024, 'p');
            for (int i = 0; i < 3; ++i) {
                if (!w.write(piece)) return false;
            }
            return true;
        };
    });
    srv.start();
    for (const auto& c : cases) {
        TempDir dir;
        http::DatasetClient client(wikidata::client_config());
        testing::internal::CaptureStderr();
        auto r = wikidata::download_with_resume(client, srv.url("/body"), dir.path() / "x.part", {},
                                                {/*verbose=*/true, c.every});
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(r) << r.error().render();
        // 3 × 512 KiB is 1572864 bytes, which format_bytes renders as "1.5 MB".
        EXPECT_EQ(fs::file_size(dir.path() / "x.part"), 3u * 512 * 1024);
        EXPECT_TRUE(err.starts_with("  Downloading ? ...\n")) << err;
        EXPECT_TRUE(err.ends_with("  Download complete: 1.5 MB\n")) << err;
        std::size_t lines = 0;
        // Progress lines are indented four spaces, while the status lines have only two, so this
        // search finds progress lines alone. Setting at to the end of the line makes the next
        // search start after it.
        for (std::size_t at = err.find("    "); at != std::string::npos; at = err.find("    ", at + 1)) {
            auto eol = err.find('\n', at);
            std::string line = err.substr(at, eol - at);
            EXPECT_TRUE(line.ends_with(" / ?")) << line;
            at = eol;
            ++lines;
        }
        if (c.lines_expected) {
            // Chunks are at most 64 KiB, so 1.5 MB takes at least 24 of them.
            EXPECT_GE(lines, 24u) << err;
            // The last progress line shows the full 1.5 MB against the unknown total.
            EXPECT_NE(err.find("    1.5 MB / ?\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(lines, 0u) << err;
        }
    }
}

// A date whose day name does not match its calendar date is treated as absent, not as an error. So
// are surrounding text in other formats, a zone other than GMT, and a missing header; surrounding
// blanks are trimmed.
TEST(HeadProbe, LastModifiedMustParseWithAMatchingDayName) {
    struct Case {
        std::string header;
        bool present;
    };
    const std::vector<Case> cases = {
        {"Wed, 01 May 2024 12:00:00 GMT", true},
        {"  Wed, 01 May 2024 12:00:00 GMT  ", true},
        {"Thu, 01 May 2024 12:00:00 GMT", false},  // 1 May 2024 was a Wednesday
        {"2024-05-01T12:00:00Z", false},
        {"Wed, 01 May 2024 12:00:00 UTC", false},
        {"", false},
    };
    std::string current;
    HttpServer srv;
    // An empty current sends no Last-Modified header at all, which is how the "" case is produced.
    srv.on("/h", [&](const Request&, Response& res) {
        if (!current.empty()) res.set("Last-Modified", current);
    });
    srv.start();
    http::DatasetClient client(wikidata::client_config());
    for (const auto& c : cases) {
        current = c.header;
        auto r = wikidata::head_last_modified(client, srv.url("/h"));
        ASSERT_TRUE(r) << c.header;
        EXPECT_EQ(r->has_value(), c.present) << c.header;
        if (c.present) {
            EXPECT_EQ(wikidata::format_rfc3339(**r), "2024-05-01T12:00:00+00:00");
        }
    }
    // current is still "" from the last case. remote_last_modified folds a missing header, an
    // unregistered path and an unreachable port all into nullopt.
    EXPECT_EQ(wikidata::remote_last_modified(srv.url("/h")), std::nullopt);  // empty header → none
    current = cases.front().header;
    EXPECT_TRUE(wikidata::remote_last_modified(srv.url("/h")).has_value());
    EXPECT_EQ(wikidata::remote_last_modified(srv.url("/absent")), std::nullopt);
    EXPECT_EQ(wikidata::remote_last_modified("http://127.0.0.1:" + std::to_string(test_support::unused_port())),
              std::nullopt);
}

// A refusal carries no usable date even when it sends one: 400 is the first refusal.
TEST(HeadProbe, StatusFromFourHundredIsABadResponse) {
    // Statuses below 400 are accepted with their date, 399 included. From 400 on,
    // head_last_modified returns BadResponse with status and URL, and remote_last_modified turns
    // that into nullopt.
    int status = 200;
    HttpServer srv;
    srv.on("/h", [&](const Request&, Response& res) {
        res.status = status;
        res.set("Last-Modified", "Wed, 01 May 2024 12:00:00 GMT");
    });
    srv.start();
    http::DatasetClient client(wikidata::client_config());
    for (int s : {200, 399, 400, 404, 500}) {
        status = s;
        auto r = wikidata::head_last_modified(client, srv.url("/h"));
        if (s < 400) {
            ASSERT_TRUE(r) << s;
            EXPECT_TRUE(r->has_value()) << s;
        } else {
            ASSERT_FALSE(r) << s;
            EXPECT_EQ(r.error().kind, WikidataError::Kind::BadResponse) << s;
            EXPECT_EQ(r.error().render(), "bad response: " + std::to_string(s) + " for " + srv.url("/h"));
            EXPECT_EQ(wikidata::remote_last_modified(srv.url("/h")), std::nullopt) << s;
        }
    }
}

// --- text helpers --------------------------------------------------------

TEST(FormatBytes, PicksTheUnitByPowerOf1024) {
    // The unit is chosen by thresholds before rounding, so 1048575 bytes (1023.999 KiB) prints as
    // "1024.0 KB". KB and MB carry one decimal, GB and TB two; TB is the top unit, giving
    // 16777216.00 TB for UINT64_MAX.
    const std::vector<std::pair<std::optional<std::uint64_t>, std::string>> cases = {
        {std::nullopt, "?"},
        {0, "0.0 KB"},
        {512, "0.5 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {5368709120, "5.00 GB"},
        {1099511627775, "1024.00 GB"},
        {1099511627776, "1.00 TB"},
        {UINT64_MAX, "16777216.00 TB"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(wikidata::format_bytes(n), text);
}

TEST(ContentLength, DecimalWithOptionalPlusOnly) {
    // Accepts decimal digits with at most one leading '+'. A '-', any stray character, an empty
    // number, and a value one past UINT64_MAX all give nullopt.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {"0", 0},
        {"123", 123},
        {"+5", 5},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"-1", std::nullopt},
        {"12a", std::nullopt},
        {"++1", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(wikidata::parse_content_length(text), want) << text;
}

TEST(Rfc3339, ParsesAnyOffsetAndWritesUtcWithPlusZero) {
    // Offsets are subtracted into UTC, across a leap day (01:30+05:30 becomes 20:00 on 29 Feb) and
    // across a year end (22:00-03:00 becomes 01:00 on 1 Jan). Fractions are written in groups of
    // three digits (.5 → .500, .1234567 → .123456700), cut at nine digits, and dropped when zero.
    const std::vector<std::pair<std::string, std::string>> ok = {
        {"2024-05-01T12:00:00+00:00", "2024-05-01T12:00:00+00:00"},
        {"2024-05-01T12:00:00Z", "2024-05-01T12:00:00+00:00"},
        {"2024-05-01t12:00:00z", "2024-05-01T12:00:00+00:00"},
        {"2026-09-01T10:15:00+02:00", "2026-09-01T08:15:00+00:00"},
        {"2024-03-01T01:30:00+05:30", "2024-02-29T20:00:00+00:00"},
        {"2023-12-31T22:00:00-03:00", "2024-01-01T01:00:00+00:00"},
        {"2024-05-01T12:00:00.5Z", "2024-05-01T12:00:00.500+00:00"},
        {"2024-05-01T12:00:00.000Z", "2024-05-01T12:00:00+00:00"},
        {"2024-05-01T12:00:00.123456Z", "2024-05-01T12:00:00.123456+00:00"},
        {"2024-05-01T12:00:00.1234567Z", "2024-05-01T12:00:00.123456700+00:00"},
        {"2024-05-01T12:00:00.123456789123Z", "2024-05-01T12:00:00.123456789+00:00"},
    };
    for (const auto& [in, out] : ok) {
        auto t = wikidata::parse_rfc3339(in);
        ASSERT_TRUE(t) << in << ": " << t.error();
        EXPECT_EQ(wikidata::format_rfc3339(*t), out) << in;
    }
    // Refused inputs include missing time or offset, a one-digit month, an impossible day, hour
    // 24, an offset without a colon, trailing text, a dot without digits, and the HTTP date form.
    const std::vector<std::string> bad = {
        "",
        "2024-05-01",
        "2024-05-01T12:00:00",
        "2024-5-01T12:00:00Z",
        "2024-02-30T00:00:00Z",
        "2024-05-01T24:00:00Z",
        "2024-05-01T12:00:00+0200",
        "2024-05-01T12:00:00Z trailing",
        "2024-05-01T12:00:00.Z",
        "Wed, 01 May 2024 12:00:00 GMT",
    };
    for (const auto& in : bad) {
        auto t = wikidata::parse_rfc3339(in);
        EXPECT_FALSE(t) << in;
        // t.error() is read only when parsing failed.
        if (!t) {
            EXPECT_FALSE(t.error().empty()) << in;
        }
    }
}

// Formats back to the identical IMF-fixdate text, day name included; trailing text after the date
// is refused.
TEST(HttpDate, RoundTripsThroughTheImfFixdateForm) {
    auto t = wikidata::parse_http_date("Sun, 06 Nov 1994 08:49:37 GMT");
    ASSERT_TRUE(t);
    EXPECT_EQ(wikidata::format_rfc3339(*t), "1994-11-06T08:49:37+00:00");
    EXPECT_EQ(wikidata::format_http_date(*t), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_FALSE(wikidata::parse_http_date("Sun, 06 Nov 1994 08:49:37 GMT junk"));
}

// --- cache freshness -----------------------------------------------------

struct FreshnessCase {
    const char* name;
    bool force_rebuild;
    // Age in days given to the graph metadata file's modification time.
    std::optional<double> graph_age_days;  // none: no graph metadata file
    std::optional<std::string> source_json;  // none: no source metadata file
    std::int64_t cooldown;
    std::optional<std::string> remote;
    wikidata::CacheAction action;
    std::string reason;
};

std::ostream& operator<<(std::ostream& os, const FreshnessCase& c) { return os << c.name; }

class Freshness : public ::testing::TestWithParam<FreshnessCase> {};

TEST_P(Freshness, FirstMatchingRuleWins) {
    const auto& c = GetParam();
    TempDir dir;
    const fs::path graph = dir.path() / "graph_meta.json";
    const fs::path source = dir.path() / "source_meta.json";
    if (c.graph_age_days) {
        write_file(graph, "{}");
        set_mtime(graph, days_ago(*c.graph_age_days));
    }
    if (c.source_json) write_file(source, *c.source_json);
    // Fields in order: force flag, graph file, source file, cooldown, remote date. The remote date
    // is filled in only when the case has one, and its text must parse.
    wikidata::CacheQuery q{c.force_rebuild, graph, source, c.cooldown, std::nullopt};
    if (c.remote) q.remote = *wikidata::parse_rfc3339(*c.remote);
    auto d = wikidata::decide_cache_freshness(q);
    EXPECT_EQ(d.action, c.action);
    EXPECT_EQ(d.reason, c.reason);
}

using wikidata::CacheAction;
// The +02:00 offset makes this 08:15 UTC, the instant the remote dates below are compared with;
// the extra key is ignored.
const std::string EMBEDDED = R"({"remote_last_modified_iso": "2026-09-01T10:15:00+02:00", "other": 1})";

// The first rule that matches wins. Force gives Build; a missing graph file gives Build
// "no_cache"; an age strictly below the cooldown gives Load (1.26 prints as 1.3), so equal ages go
// on. Without a remote date the result is Load "remote_unreachable" with the embedded date or
// "unknown". Otherwise a missing, null or unparsable embedded date gives Rebuild; a newer remote
// gives Rebuild; else Load "remote_unchanged". The second key is read only when the first is
// absent.
INSTANTIATE_TEST_SUITE_P(
    Rules, Freshness,
    ::testing::Values(
        FreshnessCase{"ForceWithNoFiles", true, {}, {}, 7, {}, CacheAction::Build, "force_rebuild"},
        FreshnessCase{"ForceBeatsEverything", true, 0.5, EMBEDDED, 7, {}, CacheAction::Build, "force_rebuild"},
        FreshnessCase{"NoGraphBeforeCooldown", false, {}, EMBEDDED, 100000, {}, CacheAction::Build, "no_cache"},
        FreshnessCase{"WithinCooldown", false, 1.26, {}, 7, "2030-01-01T00:00:00Z", CacheAction::Load,
                      "within_cooldown (1.3d < 7d)"},
        FreshnessCase{"AgeEqualToCooldownGoesOn", false, 7.0, EMBEDDED, 7, "2026-09-01T08:15:00Z",
                      CacheAction::Load, "remote_unchanged"},
        FreshnessCase{"ZeroCooldownNeverLoadsByAge", false, 0.0, {}, 0, {}, CacheAction::Load,
                      "remote_unreachable (cache built from unknown)"},
        FreshnessCase{"NegativeCooldown", false, 0.0, {}, -3, "2026-09-01T08:15:00Z", CacheAction::Rebuild,
                      "embedded_mtime_missing"},
        FreshnessCase{"RemoteEqualsEmbedded", false, 10, EMBEDDED, 7, "2026-09-01T08:15:00+00:00",
                      CacheAction::Load, "remote_unchanged"},
        FreshnessCase{"EmbeddedNewerThanRemote", false, 10, EMBEDDED, 7, "2026-09-01T08:00:00Z", CacheAction::Load,
                      "remote_unchanged"},
        FreshnessCase{"RemoteNewerAcrossOffsets", false, 10, EMBEDDED, 7, "2026-09-01T08:30:00Z",
                      CacheAction::Rebuild,
                      "remote_newer (remote=2026-09-01T08:30:00+00:00 > embedded=2026-09-01T08:15:00+00:00)"},
        FreshnessCase{"FallbackKeyWhenFirstAbsent", false, 10, R"({"source_mtime_iso": "2026-09-01T08:15:00.250Z"})",
                      7, {}, CacheAction::Load, "remote_unreachable (cache built from 2026-09-01T08:15:00.250+00:00)"},
        FreshnessCase{"NullFirstKeyDoesNotFallBack", false, 10,
                      R"({"remote_last_modified_iso": null, "source_mtime_iso": "2026-09-01T08:15:00Z"})", 7,
                      "2026-09-01T08:15:00Z", CacheAction::Rebuild, "embedded_mtime_missing"},
        FreshnessCase{"UnparsableEmbedded", false, 10, R"({"remote_last_modified_iso": "yesterday"})", 7,
                      "2026-09-01T08:15:00Z", CacheAction::Rebuild, "embedded_mtime_missing"},
        FreshnessCase{"SourceNotAnObject", false, 10, R"(["2026-09-01T08:15:00Z"])", 7, {}, CacheAction::Load,
                      "remote_unreachable (cache built from unknown)"},
        FreshnessCase{"SourceNotJson", false, 10, "{not json", 7, {}, CacheAction::Load,
                      "remote_unreachable (cache built from unknown)"},
        FreshnessCase{"NoRemoteNoSource", false, 10, {}, 7, {}, CacheAction::Load,
                      "remote_unreachable (cache built from unknown)"}),
    [](const ::testing::TestParamInfo<FreshnessCase>& info) { return std::string(info.param.name); });

// Each action maps to a fixed lowercase word.
TEST(CacheActionNames, AreTheTextsPythonSees) {
    EXPECT_EQ(wikidata::cache_action_name(CacheAction::Build), "build");
    EXPECT_EQ(wikidata::cache_action_name(CacheAction::Load), "load");
    EXPECT_EQ(wikidata::cache_action_name(CacheAction::Rebuild), "rebuild");
}

}  // namespace
