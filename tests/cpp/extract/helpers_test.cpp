// The small rules of the extraction run: year test, accession and CIK forms,
// slugs, Exhibit 21 names, archive paths, provenance cells, the table list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sec/extract/documents.hpp"
#include "sec/extract/filter.hpp"
#include "sec/extract/provenance.hpp"
#include "sec/extract/slug.hpp"
#include "sec/extract/tables.hpp"
#include "sec/ids.hpp"

namespace ex = sec::extract;

TEST(ExtractFilter, YearMatches) {
    struct Case {
        std::uint16_t from, to;
        std::string date;
        bool expected;
    };
    // Up to the first four characters are read as an unsigned number, with a '+' allowed:
    // "+202-01-01" reads 202 and matches 200..202, while "+2023" also reads 202 and misses
    // 2020..2024. A range with from > to matches nothing.
    const std::vector<Case> cases = {
        {2020, 2024, "2023-04-01", true},  {2020, 2024, "2019-12-31", false}, {2020, 2024, "2024-12-31", true},
        {200, 202, "+202-01-01", true},    {2020, 2024, "+2023", false},       {0, 100, "99", true},
        {0, 100, "23-0", false},           {0, 9999, "", false},               {0, 9999, "+", false},
        {0, 9999, "-202", false},          {0, 9999, "20a3", false},           {2021, 2020, "2021-01-01", false},
        {0, 65535, "2023\xC3\xA9", true},  // four characters read even when a fifth is not ASCII
        {0, 65535, "20\xC3\xA9" "3", false},
    };
    for (const Case& c : cases) {
        ex::ExtractFilter f;
        f.year_range = std::pair{c.from, c.to};
        EXPECT_EQ(f.year_matches(c.date), c.expected) << c.date << " in " << c.from << ".." << c.to;
    }
    // A filter with no year range matches any date, even one that is not a date.
    EXPECT_TRUE(ex::ExtractFilter{}.year_matches("garbage"));
}

TEST(ExtractFilter, FromPythonArgs) {
    // Empty lists give no filter at all, so every form matches.
    const auto f = ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{}, std::vector<std::string>{},
                                                       std::nullopt);
    EXPECT_FALSE(f.ciks);
    EXPECT_FALSE(f.form_types);
    EXPECT_TRUE(f.form_matches("anything"));
    const auto g = ex::ExtractFilter::from_python_args(std::vector<std::uint64_t>{10, 2, 10},
                                                       std::vector<std::string>{"10-K"}, std::pair{2021, 2020});
    // Repeated CIKs collapse into the set.
    EXPECT_EQ(*g.ciks, (std::set<std::uint64_t>{2, 10}));
    EXPECT_TRUE(g.form_matches("10-K"));
    EXPECT_FALSE(g.form_matches("10-K/A"));
    // Form matching is exact and case-sensitive.
    EXPECT_FALSE(g.form_matches("10-k"));
    // The CIK is compared as a number, so "0010" matches 10.
    EXPECT_TRUE(g.cik_matches("0010"));
    EXPECT_FALSE(g.cik_matches("abc"));  // reads as 0
    // The reversed year range 2021..2020 matches no date.
    EXPECT_FALSE(g.year_matches("2021-05-05"));
}

TEST(ExtractIds, AccessionAndCikForms) {
    struct Case {
        std::string in, dashed, without_zeros;
    };
    // Only 18 plain digits get dashes, split 10-2-6. Stripping leading zeros leaves "0" for
    // all-zero or empty input, and a leading '+' stops the stripping.
    const std::vector<Case> cases = {
        {"000095017022019867", "0000950170-22-019867", "95017022019867"},
        {"0000950170-22-019867", "0000950170-22-019867", "950170-22-019867"},
        {"00009501702201986", "00009501702201986", "9501702201986"},  // 17 digits
        {"00009501702201986x", "00009501702201986x", "9501702201986x"},
        {"000", "000", "0"},
        {"0012", "0012", "12"},
        {"", "", "0"},
        {"+0012", "+0012", "+0012"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sec::dashed_accession(c.in), c.dashed) << c.in;
        EXPECT_EQ(sec::cik_without_zeros(c.in), c.without_zeros) << c.in;
    }
    EXPECT_EQ(sec::cik10(320193), "0000320193");
    // cik10 pads to ten digits; a longer number is written as is.
    EXPECT_EQ(sec::cik10(12345678901ull), "12345678901");
    EXPECT_EQ(sec::parse_cik("+0012"), 12u);
    // 2^64 overflows, so it does not parse; neither does a negative number or a '+' with no
    // digits.
    EXPECT_FALSE(sec::parse_cik("18446744073709551616"));
    EXPECT_FALSE(sec::parse_cik("-5"));
    EXPECT_FALSE(sec::parse_cik("+"));
}

