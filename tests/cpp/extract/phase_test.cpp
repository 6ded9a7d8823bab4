// The phase frame: listing through the filing index, sorted raw/filings
// levels, ordered chunks on the pool, counters, the CIK test, provenance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <array>
#include <tuple>

#include "sec/extract/phase.hpp"
#include "sec/extract/run.hpp"
#include "sec/extract/slug.hpp"
#include "sec/extract/text_pass.hpp"
#include "text/html.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

// One fixed stamp for every run, so rows from separate runs can be compared byte for byte. The
// expected rows end with this value as their last column.
constexpr std::string_view STAMP = "2026-12-12T21:00:00Z";

// The record a matching document yields. It holds the text that follows the "EVENT " prefix.
struct Event {
    std::string description;
};

// A document holds an event when its text starts with "EVENT ".
std::optional<Event> parse_event(std::string_view text) {
    // A document that does not start with the prefix yields no record. ListingAndCounting shows
    // that such a document adds no row and no parse error.
    if (!text.starts_with("EVENT ")) return std::nullopt;
    // substr(6) drops the six bytes of "EVENT ", so "EVENT 2/0" becomes the description "2/0".
    return Event{std::string(text.substr(6))};
}

// Writes a person identity, then one corporate_event info row for each event. It returns at once
// if the identity write fails, so an event row is never written without its person.
std::expected<void, sec::SecError> event_rows(const Event& e, ex::RowSink& sink) {
    // Every event names the same person. The first test expects exactly one person row, so a
    // repeated identity is written once per run, not once per event.
    const std::string person = "p-" + ex::slugify("Reporter Name");
    const std::array<std::string_view, 3> who = {person, "Reporter Name", ""};
    if (auto r = sink.identity(ex::Table::Person, who); !r) return r;
    // The info columns are "ev", the sink's issuer CIK, a fixed item code, the description and an
    // empty column. The writer appends the provenance columns after these, as the expected rows
    // show.
    const std::array<std::string_view, 5> row = {"ev", sink.issuer_cik(), "8.01", e.description, ""};
    return sink.info(ex::Table::CorporateEvent, row);
}

// The forms this phase takes from the index. They are matched exactly, since ListingAndCounting
// expects a filing listed as "8-k" to be left out.
constexpr std::array<std::string_view, 2> EIGHT_K = {"8-K", "8-K/A"};
// Binds the phase name, its forms, the parser and the row writer into the one value that
// run_text_phase runs.
constexpr ex::TextPhase<Event> EVENTS{"8-K", EIGHT_K, parse_event, event_rows};

// What one run of the events phase gives: its counters and the two output tables without their
// header lines.
struct PhaseResult {
    ex::FormStats stats;
    std::string events;  // corporate_event.csv without its header
    std::string people;
};

// Writes the index, opens fresh writers, runs the events phase, commits, and reads the committed
// tables back. With filings_becomes_a_file set, raw/filings is replaced by a plain file just
// before the phase lists it.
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
    // No listing is given here, so the phase finds its documents by walking raw/filings itself.
    const ex::PhaseRun run{t.wd, filter, *writers, sets, STAMP, index_path, nullptr};
    auto stats = ex::run_text_phase(EVENTS, run);
    EXPECT_TRUE(stats) << stats.error().render();
    EXPECT_TRUE(writers->commit());
    // A failed phase leaves zeroed counters, so the caller's expectations report a mismatch
    // instead of dereferencing an error.
    PhaseResult out{stats ? *stats : ex::FormStats{}, t.read("corporate_event"), t.read("person")};
    // Drops everything up to and including the first newline, which is the CSV header. If there is
    // no newline, find gives npos, npos + 1 wraps to 0, and nothing is erased.
    out.events.erase(0, out.events.find('\n') + 1);
    out.people.erase(0, out.people.find('\n') + 1);
    return out;
}

// Builds an 18-digit accession: the 10-digit CIK, then "21", then a six-digit sequence. Adding
// 1000000 and dropping the first digit zero-pads n; for CIK 2 and n 0 this gives
// "000000000221000000".
std::string accession18(int cik, int n) {
    std::string s = sec::cik10(static_cast<std::uint64_t>(cik)) + "21" + std::to_string(1000000 + n).substr(1);
    return s;
}

}  // namespace

