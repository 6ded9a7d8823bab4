// The 13F phase over written information tables: entries and their cells,
// names the listing takes, the event rules of the reading loop, identity rows,
// the CIK filter and counters.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "sec/extract/form13f_phase.hpp"
#include "sec/extract/run.hpp"
#include "sec/ids.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

// Shows up as the last cell of each holding row's provenance.
constexpr std::string_view STAMP = "2026-12-12T21:00:00Z";

// Builds one infoTable entry. Title, shares "1,500" SH, SOLE discretion and voting 1500/0/0 are
// fixed; the cusip element is left out when empty; extra goes just before the closing tag, and
// prefix goes before every tag name.
std::string entry(std::string_view cusip, std::string_view name, std::string_view value, std::string_view extra = "",
                  std::string_view prefix = "") {
    const std::string p(prefix);
    auto el = [&p](std::string_view tag, std::string_view text) {
        return "<" + p + std::string(tag) + ">" + std::string(text) + "</" + p + std::string(tag) + ">";
    };
    return "<" + p + "infoTable>" + el("nameOfIssuer", name) + el("titleOfClass", "COM") +
           (cusip.empty() ? std::string() : el("cusip", cusip)) + el("value", value) + "<" + p + "shrsOrPrnAmt>" +
           el("sshPrnamt", "1,500") + el("sshPrnamtType", "SH") + "</" + p + "shrsOrPrnAmt>" +
           el("investmentDiscretion", "SOLE") + "<" + p + "votingAuthority>" + el("Sole", "1500") + el("Shared", "0") +
           el("None", "0") + "</" + p + "votingAuthority>" + std::string(extra) + "</" + p + "infoTable>";
}

std::string table(const std::string& entries, std::string_view prefix = "") {
    const std::string p(prefix);
    // Prefix "ns1:" gives xmlns:ns1="t", and no prefix gives the default namespace "t", so
    // prefixed and unprefixed tables differ only in namespace form.
    const std::string ns = prefix.empty() ? " xmlns=\"t\"" : " xmlns:" + p.substr(0, p.size() - 1) + "=\"t\"";
    return "<?xml version=\"1.0\"?>\n<" + p + "informationTable" + ns + ">" + entries + "</" + p + "informationTable>\n";
}

std::vector<std::string> holdings(const RawTier& t, std::string_view part = "") {
    std::vector<std::string> out;
    for (std::string& row : rows_with(t, "institutional_holding", part)) {
        // Cuts each row just before the provenance cells, which begin at ",13F-HR,".
        row.resize(row.find(",13F-HR,"));  // provenance checked separately
        out.push_back(std::move(row));
    }
    return out;
}

ex::ExtractSummary run(const RawTier& t, const ex::ExtractFilter& filter = {}) {
    auto s = ex::run_all(t.wd, filter, true, STAMP);
    // ADD_FAILURE is non-fatal; an empty summary is returned so the counter checks still run and
    // fail against zero.
    if (!s) ADD_FAILURE() << s.error().render();
    return s ? *s : ex::ExtractSummary{};
}

}  // namespace

TEST(Extract13F, EntriesCellsAndIdentities) {
    RawTier t;
    const std::string acc = "0000000007-24-000001";
    // A byte-order mark and the ns1 prefix must not stop reading. "12,345" becomes 12345, "12.50"
    // becomes 12.5, and "&amp;" becomes "&".
    lay_out(t, {{"007", "000000000724000001", "form13fInfoTable.xml",
                 "\xEF\xBB\xBF" + table(entry("A00000001", "ALPHA &amp; SONS", "12,345") + entry("", "NO CUSIP", "1") +
                                        entry("C00000003", "GAMMA", "12.50", "<putCall>Put</putCall>"),
                                        "ns1:"),
                 "13F-HR"},
                {"8", "000000000824000001", "primary_infotable.xml", table(entry("A00000001", "ALPHA OTHER NAME", "0.25")),
                 "13F-HR/A"}});
    const auto s = run(t);
    // The entry without a cusip writes no row but still uses index 1, so the ids run -0- then -2-.
    EXPECT_EQ(holdings(t),
              (std::vector<std::string>{
                  acc + "-0-A00000001,7,A00000001,ALPHA & SONS,COM,,12345,1500,SH,,SOLE,1500,,,,",
                  acc + "-2-C00000003,7,C00000003,GAMMA,COM,,12.5,1500,SH,Put,SOLE,1500,,,,",
                  "0000000008-24-000001-0-A00000001,8,A00000001,ALPHA OTHER NAME,COM,,0.25,1500,SH,,SOLE,1500,,,,"}));
    EXPECT_EQ(rows_with(t, "institutional_holding", acc + "-0-")[0].substr(
                  rows_with(t, "institutional_holding", acc + "-0-")[0].find(",13F-HR,")),
              ",13F-HR," + acc + ",form13fInfoTable.xml,/Archives/edgar/data/7/000000000724000001/form13fInfoTable.xml,,,," +
                  std::string(STAMP));
    // In this layout the name cell of each manager equals its CIK.
    EXPECT_EQ(t.read("institutional_manager"), "manager_cik,name\n7,7\n8,8\n");
    // A00000001 appears under two names; the security row keeps "ALPHA & SONS" from manager 7, not
    // manager 8's name.
    EXPECT_EQ(rows_with(t, "security"),
              (std::vector<std::string>{"A00000001,ALPHA & SONS,COM", "C00000003,GAMMA,COM"}));
    EXPECT_EQ(s.form13f.files_read, 2u);
    // Three rows: two from manager 7, with the cusip-less entry dropped, and one from manager 8.
    EXPECT_EQ(s.form13f.rows_written, 3u);
    EXPECT_EQ(s.managers, 2u);
    EXPECT_EQ(s.securities, 2u);
}

