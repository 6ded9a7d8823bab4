// Randomised robustness pass over the 8-K and related-party parsers: arbitrary
// bytes and truncated HTML must never crash, hang or read past the input (run it
// under the sanitizer build too).
#include "sec/parsers/current_report/eightk.hpp"
#include "sec/parsers/proxy/related_party.hpp"
#include "text/html.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace {

// Pieces the scanners react to, plus broken UTF-8 and white space of every width.
constexpr std::array<std::string_view, 44> TOKENS = {
    "<", ">", "</", "</tr", "</td", "</th", "</TR>", "<td>", "<tr>", "<br>", "<div>", "</div>",
    "&", "&amp;", "&nbsp;", "&#160;", "&#8217;", "&#8212;", "&#xA0;", "&#1", "Item ", "ITEM ",
    "Item 13", "5.02", "9.01 ", ". ", ".", "$", "$1,000", " million", "2023", "director",
    "incorporated by reference", "related party transactions", "\n", "\nSIGNATURE", "\xC2\xA0",
    "\xE2\x80\xA6", "\xE2\x80", "\xF0\x9F\x98\x80", "Item 12. ", "Results of Operations", "\nItem 7. ",
    " described in ",
};

// Builds a document of 0 to 400 pieces. Each piece is, one time in four, a single random byte of
// any value, so NUL and stray UTF-8 lead or continuation bytes appear; otherwise it is one of
// TOKENS.
std::string random_document(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<std::size_t> token(0, TOKENS.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string doc;
    for (int i = 0, n = length(rng); i < n; ++i) {
        if (pick(rng) == 0) doc.push_back(char(byte(rng)));
        else doc.append(TOKENS[token(rng)]);
    }
    return doc;
}

// Runs every 8-K and related-party entry point on one input and asserts the shape of whatever they
// return. An ASSERT failure returns from this function only, so callers check HasFatalFailure.
void check_all(const std::string& doc) {
    std::string previous;
    for (const auto& e : sec::parsers::eightk::parse_items(doc)) {
        // An item code is four characters, a digit then a dot, as in 5.02. at(0) makes an empty
        // description throw and fail the test instead of reading past the end.
        ASSERT_EQ(e.item_code.size(), 4u);
        ASSERT_TRUE(text::is_ascii_digit(e.item_code[0]) && e.item_code[1] == '.');
        ASSERT_TRUE(text::is_ascii_upper(e.description.at(0)));
        // Codes must rise strictly in string order, so duplicates fail too; previous starts empty,
        // below every code.
        ASSERT_LT(previous, e.item_code);
        previous = e.item_code;
    }
    // The page is parsed once and shared by the two page-based readers and by the bound on section
    // ends.
    const text::html::Document page = text::html::parse(doc);
    for (const auto& e : sec::parsers::eightk::old_form_items_of(page)) {
        ASSERT_TRUE(e.item_code.size() == 1 || e.item_code.size() == 2);
        ASSERT_TRUE(text::is_ascii_upper(e.description.at(0)));
    }
    std::size_t section_end = 0;
    for (const auto& s : sec::parsers::eightk::item_sections(page)) {
        // Sections come in order without overlap: each begins at or after the previous end, and
        // each span lies inside the page text.
        ASSERT_LE(section_end, s.span.begin);
        ASSERT_LE(s.span.begin, s.span.end);
        ASSERT_LE(s.span.end, page.text.size());
        section_end = s.span.end;
    }
    const auto records = sec::parsers::related_party::parse_transactions(doc);
    // Records are capped at 30. Each must have an amount of at least 1000 and a year that is empty
    // or four characters. Its description must be at most 241 characters as count_chars counts
    // them.
    ASSERT_LE(records.size(), 30u);
    for (const auto& r : records) {
        ASSERT_TRUE(r.amount_usd && *r.amount_usd >= 1000);
        ASSERT_TRUE(r.year.empty() || r.year.size() == 4);
        ASSERT_LE(text::count_chars(r.description), 241u);
    }
}

TEST(FuzzEightKRelatedParty, RandomDocumentsFromScannerTokens) {
    // A fixed seed makes every run see the same 3000 documents.
    std::mt19937 rng(20240601);
    for (int i = 0; i < 3000; ++i) {
        const std::string doc = random_document(rng);
        // Prints the failing document alongside any assertion message.
        SCOPED_TRACE(testing::PrintToString(doc));
        check_all(doc);
        // Stops at the first fatal failure so one bad input does not repeat across thousands.
        if (HasFatalFailure()) return;
    }
}

TEST(FuzzEightKRelatedParty, RandomBytes) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 300);
    for (int i = 0; i < 2000; ++i) {
        std::string doc;
        for (int j = 0, n = length(rng); j < n; ++j) doc.push_back(char(byte(rng)));
        SCOPED_TRACE(testing::PrintToString(doc));
        check_all(doc);
        if (HasFatalFailure()) return;
    }
}

// Every prefix of a small filing: each end tag, entity and multi-byte character
// is cut somewhere.
TEST(FuzzEightKRelatedParty, EveryTruncationOfAFiling) {
    // Mixes numeric entities, a two-byte and a three-byte character, upper-case row tags, an
    // amount and a million figure, so many cuts land inside one of them.
    const std::string doc =
        "<html><body><div><b>Item&#160;5.02 Departure of Directors</b></div>\n"
        "<div>Mr. \xC3\x89mile Smith resigned as director \xE2\x80\x94 effective June 30, 2024.</div>\n"
        "<div><b>ITEM 13. Certain Relationships</b></div><table><tr><td>Lease</td><td>$845,000</td></tr>"
        "<tr><TH>2023</TH><td>&#8212;</td></TR></table>\n<p>We paid $1.2&nbsp;million to an affiliate in 2023. "
        "</p><div>Item 9.01 Financial Statements and Exhibits.</div>\nSIGNATURE\n</body></html>";
    // n runs to doc.size() inclusive, covering both the empty prefix and the whole document.
    for (std::size_t n = 0; n <= doc.size(); ++n) {
        const std::string prefix = doc.substr(0, n);
        SCOPED_TRACE(n);
        check_all(prefix);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
