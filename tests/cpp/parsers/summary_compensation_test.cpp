// Tests of the Summary Compensation Table reader: rows of cells to records
// (years, names carried over, amounts), finding the table, and a proxy excerpt.
#include "sec/parsers/summary_compensation.hpp"
#include "tests/cpp/support/files.hpp"

#include "proxy_excerpt_fixture.hpp"

#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace sec::parsers::summary_compensation {
// Readable failure output.
void PrintTo(const CompensationRow& r, std::ostream* os) {
    // Absent amounts print as "-" so a missing field is told apart from 0; present ones print
    // through std::to_string with six decimals, e.g. 900000.000000.
    auto opt = [](const std::optional<double>& v) { return v ? std::to_string(*v) : std::string("-"); };
    *os << "{" << r.person_name << " | " << r.fiscal_year << " | " << r.position_title << " | " << opt(r.salary)
        << " " << opt(r.bonus) << " " << opt(r.stock_awards) << " " << opt(r.option_awards) << " "
        << opt(r.non_equity_incentive) << " " << opt(r.pension_change) << " " << opt(r.other_compensation) << " "
        << opt(r.total) << "}";
}
}  // namespace sec::parsers::summary_compensation

namespace sc = sec::parsers::summary_compensation;

using test_support::read_file;
using test_support::realdata_dir;

