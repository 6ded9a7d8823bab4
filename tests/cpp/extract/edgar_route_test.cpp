// The whole route a user follows, against a double of EDGAR on 127.0.0.1 that
// serves real filings at their real paths: per-company submissions, a first
// extraction for the filing index, the dispatch plan, every batch fetch of the
// guide (the offering documents taken from the filing index), then the
// extraction again. Every kind of filing must end in rows of its table.
//
// Forms filed as XML are listed under their stylesheet path, which answers an
// HTML rendering as EDGAR does; the plain name answers the XML.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "csv/reader.hpp"
#include "sec/dispatch/fetchers.hpp"
#include "sec/dispatch/plan.hpp"
#include "sec/extract/run.hpp"
#include "sec/ids.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"
#include "tests/cpp/sec/sec_server.hpp"
#include "tests/cpp/support/files.hpp"

namespace ex = sec::extract;
namespace sd = sec::dispatch;
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::read_file_if_present;

namespace {

// Fixed stamp given to both extraction runs, so the written tables do not depend on the clock.
constexpr std::string_view STAMP = "2026-12-13T06:00:00Z";
// Inclusive year range shared by the extract filter and the plan filter; every filing date listed
// below falls inside it.
constexpr std::pair<std::uint16_t, std::uint16_t> YEARS = {2010, 2026};
// Body served at each stylesheet path; the XML test checks that nothing stored equals it and that
// no request reached an /xsl path.
const std::string RENDERING = "<html><body><table><tr><td>rendered by a stylesheet</td></tr></table></body></html>";

// One file served in the filing folder and listed in that folder's index.json.
struct Doc {
    std::string name;  // in the filing folder
    std::string bytes;
    // When empty, listing_json leaves the "type" key out of the item.
    std::string type;  // as the listing gives it; may be empty
};

// One filing to serve and check; accession is dashed, and primary is the path the submissions
// document gives, which may carry a stylesheet folder.
struct FilingSpec {
    std::string kind;   // what a failed check names
    std::string table;  // where its rows land
    std::uint64_t cik = 0;
    std::string accession, form, filed, primary;
    std::vector<Doc> docs;
    // Set only for the XML Schedule 13 folders; EveryKindGivesRows skips these and
    // StructuredSchedule13GivesRows checks them instead.
    bool structured_schedule13 = false;
};

fs::path sec_data() { return test_support::realdata_dir() / "sec"; }

// A labelled filing: its expect.json names the company and the filing, its
// other files are the filing's documents.
std::optional<FilingSpec> labeled(const std::string& rel, std::string kind, std::string table) {
    // Without expect.json the filing counts as absent, and SetUpTestSuite then skips the whole
    // route; a missing key in the JSON throws from at().
    const fs::path dir = sec_data() / "labeled" / rel;
    auto expect = read_file_if_present(dir / "expect.json");
    if (!expect) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(*expect);
    FilingSpec f;
    f.kind = std::move(kind);
    f.table = std::move(table);
    f.cik = j.at("company").at("cik").get<std::uint64_t>();
    const nlohmann::json& filing = j.at("filing");
    f.accession = filing.at("accession").get<std::string>();
    f.form = filing.at("form").get<std::string>();
    f.filed = filing.at("filed").get<std::string>();
    f.primary = filing.at("primary").get<std::string>();
    // Every other file in the folder becomes a document, served under its own name with no listing
    // type.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "expect.json") files.push_back(e.path());
    // Sorting fixes the document order, and with it the listing order, whatever order the
    // directory iterator yields.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) f.docs.push_back({p.filename().string(), read_file(p), ""});
    return f;
}

// A real document with the filing details a submissions document would give.
std::optional<FilingSpec> unlabeled(const std::string& rel, std::string kind, std::string table, std::uint64_t cik,
                                    std::string accession, std::string form, std::string filed, std::string primary) {
    // An absent file gives nullopt, which marks the suite as missing data.
    auto bytes = read_file_if_present(sec_data() / rel);
    if (!bytes) return std::nullopt;
    FilingSpec f{std::move(kind), std::move(table), cik, std::move(accession), std::move(form), std::move(filed),
                 std::move(primary), {}};
    // The document is served under the part after the last '/', so "xslF345X02/form3-snow.xml"
    // becomes "form3-snow.xml"; with no '/', npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = f.primary.substr(f.primary.rfind('/') + 1);
    f.docs.push_back({name, std::move(*bytes), ""});
    return f;
}

// The CIK is written without padding, and the accession goes through accession_without_dashes; the
// trailing '/' lets callers append a file name.
std::string folder_path(const FilingSpec& f) {
    return "/Archives/edgar/data/" + std::to_string(f.cik) + "/" + sec::accession_without_dashes(f.accession) + "/";
}

// Produces {"directory":{"name":folder,"item":[{"name":...,"type":...}]}}, one item per Doc in
// docs order.
std::string listing_json(const FilingSpec& f) {
    nlohmann::json items = nlohmann::json::array();
    for (const Doc& d : f.docs) {
        nlohmann::json item = {{"name", d.name}};
        if (!d.type.empty()) item["type"] = d.type;
        items.push_back(std::move(item));
    }
    return nlohmann::json{{"directory", {{"name", folder_path(f)}, {"item", items}}}}.dump();
}

// The cells of `column` in every row of a table of processed/.
std::vector<std::string> column_cells(const fs::path& csv_path, std::string_view column) {
    std::vector<std::string> out;
    auto reader = csv::Reader::open(csv_path);
    if (!reader || !reader->read_header()) return out;
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < reader->header().size(); ++i)
        if (reader->header()[i] == column) at = i;
    if (!at) return out;
    csv::Record rec;
    // Reading stops at the end of the file or on a read error; a row too short to reach the column
    // is skipped, so the result can be shorter than the table.
    for (auto more = reader->next(rec); more && *more; more = reader->next(rec))
        if (*at < rec.size()) out.emplace_back(rec[*at]);
    return out;
}

