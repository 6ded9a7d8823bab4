// The phase frame: listing through the filing index, sorted raw/filings
// levels, ordered chunks on the pool, counters, the CIK test, provenance.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <array>

#include "sec/extract/phase.hpp"
#include "sec/extract/slug.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

constexpr std::string_view STAMP = "2026-12-12T21:00:00Z";

struct Event {
    std::string description;
};

// A document holds an event when its text starts with "EVENT ".
std::optional<Event> parse_event(std::string_view text) {
    if (!text.starts_with("EVENT ")) return std::nullopt;
    return Event{std::string(text.substr(6))};
}

std::expected<void, sec::SecError> event_rows(const Event& e, ex::RowSink& sink) {
    const std::string person = "p-" + ex::slugify("Reporter Name");
    const std::array<std::string_view, 3> who = {person, "Reporter Name", ""};
    if (auto r = sink.identity(ex::Table::Person, who); !r) return r;
    const std::array<std::string_view, 5> row = {"ev", sink.issuer_cik(), "8.01", e.description, ""};
    return sink.info(ex::Table::CorporateEvent, row);
}

constexpr std::array<std::string_view, 2> EIGHT_K = {"8-K", "8-K/A"};
constexpr ex::TextPhase<Event> EVENTS{"8-K", EIGHT_K, parse_event, event_rows};

struct PhaseResult {
    ex::FormStats stats;
    std::string events;  // corporate_event.csv without its header
    std::string people;
};

PhaseResult run_events(const RawTier& t, std::string_view index_csv, const ex::ExtractFilter& filter = {},
                       bool filings_becomes_a_file = false) {
    const auto index_path = t.dir.file("index.csv");
    test_support::write_file(index_path, index_csv);
    auto writers = ex::OutputWriters::open_all(t.wd);
    EXPECT_TRUE(writers);
    if (filings_becomes_a_file) {
        std::filesystem::remove_all(t.raw("filings"));
        test_support::write_file(t.raw("filings"), "not a folder");
    }
    ex::IdentitySets sets;
    const ex::PhaseRun run{t.wd, filter, *writers, sets, STAMP, index_path, nullptr};
    auto stats = ex::run_text_phase(EVENTS, run);
    EXPECT_TRUE(stats) << stats.error().render();
    EXPECT_TRUE(writers->commit());
    PhaseResult out{stats ? *stats : ex::FormStats{}, t.read("corporate_event"), t.read("person")};
    out.events.erase(0, out.events.find('\n') + 1);
    out.people.erase(0, out.people.find('\n') + 1);
    return out;
}

std::string accession18(int cik, int n) {
    std::string s = sec::cik10(static_cast<std::uint64_t>(cik)) + "21" + std::to_string(1000000 + n).substr(1);
    return s;
}

}  // namespace

TEST(ExtractPhase, ChunksGiveTheSameRowsOnOneAndEightThreads) {
    RawTier t;
    std::string index = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";
    // 300 documents: CIK folder 10 listed after 2 (numeric order), 150 each.
    for (int cik : {10, 2}) {
        for (int n = 0; n < 150; ++n) {
            const std::string acc = accession18(cik, n);
            t.document(std::to_string(cik), acc, "d.htm", "EVENT " + std::to_string(cik) + "/" + std::to_string(n));
            index += sec::dashed_accession(acc) + "," + std::to_string(cik) + ",8-K,2021-01-01,,d.htm\n";
        }
    }
    PhaseResult one, eight;
    {
        tbb::global_control only(tbb::global_control::max_allowed_parallelism, 1);
        one = run_events(t, index);
    }
    {
        tbb::global_control many(tbb::global_control::max_allowed_parallelism, 8);
        eight = run_events(t, index);
    }
    EXPECT_EQ(one.events, eight.events);
    EXPECT_EQ(one.stats.files_read, 300u);
    EXPECT_EQ(one.stats.rows_written, 300u);
    EXPECT_EQ(one.stats.parse_errors, 0u);
    EXPECT_EQ(eight.stats.rows_written, 300u);
    EXPECT_EQ(std::count(one.events.begin(), one.events.end(), '\n'), 300);
    // The first row of CIK 2, then the 257th row (second chunk) in listing order.
    EXPECT_TRUE(one.events.starts_with("ev,2,8.01,2/0,,8-K,0000000002-21-000000,d.htm,"
                                       "/Archives/edgar/data/2/000000000221000000/d.htm,,,,2026-12-12T21:00:00Z\n"))
        << one.events.substr(0, 200);
    std::size_t at = 0;
    for (int i = 0; i < 256; ++i) at = one.events.find('\n', at) + 1;
    EXPECT_TRUE(one.events.compare(at, 14, "ev,10,8.01,10/") == 0) << one.events.substr(at, 40);
    EXPECT_TRUE(one.events.compare(at, 17, "ev,10,8.01,10/106") == 0) << one.events.substr(at, 40);
    EXPECT_EQ(one.people, "p-reporter-name,Reporter Name,\n");  // once per run
}