// Runs the same 300 documents with the pool capped at one thread and at eight threads, and expects
// identical output bytes. The chunks are parsed in parallel but written in listing order.
TEST(ExtractPhase, ChunksGiveTheSameRowsOnOneAndEightThreads) {
    RawTier t;
    std::string index = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";
    // 300 documents: CIK folder 10 listed after 2 (numeric order), 150 each.
    for (int cik : {10, 2}) {
        // CIK 10 is created first, yet the expected output starts with CIK 2. The listing orders
        // CIK folders by number, while byte order would put "10" before "2".
        for (int n = 0; n < 150; ++n) {
            const std::string acc = accession18(cik, n);
            t.document(std::to_string(cik), acc, "d.htm", "EVENT " + std::to_string(cik) + "/" + std::to_string(n));
            index += sec::dashed_accession(acc) + "," + std::to_string(cik) + ",8-K,2021-01-01,,d.htm\n";
        }
    }
    PhaseResult one, eight;
    {
        // global_control caps TBB parallelism only while this object lives. Each run therefore
        // sits in its own block, so the second cap replaces the first.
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
    // One row per document. The first row expected below shows the provenance columns: form,
    // dashed accession, document name, archive path, three empty columns and the stamp.
    EXPECT_EQ(std::count(one.events.begin(), one.events.end(), '\n'), 300);
    // The first row of CIK 2, then the 257th row (second chunk) in listing order.
    EXPECT_TRUE(one.events.starts_with("ev,2,8.01,2/0,,8-K,0000000002-21-000000,d.htm,"
                                       "/Archives/edgar/data/2/000000000221000000/d.htm,,,,2026-12-12T21:00:00Z\n"))
        << one.events.substr(0, 200);
    // Skips 256 lines to reach the 257th row, the first row of the second chunk. CIK 2 fills 150
    // rows and CIK 10 the other 106, so the second chunk starts at CIK 10, document 106.
    std::size_t at = 0;
    for (int i = 0; i < 256; ++i) at = one.events.find('\n', at) + 1;
    // The 14-byte compare checks only that the row belongs to CIK 10. The 17-byte compare that
    // follows pins the exact document.
    EXPECT_TRUE(one.events.compare(at, 14, "ev,10,8.01,10/") == 0) << one.events.substr(at, 40);
    // Zero-padded accession folders sort by bytes in numeric order, so n = 106 is exactly 256 −
    // 150 places into CIK 10.
    EXPECT_TRUE(one.events.compare(at, 17, "ev,10,8.01,10/106") == 0) << one.events.substr(at, 40);
    // Written once, even though 300 events each name this person.
    EXPECT_EQ(one.people, "p-reporter-name,Reporter Name,\n");  // once per run
}

// Checks which documents the listing picks up, how the counters count them, and how the CIK filter
// selects them.
TEST(ExtractPhase, ListingAndCounting) {
    RawTier t;
    const std::string acc = "000000000521000001";
    // An upper-case extension still counts as a text document: this one yields a row.
    t.document("0005", acc, "A.HTM", "EVENT upper case name");
    // Not a text document name, so the phase never reads it, although it starts with "EVENT ".
    t.document("0005", acc, "b.xml", "EVENT not a text document name");
    t.document("0005", acc, "c.txt", "nothing for this phase");
    // A byte that is not valid UTF-8 makes this document one of the parse errors.
    t.document("0005", acc, "d.htm", "EVENT \xFF not UTF-8");
    // A directory named like a document is listed and then fails to read, which is another parse
    // error.
    std::filesystem::create_directories(t.raw("filings") / "0005" / acc / "folder.htm");  // a folder: read failure
    // A dashed accession folder is matched to its indexed filing like an undashed one.
    t.document("0005", "0000000005-21-000002", "e.htm", "EVENT dashed folder");
    // This 17-digit folder is indexed only as a 10-K, so it gives no event row.
    t.document("0005", "00000000052100000", "f.htm", "EVENT 17 digits");
    // An 8-K/A is one of the phase's forms, so this document yields a row.
    t.document("0005", "000000000521000003", "g.htm", "EVENT amended form listed");
    // Indexed as "8-k" in lower case, so the exact form match leaves it out.
    t.document("0005", "000000000521000004", "h.htm", "EVENT other form, not listed");
    // The CIK folder is not a number. Its rows carry the folder name "abc" as issuer, and a filter
    // on CIK 0 selects it.
    t.document("abc", "000000000721000001", "i.htm", "EVENT folder that is no number");
    // Unreadable text in the non-numeric folder is the third parse error.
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
    // Every case expects 3 parse errors, whichever CIKs the filter keeps. Only the rows and
    // files_read follow the filter.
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
        // Reduces each row to its issuer and its description, joined by a space. For example
        // "ev,2,8.01,2/0,…" becomes "2 2/0".
        for (std::size_t at = 0; at < r.events.size();) {
            const std::size_t end = r.events.find('\n', at);
            const std::string line = r.events.substr(at, end - at);
            // c1 to c4 are the first four commas. The issuer lies between c1 and c2 and the
            // description between c3 and c4.
            const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1), c3 = line.find(',', c2 + 1);
            const std::size_t c4 = line.find(',', c3 + 1);
            got.push_back(line.substr(c1 + 1, c2 - c1 - 1) + " " + line.substr(c3 + 1, c4 - c3 - 1));
            at = end + 1;
        }
        EXPECT_EQ(got, c.issuers_and_texts) << c.name;
        EXPECT_EQ(r.stats.parse_errors, c.parse_errors) << c.name;
        // files_read equals the number of rows, so a document that yields no event counts neither
        // as read nor as an error.
        EXPECT_EQ(r.stats.files_read, c.issuers_and_texts.size()) << c.name;
        EXPECT_EQ(r.stats.rows_written, c.issuers_and_texts.size()) << c.name;
    }
}

// An index with no form_type column, an empty index, and a raw/filings that is a plain file each
// give a phase that succeeds with all counters at zero and no rows.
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
        // The three counters are summed, so any nonzero count fails the case.
        EXPECT_EQ(r.stats.files_read + r.stats.parse_errors + r.stats.rows_written, 0u) << c.name;
        EXPECT_EQ(r.events, "") << c.name;
    }
}

