// The XBRL financial facts phase: file names, the value text, qtrs and the
// dimensional context, the CIK filter on the file's CIK, counters, and the
// real company-facts documents.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sec/extract/xbrl_phase.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

TEST(XbrlCells, ValueText) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {125, "125"},
        {6.13, "6.13"},
        {-0.0, "0"},
        {0, "0"},
        {0.25, "0.25"},
        {-7.77, "-7.77"},
        {2.5e15, "2500000000000000"},
        {999999999999999, "999999999999999"},
        {-123456789012, "-123456789012"},
        {1e21, "1000000000000000000000"},
        {1.5e-7, "0.00000015"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(ex::fact_value_text(c.value), c.text) << c.value;
}

TEST(XbrlCells, QtrsAndContext) {
    const struct {
        std::string start, fp, frame;
        std::int64_t fy;
        int qtrs;
        std::string_view context;
    } cases[] = {
        {"2023-01-01", "FY", "", 2023, 4, "2023FY"},
        {"2023-07-01", "Q3", "CY2023Q3", 2023, 1, "CY2023Q3"},
        {"2023-01-01", "Q1", "", 2023, 1, "2023Q1"},
        {"2023-01-01", "Q4", "", 0, 1, "0Q4"},
        {"", "FY", "CY2023Q4I", 2023, 0, "CY2023Q4I"},  // an instant: no quarters whatever fp says
        {"2023-01-01", "H1", "", 2023, 0, "2023H1"},
        {"2023-01-01", "fy", "", 2023, 0, "2023fy"},
        {"2023-01-01", "", "", 2023, 0, "2023"},
        {"2023-01-01", "FY ", "", 0, 0, "0FY "},
        {"", "", "", 0, 0, "0"},
    };
    for (const auto& c : cases) {
        sec::FlatFact f;
        f.start = c.start;
        f.fp = c.fp;
        f.frame = c.frame;
        f.fy = c.fy;
        EXPECT_EQ(ex::fact_qtrs(f), c.qtrs) << c.start << "/" << c.fp;
        EXPECT_EQ(ex::fact_context(f), c.context);
    }
}

TEST(XbrlCells, FileNames) {
    const struct {
        std::string_view name;
        std::optional<std::string_view> cik;
    } cases[] = {
        {"companyfacts_CIK007.json", "007"},
        {"companyfacts_CIK.json", ""},
        {"companyfacts_CIKabc.json", "abc"},
        {"companyfacts_CIK007.JSON", std::nullopt},
        {"CompanyFacts_CIK7.json", std::nullopt},
        {"companyfacts_CIK7.json.tmp", std::nullopt},
        {"companyfacts_CIK.jso", std::nullopt},
        {"CIK0000000007.json", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ex::company_facts_cik(c.name), c.cik) << c.name;
}

namespace {

// Two facts of a wanted concept (an instant and a duration), a fractional and
// a huge value, -0, a fact without a value, an unwanted concept, an ifrs tag.
constexpr std::string_view FACTS_7 = R"({"cik": 7, "entityName": "Seven", "facts": {
  "us-gaap": {
    "Assets": {"label": "Assets", "units": {"USD": [
      {"end": "2023-12-31", "val": 1250000, "accn": "0000000007-24-000001", "fy": 2023, "fp": "FY", "form": "10-K", "frame": "CY2023Q4I"},
      {"end": "2022-12-31", "val": -0.0, "accn": "0000000007-23-000001", "fy": 2022, "fp": "FY", "form": "10-K"}]}},
    "EarningsPerShareDiluted": {"units": {"USD/shares": [
      {"start": "2023-04-01", "end": "2023-06-30", "val": 0.37, "accn": "0000000007-23-000009", "fy": 2023, "fp": "Q2", "form": "10-Q"},
      {"start": "2023-01-01", "end": "2023-12-31", "accn": "0000000007-24-000001", "fy": 2023, "fp": "FY", "form": "10-K"}]}},
    "Goodwill": {"units": {"USD": [{"end": "2023-12-31", "val": 5}]}},
    "Revenues": {"units": {"USD": [
      {"start": "2023-01-01", "end": "2023-12-31", "val": 2.5e15, "fy": 2023, "fp": "FY"}]}}
  },
  "ifrs-full": {"Assets": {"units": {"EUR": [{"end": "2021-12-31", "val": 42, "accn": "0000000007-22-000001", "fy": null, "fp": null, "form": "20-F"}]}}}
}})";