TEST(ExtractPhase, ListingAndCounting) {
    RawTier t;
    const std::string acc = "000000000521000001";
    t.document("0005", acc, "A.HTM", "EVENT upper case name");
    t.document("0005", acc, "b.xml", "EVENT not a text document name");
    t.document("0005", acc, "c.txt", "nothing for this phase");
    t.document("0005", acc, "d.htm", "EVENT \xFF not UTF-8");
    std::filesystem::create_directories(t.raw("filings") / "0005" / acc / "folder.htm");  // a folder: read failure
    t.document("0005", "0000000005-21-000002", "e.htm", "EVENT dashed folder");
    t.document("0005", "00000000052100000", "f.htm", "EVENT 17 digits");
    t.document("0005", "000000000521000003", "g.htm", "EVENT amended form listed");
    t.document("0005", "000000000521000004", "h.htm", "EVENT other form, not listed");
    t.document("abc", "000000000721000001", "i.htm", "EVENT folder that is no number");
    t.document("abc", "000000000721000001", "j.htm", "\xFF");
    const std::string index =
        "accession_number,cik,form_type,filed_date,report_date,primary_document\n"
        "0000000005-21-000001,5,8-K,2021-01-01,,\n"
        "0000000005-21-000002,5,8-K,2021-01-01,,\n"
        "00000000052100000,5,10-K,2021-01-01,,\n"
        "0000000005-21-000003,5,8-K/A,2021-01-01,,\n"
        "0000000005-21-000004,5,8-k,2021-01-01,,\n"
        "0000000007-21-000001,7,8-K,2021-01-01,,\n";

    struct Case {
        const char* name;
        ex::ExtractFilter filter;
        std::vector<std::string> issuers_and_texts;
        std::uint64_t parse_errors;
    };
    const std::vector<Case> cases = {
        // Accession folders by bytes: the dashed name sorts before the digits.
        {"no_filter",
         {},
         {"5 dashed folder", "5 upper case name", "5 amended form listed", "abc folder that is no number"},
         3},
        {"cik_5", ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{5}, std::nullopt, std::nullopt),
         {"5 dashed folder", "5 upper case name", "5 amended form listed"}, 3},
        {"cik_0_takes_the_non_number",
         ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{0}, std::nullopt, std::nullopt),
         {"abc folder that is no number"}, 3},
    };
    for (const Case& c : cases) {
        const PhaseResult r = run_events(t, index, c.filter);
        std::vector<std::string> got;
        for (std::size_t at = 0; at < r.events.size();) {
            const std::size_t end = r.events.find('\n', at);
            const std::string line = r.events.substr(at, end - at);
            const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1), c3 = line.find(',', c2 + 1);
            const std::size_t c4 = line.find(',', c3 + 1);
            got.push_back(line.substr(c1 + 1, c2 - c1 - 1) + " " + line.substr(c3 + 1, c4 - c3 - 1));
            at = end + 1;
        }
        EXPECT_EQ(got, c.issuers_and_texts) << c.name;
        EXPECT_EQ(r.stats.parse_errors, c.parse_errors) << c.name;
        EXPECT_EQ(r.stats.files_read, c.issuers_and_texts.size()) << c.name;
        EXPECT_EQ(r.stats.rows_written, c.issuers_and_texts.size()) << c.name;
    }
}

TEST(ExtractPhase, NothingToListGivesZeros) {
    const std::string good = "accession_number,cik,form_type\n0000000005-21-000001,5,8-K\n";
    struct Case {
        const char* name;
        std::string index;
        bool filings_is_file;
    };
    const std::vector<Case> cases = {
        {"no_form_type_column", "accession_number,cik\n0000000005-21-000001,5\n", false},
        {"empty_index", "", false},
        {"filings_is_a_file", good, true},
    };
    for (const Case& c : cases) {
        RawTier t;
        t.document("5", "000000000521000001", "a.htm", "EVENT x");
        const PhaseResult r = run_events(t, c.index, {}, c.filings_is_file);
        EXPECT_EQ(r.stats.files_read + r.stats.parse_errors + r.stats.rows_written, 0u) << c.name;
        EXPECT_EQ(r.events, "") << c.name;
    }
}

TEST(ExtractPhase, RowWidthRefused) {
    RawTier t;
    auto writers = ex::OutputWriters::open_all(t.wd);
    ASSERT_TRUE(writers);
    const auto p = ex::Provenance::make("SC 13D", "a", "1", "d", STAMP);
    const std::array<std::string_view, 4> four = {"g", "a", "b", "1"};
    const std::array<std::string_view, 3> three = {"g", "a", "b"};
    EXPECT_TRUE(ex::write_info_row((*writers)[ex::Table::HolderGroup], four, p));
    auto bad = ex::write_info_row((*writers)[ex::Table::HolderGroup], three, p);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().render().starts_with("malformed entry: write info row: ")) << bad.error().render();
    ASSERT_TRUE(writers->commit());
    EXPECT_EQ(t.read("holder_group").substr(t.read("holder_group").find('\n') + 1),
              "g,a,b,1,SC 13D,a,d,/Archives/edgar/data/1/a/d,,,,2026-12-12T21:00:00Z\n");
}

TEST(ExtractPhase, ChunkLengthByBytes) {
    constexpr std::uint64_t MiB = 1 << 20;
    struct Case {
        std::vector<std::uint64_t> sizes;
        std::size_t most, expected;
    };
    const std::vector<Case> cases = {
        {{}, 256, 0},
        {{1, 2, 3}, 256, 3},
        {{1, 2, 3}, 2, 2},
        {{100 * MiB, 100 * MiB, 100 * MiB}, 256, 2},  // the third would pass 256 MiB
        {{300 * MiB, 1}, 256, 1},                     // one oversized document still makes a chunk
        {{56 * MiB, 200 * MiB, 1}, 256, 2},           // exactly 256 MiB fits
    };
    for (const Case& c : cases) EXPECT_EQ(ex::chunk_length(c.sizes, c.most), c.expected);
}
