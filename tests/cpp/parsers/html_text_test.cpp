// Tests of the shared text machinery: both markup conversions, item sections
// and the table splitters.
#include "sec/parsers/html_text.hpp"

#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace ht = sec::parsers::html_text;
namespace sc = sec::parsers::summary_compensation;

struct ConversionCase {
    std::string name, input, plain, compact;
};

// The plain column is ht::html_to_text and the compact column is sc::html_to_text. Read side by
// side, the cases show how they differ. The plain conversion turns each tag and each stray '>'
// into one blank and keeps runs, line breaks and edge blanks. The compact conversion collapses and
// trims all of them. Only plain decodes the two curly-quote entities, and only compact decodes the
// two dash entities. Both decode the ampersand and the two no-break-space entities exactly once,
// and leave every other reference as written.
TEST(HtmlToText, BothConversionsFollowTheirOwnEntityTables) {
    // In comment_loses_only_first_tag the first tag runs from "<!--" to the first '>', so it ends
    // at "<b>". Then "x" stays and "</b>" becomes one blank. The closing "-->" leaves " --" plus
    // one blank for its '>', which gives " x  -- ".
    const std::vector<ConversionCase> cases = {
        {"empty", "", "", ""},
        {"stray_gt_is_blank", "a>b", "a b", "a b"},
        {"each_gt_one_blank", "<p>x</p>", " x ", "x"},
        {"unclosed_tag_drops_rest", "x <b", "x ", "x"},
        {"decoded_once", "&amp;nbsp;", "&nbsp;", "&nbsp;"},
        {"amp_without_semicolon_at_end", "a &amp", "a &amp", "a &amp"},
        {"other_references_stay", "&lt;&gt;&quot;&#39;&#x27;&NBSP;", "&lt;&gt;&quot;&#39;&#x27;&NBSP;",
         "&lt;&gt;&quot;&#39;&#x27;&NBSP;"},
        {"quotes_only_plain", "it&#8217;s &#8216;x", "it's 'x", "it&#8217;s &#8216;x"},
        {"dashes_only_compact", "1&#8212;2&#8211;3", "1&#8212;2&#8211;3", "1-2-3"},
        {"nbsp_entities", "a&nbsp;&#160;b", "a  b", "a b"},
        {"amp_inside_tag_dropped", "<a href='?a&amp;b'>z", " z", "z"},
        {"line_breaks_and_runs_kept", "a\n  b\r\n", "a\n  b\r\n", "a b"},
        {"lt_inside_markup", "<a <b>c", " c", "c"},
        {"comment_loses_only_first_tag", "<!-- <b>x</b> -->", " x  -- ", "x --"},
        {"multibyte_kept", "\xC3\xA9<b>\xE2\x80\xA6", "\xC3\xA9 \xE2\x80\xA6", "\xC3\xA9 \xE2\x80\xA6"},
        {"unicode_space_collapsed", "<td>\xC2\xA0" "A\xE3\x80\x80" "B\xC2\x85</td>", " \xC2\xA0" "A\xE3\x80\x80" "B\xC2\x85 ",
         "A B"},
        {"unclosed_cell_end", "<td>&nbsp; Total&#8212;2023 \n</td", "   Total&#8212;2023 \n", "Total-2023"},
    };
    for (const auto& c : cases) {
        // The case name is streamed into both checks, so a failure shows which row broke and which
        // of the two conversions broke it.
        EXPECT_EQ(ht::html_to_text(c.input), c.plain) << c.name;
        EXPECT_EQ(sc::html_to_text(c.input), c.compact) << c.name;
    }
}

TEST(HtmlToText, OutputNeverLongerThanInput) {
    // Worked example for the expected string. The three opening tags give three blanks, "&amp;"
    // gives "&" and the right-quote entity gives an apostrophe. Then "</p>" and the two stray '>'
    // give three blanks, "&&#160;" gives "& ", and "<br/>" gives one more blank before "end".
    const std::string doc = "<html><body><p>Caf\xC3\xA9 &amp; bar&#8217;s</p>>>&&#160;<br/>end";
    const std::string out = ht::html_to_text(doc);
    EXPECT_LE(out.size(), doc.size());
    EXPECT_EQ(out, "   Caf\xC3\xA9 & bar's   &  end");
}

