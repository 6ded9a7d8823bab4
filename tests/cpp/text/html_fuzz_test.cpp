// Randomized pass over the HTML text layer: soups of tags, references, white
// space, tables and stray bytes must give text of the promised shape, tables
// inside it, and the same text from both readings (run under the sanitizers).
#include "text/html.hpp"

#include "tests/cpp/support/fuzz.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace {

// Fragments mixed at random: well-formed and broken tags, a quoted '>' inside an attribute value,
// unterminated and out-of-range character references, no-break and zero-width spaces, and lone or
// truncated UTF-8 bytes.
constexpr auto PIECES = std::to_array<std::string_view>({
    "<p>", "</p>", "<div class=\"a>b\">", "</div>", "<br/>", "<table>", "</table>", "<tr>", "</tr>", "<td>",
    "</td>", "<th colspan='2'>", "<a href=\"#x\">", "</a>", "<a href=x>", "<pre>", "</pre>", "<script>", "</script>",
    "<style>", "<!--", "-->", "<head>", "</head>", "<ix:header>", "</ix:header>", "<b", ">", "<", "&", "&amp;",
    "&nbsp;", "&#8201;", "&#x200B;", "&#146;", "&#99999999;", "&nGt;", "&copy", "&#", "&#x", " ", "\n", "\t",
    "\xc2\xa0", "\xe2\x80\x8b", "Item 5.02", "Revenue $1.2 million", "12", "\xe2\x80\x94", "\xff", "\xc3",
});

// The shape every parse must keep: the same text from parse and visible_text, `lower` as long as
// `text`, no doubled blanks or blank lines, no space beside a line end, and no white space at
// either end.
void check(const std::string& doc) {
    const text::html::Document d = text::html::parse(doc);
    const std::string& t = d.text;
    EXPECT_EQ(text::html::visible_text(doc), t);
    EXPECT_EQ(d.lower.size(), t.size());
    EXPECT_EQ(t.find("  "), std::string::npos);
    EXPECT_EQ(t.find("\n\n"), std::string::npos);
    EXPECT_EQ(t.find(" \n"), std::string::npos);
    EXPECT_EQ(t.find("\n "), std::string::npos);
    if (!t.empty()) {
        for (const char edge : {t.front(), t.back()}) {
            EXPECT_NE(edge, ' ');
            EXPECT_NE(edge, '\n');
            EXPECT_NE(edge, '\t');
        }
    }
    // Tables are listed in nondecreasing order of where they begin, each span lies inside the
    // text, and every cell is one trimmed line.
    std::size_t last_begin = 0;
    for (const text::html::Table& table : d.tables) {
        EXPECT_LE(table.span.begin, table.span.end);
        EXPECT_LE(table.span.end, t.size());
        EXPECT_GE(table.span.begin, last_begin);
        last_begin = table.span.begin;
        for (const text::html::Row& row : table.rows)
            for (const std::string& cell : row) {
                EXPECT_EQ(cell.find_first_of("\n\t"), std::string::npos);
                if (!cell.empty()) {
                    EXPECT_NE(cell.front(), ' ');
                    EXPECT_NE(cell.back(), ' ');
                }
            }
    }
    for (const text::html::Span& link : d.links) EXPECT_LE(link.end, t.size());
    // Searching never fails and stays inside the text.
    constexpr std::string_view NEEDLES[] = {"item", "revenue"};
    if (const auto at = text::html::find_heading(d, NEEDLES)) {
        EXPECT_LE(at->end, t.size());
    }
}

TEST(HtmlFuzz, PieceSoups) {
    // A fixed seed makes any failing soup reproducible; SCOPED_TRACE reports its iteration. Each
    // soup is 0 to 80 pieces long.
    std::mt19937_64 rng(0x417d'0001);
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        std::string doc;
        const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 80)(rng);
        for (std::size_t k = 0; k < n; ++k) doc += PIECES[rng() % PIECES.size()];
        check(doc);
    }
}

TEST(HtmlFuzz, RandomBytes) {
    std::mt19937_64 rng(0x417d'0002);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // Arbitrary byte strings of 0 to 2000 bytes, checked against the same rules as the soups.
        check(test_support::random_bytes(rng, std::uniform_int_distribution<std::size_t>(0, 2000)(rng)));
    }
}

}  // namespace