// The holder group table takes four info columns. A three-column row is refused with a
// malformed-entry error, and the good row written before it still commits.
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
    // substr from just past the first newline skips the header line.
    EXPECT_EQ(t.read("holder_group").substr(t.read("holder_group").find('\n') + 1),
              "g,a,b,1,SC 13D,a,d,/Archives/edgar/data/1/a/d,,,,2026-12-12T21:00:00Z\n");
}

// chunk_length counts how many leading sizes fit under both a document limit and a byte budget,
// and it always takes at least one size when there are any.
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

namespace {

// Keeps every file name, so the comparison covers the whole listing.
bool any_name(std::string_view) { return true; }
bool xml_name(std::string_view name) { return name.ends_with(".xml"); }

// The files of `list_filing_files(root, keep)` whose accession folder is indexed:
// what the phases kept before the run listed raw/filings once for all of them.
std::vector<std::filesystem::path> indexed_by_walk(const std::filesystem::path& root, const ex::FilingIndexMap& index,
                                                   bool (*keep)(std::string_view)) {
    // The reference result: a walk of raw/filings that keeps only the files whose accession is in
    // the index, in the walk's own order.
    std::vector<std::filesystem::path> out;
    for (auto& p : ex::list_filing_files(root, keep))
        if (index.contains(ex::document_accession(p))) out.push_back(p);
    return out;
}

}  // namespace

// The one listing of a run gives every step what walking raw/filings for
// that step gives: the same files in the same order.
TEST(ExtractPhase, ListingGivesWhatEachWalkGives) {
    // Builds a tree with several kinds of entry that the single listing must treat as the separate
    // walks do.
    RawTier t;
    const std::string a = "000000000221000001", b = "000000000221000002", c = "000000001021000001";
    t.document("10", c, "z.htm", "x");
    t.document("2", b, "b.htm", "x");
    t.document("2", b, "A.TXT", "x");
    t.document("2", b, "form4.xml", "x");
    t.document("2", a, "main.htm", "x");
    t.document("2", a, "ex21.htm", "x");
    // A well-formed accession that is absent from the index is left out of every result.
    t.document("2", "000000000221000009", "unindexed.htm", "x");
    // "02" and "2" are the same CIK by number. The expected order puts "02" first, breaking the
    // tie by bytes.
    t.document("02", "000000000221000003", "leading-zero.htm", "x");
    t.document("abc", "000000000721000001", "named.htm", "x");
    // A folder name that is no valid accession matches no index entry and is never listed.
    t.document("2", "0000000002\xFF", "bad-folder.htm", "x");
    // A directory with a document-like name is listed like a file. The 10-K list below expects
    // "folder.htm".
    std::filesystem::create_directories(t.raw("filings") / "2" / a / "folder.htm");
    // Loose files at the accession level and at the CIK level appear in no expected list.
    test_support::write_file(t.raw("filings") / "2" / "loose.htm", "a file at the accession level");
    test_support::write_file(t.raw("filings") / "loose", "a file at the CIK level");
    // A linked accession folder is followed. Its documents appear under the link's own name, which
    // is indexed as a 10-K.
    std::filesystem::create_directory_symlink(t.raw("filings") / "2" / a, t.raw("filings") / "2" / "000000000221000004");
    const ex::FilingIndexMap index = {
        {"0000000002-21-000001", "10-K"}, {"0000000002-21-000002", "8-K"},  {"0000000010-21-000001", "8-K"},
        {"0000000002-21-000003", "8-K"},  {"0000000007-21-000001", "8-K/A"}, {"0000000002-21-000004", "10-K"},
    };
    const std::filesystem::path root = t.raw("filings");
    // The listing is made once here and then queried per form set and per name test. Each query
    // must equal the walk it takes the place of.
    const ex::RawListing listing = ex::list_raw_filings(root, index);

    constexpr std::array<std::string_view, 1> TEN_K = {"10-K"};
    constexpr std::array<std::string_view, 2> EIGHT_K = {"8-K", "8-K/A"};
    constexpr std::array<std::string_view, 1> NONE = {"S-1"};
    // "S-1" has no filing in the index, so the third comparison checks two empty results.
    for (std::span<const std::string_view> forms : {std::span<const std::string_view>(TEN_K),
                                                    std::span<const std::string_view>(EIGHT_K),
                                                    std::span<const std::string_view>(NONE)})
        EXPECT_EQ(ex::indexed_documents(listing, forms), ex::list_filing_documents(index, root, forms)) << forms[0];
    for (auto keep : {any_name, xml_name, ex::is_text_document_name})
        EXPECT_EQ(ex::indexed_files(listing, keep), indexed_by_walk(root, index, keep));

    // The order itself: CIK folders by number (02 and 2 by bytes), accession
    // folders and names by bytes, a linked folder followed.
    const auto below_root = [&](const std::filesystem::path& p) { return p.string().substr(root.string().size() + 1); };
    std::vector<std::string> eight_k;
    for (const auto& p : ex::indexed_documents(listing, EIGHT_K)) eight_k.push_back(below_root(p));
    // A.TXT sorts before b.htm because upper-case letters come first in bytes.
    EXPECT_EQ(eight_k, (std::vector<std::string>{"02/000000000221000003/leading-zero.htm", "2/" + b + "/A.TXT",
                                                 "2/" + b + "/b.htm", "10/" + c + "/z.htm",
                                                 "abc/000000000721000001/named.htm"}));
    std::vector<std::string> ten_k;
    for (const auto& p : ex::indexed_documents(listing, TEN_K)) ten_k.push_back(below_root(p));
    EXPECT_EQ(ten_k, (std::vector<std::string>{"2/" + a + "/ex21.htm", "2/" + a + "/folder.htm", "2/" + a + "/main.htm",
                                               "2/000000000221000004/ex21.htm", "2/000000000221000004/folder.htm",
                                               "2/000000000221000004/main.htm"}));

    // An empty index gives an empty listing even though documents exist. A missing root gives an
    // empty listing rather than an error.
    EXPECT_TRUE(ex::list_raw_filings(root, {}).files.empty());  // no index: no walk, nothing listed
    EXPECT_TRUE(ex::list_raw_filings(t.raw("absent"), index).files.empty());
}

