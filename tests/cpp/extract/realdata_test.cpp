// A real EDGAR submissions document laid out in a raw tier gives the filing
// index rows, company row and SIC row a reader of the document would write.
#include <gtest/gtest.h>

#include <algorithm>

#include "sec/extract/run.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

// Splits text that ends in a newline into its lines without their ends, so "a\nb\n" gives {"a",
// "b"} and no empty last entry.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(ExtractRealData, TeslaSubmissions) {
    const auto doc = test_support::realdata_dir() / "sec" / "json" / "submissions-sample.json";
    auto bytes = test_support::read_file_if_present(doc);
    // The sample document is optional test data: without it the test is skipped rather than
    // failed.
    if (!bytes) GTEST_SKIP() << test_support::REALDATA_ABSENT;

    // The same document is run once as a loose file and once as an archive entry, and both must
    // give identical tables.
    for (bool in_archive : {false, true}) {
        RawTier t;
        if (in_archive) {
            t.archive({{entry_name(1318605), *bytes}});
        } else {
            t.archive({{"unrelated.txt", "x"}});  // must exist, is never opened
            t.loose(entry_name(1318605), *bytes);
            // A CIK folder under raw/filings makes the raw tier name this company, so the run
            // picks up its loose document.
            std::filesystem::create_directories(t.raw("filings") / "1318605");
        }
        auto s = ex::run_all(t.wd, {}, true, "2026-12-12T21:00:00Z");
        ASSERT_TRUE(s) << s.error().render();
        EXPECT_EQ(s->companies, 1u);
        EXPECT_EQ(s->submission_parse_errors, 0u);
        EXPECT_EQ(s->distinct_sic_codes, 1u);

        const auto index = lines_of(t.read("filing_index"));
        ASSERT_EQ(index.size(), 1002u);  // header + the 1001 recent filings
        EXPECT_EQ(index[1], "0001790565-22-000015,1318605,4,2022-11-30,2022-11-28,xslF345X03/edgardoc.xml");
        EXPECT_EQ(index[7], "0000950170-22-019867,1318605,10-Q,2022-10-24,2022-09-30,tsla-20220930.htm");
        EXPECT_EQ(index[1001], "0001494730-13-000010,1318605,4,2013-12-11,2013-12-09,xslF345X03/edgardoc.xml");
        // The trailing comma keeps amended ",10-K/A," rows out of this count of nine annual
        // reports.
        EXPECT_EQ(std::count_if(index.begin(), index.end(),
                                [](const std::string& l) { return l.find(",10-K,") != std::string::npos; }),
                  9);

        // The name holds a comma, so it is quoted, and the former name with its dates becomes one
        // quoted cell.
        EXPECT_EQ(t.read("company"),
                  "cik,name,sic,sic_description,state_of_incorporation,fiscal_year_end,tickers,exchanges,entity_type,"
                  "former_names\n"
                  "1318605,\"Tesla, Inc.\",3711,Motor Vehicles & Passenger Car Bodies,DE,1231,TSLA,Nasdaq,operating,"
                  "\"TESLA MOTORS INC (from 2005-02-17T00:00:00.000Z, until 2017-01-27T00:00:00.000Z)\"\n");
        EXPECT_EQ(t.read("sic"), "sic,description\n3711,Motor Vehicles & Passenger Car Bodies\n");
    }

    RawTier t;
    t.archive({{entry_name(1318605), *bytes}});
    // The year pair keeps only filings from 2013 through 2013; company rows are written whatever
    // the filings.
    auto s = ex::run_all(t.wd, ex::ExtractFilter::from_python_args(std::nullopt, std::nullopt, std::pair{2013, 2013}),
                         true, "2026-12-12T21:00:00Z");
    ASSERT_TRUE(s);
    EXPECT_EQ(lines_of(t.read("filing_index")).size(), 6u);  // the five filings of 2013
}