// The one-pass folding must agree with stripping first and collapsing after, for
// entity tables with and without blank replacements, on documents dense in
// markup, entities, White_Space of every width and cut characters.
TEST(StripMarkup, CollapseEqualsStrippingThenCollapsing) {
    // One table maps entities to blanks and tests how decoded blanks merge with real white space.
    // The other has no blank replacement, and one of its replacements is a '<'.
    constexpr std::array NO_BREAK_SPACES = {ht::Entity{"&amp;", '&'}, ht::Entity{"&nbsp;", ' '},
                                            ht::Entity{"&#160;", ' '}};
    constexpr std::array DASHES = {ht::Entity{"&#8212;", '-'}, ht::Entity{"&#8211;", '-'}, ht::Entity{"&lt;", '<'}};
    // The tokens mix tags, bare and nested entities, ASCII control bytes, multibyte white space,
    // plain letters and truncated multibyte sequences, so cut characters sit next to markup.
    constexpr std::array<std::string_view, 28> TOKENS = {
        "<", ">", "</p>", "<b>", "&", "&amp;", "&nbsp;", "&#160;", "&#8212;", "&lt;", "&amp;nbsp;", " ", "  ",
        "\t", "\n", "\r", "\x0b", "\x1c", "\xC2\xA0", "\xC2\x85", "\xE2\x80\x83", "\xE3\x80\x80", "\xE1\x9A\x80",
        "\xE2\x81\x9F", "\xE2\x80", "\xC2", "ab", "\xE2\x80\xA8",
    };
    // The fixed seed makes the 20000 documents the same on every run, so a failing document
    // printed below can be replayed.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string doc;
        // Each document has 0 to 39 pieces. About one in four is a single random byte of any
        // value, including NUL or a lone continuation byte; the rest are tokens.
        for (int k = 0, n = int(rng() % 40); k < n; ++k) {
            if (rng() % 4 == 0) doc.push_back(char(rng()));
            else doc.append(TOKENS[rng() % TOKENS.size()]);
        }
        for (std::span<const ht::Entity> table : {std::span<const ht::Entity>(NO_BREAK_SPACES),
                                                   std::span<const ht::Entity>(DASHES)}) {
            // Keep mode is the reference: its output must never grow, and Collapse must equal
            // collapsing Keep's output afterwards with the text library's own routine.
            const std::string kept = ht::strip_markup(doc, table, ht::Spacing::Keep);
            ASSERT_LE(kept.size(), doc.size());
            // PrintToString escapes the failing document, so its raw bytes can be read in the log.
            ASSERT_EQ(ht::strip_markup(doc, table, ht::Spacing::Collapse), text::collapse_white_space(kept))
                << testing::PrintToString(doc);
        }
    }
}

struct SectionCase {
    std::string name, text, item;
    // Left empty when find_item_section is expected to return no value.
    std::optional<std::string> section;
};

TEST(FindItemSection, CutsTheFirstMatchingItem) {
    const std::string long_tail(3000, 'x');
    // A section ends at the next Item marker, and falls back to a SIGNATURE line only when no
    // later item follows. Item matching ignores case, and only a blank may separate "Item" from
    // its number (tab_prevents_match). "Item 13" also matches inside "Item 130", which leaves "0
    // stuff". Leading punctuation, dashes and no-break spaces are trimmed before the first letter
    // or digit. A section that is empty or punctuation only gives no value. With no end marker,
    // the 3000 x's are cut to 1999 bytes.
    const std::vector<SectionCase> cases = {
        {"ends_at_next_item",
         "Item 13. Certain Relationships and Related Transactions\nmore words\nItem 14. Fees", "13",
         "Certain Relationships and Related Transactions\nmore words"},
        {"case_insensitive", "PART III\nitem 13 \xE2\x80\x94 Related\nITEM 14", "13", "Related"},
        {"no_marker", "Item 12. Security Ownership", "13", std::nullopt},
        {"empty_section", "Item 13.Item 14. Fees", "13", std::nullopt},
        {"only_punctuation", "Item 13. -- : \n", "13", std::nullopt},
        {"signature_when_no_item", "Item 4. Purpose of Transaction: investment\nSIGNATURES\nJohn", "4",
         "Purpose of Transaction: investment"},
        {"item_wins_over_earlier_signature", "Item 4 A\nSIGNATURE B Item 5", "4", "A\nSIGNATURE B"},
        {"no_word_boundary", "Item 130 stuff Item 13 real", "13", "0 stuff"},
        {"tab_prevents_match", "Item\t13 x", "13", std::nullopt},
        {"leading_dollar_is_punctuation", "Item 13 $5 paid\nSIGNATURE", "13", "5 paid"},
        {"unicode_letter_starts_section", "Item 13 \xE2\x80\x94\xC2\xA0\xCE\x94" "elta\xC2\xA0\nItem 14", "13",
         "\xCE\x94" "elta"},
        {"fallback_2000_bytes", "Item 13 " + long_tail, "13", std::string(1999, 'x')},
    };
    for (const auto& c : cases) {
        // *got is copied into a std::string for the comparison, so the check does not depend on
        // the section being returned as a view or a string.
        const auto got = ht::find_item_section(c.text, c.item);
        // ASSERT inside the loop ends the whole test at the first case whose presence is wrong, so
        // later cases are not reported.
        ASSERT_EQ(got.has_value(), c.section.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(std::string(*got), *c.section) << c.name;
        }
    }
}

