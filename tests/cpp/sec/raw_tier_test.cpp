// Raw tier: quarter arithmetic, the skip rules of the three downloads, and their
// failures, against a loopback server standing in for the SEC www host.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>

#include "sec/raw_tier.hpp"
#include "tests/cpp/sec/sec_server.hpp"
#include "tests/cpp/support/files.hpp"

namespace fs = std::filesystem;
using sec_test::SecServer;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

// URL path of one quarter's master index, e.g. (2024, 3) gives
// /Archives/edgar/full-index/2024/QTR3/master.idx.
std::string index_path(int year, int q) {
    return "/Archives/edgar/full-index/" + std::to_string(year) + "/QTR" + std::to_string(q) + "/master.idx";
}

sec::SecClient make_client() {
    auto c = sec::SecClient::create("Test Co test@example.com", 1000, 3, 1);
    EXPECT_TRUE(c);
    return std::move(*c);
}

// Backdates the file's modification time by age on the file clock; a negative age moves it into
// the future.
void set_age(const fs::path& p, std::chrono::seconds age) {
    const auto when = std::chrono::file_clock::now() - age;
    fs::last_write_time(p, when);
}

}  // namespace

// The window is current - (years - 1) through current, raised to 1993 at the low end: years 3 in
// 2024 gives 2022..2024, years 40 gives 1985, raised to 1993, and years 0 gives no window.
TEST(RawTierQuarters, Window) {
    struct Case { std::uint16_t years, current; std::optional<std::pair<std::uint16_t, std::uint16_t>> want; };
    const std::vector<Case> cases = {
        {0, 2024, std::nullopt},
        {1, 2024, std::pair<std::uint16_t, std::uint16_t>{2024, 2024}},
        {3, 2024, std::pair<std::uint16_t, std::uint16_t>{2022, 2024}},
        {40, 2024, std::pair<std::uint16_t, std::uint16_t>{1993, 2024}},
        {65535, 2024, std::pair<std::uint16_t, std::uint16_t>{1993, 2024}},  // years - 1 > current: 0, raised
        {2025, 2024, std::pair<std::uint16_t, std::uint16_t>{1993, 2024}},   // years - 1 == current: 0, raised
        {5, 0, std::pair<std::uint16_t, std::uint16_t>{1993, 0}},            // first > last: nothing requested
    };
    for (const Case& c : cases) EXPECT_EQ(sec::master_index_window(c.years, c.current), c.want) << c.years;
}

// From 1993 to 1994 there are 6 slots: 1993 Q3 and Q4, then all four quarters of 1994, even past
// the current Q2; only the slot equal to the current year and quarter is marked for refetch.
TEST(RawTierQuarters, Slots) {
    auto q = sec::master_index_quarters(1993, 1994, 1994, 2);
    ASSERT_EQ(q.size(), 6u);  // 1993 starts with Q3
    EXPECT_EQ(q[0].year, 1993);
    EXPECT_EQ(q[0].quarter, 3);
    EXPECT_EQ(q[2].year, 1994);
    EXPECT_EQ(q[2].quarter, 1);
    for (const auto& s : q) EXPECT_EQ(s.refetch, s.year == 1994 && s.quarter == 2);
    // A first year above the last year yields no slots.
    EXPECT_TRUE(sec::master_index_quarters(2024, 2023, 2024, 1).empty());
    // A current quarter outside 1..4 re-fetches nothing.
    for (const auto& s : sec::master_index_quarters(2024, 2024, 2024, 0)) EXPECT_FALSE(s.refetch);
    // 65535 is the largest std::uint16_t, so 4 slots shows the year loop stops at that year
    // instead of wrapping past it.
    EXPECT_EQ(sec::master_index_quarters(65535, 65535, 0, 0).size(), 4u);  // the loop ends at the top year
}