// Cells that need quotes come out quoted alike in the holding and the
// security row, and the tables do not depend on the number of threads.
TEST(Extract13F, QuotedCellsAndThreadCounts) {
    RawTier t;
    std::vector<DocSpec> docs;
    for (int m = 0; m < 12; ++m) {
        std::string entries;
        for (int i = 0; i < 40; ++i) {
            // For manager m, the 40 values of i cover all 25 values of n, so the table has 25
            // securities; for m=0, i=0, n=0 gives C100 with the comma-and-ampersand name.
            const int n = (m * 7 + i) % 25;  // securities shared between managers
            const std::string name = n % 3 == 0 ? "SMITH, JONES &amp; CO" : n % 3 == 1 ? "THE &quot;BEST&quot; FUND"
                                                                                  : "PLAIN " + std::to_string(n);
            // Values end in ".5", so m=0, i=0 gives "0.5", the value in the last check.
            entries += entry("C" + std::to_string(100 + n), name, std::to_string(m * 1000 + i) + ".5");
        }
        const std::string cik = std::to_string(70 + m);
        // The accession folder is the ten-digit CIK followed by "24000001".
        docs.push_back({cik, sec::cik10(static_cast<std::uint64_t>(70 + m)) + "24000001", "x13f.xml", table(entries),
                        "13F-HR"});
    }
    lay_out(t, docs);
    std::vector<std::pair<std::string, std::string>> one, eight;
    {
        // Limits TBB to one thread until the end of this block, when the control object is
        // destroyed.
        tbb::global_control only(tbb::global_control::max_allowed_parallelism, 1);
        const auto s = run(t);
        EXPECT_EQ(s.form13f.files_read, 12u);
        // 12 managers times 40 entries gives 480 rows.
        EXPECT_EQ(s.form13f.rows_written, 480u);
        one = t.tables_snapshot();
    }
    {
        tbb::global_control many(tbb::global_control::max_allowed_parallelism, 8);
        // The second run goes over the same tier, so equal snapshots also show that it replaced
        // the first run's tables rather than adding to them.
        run(t);
        eight = t.tables_snapshot();
    }
    EXPECT_EQ(one, eight);
    const auto securities = rows_with(t, "security");
    ASSERT_EQ(securities.size(), 25u);
    // A cell with a comma is quoted, and a quote inside a cell is doubled.
    EXPECT_EQ(securities[0], "C100,\"SMITH, JONES & CO\",COM");
    EXPECT_EQ(securities[1], "C101,\"THE \"\"BEST\"\" FUND\",COM");
    EXPECT_EQ(securities[2], "C102,PLAIN 2,COM");
    EXPECT_EQ(holdings(t, "0000000070-24-000001-0-C100")[0],
              "0000000070-24-000001-0-C100,70,C100,\"SMITH, JONES & CO\",COM,,0.5,1500,SH,,SOLE,1500,,,,");
}