// Every step that reads filing documents takes them from the run's listing:
// documents written after it was made are not seen, while a step given no
// listing walks raw/filings itself and finds them.
TEST(ExtractPhase, StepsTakeTheirDocumentsFromTheRunsListing) {
    // Each step that reads filing documents is run three times: with a listing made before the
    // documents were written, with one made after, and with none.
    RawTier t;
    struct Doc {
        std::string accession, form, name;
    };
    // Every document is unreadable to its step, which counts it as an error.
    const std::vector<Doc> docs = {
        {"000000000521000001", "4", "form4.xml"},       {"000000000521000002", "13F-HR", "infotable.xml"},
        {"000000000521000003", "SC 13G", "sc13g.htm"},  {"000000000521000004", "DEF 14A", "proxy.htm"},
        {"000000000521000005", "8-K", "event.htm"},     {"000000000521000006", "10-K", "ex21.htm"},
        {"000000000521000007", "S-1", "s1.htm"},        {"000000000521000008", "424B4", "prospectus.htm"},
    };
    std::string index = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";
    for (const Doc& d : docs) index += sec::dashed_accession(d.accession) + ",5," + d.form + ",2021-01-01,,\n";
    const auto index_path = t.dir.file("index.csv");
    test_support::write_file(index_path, index);
    std::filesystem::create_directories(t.raw("filings"));
    const ex::RawListing before = ex::list_run_filings(t.wd, index_path);
    // The documents are written only after the first listing. "<" followed by a non-UTF-8 byte
    // makes every one of them a parse error for its step.
    for (const Doc& d : docs) t.document("5", d.accession, d.name, "<\xFF");
    const ex::RawListing after = ex::list_run_filings(t.wd, index_path);
    // The second listing finds all eight, one per indexed filing.
    EXPECT_EQ(after.files.size(), docs.size());

    auto writers = ex::OutputWriters::open_all(t.wd);
    ASSERT_TRUE(writers);
    const ex::ExtractFilter filter;
    ex::IdentitySets sets;
    std::size_t steps = 0;
    for (const ex::RunStep& step : ex::run_steps()) {
        // Steps without a run function, and the xbrl step, are skipped.
        if (!step.run || step.name == "xbrl") continue;  // company facts are no filing documents
        ++steps;
        std::vector<std::uint64_t> errors;  // with the listing made before, after, and none
        // The null pointer is the case where no listing is given and the step must walk
        // raw/filings itself.
        for (const ex::RawListing* listing : {&before, &after, static_cast<const ex::RawListing*>(nullptr)}) {
            const ex::PhaseRun run{t.wd, filter, *writers, sets, STAMP, index_path, nullptr, listing};
            ex::ExtractSummary summary;
            ASSERT_TRUE(step.run(run, summary)) << step.name;
            // step.timed is a pointer to a member that picks this step's counters out of the
            // summary.
            errors.push_back((summary.*step.timed).parse_errors);
        }
        // Zero errors here means the step read only the earlier listing, which predates the
        // documents.
        EXPECT_EQ(errors[0], 0u) << step.name;
        EXPECT_GT(errors[1], 0u) << step.name;
        // Walking the tree itself finds the same documents as the later listing, so the error
        // counts match.
        EXPECT_EQ(errors[2], errors[1]) << step.name;
    }
    // The count pins how many document-reading steps run_steps gives. Adding or removing one
    // changes it.
    EXPECT_EQ(steps, 8u);
}

namespace {

// One window scenario: the pool size, the document count, and one file size shared by all
// documents.
struct WindowCase {
    const char* name;
    std::size_t threads;
    std::size_t documents;
    std::uint64_t size;  // of every document's file; 0: no sizes given
};

// An empty raw tier with open writers, for driving the window directly.
struct WindowRig {
    RawTier t;
    decltype(ex::OutputWriters::open_all(t.wd)) writers = ex::OutputWriters::open_all(t.wd);
    const ex::ExtractFilter filter;
    ex::IdentitySets sets;

    // Leaves the stop and listing fields of PhaseRun at their defaults.
    ex::PhaseRun run() { return {t.wd, filter, *writers, sets, STAMP, t.dir.file("index.csv")}; }
};

}  // namespace