// 2023 Q1-Q4 and 2024 Q1-Q2 are registered, so 2024 Q3 and Q4 answer 404; the first run makes 8
// requests, downloads 6 and counts the two 404s as cached.
TEST(RawTier, MasterIndexesCountAndRefetchCurrentQuarter) {
    SecServer server;
    for (int y : {2023, 2024})
        for (int q = 1; q <= 4; ++q)
            if (!(y == 2024 && q >= 3)) server.answer(index_path(y, q), 200, "idx " + std::to_string(y * 10 + q));
    TempDir t;
    sec::SecWorkdir wd{t.path()};
    auto client = make_client();

    auto first = sec::fetch_master_indexes(client, wd, 2023, 2024, 2024, 2, server.base());
    ASSERT_TRUE(first) << first.error().render();
    EXPECT_EQ(first->downloaded, 6u);
    EXPECT_EQ(first->cached, 2u);  // Q3 and Q4 of 2024 answered 404
    EXPECT_EQ(server.requests().size(), 8u);
    EXPECT_EQ(read_file(wd.master_index_path(2023, 4)), "idx 20234");
    EXPECT_FALSE(fs::exists(wd.master_index_path(2024, 3)));

    server.clear_log();
    server.answer(index_path(2024, 2), 200, "idx newer");
    // The second run asks only for Q2, refetched as the current quarter, and for Q3 and Q4, which
    // have no file; that gives 1 downloaded and 7 cached (5 present files plus the two 404s).
    auto second = sec::fetch_master_indexes(client, wd, 2023, 2024, 2024, 2, server.base());
    ASSERT_TRUE(second) << second.error().render();
    EXPECT_EQ(second->downloaded, 1u);
    EXPECT_EQ(second->cached, 7u);
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{index_path(2024, 2), index_path(2024, 3), index_path(2024, 4)}));
    EXPECT_EQ(read_file(wd.master_index_path(2024, 2)), "idx newer");
}

// The 1993 window asks only for Q3 and Q4 of that year.
TEST(RawTier, MasterIndexes1993AndEmptyWindow) {
    SecServer server;
    server.answer(index_path(1993, 3), 200, "a");
    server.answer(index_path(1993, 4), 200, "b");
    TempDir t;
    sec::SecWorkdir wd{t.path() / "w"};
    auto client = make_client();
    auto r = sec::fetch_master_indexes(client, wd, 1993, 1993, 2024, 1, server.base());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->downloaded, 2u);
    EXPECT_EQ(server.requests(), (std::vector<std::string>{index_path(1993, 3), index_path(1993, 4)}));

    server.clear_log();
    sec::SecWorkdir fresh{t.path() / "fresh"};
    // First year 2025 above last year 2024 makes an empty window: no requests, yet the layout is
    // still made.
    auto none = sec::fetch_master_indexes(client, fresh, 2025, 2024, 2024, 1, server.base());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->downloaded + none->cached, 0u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(fs::is_directory(fresh.root / "raw/index"));  // the layout is still created
}

// Q3 answers 503 on every attempt; after four attempts the run fails as rate limited, Q4 is never
// asked, and the files already written for Q1 and Q2 stay.
TEST(RawTier, MasterIndexPersistent503EndsTheLoop) {
    SecServer server;
    server.answer(index_path(2024, 1), 200, "one");
    server.answer(index_path(2024, 2), 200, "two");
    server.answer(index_path(2024, 3), 503);
    server.answer(index_path(2024, 4), 200, "four");
    TempDir t;
    sec::SecWorkdir wd{t.path()};
    auto client = make_client();
    ::testing::internal::CaptureStderr();
    auto r = sec::fetch_master_indexes(client, wd, 2024, 2024, 2024, 4, server.base());
    // Stderr is captured because the retry attempts are logged there.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().render(), "rate limited by SEC after 3 retries; back off and try again later");
    EXPECT_EQ(server.requests().size(), 2u + 4u);  // four attempts at Q3, none at Q4
    EXPECT_EQ(read_file(wd.master_index_path(2024, 1)), "one");
    EXPECT_EQ(read_file(wd.master_index_path(2024, 2)), "two");
    EXPECT_FALSE(fs::exists(wd.master_index_path(2024, 4)));
    EXPECT_NE(err.find("(attempt 3/4)"), std::string::npos) << err;
}