TEST(Extract13F, DocumentRules) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::uint64_t files_read, parse_errors;
        std::vector<std::string> holdings;
        // When false, the document sits under a second accession that the filing index does not
        // list.
        bool indexed = true;  // the document's accession is in the filing index
    };
    const std::string a = entry("A1", "A", "1"), b = entry("B2", "B", "2");
    const std::vector<Case> cases = {
        {"upper_case_suffix", "13F-infotable.XML", table(a), 0, 0, {}},
        {"capital_I", "InfoTable.xml", table(a), 0, 0, {}},
        {"lower_13f", "13f-infotable.xml", table(a), 1, 0, {"A1"}},
        {"empty_element_entry", "x13f.xml", table("<infoTable/>"), 0, 0, {}},
        {"comment_splits_value", "x13f.xml", table(entry("A1", "A", "12<!-- c -->34")), 1, 0, {"A1/1234"}},
        {"cdata_name_is_empty", "x13f.xml", table(entry("A1", "<![CDATA[Hidden]]>", "1")), 1, 0, {"A1/1/"}},
        {"undefined_entity", "x13f.xml", table(entry("A1", "A&nbsp;B", "1")), 0, 1, {}},
        {"mismatched_end_tag", "x13f.xml", table(a + b + "<x></y>"), 0, 1, {}},
        {"input_ends_in_third_entry", "x13f.xml",
         "<informationTable>" + a + b + "<infoTable><cusip>C3</cusip><value>3", 1, 0, {"A1", "B2"}},
        {"no_complete_entry", "cover13f.xml", "<edgarSubmission><headerData/></edgarSubmission>", 0, 0, {}},
        {"not_xml_at_all", "x13f.xml", "plain text", 0, 1, {}},
        {"capital_F_name", "form13F.xml", table(a), 1, 0, {"A1"}},
        {"accession_not_indexed", "x13f.xml", table(a), 0, 0, {}, false},
        {"entity_in_later_entry", "x13f.xml", table(a + entry("B2", "B&nbsp;", "2")), 0, 1, {}},
        // The inner entry has no cusip, so it writes nothing; the outer one's cusip must not reach it.
        {"nested_entry_replaces_open_one", "x13f.xml",
         table("<infoTable><cusip>X9</cusip>" + entry("", "A", "1") + "</infoTable>" + b), 1, 0, {"B2"}},
    };
    for (const Case& c : cases) {
        RawTier t;
        if (c.indexed) {
            // The document is found by its name whatever form the index gives it.
            lay_out(t, {{"9", "000000000924000001", c.file, c.text, "8-K"}});  // any indexed form type
        } else {
            lay_out(t, {{"9", "000000000924000001", "other.txt", "x", "8-K"}});
            t.document("9", "000000000924000002", c.file, c.text);
        }
        const auto s = run(t);
        EXPECT_EQ(s.form13f.files_read, c.files_read) << c.name;
        EXPECT_EQ(s.form13f.parse_errors, c.parse_errors) << c.name;
        std::vector<std::string> got;
        for (const std::string& row : holdings(t)) {
            // "cusip" or "cusip/value" or "cusip/value/name" as the case asks
            const std::size_t c1 = row.find(','), c2 = row.find(',', c1 + 1), c3 = row.find(',', c2 + 1);
            const std::size_t c4 = row.find(',', c3 + 1), c5 = row.find(',', c4 + 1), c6 = row.find(',', c5 + 1);
            const std::size_t c7 = row.find(',', c6 + 1);
            std::string cusip = row.substr(c2 + 1, c3 - c2 - 1), name = row.substr(c3 + 1, c4 - c3 - 1);
            std::string value = row.substr(c6 + 1, c7 - c6 - 1);
            // The expected string at the same position, or the last one, sets how many cells are
            // compared: "A1/1/" has two slashes, so cusip, value and name are compared, and the
            // CDATA name comes out empty.
            std::string want = c.holdings.empty() ? "" : c.holdings[std::min(got.size(), c.holdings.size() - 1)];
            std::size_t parts = std::count(want.begin(), want.end(), '/');
            got.push_back(parts == 0 ? cusip : parts == 1 ? cusip + "/" + value : cusip + "/" + value + "/" + name);
        }
        EXPECT_EQ(got, c.holdings) << c.name;
        if (c.parse_errors) {
            // A file with a parse error adds no manager row.
            EXPECT_TRUE(rows_with(t, "institutional_manager").empty()) << c.name;
        }
    }
}