// Results are consumed in document order whatever thread parsed them, and no
// more documents are parsed ahead of the one consumed than the window holds:
// 256, and no more files than CHUNK_BYTES unless a single one is larger.
TEST(ExtractPhase, WindowKeepsOrderAndBounds) {
    // Drives run_chunked directly with paths and sizes, without any listing or parser, to check
    // consumption order and how far parsing runs ahead.
    constexpr std::uint64_t MiB = 1 << 20;
    const std::vector<WindowCase> cases = {
        {"one_thread", 1, 700, 0},      {"eight_threads", 8, 700, 0},       {"large_files", 8, 40, 100 * MiB},
        {"oversized_files", 8, 5, 300 * MiB}, {"one_document", 8, 1, 0},
    };
    WindowRig rig;
    ASSERT_TRUE(rig.writers);
    const ex::PhaseRun run = rig.run();
    const RawTier& t = rig.t;
    for (const WindowCase& c : cases) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, c.threads);
        std::vector<std::filesystem::path> docs;
        // None of these paths exists, yet every one is expected to reach the consumer. A file that
        // cannot be opened ahead is still handed to its job.
        for (std::size_t i = 0; i < c.documents; ++i) docs.push_back(t.dir.path() / ("absent-" + std::to_string(i)));
        // An empty size vector means no sizes are given. Otherwise each document gets the same
        // size.
        const std::vector<std::uint64_t> sizes(c.size ? c.documents : 0, c.size);
        std::atomic<std::size_t> started{0};
        std::size_t consumed = 0, most_ahead = 0;
        bool in_order = true;
        // started is atomic because jobs run on pool threads, while consumed and most_ahead are
        // touched only by the consumer.
        auto job = [&](const ex::DocumentFile& d) {
            ++started;
            return ex::DocumentResult<std::string>::found(d.path.filename().string(), "1");
        };
        auto consume = [&](const std::filesystem::path& p, ex::DocumentResult<std::string>& r,
                           ex::FormStats& s) -> std::expected<void, sec::SecError> {
            // A record must carry its own file name and arrive at the position of its path in
            // docs, whichever thread produced it.
            in_order = in_order && p == docs[consumed] && r.record == p.filename().string();
            // The number of jobs started minus the number consumed is how far parsing has run
            // ahead of the consumer.
            most_ahead = std::max(most_ahead, started.load() - consumed);
            ++consumed;
            ++s.files_read;
            return {};
        };
        auto stats = ex::run_chunked<std::string>(docs, run, job, consume, sizes);
        ASSERT_TRUE(stats) << c.name;
        EXPECT_EQ(stats->files_read, c.documents) << c.name;
        EXPECT_TRUE(in_order) << c.name;
        const std::size_t bound =
            c.size == 0 ? ex::CHUNK_SIZE : std::max<std::size_t>(1, ex::CHUNK_BYTES / c.size);
        EXPECT_LE(most_ahead, bound) << c.name;
        // At least the document being consumed must have started.
        EXPECT_GE(most_ahead, 1u) << c.name;
    }
}

// A failing consumer ends the phase at that document, and a job that throws
// hands its exception to the caller; either way no job is left running.
TEST(ExtractPhase, WindowEndsOnFailure) {
    // Checks that a failing consumer stops the run at that document and that a throwing job's
    // exception reaches the caller, with one thread and with eight.
    WindowRig rig;
    ASSERT_TRUE(rig.writers);
    const ex::PhaseRun run = rig.run();
    const RawTier& t = rig.t;
    std::vector<std::filesystem::path> docs;
    for (int i = 0; i < 600; ++i) docs.push_back(t.dir.path() / std::to_string(i));
    for (std::size_t threads : {1u, 8u}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        // running rises and falls around each job's work. A nonzero value after return would mean
        // a job was still running.
        std::atomic<int> running{0};
        auto job = [&](const ex::DocumentFile& d) {
            ++running;
            auto r = ex::DocumentResult<int>::found(std::stoi(d.path.filename().string()), "1");
            --running;
            return r;
        };
        int consumed = 0;
        auto consume = [&](const std::filesystem::path&, ex::DocumentResult<int>& r,
                           ex::FormStats&) -> std::expected<void, sec::SecError> {
            ++consumed;
            // Record 300 lies in the second 256-document window. Records 0 to 300 are consumed,
            // which gives the 301 expected below.
            if (*r.record == 300) return std::unexpected(sec::SecError::malformed("row 300"));
            return {};
        };
        auto failed = ex::run_chunked<int>(docs, run, job, consume);
        ASSERT_FALSE(failed);
        // The consumer's own error is returned unchanged.
        EXPECT_EQ(failed.error().render(), "malformed entry: row 300");
        EXPECT_EQ(consumed, 301);
        EXPECT_EQ(running.load(), 0);

        auto throwing = [](const ex::DocumentFile& d) {
            // Only document "5" throws. Every other job returns an empty result.
            if (d.path.filename() == "5") throw std::runtime_error("job failed");
            return ex::DocumentResult<int>::nothing();
        };
        auto none = [](const std::filesystem::path&, ex::DocumentResult<int>&,
                       ex::FormStats&) -> std::expected<void, sec::SecError> { return {}; };
        EXPECT_THROW((void)ex::run_chunked<int>(docs, run, throwing, none), std::runtime_error) << threads;
    }
}