namespace {

using Cells = std::vector<std::string>;

// Cells go in as given, unescaped, so strings such as "&#8212;" reach the parser as entities.
std::string html_row(const Cells& cells) {
    std::string out = "<tr>";
    for (const std::string& c : cells) out += "<td>" + c + "</td>";
    return out + "</tr>\n";
}

// The header row carries "Salary" and "Total", the two words the title check looks for. It yields
// no record, since each expected list holds only the data rows.
std::string table_doc(const std::vector<Cells>& rows) {
    std::string doc = "<p><b>Summary Compensation Table</b></p>\n<table>\n";
    doc += html_row({"Name and Principal Position", "Year", "Salary ($)", "Bonus ($)", "Total ($)"});
    for (const Cells& r : rows) doc += html_row(r);
    return doc + "</table>\n";
}

// Fields go in aggregate order: name, year, title, then eight amounts (salary, bonus, stock,
// option, non-equity incentive, pension change, other, total), the order PrintTo uses. a must hold
// at least eight values; indexing is unchecked.
sc::CompensationRow full(std::string name, std::string year, std::string title, std::vector<double> a) {
    return {std::move(name), std::move(year), std::move(title), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
}

// Only salary and total are set; every other amount keeps the CompensationRow default. Rows with
// other than eight amounts are expected to equal this.
sc::CompensationRow partial(std::string name, std::string year, std::string title, double salary, double total) {
    sc::CompensationRow r;
    r.person_name = std::move(name);
    r.fiscal_year = std::move(year);
    r.position_title = std::move(title);
    r.salary = salary;
    r.total = total;
    return r;
}

TEST(SummaryCompensation, RowsToRecords) {
    struct Case {
        std::string name;
        std::vector<Cells> rows;
        std::vector<sc::CompensationRow> expected;
    };
    // Skipping the two lone "$" cells leaves eight amounts, with each em dash read as 0: 900000,
    // 0, 2500000, 0, 1200000, 0, 45000, 4645000.
    const Cells jane_2024 = {"Jane Doe, Chief Executive Officer", "2024", "$", "900,000", "\u2014", "2,500,000",
                             "\u2014", "1,200,000", "\u2014", "45,000", "$", "4,645,000"};
    // The name cell is split at its first comma: "Jane Doe" is the name and "Chief Executive
    // Officer" the title.
    const sc::CompensationRow jane_2024_record = full("Jane Doe", "2024", "Chief Executive Officer",
                                                      {900000, 0, 2500000, 0, 1200000, 0, 45000, 4645000});
    const std::vector<Case> cases = {
        {"eight amounts, lone '$' cells passed over", {jane_2024}, {jane_2024_record}},
        {"year-only rows carry the name and title over",
         {jane_2024,
          {"", "2023", "850,000", "&#8212;", "2,000,000", "&#8211;", "1,000,000", "\u2013", "40,000", "3,890,000"}},
         {jane_2024_record, full("Jane Doe", "2023", "Chief Executive Officer",
                                 {850000, 0, 2000000, 0, 1000000, 0, 40000, 3890000})}},
        {"a year row before any named row is skipped",
         {{"", "2023", "100,000", "200,000"}, {"John Roe", "2023", "100,000", "200,000"}},
         {partial("John Roe", "2023", "", 100000, 200000)}},
        {"seven or nine amounts keep only the first and the last",
         {{"John Roe, CFO", "2023", "1", "2", "3", "4", "5", "6", "7"},
          {"", "2022", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
         {partial("John Roe", "2023", "CFO", 1, 7), partial("John Roe", "2022", "CFO", 1, 9)}},
        {"one amount is salary and total", {{"John Roe", "2023", "$ 5,000"}}, {partial("John Roe", "2023", "", 5000, 5000)}},
        {"year cells: FY2024 and 1994 are none",
         {{"John Roe", "FY2024", "100"}, {"John Roe", "1994", "100"}, {"John Roe", "2099 ", "100"}},
         {partial("John Roe", "2099", "", 100, 100)}},
        {"footnote marks passed over, other parentheses read without sign",
         {{"John Roe", "2023", "(2)", "()", "(123)", "(1,234)", "1,000*\u2020\u2021"}},
         {partial("John Roe", "2023", "", 123, 1000)}},
        {"cells that are no amount",
         {{"John Roe", "2023", "N/A", "5%", "1.2.3", "$", "700", "12 k"}}, {partial("John Roe", "2023", "", 700, 700)}},
        {"name cells",
         {{"Jane Doe (1)", "2023", "10"},
          {"Jane Doe 2024", "2022", "20"},     // two digits or more: not a name, Jane Doe (1) carried over
          {"Ms. Doe", "2021", "30"},
          {"Doe", "2020", "40"},               // one word: Ms. Doe carried over
          {"Doe, Jane", "2019", "50"},         // one word before the comma
          {"A B C D E F G", "2018", "60"},     // seven words
          {"Al Bo", "2017", "70"}},            // four letters are enough
         {partial("Jane Doe (1)", "2023", "", 10, 10), partial("Jane Doe (1)", "2022", "", 20, 20),
          partial("Ms. Doe", "2021", "", 30, 30), partial("Ms. Doe", "2020", "", 40, 40),
          partial("Ms. Doe", "2019", "", 50, 50), partial("Ms. Doe", "2018", "", 60, 60),
          partial("Al Bo", "2017", "", 70, 70)}},
        {"the name is the first qualifying cell before the year",
         {{"Executive Officers", "Jane Doe, CEO, Director", "2023", "10"}, {"x", "Bob Li", "2023", "20", "Jo Ann"}},
         {partial("Executive Officers", "2023", "", 10, 10), partial("Bob Li", "2023", "", 20, 20)}},
        {"rows too short or without amounts are skipped",
         {{"Jane Doe", "2023"}, {"Jane Doe", "2023", "n/a"}, {"Jane Doe", "2023", "1"}},
         {partial("Jane Doe", "2023", "", 1, 1)}},
    };
    // Each case is wrapped by table_doc, so the title and header are always present. The case name
    // is streamed into any failure message.
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(table_doc(c.rows)), c.expected) << c.name;
}

TEST(SummaryCompensation, FindsTheTable) {
    const std::string real_table = table_doc({{"Jane Doe", "2023", "100", "200"}});
    // At 7000 bytes or more, the filler puts the real table beyond the 6000-byte window after the
    // table-of-contents title. Neither the filler nor that entry says "salary", so that title is
    // refused and the later one accepted.
    std::string filler;
    while (filler.size() < 7000) filler += "<p>Compensation discussion and analysis continues here.</p>\n";
    // At 41000 bytes or more, the filler pushes whatever follows it past the 40000 bytes read
    // after an accepted title.
    std::string far_filler;
    while (far_filler.size() < 41000) far_filler += "<p>Further discussion of plans and awards.</p>\n";
    struct Case {
        std::string name;
        std::string doc;
        std::size_t records;
    };
    // Only counts are compared here. Which rows come out is checked in RowsToRecords.
    const std::vector<Case> cases = {
        {"table of contents entry passed over",
         "<table><tr><td>Summary Compensation Table</td><td>22</td></tr></table>" + filler + real_table, 1},
        {"only the first accepted table is read", real_table + far_filler + table_doc({{"John Roe", "2023", "1"}}), 1},
        {"rows beyond 40000 bytes are not read",
         "<p>Summary Compensation Table: Salary, Total</p><table>" + far_filler + html_row({"Jane Doe", "2023", "1"}),
         0},
        {"no title", "<table>" + html_row({"Jane Doe", "2023", "100"}) + "</table>", 0},
        {"title without salary and total", "<p>Summary Compensation Table</p>" + html_row({"Jane Doe", "2023", "1"}), 0},
        {"title found in any case", "SUMMARY COMPENSATION TABLE" + real_table.substr(3), 1},
        {"empty document", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::parse_summary_compensation(c.doc).size(), c.records) << c.name;

    // A check window ending inside a multi-byte character takes that character
    // whole and stops there: the word after it stays outside.
    std::string tight = "summary compensation table salary";
    // The 33-byte phrase plus 5966 spaces is 5999 bytes, so the two-byte "é" occupies offsets 5999
    // and 6000. The window end of 6000 falls inside it, moves up to 6001, and "total" starts just
    // outside.
    tight += std::string(6000 - tight.size() - 1, ' ');
    tight += "\u00e9total";
    EXPECT_TRUE(sc::parse_summary_compensation(tight).empty());
}

// The title test stated plainly: convert the 6000 bytes after each title and
// look for both words.
std::optional<std::size_t> reference_find_table(std::string_view doc) {
    // Lowering one byte at a time keeps every offset, so a match in lower is also the title's
    // offset in doc.
    std::string lower(doc);
    for (char& c : lower) c = text::ascii_lower(c);
    // Each search resumes 26 bytes on, the length of the title phrase, so every occurrence is
    // tried in turn.
    for (std::size_t m = lower.find("summary compensation table"); m != std::string::npos;
         m = lower.find("summary compensation table", m + 26)) {
        // When m + 6000 falls inside a multi-byte character, the end moves forward to the next
        // character boundary, as the "é" case above relies on.
        const std::size_t end = text::ceil_char_boundary(doc, m + 6000);
        std::string head = sc::html_to_text(doc.substr(m, end - m));
        for (char& c : head) c = text::ascii_lower(c);
        // This is a plain substring search on the converted, lowered window. The first title whose
        // window holds both words wins.
        if (head.find("salary") != std::string::npos && head.find("total") != std::string::npos) return m;
    }
    return std::nullopt;
}

// Many refused titles: from the fifth on the test is answered from an index of
// the words outside markup, which must agree with converting every window.
TEST(SummaryCompensation, RepeatedTitlesAgreeWithTheStatedTest) {
    // Six titles, each followed by 6000 spaces and neither word, are all refused. That puts each
    // case's last title at the sixth occurrence, beyond the four answered by converting windows.
    std::string refused;
    for (int i = 0; i < 6; ++i) refused += "<p>See the Summary Compensation Table.</p>" + std::string(6000, ' ');
    struct Case {
        std::string name;
        std::string doc;
    };
    // These cases place the words in markup, across tags or near the window edge, where an index
    // could differ from conversion. Each is checked against the reference, not a fixed answer.
    const std::vector<Case> cases = {
        {"words only inside a tag", refused + "Summary Compensation Table<a title='salary total'>x</a>"},
        {"title inside an attribute, words before the first '<'",
         refused + "<a title='Summary Compensation Table salary total'>x</a>"},
        {"title inside an attribute, words after the tag closes",
         refused + "<a title='Summary Compensation Table'>Salary</a> Total"},
        {"words split by a tag", refused + "Summary Compensation Table sal<b>ary</b> total"},
        {"word after an unclosed tag", refused + "Summary Compensation Table <b salary total"},
        {"word just past the window", refused + "Summary Compensation Table salary" + std::string(5968, ' ') + "total"},
        {"word just inside the window", refused + "Summary Compensation Table salary" + std::string(5966, ' ') + "total"},
    };
    // Optionals compare equal only when both are empty or both hold the same offset.
    for (const Case& c : cases) EXPECT_EQ(sc::find_table(c.doc), reference_find_table(c.doc)) << c.name;

    // A fixed seed makes the 500 documents the same on every run.
    std::mt19937_64 rng(0x5c7ab1e);
    // The pieces mix title and word spellings in both cases, split halves of "salary", bare and
    // partial markup, entities, a two-byte character and an incomplete three-byte sequence.
    const std::vector<std::string> pieces = {
        "Summary Compensation Table", "SUMMARY COMPENSATION TABLE", "salary", "SALARY", "Total", "total", "<", ">",
        "<b>", "</td>", "<a title='", "'>", "&amp;", "&nbsp;", "sal", "ary", "\u00e9", "\xE2\x80", " ", "\n"};
    for (int i = 0; i < 500; ++i) {
        std::string doc;
        const int n = std::uniform_int_distribution<int>(5, 120)(rng);
        for (int k = 0; k < n; ++k) {
            // One piece in four is a run of up to 3000 spaces, so words fall both inside and
            // beyond 6000 bytes from a title.
            if (rng() % 4 == 0) doc.append(std::uniform_int_distribution<std::size_t>(0, 3000)(rng), ' ');
            else doc.append(pieces[rng() % pieces.size()]);
        }
        EXPECT_EQ(sc::find_table(doc), reference_find_table(doc)) << i;
    }
}

TEST(SummaryCompensation, ProxyExcerpt) {
    // Each expected total is the sum of the seven amounts before it, e.g. 520000 + 800000 + 400000
    // + 12500 + 18000 = 1750500. The "(3)" after the title stays part of it.
    const std::vector<sc::CompensationRow> expected = {
        full("Jane Doe", "2023", "Chief Executive Officer", {900000, 0, 2500000, 0, 1200000, 0, 45000, 4645000}),
        full("Jane Doe", "2022", "Chief Executive Officer", {850000, 100000, 2000000, 0, 1000000, 0, 40000, 3990000}),
        full("John Roe", "2023", "Chief Financial Officer (3)", {520000, 0, 800000, 0, 400000, 12500, 18000, 1750500}),
    };
    EXPECT_EQ(sc::parse_summary_compensation(test_fixtures::PROXY_EXCERPT), expected);
}

// None of the real documents carries a summary compensation table (the proxy
// at hand is the filing's index page): nothing may come out of any of them.
TEST(SummaryCompensationRealData, NoTableNoRows) {
    const std::filesystem::path root = realdata_dir() / "sec";
    // The test is skipped, not failed, when the real documents are absent; a missing subdirectory
    // is passed over.
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "real documents not present";
    for (const auto& dir : {"10k", "def14a", "8k"}) {
        if (!std::filesystem::is_directory(root / dir)) continue;
        // directory_iterator lists only the direct entries of each directory, not deeper levels.
        for (const auto& entry : std::filesystem::directory_iterator(root / dir)) {
            // The trace names the file on any failure inside this loop.
            SCOPED_TRACE(entry.path().string());
            EXPECT_TRUE(sc::parse_summary_compensation(read_file(entry.path())).empty());
        }
    }
}

}  // namespace
