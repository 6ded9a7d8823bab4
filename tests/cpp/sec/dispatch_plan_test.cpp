// The dispatch plan over processed/filing_index.csv: which rows are kept and
// in which bucket, the header rules, the company filter and the file cases.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sec/dispatch/plan.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using sec::dispatch::DispatchPlan;
using sec::dispatch::PlanFilter;

// The standard header. Its names are the columns the plan looks up, and its order is the one most
// cases write rows in.
constexpr std::string_view HEADER = "accession_number,cik,form_type,filed_date,report_date,primary_document\n";

// A plan flattened to comparable lines: "bucket cik accession doc".
std::vector<std::string> lines_of(const DispatchPlan& plan) {
    // Flattens a plan in its own iteration order, which the tests show is bucket index order, and
    // checks that no bucket appears with an empty list. A row with no document leaves a trailing
    // blank on its line.
    std::vector<std::string> out;
    for (const auto& [kind, entries] : plan) {
        EXPECT_FALSE(entries.empty());
        for (const auto& e : entries)
            out.push_back(std::string(sec::dispatch::bucket_name(kind)) + " " + std::to_string(e.cik) + " " +
                          e.accession_number + " " + e.primary_document);
    }
    return out;
}

// A temporary work directory with processed/ made up front. dir is declared before wd, so it is
// constructed first and wd can take its path.
struct Workdir {
    test_support::TempDir dir;
    sec::SecWorkdir wd{dir.path()};
    Workdir() { std::filesystem::create_directories(dir.path() / "processed"); }
    void index(std::string_view text) const { test_support::write_file(wd.processed_csv("filing_index"), text); }
    // The default filter has no company list and the inclusive years 2020 to 2021. A failed plan
    // fails the expectation and comes back as no lines.
    std::vector<std::string> plan(const PlanFilter& f = {{}, 2020, 2021}) const {
        auto p = sec::dispatch::prepare_dispatch_plan(wd, f);
        EXPECT_TRUE(p.has_value()) << (p ? "" : p.error().render());
        return p ? lines_of(*p) : std::vector<std::string>{};
    }
};

struct RowCase {
    const char* name;
    std::string line;  // one data line under the standard header
    std::uint16_t year_lo = 2020, year_hi = 2021;
    std::vector<std::string> expected;
};