// The route runs once for the whole suite in SetUpTestSuite; each test only reads the static
// results it leaves behind.
class EdgarRoute : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Allocated before any early return, so SetUp can always dereference it, even when the
        // data folder is absent.
        filings_ = new std::vector<FilingSpec>;
        if (!fs::is_directory(sec_data())) return;
        // Any absent fixture sets missing_; run_route is then never called, and every test skips.
        auto add = [](std::optional<FilingSpec> f) {
            if (f) filings_->push_back(std::move(*f));
            else missing_ = true;
        };
        // Ownership forms, Form 144 and Form D: XML under a stylesheet path.
        add(unlabeled("ownership/form3-snow.xml", "Form 3", "holding", 1640147, "0001640147-20-000011", "3",
                      "2020-09-15", "xslF345X02/form3-snow.xml"));
        add(unlabeled("ownership/form4-snow.xml", "Form 4", "insider_transaction", 1640147, "0001640147-22-000042",
                      "4", "2022-12-15", "xslF345X04/form4-snow.xml"));
        add(unlabeled("ownership/form5-snow.xml", "Form 5", "holding", 1640147, "0001640147-22-000007", "5",
                      "2022-02-14", "xslF345X03/form5-snow.xml"));
        add(unlabeled("ownership/form144-apple.xml", "Form 144", "planned_sale", 320193, "0001513362-24-000003",
                      "144", "2024-04-30", "xsl144X01/primary_doc.xml"));
        add(unlabeled("ownership/formd-1685reit.xml", "Form D", "offering", 1961089, "0001961089-23-000001",
                      "D", "2023-03-01", "xslFormDX01/primary_doc.xml"));
        // A 13F-HR: its cover under a stylesheet path, the information table named by the listing.
        if (auto f = unlabeled("13f/infotable-sample.xml", "13F", "institutional_holding", 1000097,
                               "0001000097-24-000005", "13F-HR", "2024-02-14", "xslForm13F_X02/primary_doc.xml")) {
            // The real sample becomes the information table, named by its listing type, behind a
            // minimal cover document. The initializer list copies docs[0].bytes before the
            // assignment replaces the vector.
            f->docs = {{"primary_doc.xml", "<edgarSubmission><headerData/></edgarSubmission>", "13F-HR"},
                       {"infotable.xml", f->docs[0].bytes, "INFORMATION TABLE"}};
            add(std::move(f));
        } else {
            missing_ = true;
        }
        add(labeled("sc13d/solarcity-musk-2012", "SC 13D in HTML", "activist_filing"));
        add(labeled("sc13g/livent-millennium-2024", "SC 13G in HTML", "activist_filing"));
        // The folder path becomes part of the kind, for example "structured
        // sc13-xml/aadi-bml-13d".
        for (const char* rel : {"sc13-xml/aadi-bml-13d", "sc13-xml/jushi-marex-13g"}) {
            auto f = labeled(rel, std::string("structured ") + rel, "activist_filing");
            if (f) f->structured_schedule13 = true;
            add(std::move(f));
        }
        add(labeled("8k/aapl-2024-q1-earnings", "8-K", "corporate_event"));
        add(labeled("def14a/nvda-2026", "DEF 14A", "compensation"));
        add(labeled("10k/aapl-fy2024-10k-ex21", "10-K with Exhibit 21", "subsidiary"));
        add(labeled("s1/unicycive-2021-ipo-s1a", "S-1", "offering"));
        add(labeled("424b/calidi-2025-registered-direct", "424B", "offering"));
        if (missing_) return;
        run_route();
    }
    // Frees both heap objects and resets the pointers to null.
    static void TearDownTestSuite() {
        delete filings_;
        delete dir_;
        filings_ = nullptr;
        dir_ = nullptr;
    }

    void SetUp() override {
        // Skips when the data is absent. Otherwise any error the route collected fails every test
        // with the full list.
        if (filings_->empty() || missing_) GTEST_SKIP() << test_support::REALDATA_ABSENT;
        ASSERT_TRUE(route_error_.empty()) << route_error_;
    }

    // The guide's steps, through the fetchers with the double's address as both SEC hosts.
    static void run_route() {
        // The double answers only the paths registered below.
        sec_test::SecServer server;
        std::set<std::uint64_t> ciks;
        for (const FilingSpec& f : *filings_) ciks.insert(f.cik);
        // One submissions document per CIK, listing all of that company's filings; the filed date
        // fills two fields of each filing entry.
        for (std::uint64_t cik : ciks) {
            extract_test::Company c{std::to_string(cik), "Company " + std::to_string(cik), "6770", "Blank Checks",
                                    {}, {}};
            for (const FilingSpec& f : *filings_)
                if (f.cik == cik) c.filings.push_back({f.accession, f.form, f.filed, f.filed, f.primary});
            server.answer("/submissions/CIK" + sec::cik10(cik) + ".json", 200, extract_test::submission_json(c));
        }
        // Company facts exist only for CIK 1640147, and only when the file is present; the facts
        // fetch at step 4 accepts an empty result for the other companies.
        if (auto facts = read_file_if_present(sec_data() / "json" / "companyfacts-snow.json"))
            server.answer("/api/xbrl/companyfacts/CIK0001640147.json", 200, *facts);
        for (const FilingSpec& f : *filings_) {
            const std::string folder = folder_path(f);
            server.answer(folder + "index.json", 200, listing_json(f));
            for (const Doc& d : f.docs) server.answer(folder + d.name, 200, d.bytes);
            // A stylesheet path also answers RENDERING, so a fetch that followed the primary path
            // as written would store HTML instead of the XML.
            if (f.primary.starts_with("xsl")) server.answer(folder + f.primary, 200, RENDERING);
        }

        // Heap-allocated so the working folder outlives run_route; the tests read raw and
        // processed files under it.
        dir_ = new test_support::TempDir;
        const sec::SecWorkdir wd{dir_->path()};
        const std::string base = server.base();
        auto client = sec::SecClient::create("Route Test route@example.com", 1000, 3, 1);
        // fail returns void, so "return fail(...)" records the error and ends the route at once.
        if (!client) return fail("client: " + client.error().render());
        const std::vector<std::uint64_t> cik_list(ciks.begin(), ciks.end());
        // Filters by the suite's CIKs and YEARS, with no form filter.
        const ex::ExtractFilter filter =
            ex::ExtractFilter::from_python_args(cik_list, std::nullopt, std::pair{YEARS.first, YEARS.second});

        // 1. Each company's submissions document.
        for (std::uint64_t cik : cik_list) {
            auto r = sd::fetch_company_submissions(*client, wd, cik, false, base);
            // Either an error or a fetch that yields nothing counts as a failure.
            if (!r || !*r) return fail("submissions of " + std::to_string(cik));
        }
        // 2. A first extraction writes the filing index, without the bulk archive.
        if (auto s = ex::run_all(wd, filter, false, STAMP); !s) return fail("first run: " + s.error().render());
        // 3. The plan.
        sd::PlanFilter plan_filter{std::span<const std::uint64_t>(cik_list), YEARS.first, YEARS.second};
        // The plan is built after the first run, once the submissions are stored and the filing
        // index is written.
        auto plan = sd::prepare_dispatch_plan(wd, plan_filter);
        if (!plan) return fail("plan: " + plan.error().render());
        // Returns the entries of the first plan kind whose bucket name matches, or an empty
        // vector, so an absent bucket fetches nothing. Such a gap then shows up as a missing row
        // in EveryKindGivesRows.
        auto bucket = [&](std::string_view name) {
            for (const auto& [kind, entries] : *plan)
                if (sd::bucket_name(kind) == name) return entries;
            return std::vector<sd::PlanEntry>{};
        };
        // 4. The batches, bucket by bucket as the guide lists them.
        auto check = [](const auto& r, const std::string& what) {
            if (!r) fail(what + ": " + r.error().render());
            else if (!*r) fail(what + ": nothing fetched");
        };
        // All three ownership buckets go through fetch_form4_xml; XmlFormsFetchedAsXml expects
        // each of them to be stored as form4.xml.
        for (const char* b : {"form3", "form4", "form5"})
            for (const sd::PlanEntry& e : bucket(b))
                check(sd::fetch_form4_xml(*client, wd, e.cik, e.accession_number, e.primary_document, base), b);
        for (const sd::PlanEntry& e : bucket("form13f"))
            check(sd::fetch_13f_info_table(*client, wd, e.cik, e.accession_number, base), "form13f");
        // form10k appears here and in the next loop, so a 10-K gets both its primary document and
        // its Exhibit 21.
        for (const char* b : {"form144", "form8k", "sc13d", "sc13g", "def14a", "form10k"})
            for (const sd::PlanEntry& e : bucket(b))
                check(sd::fetch_primary_document(*client, wd, e.cik, e.accession_number, e.primary_document, base), b);
        for (const sd::PlanEntry& e : bucket("form10k"))
            check(sd::fetch_exhibit21(*client, wd, e.cik, e.accession_number, base), "exhibit 21");
        for (std::uint64_t cik : cik_list) {
            auto r = sd::fetch_company_facts(*client, wd, cik, false, base);
            // Only an error fails here; an empty result is accepted, unlike the batches above.
            if (!r) fail("company facts: " + r.error().render());
        }
        // S-1, 424B and Form D have no bucket: the guide takes them from the filing index.
        static const std::set<std::string, std::less<>> OFFERING_FORMS = {
            "S-1", "S-1/A", "424B1", "424B2", "424B3", "424B4", "424B5", "424B7", "424B8", "D", "D/A"};
        const fs::path index = wd.processed_csv("filing_index");
        // The four columns are read separately and matched by row position.
        const auto forms = column_cells(index, "form_type"), accessions = column_cells(index, "accession_number"),
                   index_ciks = column_cells(index, "cik"), primaries = column_cells(index, "primary_document");
        std::size_t offerings = 0;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (!OFFERING_FORMS.contains(forms[i])) continue;
            ++offerings;
            // A CIK cell that does not parse is passed on as 0.
            check(sd::fetch_primary_document(*client, wd, sec::parse_cik(index_ciks[i]).value_or(0), accessions[i],
                                             primaries[i], base),
                  "offering " + accessions[i]);
        }
        // Three offering fixtures are expected: the S-1, the 424B and the Form D.
        if (offerings != 3) fail("filing index offers " + std::to_string(offerings) + " offering filings, not 3");
        // 5. The tables.
        auto s = ex::run_all(wd, filter, true, STAMP);
        if (!s) return fail("second run: " + s.error().render());
        // Set only when the route succeeds; after a failure SetUp stops the tests before these
        // values are read.
        summary_ = *s;
        requests_ = server.requests();
        workdir_root_ = dir_->path();
    }

    static void fail(const std::string& what) {
        // Separates messages with newlines, so each failure shows on its own line of the SetUp
        // assertion.
        if (!route_error_.empty()) route_error_ += "\n";
        route_error_ += what;
    }

    // Rows of `table` whose source_accession is the filing's.
    static std::size_t rows_of(const FilingSpec& f, const std::string& table) {
        // A missing table yields no cells, so the count is 0.
        const auto cells = column_cells(workdir_root_ / "processed" / (table + ".csv"), "source_accession");
        // Counts exact matches against the dashed accession.
        return static_cast<std::size_t>(std::count(cells.begin(), cells.end(), f.accession));
    }

    static fs::path filing_dir(const FilingSpec& f) {
        // Where the fetchers store a filing: raw/filings/<unpadded cik>/<accession without
        // dashes>.
        return workdir_root_ / "raw" / "filings" / std::to_string(f.cik) / sec::accession_without_dashes(f.accession);
    }

    static inline std::vector<FilingSpec>* filings_ = nullptr;
    static inline test_support::TempDir* dir_ = nullptr;
    static inline bool missing_ = false;
    static inline std::string route_error_;
    static inline ex::ExtractSummary summary_;
    static inline std::vector<std::string> requests_;
    static inline fs::path workdir_root_;
};

}  // namespace