void lay_financials(const RawTier& t) {
    lay_out(t, {});
    test_support::write_file(t.raw("financials") / "companyfacts_CIK007.json", FACTS_7);
    // Another company, whose document does not parse.
    test_support::write_file(t.raw("financials") / "companyfacts_CIK0000000009.json", "{\"facts\": [");
    // Only unwanted concepts: counts nowhere.
    test_support::write_file(t.raw("financials") / "companyfacts_CIK11.json",
                             R"({"facts": {"us-gaap": {"Goodwill": {"units": {"USD": [{"val": 1}]}}}}})");
    // Names that are not company-facts documents.
    test_support::write_file(t.raw("financials") / "companyfacts_CIK007.JSON", "{");
    test_support::write_file(t.raw("financials") / "companyfacts_CIK12.json.tmp", "{");
    std::filesystem::create_directories(t.raw("financials") / "notes");
}

}  // namespace

TEST(XbrlPhase, RowsCellsAndCounters) {
    RawTier t;
    lay_financials(t);
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.xbrl.files_read, 1u);
    EXPECT_EQ(s.xbrl.parse_errors, 1u);  // companyfacts_CIK0000000009.json
    EXPECT_EQ(s.xbrl.rows_written, 5u);  // the fact without a value writes no row

    const std::string table = t.read("metric_fact");
    const std::string expected =
        "metric_fact_nid,issuer_cik,tag,ddate,qtrs,uom,value,dimensional_context,source_form,source_accession,"
        "source_document,source_url,source_lot,source_page,source_paragraph,source_extracted_at\n"
        "0000000007-24-000001-0-us-gaap:Assets,7,us-gaap:Assets,2023-12-31,0,USD,1250000,CY2023Q4I," +
        tail("10-K", "0000000007-24-000001", "7", "") + "\n" +
        "0000000007-23-000001-1-us-gaap:Assets,7,us-gaap:Assets,2022-12-31,0,USD,0,2022FY," +
        tail("10-K", "0000000007-23-000001", "7", "") + "\n" +
        "0000000007-23-000009-2-us-gaap:EarningsPerShareDiluted,7,us-gaap:EarningsPerShareDiluted,2023-06-30,1,"
        "USD/shares,0.37,2023Q2," + tail("10-Q", "0000000007-23-000009", "7", "") + "\n" +
        // no form: 10-K; no accession: the id starts with a dash and the path has an empty part
        "-3-us-gaap:Revenues,7,us-gaap:Revenues,2023-12-31,4,USD,2500000000000000,2023FY," + tail("10-K", "", "7", "") +
        "\n" + "0000000007-22-000001-4-ifrs-full:Assets,7,ifrs-full:Assets,2021-12-31,0,EUR,42,0," +
        tail("20-F", "0000000007-22-000001", "7", "") + "\n";
    EXPECT_EQ(table, expected);
    // No identity rows from this phase.
    EXPECT_EQ(s.companies, 0u);
    EXPECT_EQ(t.read("company").find('\n') + 1, t.read("company").size());
}

// A filing of co-registrants stands in each company's facts at the same
// places: the later companies' rows of that accession number on, so no id
// repeats; the first company keeps the plain ids.
TEST(XbrlPhase, CoRegistrantsFactsKeepIdsApart) {
    RawTier t;
    lay_out(t, {});
    test_support::write_file(t.raw("financials") / "companyfacts_CIK007.json", FACTS_7);
    test_support::write_file(t.raw("financials") / "companyfacts_CIK008.json", FACTS_7);
    test_support::write_file(t.raw("financials") / "companyfacts_CIK009.json", FACTS_7);
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.xbrl.rows_written, 15u);
    std::set<std::string> ids;
    std::vector<std::string> first_rows;
    for (const std::string& line : rows_with(t, "metric_fact")) {
        const std::string id = line.substr(0, line.find(','));
        EXPECT_TRUE(ids.insert(id).second) << id;
        if (id.starts_with("0000000007-24-000001-0-")) first_rows.push_back(id);
    }
    EXPECT_EQ(first_rows, (std::vector<std::string>{"0000000007-24-000001-0-us-gaap:Assets",
                                                     "0000000007-24-000001-0-us-gaap:Assets-1",
                                                     "0000000007-24-000001-0-us-gaap:Assets-2"}));
    EXPECT_TRUE(ids.contains("-3-us-gaap:Revenues-2"));
}