// A cik is read as unsigned decimal: leading zeros drop and a leading '+' is allowed. A sign
// alone, a '-', blanks, letters or a value past 64 bits leave the row out. The date needs at least
// four bytes of year; a bare year is enough, and "+999" reads as 999. The range is inclusive, and
// a reversed one keeps nothing. A wrong field count drops the row, quoted fields may hold commas,
// and invalid UTF-8 matters only in a field the plan reads.
std::vector<RowCase> row_cases() {
    const char* acc = "0000320193-21-000010";
    // Builds the single expected line for a kept row, with the shared accession number and doc.xml
    // unless another document is given.
    auto kept = [&](std::string bucket, std::string cik, std::string doc = "doc.xml") {
        return std::vector<std::string>{bucket + " " + cik + " " + acc + " " + doc};
    };
    std::string a = acc;
    return {
        {"zero_padded_cik", a + ",0000000320,4,2021-03-04,2021-03-02,doc.xml", 2020, 2021, kept("form4", "320")},
        {"no_bucket", a + ",320,10-Q,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"year_below_range", a + ",320,4,2019-12-31,,doc.xml", 2020, 2021, {}},
        {"year_above_range", a + ",320,4,2022-01-01,,doc.xml", 2020, 2021, {}},
        {"empty_accession", ",320,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"plus_cik", a + ",+320,4,2021-03-04,,doc.xml", 2020, 2021, kept("form4", "320")},
        {"minus_cik", a + ",-320,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"empty_cik", a + ",,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"letter_in_cik", a + ",32a0,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"blank_in_cik", a + ", 320,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"lone_plus_cik", a + ",+,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"largest_cik", a + ",18446744073709551615,4,2021-03-04,,doc.xml", 2020, 2021,
         kept("form4", "18446744073709551615")},
        {"cik_beyond_64_bits", a + ",18446744073709551616,4,2021-03-04,,doc.xml", 2020, 2021, {}},
        {"plus_year", a + ",320,4,+999-01-01,,doc.xml", 999, 2021, kept("form4", "320")},
        {"three_byte_date", a + ",320,4,201,,doc.xml", 0, 9999, {}},
        {"letter_o_in_year", a + ",320,4,2O21-01-01,,doc.xml", 0, 9999, {}},
        {"multibyte_inside_year", a + ",320,4,20\xC3\xA9-01,,doc.xml", 0, 9999, {}},
        {"bare_year_is_enough", a + ",320,8-K,2021,,x.htm", 2020, 2021, kept("form8k", "320", "x.htm")},
        {"lower_case_form", a + ",320,8-k,2021-01-01,,x.htm", 2020, 2021, {}},
        {"form_with_blank", a + ",320,8-K ,2021-01-01,,x.htm", 2020, 2021, {}},
        {"empty_primary_document", a + ",320,13F-HR,2021-05-01,,", 2020, 2021, kept("form13f", "320", "")},
        {"quoted_fields", "\"" + a + "\",\"320\",\"DEF 14A\",2021-04-01,,\"a,b.htm\"", 2020, 2021,
         kept("def14a", "320", "a,b.htm")},
        {"one_field_more", a + ",320,4,2021-03-04,,doc.xml,extra", 2020, 2021, {}},
        {"one_field_less", a + ",320,4,2021-03-04,", 2020, 2021, {}},
        {"invalid_utf8_in_read_field", a + ",320,4,2021-03-04,,d\xFF.xml", 2020, 2021, {}},
        {"invalid_utf8_in_unread_field", a + ",320,4,2021-03-04,\xFF,doc.xml", 2020, 2021, kept("form4", "320")},
        {"range_reversed", a + ",320,4,2021-03-04,,doc.xml", 2021, 2020, {}},
    };
}

class PlanRows : public ::testing::TestWithParam<RowCase> {};

// Each case is the standard header plus one data line, planned with the case's own year range.
TEST_P(PlanRows, KeptOrLeftOut) {
    const RowCase& c = GetParam();
    Workdir w;
    w.index(std::string(HEADER) + c.line + "\n");
    EXPECT_EQ(w.plan({{}, c.year_lo, c.year_hi}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Dispatch, PlanRows, ::testing::ValuesIn(row_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Buckets come out in index order, with form4 before sc13d, and keep file order within a bucket. A
// short row is skipped and reading goes on past it.
TEST(DispatchPlan, BucketsKeepFileOrderAndBadRowsDoNotStopTheReading) {
    Workdir w;
    w.index(std::string(HEADER) +
            "A-1,1,SC 13D,2021-01-01,,a.htm\n"
            "A-2,2,4,2021-01-01,,f.xml\n"
            "A-3,3,SCHEDULE 13D/A,2020-06-01,,b.htm\n"
            "broken,row\n"
            "\"unterminated,4,4,2021-01-01,,x\n"
            "A-4,4,4,2021-01-01,,g.xml\n");  // swallowed by the open quote above
    EXPECT_EQ(w.plan(), (std::vector<std::string>{"form4 2 A-2 f.xml", "sc13d 1 A-1 a.htm", "sc13d 3 A-3 b.htm"}));

    // Identical rows are both kept, with no removal of duplicates. "4/A" joins form4, and 2020
    // passes at the inclusive lower end.
    w.index(std::string(HEADER) + "A-1,1,4,2021-01-01,,a\nA-1,1,4,2021-01-01,,a\nbroken\nA-2,2,4/A,2020-01-01,,b\n");
    EXPECT_EQ(w.plan(), (std::vector<std::string>{"form4 1 A-1 a", "form4 1 A-1 a", "form4 2 A-2 b"}));
}

// Columns are found by exact name in any order, and primary_document may be absent, which gives an
// empty document. A missing accession_number, filed_date or form_type column, or any repeated
// column, yields an empty plan rather than an error, since plan() expects success. A BOM and CRLF
// line ends are tolerated, and a header alone or an empty file plans nothing.
TEST(DispatchPlan, HeaderRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"columns_in_any_order", "form_type,primary_document,cik,accession_number,filed_date\n4,d.xml,7,A-1,2021\n",
         {"form4 7 A-1 d.xml"}},
        {"no_primary_document_column", "accession_number,cik,form_type,filed_date\nA-1,7,4,2021-01-01\n",
         {"form4 7 A-1 "}},
        {"no_accession_column", "cik,form_type,filed_date,primary_document\n7,4,2021-01-01,d\n", {}},
        {"no_filed_date_column", "accession_number,cik,form_type,primary_document\nA-1,7,4,d\n", {}},
        {"no_form_type_column", "accession_number,cik,filed_date,primary_document\nA-1,7,2021-01-01,d\n", {}},
        {"cik_twice", "accession_number,cik,form_type,filed_date,cik\nA-1,7,4,2021-01-01,7\n", {}},
        {"primary_document_twice",
         "accession_number,cik,form_type,filed_date,primary_document,primary_document\nA-1,7,4,2021-01-01,d,d\n", {}},
        {"names_match_exactly", "Accession_Number,cik,form_type,filed_date\nA-1,7,4,2021-01-01\n", {}},
        {"crlf_and_bom", "\xEF\xBB\xBF" "accession_number,cik,form_type,filed_date\r\nA-1,7,4,2021-01-01\r\n",
         {"form4 7 A-1 "}},
        {"header_only", std::string(HEADER), {}},
        {"empty_file", "", {}},
    };
    for (const auto& c : cases) {
        Workdir w;
        w.index(c.text);
        EXPECT_EQ(w.plan(), c.expected) << c.name;
    }
}

// A filing whose primary document no fetcher takes is left out of the plan
// and handed back, in file order, for the caller to name; a filing with no
// primary document stays (it has nothing to fetch but is no refusal), and so
// does a refused name on a row the filters leave out anyway.
TEST(DispatchPlan, RefusedDocumentNamesLeftOut) {
    Workdir w;
    w.index(std::string(HEADER) +
            "A-1,1,4,2021-01-01,,d\xEF\xBF\xBD.xml\n"   // a control character the extraction replaced
            "A-2,2,8-K,2021-01-01,,\"a\tb.htm\"\n"     // a tab, kept as text in the table
            "A-3,3,8-K,2021-01-01,,../up.htm\n"
            "A-4,4,10-K,2021-01-01,,/etc/x.htm\n"
            "A-5,5,4,2021-01-01,,ok.xml\n"
            "A-6,6,4,2021-01-01,,\n"
            "A-7,7,4,2019-01-01,,../old.htm\n"
            "A-8,8,10-Q,2021-01-01,,../q.htm\n");
    std::vector<sec::dispatch::PlanEntry> refused;
    // Passing a list makes the plan hand back the refused entries. In these cases a document name
    // with a replacement character, a tab, a parent-directory step or an absolute path is refused.
    auto plan = sec::dispatch::prepare_dispatch_plan(w.wd, {{}, 2020, 2021}, &refused);
    ASSERT_TRUE(plan);
    EXPECT_EQ(lines_of(*plan), (std::vector<std::string>{"form4 5 A-5 ok.xml", "form4 6 A-6 "}));
    std::vector<std::string> named;
    for (const auto& e : refused) named.push_back(std::to_string(e.cik) + " " + e.accession_number);
    EXPECT_EQ(named, (std::vector<std::string>{"1 A-1", "2 A-2", "3 A-3", "4 A-4"}));
    // Without a list to fill, the same filings are left out.
    EXPECT_EQ(w.plan(), (std::vector<std::string>{"form4 5 A-5 ok.xml", "form4 6 A-6 "}));
}

TEST(DispatchPlan, CompanyFilter) {
    Workdir w;
    w.index(std::string(HEADER) + "A-1,320,4,2021-01-01,,a\nA-2,0000000320,4,2021-01-01,,b\nA-3,321,4,2021-01-01,,c\n");
    // cik matching is numeric, so "0000000320" matches 320. An empty company list and nullopt both
    // mean no company filter.
    const std::vector<std::uint64_t> only_320{320}, none{};
    EXPECT_EQ(w.plan({std::span<const std::uint64_t>(only_320), 2020, 2021}),
              (std::vector<std::string>{"form4 320 A-1 a", "form4 320 A-2 b"}));
    EXPECT_EQ(w.plan({std::span<const std::uint64_t>(none), 2020, 2021}).size(), 3u);
    EXPECT_EQ(w.plan({std::nullopt, 2020, 2021}).size(), 3u);
}

// A missing index, or a directory where the file should be, plans nothing without an error, and so
// does a work directory with no processed/ folder.
TEST(DispatchPlan, MissingOrUnopenableFile) {
    {
        Workdir w;  // no filing_index.csv at all
        EXPECT_TRUE(w.plan().empty());
        std::filesystem::create_directories(w.wd.processed_csv("filing_index"));  // a folder of that name
        EXPECT_TRUE(w.plan().empty());
    }
    {
        test_support::TempDir dir;  // no processed/ folder
        auto p = sec::dispatch::prepare_dispatch_plan(sec::SecWorkdir{dir.path()}, {{}, 0, 9999});
        ASSERT_TRUE(p.has_value());
        EXPECT_TRUE(p->empty());
    }
    // The checks above still run for root; only the unreadable-file case depends on permissions
    // taking effect.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    Workdir w;
    w.index(std::string(HEADER) + "A-1,7,4,2021-01-01,,d\n");
    ::chmod(w.wd.processed_csv("filing_index").c_str(), 0);
    // With mode 0 set on the index, opening it fails, and the plan reports an Io error whose text
    // names filing_index.csv.
    auto p = sec::dispatch::prepare_dispatch_plan(w.wd, {{}, 2020, 2021});
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(p.error().kind, sec::SecError::Kind::Io);
    EXPECT_TRUE(p.error().render().starts_with("io error: failed to open filing_index.csv: ")) << p.error().render();
}

}  // namespace