TEST_F(EdgarRoute, EveryKindGivesRows) {
    for (const FilingSpec& f : *filings_) {
        // Checked by StructuredSchedule13GivesRows instead.
        if (f.structured_schedule13) continue;  // below
        EXPECT_GT(rows_of(f, f.table), 0u) << f.kind << " (" << f.accession << ") wrote no " << f.table << " row";
    }
    // Each ownership form counted under its own kind, nothing unreadable.
    for (const ex::FormStats* s : {&summary_.form3, &summary_.form4, &summary_.form5, &summary_.form144,
                                   &summary_.formd})
        EXPECT_EQ(s->files_read, 1u);
    // Only the company-facts document can produce these XBRL rows.
    EXPECT_GT(summary_.xbrl.rows_written, 0u);
    EXPECT_GT(summary_.eightk.rows_written, 0u);
    EXPECT_GT(summary_.s1.rows_written, 0u);
    EXPECT_GT(summary_.prospectus.rows_written, 0u);
}

TEST_F(EdgarRoute, XmlFormsFetchedAsXml) {
    for (const FilingSpec& f : *filings_) {
        // Only stylesheet-listed primaries are checked here; the 13F is fetched through its
        // information table, not its primary.
        if (!f.primary.starts_with("xsl") || f.form == "13F-HR") continue;
        const bool ownership = f.form == "3" || f.form == "4" || f.form == "5";
        const std::string xml_name = f.primary.substr(f.primary.rfind('/') + 1);
        const auto xml = std::find_if(f.docs.begin(), f.docs.end(), [&](const Doc& d) { return d.name == xml_name; });
        ASSERT_NE(xml, f.docs.end()) << f.kind;
        // Ownership forms are stored as form4.xml and the others as primary_doc.xml; either must
        // hold the XML bytes, not RENDERING.
        const std::string stored = read_file(filing_dir(f) / (ownership ? "form4.xml" : "primary_doc.xml"));
        EXPECT_EQ(stored, xml->bytes) << f.kind;
        // No rendering was asked for, so none lies in a subfolder.
        const std::string subfolder = f.primary.substr(0, f.primary.find('/'));
        EXPECT_FALSE(fs::exists(filing_dir(f) / subfolder)) << f.kind;
    }
    // Checks every path the double recorded during the whole route, submissions and facts
    // included.
    for (const std::string& path : requests_) EXPECT_EQ(path.find("/xsl"), std::string::npos) << path;
}

// Schedules 13D and 13G filed as XML since December 2024.
TEST_F(EdgarRoute, StructuredSchedule13GivesRows) {
    for (const FilingSpec& f : *filings_) {
        if (!f.structured_schedule13) continue;
        EXPECT_GT(rows_of(f, f.table), 0u) << f.kind << " (" << f.accession << ") wrote no " << f.table << " row";
    }
    // The XML Schedule 13 documents must not be taken for Form 4 XML and reported as its parse
    // errors.
    EXPECT_EQ(summary_.form4.parse_errors, 0u);  // its XML is no Form 4 error
}