// A 403 is neither a 404 nor a 503: the run fails at once with BadResponse carrying the status,
// after a single request.
TEST(RawTier, MasterIndexOtherStatusFails) {
    SecServer server;
    server.answer(index_path(2024, 1), 403);
    TempDir t;
    auto client = make_client();
    auto r = sec::fetch_master_indexes(client, sec::SecWorkdir{t.path()}, 2024, 2024, 2024, 1, server.base());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sec::SecError::Kind::BadResponse);
    EXPECT_EQ(r.error().number, 403u);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Each case ages an "old zip" in a fresh workdir; a download happens when forced, when the file is
// older than the limit in hours, when its time is in the future, or when the limit is 0.
TEST(RawTier, SubmissionsBulkStaleness) {
    const std::string path = "/Archives/edgar/daily-index/bulkdata/submissions.zip";
    struct Case {
        const char* what;
        std::chrono::seconds age;  // negative: in the future
        std::uint64_t staleness_hours;
        bool force;
        bool downloaded;
    };
    using std::chrono::hours;
    const std::vector<Case> cases = {
        {"one hour old, limit 24", hours(1), 24, false, false},
        {"25 hours old, limit 24", hours(25), 24, false, true},
        {"fresh but forced", hours(1), 24, true, true},
        {"modified in the future", -hours(2), 24, false, true},
        {"limit 0", hours(0), 0, false, true},
        // x 3600 would wrap to 3584 s and call a 2-hour-old archive stale
        {"limit beyond 64 bits in seconds saturates", hours(2), 5124095576030432ull, false, false},
        {"largest limit", hours(24 * 365 * 30), std::numeric_limits<std::uint64_t>::max(), false, false},
    };
    SecServer server;
    server.answer(path, 200, "new zip");
    auto client = make_client();
    for (const Case& c : cases) {
        TempDir t;
        sec::SecWorkdir wd{t.path()};
        write_file(wd.submissions_zip(), "old zip");
        set_age(wd.submissions_zip(), c.age);
        // The server is shared across cases, so the log is cleared to count each case's requests
        // alone.
        server.clear_log();
        auto r = sec::fetch_submissions_bulk(client, wd, c.staleness_hours, c.force, server.base());
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(*r, c.downloaded) << c.what;
        EXPECT_EQ(server.requests().size(), c.downloaded ? 1u : 0u) << c.what;
        EXPECT_EQ(read_file(wd.submissions_zip()), c.downloaded ? "new zip" : "old zip") << c.what;
    }
}

// Unlike the master indexes and company fetchers, a 404 for the bulk archive is a failure.
TEST(RawTier, SubmissionsBulkFailures) {
    SecServer server;  // answers 404 for everything
    TempDir t;
    sec::SecWorkdir wd{t.path()};
    auto client = make_client();
    auto r = sec::fetch_submissions_bulk(client, wd, 24, false, server.base());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, sec::SecError::Kind::BadResponse);  // no special rule for 404 here

    // A plain file at raw blocks the layout, which fails as Io before any request; the one logged
    // request is the earlier 404.
    write_file(t.path() / "blocked/raw", "a file where a folder belongs");
    auto io = sec::fetch_submissions_bulk(client, sec::SecWorkdir{t.path() / "blocked"}, 24, false, server.base());
    ASSERT_FALSE(io);
    EXPECT_EQ(io.error().kind, sec::SecError::Kind::Io);
    EXPECT_EQ(server.requests().size(), 1u);  // no request for the blocked workdir
}

// No age is checked here: any existing tickers file is a skip unless forced, and a forced fetch
// overwrites it with the server's body.
TEST(RawTier, CompanyTickers) {
    SecServer server;
    server.answer("/files/company_tickers.json", 200, "{\"new\":1}");
    TempDir t;
    sec::SecWorkdir wd{t.path()};
    auto client = make_client();
    auto first = sec::fetch_company_tickers(client, wd, false, server.base());
    ASSERT_TRUE(first);
    EXPECT_TRUE(*first);
    write_file(wd.company_tickers(), "old");
    server.clear_log();
    auto again = sec::fetch_company_tickers(client, wd, false, server.base());
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_TRUE(server.requests().empty());
    auto forced = sec::fetch_company_tickers(client, wd, true, server.base());
    ASSERT_TRUE(forced);
    EXPECT_TRUE(*forced);
    EXPECT_EQ(read_file(wd.company_tickers()), "{\"new\":1}");
}