TEST(FindItemSection, FallbackEndNeverSplitsACharacter) {
    // Two-byte characters from an odd offset: the 2000-byte end lands mid-character.
    std::string text = "Item 13 ";
    // After the 8-byte prefix, the 1500 two-byte characters make 3000 bytes, more than the
    // fallback reaches.
    for (int i = 0; i < 1500; ++i) text += "\xC3\xA9";
    const auto got = ht::find_item_section(text, "13");
    ASSERT_TRUE(got);
    // Together these checks require whole characters only: the size is even and exactly twice the
    // character count.
    EXPECT_LE(got->size(), 2000u);
    EXPECT_EQ(got->size() % 2, 0u);
    EXPECT_EQ(text::count_chars(*got) * 2, got->size());
}

TEST(SplitRowCells, KeepsOnlyNonEmptyCells) {
    struct Case {
        std::string name, row;
        std::vector<std::string> cells;
    };
    // A cell whose text collapses to nothing is dropped, so spacer columns vanish and "$" stays
    // apart from "1,000". Tag names match in any case, and "</TH >" still closes. A missing end
    // tag gives one cell, and text after the last cell becomes a cell of its own.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"blank_cell_dropped", "<td>A</td><td> </td><td>B</td>", {"A", "B"}},
        {"th_and_mixed_case", "<TH>Name</TH ><td>x&nbsp;y</Td>", {"Name", "x y"}},
        {"no_end_tag_one_cell", "<td>A  <b>b</b>", {"A b"}},
        {"no_end_tag_empty", "<td>&nbsp;</b>", {}},
        {"rest_after_last_cell", "<td>A</td>tail", {"A", "tail"}},
        {"truncated_end_tag", "<td>A</td><td>B</td", {"A", "B"}},
        {"spacer_columns_vanish", "<td>$</td><td></td><td>1,000</td><td>&#160;</td>", {"$", "1,000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::split_row_cells(c.row), c.cells) << c.name;
}

TEST(SplitTableRows, CutsAtEveryRowEnd) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string name, html;
        Rows rows;
    };
    // Any tag that starts "</tr" ends a row, "</track>" included. The "</table>" after the last
    // row end forms a trailing empty row. Text before the first row joins that row's first cell. A
    // bare "</t" at the end cuts nothing and is dropped.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"two_rows_and_tail", "<table><tr><td>A</td></tr><tr><td>B</td></tr></table>", {{"A"}, {"B"}, {}}},
        {"text_before_table_joins_first_row", "Intro<table><tr><td>A</td><td>1</td></TR >", {{"Intro A", "1"}}},
        {"any_tag_starting_tr", "<td>A</td></track><td>B</td>", {{"A"}, {"B"}}},
        {"truncated_row_end", "<tr><td>A</td></tr", {{"A"}}},
        {"unclosed_tail_dropped", "<td>A</td></t", {{"A"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::split_table_rows(c.html), c.rows) << c.name;
}

}  // namespace
