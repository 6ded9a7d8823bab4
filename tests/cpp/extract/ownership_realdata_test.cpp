// Every real ownership document and 13F information table, laid out in a raw
// tier under an indexed accession, gives the rows a reader of the XML expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sec/extract/run.hpp"
#include "tests/cpp/extract/raw_tier_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;

namespace {

struct RealDoc {
    std::string folder, file, cik_dir, accession18, form;
};

const std::vector<RealDoc> DOCS = {
    {"ownership", "form144-apple.xml", "320193", "000032019324000001", "144"},
    {"ownership", "form144-sample.xml", "1118676", "000111867624000001", "144"},
    {"ownership", "form3-nosecurities.xml", "1", "000000000124000003", "3"},
    {"ownership", "form3-snow.xml", "1640147", "000164014724000003", "3"},
    {"ownership", "form4-374water.xml", "2", "000000000224000004", "4"},
    {"ownership", "form4-snow.xml", "1640147", "000164014724000004", "4"},
    {"ownership", "form5-snow.xml", "1640147", "000164014724000005", "5"},
    {"ownership", "formd-1685reit.xml", "3", "000000000324000006", "D"},
    {"ownership", "formd-apfund.xml", "4", "000000000424000006", "D"},
    {"13f", "infotable-1.xml", "1067983", "000106798324000013", "13F-HR"},
    {"13f", "infotable-sample.xml", "5", "000000000524000013", "13F-HR"},
};

std::vector<std::string> rows_of(const RawTier& t, std::string_view table, std::string_view containing) {
    std::vector<std::string> out;
    const std::string text = t.read(table);
    for (std::size_t at = text.find('\n') + 1; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.find(containing) != std::string::npos) out.push_back(line);
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(ExtractRealData, OwnershipAndInformationTables) {
    const auto root = test_support::realdata_dir() / "sec";
    if (!std::filesystem::is_directory(root / "ownership")) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    RawTier t;
    std::map<std::string, Company> companies;
    for (const RealDoc& d : DOCS) {
        t.document(d.cik_dir, d.accession18, d.file, test_support::read_file(root / d.folder / d.file));
        Company& c = companies[d.cik_dir];
        c.cik_json = d.cik_dir;
        c.name = "Company " + d.cik_dir;
        c.filings.push_back({sec::dashed_accession(d.accession18), d.form, "2024-01-01", "", d.file});
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [cik, c] : companies) entries.emplace_back(entry_name(std::stoull(cik)), submission_json(c));
    t.archive(entries);
    auto s = ex::run_all(t.wd, {}, true, "2026-12-12T21:00:00Z");
    ASSERT_TRUE(s) << s.error().render();
    constexpr std::string_view TAIL = ",,,,2026-12-12T21:00:00Z";  // lot, page, paragraph empty
    auto url = [](std::string_view cik, std::string_view acc18, std::string_view file) {
        return "/Archives/edgar/data/" + std::string(cik) + "/" + std::string(acc18) + "/" + std::string(file);
    };

    // Counters: every document under its own form; the two 13F tables are no
    // ownership documents and count nowhere in the ownership phase.
    EXPECT_EQ(s->form3.files_read, 2u);
    EXPECT_EQ(s->form4.files_read, 2u);
    EXPECT_EQ(s->form5.files_read, 1u);
    EXPECT_EQ(s->form144.files_read, 2u);
    EXPECT_EQ(s->formd.files_read, 2u);
    EXPECT_EQ(s->form4.parse_errors, 0u);
    EXPECT_EQ(s->form13f.files_read, 2u);
    EXPECT_EQ(s->form13f.rows_written, 169u + 255u);  // every infoTable of the two tables has a CUSIP
    EXPECT_EQ(s->form13f.parse_errors, 0u);
    EXPECT_EQ(s->managers, 2u);

    EXPECT_EQ(rows_of(t, "person", "cik-"),
              (std::vector<std::string>{"cik-1698764,Hegde Vinayak,1698764",
                                        "cik-2064133,Melkote Rajesh Ramaswamy,2064133",
                                        "cik-1513362,Luca Maestri,1513362", "cik-1161286,van der Velden Jan,1161286",
                                        "cik-1246215,GARRETT MARK,1246215", "cik-1402349,Scarpelli Michael,1402349",
                                        "cik-1397798,McMahon John Dennis,1397798"}));

    // Snowflake's CFO: the officer role and the second (first sale) transaction.
    EXPECT_EQ(rows_of(t, "role", "cik-1402349"),
              (std::vector<std::string>{"1402349-1640147-officer,cik-1402349,1640147,officer,Chief Financial Officer,,4,"
                                        "0001640147-24-000004,form4-snow.xml," +
                                        url("1402349", "000164014724000004", "form4-snow.xml") + std::string(TAIL)}));
    EXPECT_EQ(rows_of(t, "insider_transaction", "0001640147-24-000004-1-"),
              (std::vector<std::string>{"0001640147-24-000004-1-sale,cik-1402349,1640147,sale,Class A Common Stock,"
                                        "2022-12-13,S,73170,150.841,11037035.97,D,0,,,4,0001640147-24-000004,"
                                        "form4-snow.xml," +
                                        url("1402349", "000164014724000004", "form4-snow.xml") +
                                        ",1,,,2026-12-12T21:00:00Z"}));
    EXPECT_EQ(rows_of(t, "holding", "0001640147-24-000004-1-h"),
              (std::vector<std::string>{"0001640147-24-000004-1-h,cik-1402349,1640147,Class A Common Stock,2022-12-13,"
                                        "227927,,D,0,4,0001640147-24-000004,form4-snow.xml," +
                                        url("1402349", "000164014724000004", "form4-snow.xml") +
                                        ",1,,,2026-12-12T21:00:00Z"}));
    // Form 5: the year-end holdings follow its one transaction (lots 1 and 2).
    const auto form5 = rows_of(t, "holding", "0001640147-24-000005-sh-0");
    ASSERT_EQ(form5.size(), 1u);
    EXPECT_TRUE(form5[0].starts_with("0001640147-24-000005-sh-0,cik-1397798,1640147,Class A Common Stock,2022-01-31,"
                                     "151188,,I,0,5,"));
    EXPECT_TRUE(form5[0].ends_with(",1,,,2026-12-12T21:00:00Z"));
    // Form 3 without securities: the director's initial role, no holdings.
    EXPECT_EQ(rows_of(t, "role", "cik-1698764").size(), 1u);
    EXPECT_TRUE(rows_of(t, "role", "cik-1698764")[0].starts_with(
        "1698764-867773-initial-director,cik-1698764,867773,director,,2021-12-31,3,"));
    EXPECT_TRUE(rows_of(t, "holding", "0000000001-24-000003").empty());
    EXPECT_EQ(rows_of(t, "holding", "0001640147-24-000003-h-").size(), 6u);

    // 374Water: an award of restricted stock units and one of options, both
    // acquired ("A") at no price, each followed by its holding.
    EXPECT_EQ(rows_of(t, "insider_transaction", "0000000002-24-000004-"),
              (std::vector<std::string>{
                  "0000000002-24-000004-0-purchase,cik-2064133,933972,purchase,Common Stock (restricted stock units),"
                  "2025-04-30,A,757756,,,D,0,,,4,0000000002-24-000004,form4-374water.xml," +
                      url("2064133", "000000000224000004", "form4-374water.xml") + ",0,,,2026-12-12T21:00:00Z",
                  "0000000002-24-000004-1-purchase,cik-2064133,933972,purchase,Stock options (right to buy),"
                  "2025-04-30,A,757576,,,D,1,,,4,0000000002-24-000004,form4-374water.xml," +
                      url("2064133", "000000000224000004", "form4-374water.xml") + ",1,,,2026-12-12T21:00:00Z"}));
    EXPECT_TRUE(rows_of(t, "holding", "0000000002-24-000004-1-h")[0].starts_with(
        "0000000002-24-000004-1-h,cik-2064133,933972,Stock options (right to buy),2025-04-30,757756,,D,1,"));
    // Snowflake's Form 3: the first of its six holdings, held indirectly.
    EXPECT_TRUE(rows_of(t, "holding", "0001640147-24-000003-h-0")[0].starts_with(
        "0001640147-24-000003-h-0,cik-1246215,1640147,Series E Preferred Stock,2020-09-15,134018,,I,1,3,"));

    // Apple's Form 144: the planned sale and the past sale.
    EXPECT_EQ(rows_of(t, "planned_sale", "0000320193-24-000001-plan-"),
              (std::vector<std::string>{"0000320193-24-000001-plan-0,cik-1513362,320193,Common,69996,04/13/2023,"
                                        "Goldman Sachs & Co. LLC,11588537.76,,03/31/2023,Acquired as compensation "
                                        "Restricted Stock Units,144,0000320193-24-000001,form144-apple.xml," +
                                        url("1513362", "000032019324000001", "form144-apple.xml") +
                                        ",0,,,2026-12-12T21:00:00Z"}));
    // The sample notice: two blocks to be sold (each with its own units and
    // market value) and a past sale of nothing, whose amounts stay empty.
    // Each block has its own broker and the acquisition record of its position.
    const auto plans = rows_of(t, "planned_sale", "0001118676-24-000001-plan-");
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_TRUE(plans[0].starts_with("0001118676-24-000001-plan-0,cik-1161286,1118676,Common stock,17087,08/27/2022,"
                                     "Virtu Financial,1282000,,08/27/2022,Employee Stock Award,144,"));
    EXPECT_TRUE(plans[1].starts_with("0001118676-24-000001-plan-1,cik-1161286,1118676,Common stock1,18000,08/27/2022,"
                                     "Virtu Financial 1,126500000,,01/01/1933,Employee Stock Award -1,144,"));
    EXPECT_TRUE(rows_of(t, "insider_transaction", "0001118676-24-000001-hist-0")[0].starts_with(
        "0001118676-24-000001-hist-0,cik-1161286,1118676,sale,Common Stock,08/27/2022,S,,,,,0,,,144,"));
    const auto hist = rows_of(t, "insider_transaction", "0000320193-24-000001-hist-0");
    ASSERT_EQ(hist.size(), 1u);
    EXPECT_TRUE(hist[0].starts_with("0000320193-24-000001-hist-0,cik-1513362,320193,sale,Common,04/06/2023,S,200,,"
                                    "32932,,0,,,144,"));

    // Form D: the offering of each notice, issuer from the notice itself.
    EXPECT_EQ(rows_of(t, "offering", "-d,"),
              (std::vector<std::string>{
                  "0000000003-24-000006-d,1961089,private_placement,,,125000,125000,USD,0,D,0000000003-24-000006,"
                  "formd-1685reit.xml," + url("1961089", "000000000324000006", "formd-1685reit.xml") + std::string(TAIL),
                  "0000000004-24-000006-d,1958740,private_placement,,,659752,659752,USD,0,D,0000000004-24-000006,"
                  "formd-apfund.xml," + url("1958740", "000000000424000006", "formd-apfund.xml") + std::string(TAIL)}));

    // 13F: the first positions of both tables, prefixed and unprefixed.
    EXPECT_EQ(rows_of(t, "institutional_holding", "0001067983-24-000013-0-"),
              (std::vector<std::string>{"0001067983-24-000013-0-88579Y101,1067983,88579Y101,3M CO,COM,,409469,2334,SH,,"
                                        "SOLE,,,2334,,,13F-HR,0001067983-24-000013,infotable-1.xml," +
                                        url("1067983", "000106798324000013", "infotable-1.xml") + std::string(TAIL)}));
    EXPECT_EQ(rows_of(t, "institutional_holding", "0000000005-24-000013-1-"),
              (std::vector<std::string>{"0000000005-24-000013-1-00724F101,5,00724F101,ADOBE INC,COM,02079K101453,7423,"
                                        "22507,SH,,SOLE,,,22507,,,13F-HR,0000000005-24-000013,infotable-sample.xml," +
                                        url("5", "000000000524000013", "infotable-sample.xml") + std::string(TAIL)}));
    // The sample table files AT&T under two CUSIPs: one security row each, named as first met.
    EXPECT_EQ(rows_of(t, "security", "AT&T INC"),
              (std::vector<std::string>{"02079K107,AT&T INC,COM", "00206R102,AT&T INC,COM"}));
    EXPECT_EQ(t.read("institutional_manager"), "manager_cik,name\n5,5\n1067983,1067983\n");
}
