// Footnote marks after names: what is dropped and what belongs to the name.
#include "text/footnote_marks.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(FootnoteMarks, DroppedFromTheEndOnly) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"Jane Doe (1)", "Jane Doe"},
        {"Jane Doe(1)(2)", "Jane Doe"},
        {"Harbor Light Partners, L.P. (1, 2)", "Harbor Light Partners, L.P."},
        {"Acme Ltd.*", "Acme Ltd."},
        {"Ann Lee \xE2\x80\xA0\xE2\x80\xA1 (3)", "Ann Lee"},
        {"Tom Vale\xC2\xB9", "Tom Vale"},
        {"Omega Fund [4]", "Omega Fund"},
        {"Pine Ridge Trust (a)", "Pine Ridge Trust"},
        {"  Jane Doe  ", "Jane Doe"},
        // Kept: words in parentheses, capitals, marks in the middle, bare numbers.
        {"Redwood Fund (Canada)", "Redwood Fund (Canada)"},
        {"Series (A)", "Series (A)"},
        {"Jane (1) Doe", "Jane (1) Doe"},
        {"Fund 2", "Fund 2"},
        {"Odd ()", "Odd ()"},
        {"x)", "x)"},
        {"(1)", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::without_footnote_marks(c.in), c.out) << c.in;
}

TEST(FootnoteMarks, LastMarkIsPeeledOneAtATime) {
    struct Case {
        std::string_view in, mark;
    };
    const Case cases[] = {
        {"Acme LLC (4) (5)", "(5)"},
        {"Acme LLC (4)  ", "(4)"},
        {"Acme Ltd.*", "*"},
        {"Tom Vale\xC2\xB9", "\xC2\xB9"},
        {"Redwood Fund (Canada)", ""},
        {"Fund 2", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::last_footnote_mark(c.in), c.mark) << c.in;
}

// A figure in a table cell keeps its digits; the marks after it go.
TEST(FootnoteMarks, DroppedAfterAFigure) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"2024 (1)", "2024"},
        {"2024(1)(2)", "2024"},
        {"700,000(4)", "700,000"},
        {"$4,120*", "$4,120"},
        {" 1,162,000 \xE2\x80\xA0 ", "1,162,000"},
        {"\xE2\x80\x94(3)", "\xE2\x80\x94"},
        // A mark glued to a grouped figure: a last group of four or five digits.
        {"$40,644,7231", "$40,644,723"},
        {"8,80412", "8,804"},
        {"1,000,0001", "1,000,000"},
        // Kept: groups that prove nothing (no comma, a decimal part, a bad group).
        {"12345", "12345"},
        {"1,234.5678", "1,234.5678"},
        {"12,34,5678", "12,34,5678"},
        {"1,234567", "1,234567"},
        {"1234,5678", "1234,5678"},
        // Kept: a parenthesis holding the whole figure, a mark after words, lone marks.
        {"(12,345)", "(12,345)"},
        {"$(12,345)", "$(12,345)"},
        {"Salary (1)", "Salary (1)"},
        {"(1)", "(1)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::without_marks_after_figure(c.in), c.out) << c.in;
}

}  // namespace