TEST(ExtractSlug, Rules) {
    struct Case {
        std::string in, out;
    };
    // Lower-cases the input and turns each space, including the Unicode spaces, into one '-'.
    // Other punctuation, hyphens included, and non-ASCII letters are dropped, and leading or
    // trailing dashes are trimmed.
    const std::vector<Case> cases = {
        {"John Q. Public", "john-q-public"},
        {"  Smith, Jane  ", "smith-jane"},
        {"a  b", "a--b"},
        {"--x--", "x"},
        {"O'Brien_Jr-3rd", "obrienjr3rd"},
        {"Jos\xC3\xA9 M\xC3\xBCller", "jos-mller"},  // letters outside ASCII dropped
        {"a\xC2\xA0" "b\xE3\x80\x80" "c", "a-b-c"},   // no-break space, ideographic space
        {"\t\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ex::slugify(c.in), c.out) << c.in;
}

TEST(ExtractDocuments, NameTests) {
    struct Case {
        std::string name;
        bool text_document, exhibit21;
    };
    // A text document ends in .htm, .html or .txt in any case; a bare "htm" or a non-ASCII byte
    // fails. An Exhibit 21 name needs a text suffix as well as ex21, EX-21 or Exhibit-21.
    const std::vector<Case> cases = {
        {"A.HTM", true, false},         {"b.Html", true, false},       {"c.TXT", true, false},
        {".htm", true, false},          {"d.htmx", false, false},      {"e.xml", false, false},
        {"f.pdf", false, false},        {"htm", false, false},         {"EX-21.1.htm", true, true},
        {"d123dex21.txt", true, true},  {"ex21.pdf", false, false},    {"exhibit22.htm", true, false},
        {"Exhibit-21.HTML", true, true}, {"\xFF.htm", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ex::is_text_document_name(c.name), c.text_document) << c.name;
        EXPECT_EQ(ex::is_exhibit21_name(c.name), c.exhibit21) << c.name;
    }
}

TEST(ExtractProvenance, CellsAndArchivePath) {
    // Leading zeros are stripped from the CIK and dashes from the accession.
    EXPECT_EQ(ex::filing_url_path("0000320193", "0000320193-23-000106", "aapl.htm"),
              "/Archives/edgar/data/320193/000032019323000106/aapl.htm");
    // An all-zero CIK leaves an empty segment, and an empty document name leaves the trailing '/'.
    EXPECT_EQ(ex::filing_url_path("0000000000", "000032019323000106", ""),
              "/Archives/edgar/data//000032019323000106/");
    EXPECT_EQ(ex::filing_url_path("", "a-b", "d"), "/Archives/edgar/data//ab/d");

    ex::Provenance p = ex::Provenance::make("SC 13D", "0000320193-23-000106", "320193", "d.htm", "2026-01-02T03:04:05Z");
    auto cells = p.columns();
    // Optional cells are empty when unset; cells[4] holds the lot and cells[6] the paragraph.
    EXPECT_EQ(cells[0], "SC 13D");
    EXPECT_EQ(cells[3], "/Archives/edgar/data/320193/000032019323000106/d.htm");
    EXPECT_EQ(cells[4], "");
    EXPECT_EQ(cells[5], "");
    EXPECT_EQ(cells[6], "");
    EXPECT_EQ(cells[7], "2026-01-02T03:04:05Z");
    ex::Provenance q = p;
    q.lot = 0;
    q.paragraph = 120;
    cells = q.columns();
    // A lot of 0 is written as "0", so zero stays distinct from unset.
    EXPECT_EQ(cells[4], "0");
    EXPECT_EQ(cells[6], "120");
}

TEST(ExtractTables, ListShape) {
    // Checks the count, unique names, four identity tables, the first and last table, and three
    // widths.
    EXPECT_EQ(ex::OUTPUT_TABLES.size(), 33u);
    std::size_t identity = 0;
    std::set<std::string_view> names;
    for (const ex::TableDef& t : ex::OUTPUT_TABLES) {
        names.insert(t.name);
        if (t.kind == ex::TableKind::Identity) ++identity;
    }
    EXPECT_EQ(names.size(), 33u);
    EXPECT_EQ(identity, 4u);
    EXPECT_EQ(ex::OUTPUT_TABLES.front().name, "company");
    EXPECT_EQ(ex::OUTPUT_TABLES.back().name, "metric_fact");
    EXPECT_EQ(ex::table_width(ex::table_def(ex::Table::ActivistFiling)), 28u);
    EXPECT_EQ(ex::table_width(ex::table_def(ex::Table::HolderGroup)), 12u);
    EXPECT_EQ(ex::table_width(ex::table_def(ex::Table::Company)), 10u);
    EXPECT_EQ(ex::find_table("holding"), ex::Table::Holding);
    // Table lookup is case-sensitive.
    EXPECT_FALSE(ex::find_table("Holding"));
}

TEST(ExtractTime, Rfc3339Shape) {
    const std::string t = ex::now_rfc3339();
    // Expects UTC time to the second with no fraction, "YYYY-MM-DDTHH:MM:SSZ", which is 20
    // characters.
    ASSERT_EQ(t.size(), 20u);
    EXPECT_EQ(t[4], '-');
    EXPECT_EQ(t[10], 'T');
    EXPECT_EQ(t[19], 'Z');
    EXPECT_TRUE(t.starts_with("20"));
}