// A stop is seen before the next document, wherever in the window it falls:
// a flag set while a chunk's first document is consumed stops the phase
// after that one document, with the rest of the chunk parsed or not.
TEST(ExtractPhase, StopEndsTheWindowAfterOneDocument) {
    // Sets a stop flag while one document is consumed, and expects the run to end right after that
    // document.
    WindowRig rig;
    ASSERT_TRUE(rig.writers);
    bool flag = false;
    // The check reads flag by reference. run.stop holds its address, so stop must outlive every
    // run_chunked call below.
    const ex::StopCheck stop = [&flag] { return flag; };
    ex::PhaseRun run = rig.run();
    run.stop = &stop;
    std::vector<std::filesystem::path> docs;
    for (int i = 0; i < 600; ++i) docs.push_back(rig.t.dir.path() / std::to_string(i));
    for (std::size_t threads : {1u, 8u}) {
        // 0 is the first document of a window, 100 lies inside it, and 256 is the first document
        // of the next window.
        for (std::size_t first : {0u, 100u, 256u}) {  // the window's first document, one inside it, the next window's
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
            flag = false;
            std::size_t consumed = 0;
            auto job = [](const ex::DocumentFile&) { return ex::DocumentResult<int>::found(1, "1"); };
            auto consume = [&](const std::filesystem::path&, ex::DocumentResult<int>&,
                               ex::FormStats&) -> std::expected<void, sec::SecError> {
                // The post-increment tests the old count. The flag is set while document number
                // first is consumed, which leaves consumed at first + 1.
                if (consumed++ == first) flag = true;
                return {};
            };
            auto stopped = ex::run_chunked<int>(docs, run, job, consume);
            ASSERT_FALSE(stopped) << threads << " " << first;
            // A stop is reported as this malformed-entry error, not as success.
            EXPECT_EQ(stopped.error().render(), "malformed entry: extraction interrupted");
            EXPECT_EQ(consumed, first + 1) << threads << " " << first;
        }
    }
}