TEST(Extract13F, CikFilterActsOnTheManagerFolder) {
    RawTier t;
    // Company 23's submissions list the filings stored under folders 21 and 22,
    // so the filter {23} indexes them while their folders lie outside it.
    Company c{"23", "Manager", "", "", {}, {{"0000000021-24-000001", "13F-HR", "2024-01-01", "", ""},
                                           {"0000000022-24-000001", "13F-HR", "2024-01-01", "", ""}}};
    t.archive({{entry_name(23), submission_json(c)}});
    t.document("21", "000000002124000001", "a13f.xml", table(entry("A1", "A", "1")));
    t.document("22", "000000002224000001", "b13f.xml", "<informationTable><x></y>");
    // A directory whose name looks like an information table.
    std::filesystem::create_directories(t.raw("filings") / "21" / "000000002124000001" / "dir13f.xml");
    const auto s = run(t, ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{23}, std::nullopt, std::nullopt));
    // The well-formed table counts nothing; the malformed one and the folder
    // named like a table are read first and count as parse errors.
    EXPECT_EQ(s.form13f.files_read, 0u);
    // The two errors are b13f.xml and the dir13f.xml directory.
    EXPECT_EQ(s.form13f.parse_errors, 2u);
    EXPECT_TRUE(rows_with(t, "institutional_manager").empty());
    // With 21 added to the filter, a13f.xml is read, while the same two parse errors remain.
    const auto all = run(t, ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{21, 23}, std::nullopt, std::nullopt));
    EXPECT_EQ(all.form13f.files_read, 1u);
    EXPECT_EQ(all.form13f.parse_errors, 2u);
}

TEST(Extract13F, NumberCells) {
    struct Case {
        double v;
        std::string text;
    };
    const std::vector<Case> cases = {{0, ""}, {1500, "1500"}, {-3, "-3"}, {0.5, "0.5"}, {1234.75, "1234.75"},
                                     {1e20, "100000000000000000000"}};
    // Zero gives an empty cell, and 1e20 is written out in full digits rather than in exponent
    // form.
    for (const Case& c : cases) EXPECT_EQ(ex::number_cell(c.v), c.text) << c.v;
    EXPECT_TRUE(ex::is_13f_document_name("form13fInfoTable.xml"));
    EXPECT_TRUE(ex::is_13f_document_name("primary_infotable.xml"));
    EXPECT_FALSE(ex::is_13f_document_name("13F-infotable.XML"));
    EXPECT_FALSE(ex::is_13f_document_name("InfoTable.xml"));
    EXPECT_FALSE(ex::is_13f_document_name("form4.xml"));
}

// Two information tables of one accession (and the same one under a second
// manager's folder): the later ones number their entries on, so no two rows
// share an id; an id cell that needs quotes is rebuilt quoted.
TEST(Extract13F, RepeatedTablesOfOneAccessionNumberOn) {
    RawTier t;
    const std::string acc = "0000000007-24-000001";
    const std::string first = table(entry("A00000001", "ALPHA", "10") + entry("", "NO CUSIP", "1") +
                                    entry("B00000002", "BETA", "20"));
    // The comma inside this cusip forces the row id to be quoted.
    const std::string second = table(entry("A00000001", "ALPHA", "30") + entry("C,0000003", "GAMMA", "40"));
    // Folder 7 holds two tables of one accession, and folder 9 repeats the first table under the
    // same accession.
    lay_out(t, {{"7", "000000000724000001", "a_infotable.xml", first, "13F-HR"},
                {"7", "000000000724000001", "b_infotable.xml", second, "13F-HR"},
                {"9", "000000000724000001", "a_infotable.xml", first, "13F-HR"}});
    run(t);
    std::vector<std::string> ids;
    for (const std::string& row : holdings(t))
        ids.push_back(row.substr(0, row.find(row.starts_with("\"") ? "\"," : ",") + (row.starts_with("\"") ? 1 : 0)));
    // Indices carry on across files of one accession: 0 and 2 in the first table (1 has no cusip),
    // 3 and 4 in the second, then 5 and 7 in folder 9's copy.
    EXPECT_EQ(ids, (std::vector<std::string>{acc + "-0-A00000001", acc + "-2-B00000002", acc + "-3-A00000001",
                                             "\"" + acc + "-4-C,0000003\"", acc + "-5-A00000001",
                                             acc + "-7-B00000002"}));
    // The rest of a renumbered row is as rendered.
    EXPECT_EQ(holdings(t, acc + "-3-")[0], acc + "-3-A00000001,7,A00000001,ALPHA,COM,,30,1500,SH,,SOLE,1500,,,,");
    EXPECT_EQ(holdings(t, acc + "-7-")[0], acc + "-7-B00000002,9,B00000002,BETA,COM,,20,1500,SH,,SOLE,1500,,,,");
}