TEST(XbrlPhase, CikFilterActsOnTheFileName) {
    RawTier t;
    lay_financials(t);
    // CIK 7: the broken document of CIK 9 is not even opened.
    ex::ExtractFilter only7;
    only7.ciks = std::set<std::uint64_t>{7};
    ex::ExtractSummary s = run_ok(t, only7);
    EXPECT_EQ(s.xbrl.files_read, 1u);
    EXPECT_EQ(s.xbrl.parse_errors, 0u);
    EXPECT_EQ(s.xbrl.rows_written, 5u);

    ex::ExtractFilter only11;
    only11.ciks = std::set<std::uint64_t>{11};
    s = run_ok(t, only11);
    EXPECT_EQ(s.xbrl.files_read, 0u);
    EXPECT_EQ(s.xbrl.parse_errors, 0u);
    EXPECT_EQ(s.xbrl.rows_written, 0u);
}

TEST(XbrlPhase, NoFinancialsFolderWritesNothing) {
    RawTier t;
    lay_out(t, {});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.xbrl.files_read + s.xbrl.parse_errors + s.xbrl.rows_written, 0u);
}

TEST(XbrlPhase, RealCompanyFacts) {
    const auto json = real_sec() / "json";
    if (!std::filesystem::is_directory(json)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    RawTier t;
    lay_out(t, {});
    test_support::write_file(t.raw("financials") / "companyfacts_CIK0001997711.json",
                             test_support::read_file(json / "companyfacts-lpa.json"));
    test_support::write_file(t.raw("financials") / "companyfacts_CIK0001640147.json",
                             test_support::read_file(json / "companyfacts-snow.json"));
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.xbrl.files_read, 2u);
    EXPECT_EQ(s.xbrl.parse_errors, 0u);
    EXPECT_EQ(s.xbrl.rows_written, 11u + 927u);  // every value of the 24 concepts in the two documents

    // Logistic Properties of the Americas, total assets at the end of 2022 in its 2023 20-F (IFRS).
    auto lpa = rows_with(t, "metric_fact", ",ifrs-full:Assets,2022-12-31,0,USD,497618869,CY2022Q4I,");
    ASSERT_EQ(lpa.size(), 1u);
    EXPECT_TRUE(lpa[0].starts_with("0001493152-24-016772-")) << lpa[0];
    EXPECT_TRUE(lpa[0].ends_with(tail("20-F", "0001493152-24-016772", "1997711", ""))) << lpa[0];
    // Snowflake: diluted loss per share of fiscal 2020 (-7.77, four quarters) and of a half-year (Q2, no frame).
    EXPECT_EQ(rows_with(t, "metric_fact",
                        ",1640147,us-gaap:EarningsPerShareDiluted,2020-01-31,4,USD/shares,-7.77,CY2019," +
                            tail("10-K", "0001640147-22-000023", "1640147", ""))
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "metric_fact",
                        ",1640147,us-gaap:EarningsPerShareDiluted,2020-07-31,1,USD/shares,-3.01,2022Q2," +
                            tail("10-Q", "0001640147-21-000212", "1640147", ""))
                  .size(),
              1u);
    // An instant without a frame: fy and fp form the context.
    EXPECT_EQ(rows_with(t, "metric_fact",
                        ",1640147,us-gaap:Assets,2020-01-31,0,USD,1012720000,2021Q3," +
                            tail("10-Q", "0001640147-20-000023", "1640147", ""))
                  .size(),
              1u);
}