namespace {

// Counts this process's open descriptors through /proc/self/fd, which is a Linux interface. The
// iterator's own descriptor is counted each time, so two counts can still be compared.
std::size_t open_descriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

// A job reads the very file the window opened ahead for its document (so a
// document is opened once), and every file opened ahead is closed again:
// after a phase that ends normally, one whose consumer fails part-way (the
// documents opened ahead of it never parsed) and one whose job throws.
TEST(ExtractPhase, DocumentsOpenedAheadAreReadThroughAndClosed) {
    // Six hundred real files, each holding "text N", are read through descriptors opened ahead.
    // The open count must return to its starting value after each way a run can end.
    WindowRig rig;
    ASSERT_TRUE(rig.writers);
    const ex::PhaseRun run = rig.run();
    std::vector<std::filesystem::path> docs;
    for (int i = 0; i < 600; ++i) {
        docs.push_back(rig.t.dir.file("doc-" + std::to_string(i)));
        test_support::write_file(docs.back(), "text " + std::to_string(i));
    }
    for (std::size_t threads : {1u, 8u}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        const std::size_t before = open_descriptors();
        std::atomic<int> handed{0}, right{0};
        auto job = [&](const ex::DocumentFile& d) {
            // A non-negative fd means the window opened this file ahead and handed it to the job.
            if (d.fd >= 0) ++handed;
            const auto text = ex::read_whole_file(d);
            // substr(4) drops "doc-", so "doc-7" must hold "text 7". This proves the descriptor
            // belongs to this very document.
            if (text && *text == "text " + d.path.filename().string().substr(4)) ++right;
            return ex::DocumentResult<int>::found(std::stoi(d.path.filename().string().substr(4)), "1");
        };
        auto all = [](const std::filesystem::path&, ex::DocumentResult<int>&,
                      ex::FormStats&) -> std::expected<void, sec::SecError> { return {}; };
        ASSERT_TRUE(ex::run_chunked<int>(docs, run, job, all));
        EXPECT_EQ(handed.load(), 600) << threads;
        EXPECT_EQ(right.load(), 600) << threads;
        EXPECT_EQ(open_descriptors(), before) << threads;

        auto fail_at_10 = [](const std::filesystem::path&, ex::DocumentResult<int>& r,
                             ex::FormStats&) -> std::expected<void, sec::SecError> {
            // Documents opened ahead of record 10 are never parsed, yet their descriptors must
            // still be closed.
            if (*r.record == 10) return std::unexpected(sec::SecError::malformed("row 10"));
            return {};
        };
        EXPECT_FALSE(ex::run_chunked<int>(docs, run, job, fail_at_10));
        EXPECT_EQ(open_descriptors(), before) << threads;

        auto throwing = [](const ex::DocumentFile& d) {
            if (d.path.filename() == "doc-5") throw std::runtime_error("job failed");
            return ex::DocumentResult<int>::nothing();
        };
        EXPECT_THROW((void)ex::run_chunked<int>(docs, run, throwing, all), std::runtime_error) << threads;
        EXPECT_EQ(open_descriptors(), before) << threads;
    }
}

// Given a document with the file opened for it, every reader reads that file,
// from its start whatever was read before; given the path alone, the readers
// open it themselves.
TEST(ExtractPhase, DocumentFileIsReadThroughItsDescriptor) {
    // Pairs the path of one file with a descriptor for another. Every reader is expected to return
    // the descriptor's content, which shows the descriptor wins over the path.
    RawTier t;
    const auto own = t.dir.file("own.xml"), handed = t.dir.file("handed.xml");
    test_support::write_file(own, "<own/>");
    test_support::write_file(handed, "<handed><a>1</a></handed>");
    auto first_element = [](const ex::DocumentFile& d) -> std::string {
        auto reader = ex::open_xml_document(d);
        // A reader that fails to open reports its error text in parentheses, so a mismatch shows
        // why.
        if (!reader) return "(" + reader.error() + ")";
        auto e = reader->next();
        return e ? std::string(e->name) : "(failed)";
    };
    const int fd = ::open(handed.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const ex::DocumentFile opened(own, fd);
    EXPECT_EQ(ex::read_whole_file(opened), "<handed><a>1</a></handed>");
    // A head of 8 bytes cuts the content to its first 8 bytes. The 100-byte head that follows
    // returns the whole 25-byte file.
    EXPECT_EQ(ex::read_file_head(opened, 8), "<handed>");
    std::string buffer;
    EXPECT_EQ(ex::read_file_head(opened, 100, buffer), "<handed><a>1</a></handed>");
    EXPECT_EQ(first_element(opened), "handed");
    // The read after earlier reads through the same descriptor still starts at offset 0.
    EXPECT_EQ(ex::read_whole_file(opened, buffer), "<handed><a>1</a></handed>");  // read again from the start
    EXPECT_EQ(ex::read_document_text(opened), "<handed><a>1</a></handed>");
    // Given a path alone, the readers open the file themselves.
    EXPECT_EQ(ex::read_whole_file(own), "<own/>");
    EXPECT_EQ(first_element(own), "own");
    EXPECT_EQ(ex::read_file_head(own, 100), "<own/>");
    // A missing file makes the head read fail rather than return empty text.
    EXPECT_FALSE(ex::read_file_head(t.dir.file("absent"), 10));
    // The descriptor stays the caller's: still open.
    char c = 0;
    // A one-byte pread at offset 0 succeeds only if the readers left the descriptor open. The test
    // closes it itself.
    EXPECT_EQ(::pread(fd, &c, 1, 0), 1);
    ::close(fd);
}

// The documents of several passes, each once, each list's order kept, with the
// passes that list it.
TEST(ExtractPhase, MergedPassDocuments) {
    using List = std::vector<std::string>;
    // passes holds one mask per merged document, with bit i set when list i contains it. For
    // example, c in three_lists is in all three lists, so its mask is 1 + 2 + 4 = 7.
    struct Case {
        const char* name;
        std::vector<List> lists;
        List docs;
        std::vector<std::uint32_t> passes;
    };
    const std::vector<Case> cases = {
        {"one_list", {{"a", "b"}}, {"a", "b"}, {1, 1}},
        {"same_list_twice", {{"a", "b"}, {"a", "b"}}, {"a", "b"}, {3, 3}},
        {"interleaved", {{"a", "c"}, {"b", "c", "d"}}, {"a", "b", "c", "d"}, {1, 2, 3, 2}},
        {"part_of_the_other", {{"b", "d"}, {"a", "b", "c", "d", "e"}}, {"a", "b", "c", "d", "e"}, {2, 3, 2, 3, 2}},
        {"disjoint", {{"a", "b"}, {"c"}}, {"a", "b", "c"}, {1, 1, 2}},
        {"three_lists", {{"a", "c"}, {"a", "c"}, {"b", "c"}}, {"a", "b", "c"}, {3, 4, 7}},
        {"empty_first", {{}, {"a"}}, {"a"}, {2}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::filesystem::path>> paths;
        // The spans below point into paths, which must stay alive until the merge returns.
        for (const List& l : c.lists) paths.emplace_back(l.begin(), l.end());
        std::vector<std::span<const std::filesystem::path>> spans(paths.begin(), paths.end());
        const ex::MergedDocuments m = ex::merge_pass_documents(spans);
        EXPECT_EQ(m.docs, std::vector<std::filesystem::path>(c.docs.begin(), c.docs.end())) << c.name;
        EXPECT_EQ(m.passes, c.passes) << c.name;
    }
}

namespace {

// Two page passes writing tables of their own: events from pages whose text
// starts with "EVENT ", subsidiaries from pages holding "SUB ".
std::optional<Event> event_of_page(const text::html::Document& page) { return parse_event(page.text); }

// Takes the text after "SUB " up to the next newline. With no newline, find gives npos and substr
// clamps to the end, so "SUB Second Co" becomes "Second Co".
std::optional<std::string> parse_subsidiary(std::string_view text) {
    const std::size_t at = text.find("SUB ");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(at + 4, text.find('\n', at) - at - 4));
}
std::optional<std::string> subsidiary_of_page(const text::html::Document& page) { return parse_subsidiary(page.text); }

std::expected<void, sec::SecError> subsidiary_rows(const std::string& name, ex::RowSink& sink) {
    // The id comes from the sink's numbering for "sub". The test pins "sub-2" for Fifth Co and
    // requires the joint run to number identically.
    const std::string nid = "sub-" + std::to_string(sink.first_number("sub", 1));
    const std::array<std::string_view, 4> row = {nid, sink.issuer_cik(), name, ""};
    return sink.info(ex::Table::Subsidiary, row);
}

}  // namespace

// Passes run together over overlapping lists write what each writes alone, in
// its own list's order and numbering, with its own counters; an unreadable
// document counts in each pass that lists it.
TEST(ExtractPhase, PagePassesWriteWhatSeparatePassesWrite) {
    // One 8-K filing whose documents serve two passes. a.htm is in both lists, as is the
    // unreadable d.htm.
    RawTier t;
    std::string index = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";
    const std::string acc = "000000000521000001";
    index += sec::dashed_accession(acc) + ",5,8-K,2021-01-01,,\n";
    t.document("5", acc, "a.htm", "EVENT one\nSUB First Co");
    t.document("5", acc, "b.htm", "SUB Second Co");
    t.document("5", acc, "c.htm", "EVENT three");
    t.document("5", acc, "d.htm", "\xFF");
    t.document("5", acc, "e.htm", "SUB Fifth Co");
    const auto index_path = t.dir.file("index.csv");
    test_support::write_file(index_path, index);
    const auto root = t.raw("filings") / "5" / acc;
    const std::vector<std::filesystem::path> events = {root / "a.htm", root / "c.htm", root / "d.htm"};
    const std::vector<std::filesystem::path> subsidiaries = {root / "a.htm", root / "b.htm", root / "d.htm",
                                                             root / "e.htm"};
    struct Output {
        ex::FormStats events, subsidiaries;
        std::string event_rows, subsidiary_rows;
    };
    // Each call opens fresh writers and reads back the committed tables, so the separate run and
    // the joint run are compared on whole outputs.
    auto output = [&](bool together) {
        auto writers = ex::OutputWriters::open_all(t.wd);
        EXPECT_TRUE(writers);
        const ex::ExtractFilter filter;
        ex::IdentitySets sets;
        const ex::PhaseRun run{t.wd, filter, *writers, sets, STAMP, index_path, nullptr};
        Output out;
        if (together) {
            auto r = ex::run_page_passes(run, "8-K", ex::PagePass<Event>{events, event_of_page, event_rows},
                                         ex::PagePass<std::string>{subsidiaries, subsidiary_of_page, subsidiary_rows});
            EXPECT_TRUE(r);
            // run_page_passes returns one counter set per pass, in the order the passes were
            // given.
            if (r) std::tie(out.events, out.subsidiaries) = std::pair((*r)[0], (*r)[1]);
        } else {
            auto a = ex::run_text_pass<Event>(run, events, parse_event, event_rows, "8-K");
            auto b = ex::run_text_pass<std::string>(run, subsidiaries, parse_subsidiary, subsidiary_rows, "8-K");
            EXPECT_TRUE(a && b);
            if (a && b) std::tie(out.events, out.subsidiaries) = std::pair(*a, *b);
        }
        EXPECT_TRUE(writers->commit());
        out.event_rows = t.read("corporate_event");
        out.subsidiary_rows = t.read("subsidiary");
        return out;
    };
    const Output alone = output(false), together = output(true);
    EXPECT_EQ(together.event_rows, alone.event_rows);
    EXPECT_EQ(together.subsidiary_rows, alone.subsidiary_rows);
    // Pins the numbering itself, which the comparison of the two runs alone would not catch.
    EXPECT_NE(alone.subsidiary_rows.find("sub-2,5,Fifth Co,"), std::string::npos) << alone.subsidiary_rows;
    for (const auto& [a, b] : {std::pair(alone.events, together.events), std::pair(alone.subsidiaries, together.subsidiaries)}) {
        EXPECT_EQ(b.files_read, a.files_read);
        EXPECT_EQ(b.parse_errors, a.parse_errors);
        EXPECT_EQ(b.rows_written, a.rows_written);
    }
    EXPECT_EQ(together.events.files_read, 2u);
    // d.htm is in both lists and is counted as an error in each.
    EXPECT_EQ(together.events.parse_errors, 1u);
    // For subsidiaries, a, b and e are read. a.htm's second line gives First Co.
    EXPECT_EQ(together.subsidiaries.files_read, 3u);
    EXPECT_EQ(together.subsidiaries.parse_errors, 1u);
}

// A document over the size limit is a parse error like any unreadable one,
// and standard error names it with its size; the others are read as before.
TEST(ExtractPhase, DocumentOverTheLimitNamedOnStandardError) {
    // Checks that one document over the size limit becomes a parse error named on standard error,
    // while a small document in the same filing is read normally.
    RawTier t;
    const std::string acc = "000000000521000001";
    t.document("0005", acc, "big.htm", "EVENT sparse and too large");
    t.document("0005", acc, "small.htm", "EVENT small");
    const auto big = t.raw("filings") / "0005" / acc / "big.htm";
    // Growing the file with resize_file leaves it sparse: it reaches one byte over the limit
    // without writing that data.
    std::filesystem::resize_file(big, ex::MAX_DOCUMENT_FILE_BYTES + 1);  // sparse: no disk used
    const std::string index =
        "accession_number,cik,form_type,filed_date,report_date,primary_document\n"
        "0000000005-21-000001,5,8-K,2021-01-01,,\n";
    testing::internal::CaptureStderr();
    const PhaseResult r = run_events(t, index);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.stats.parse_errors, 1u);
    // The only file read is small.htm.
    EXPECT_EQ(r.stats.files_read, 1u);
    // The size reported is the file's length, MAX_DOCUMENT_FILE_BYTES plus one, printed after the
    // full path.
    EXPECT_NE(err.find(big.string() + " (268435457 bytes)"), std::string::npos) << err;
    // A document within the limit is not named on standard error.
    EXPECT_EQ(err.find("small.htm"), std::string::npos) << err;
}
