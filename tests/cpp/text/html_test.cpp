// Tests of the HTML text layer: visible text, references, white space, tables,
// links, contents entries and windows.
#include "text/html.hpp"
#include "text/html_entities.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using text::html::Document;
using text::html::parse;
using text::html::visible_text;

TEST(HtmlVisibleText, RendersWhatAReaderSees) {
    struct Case {
        std::string html;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain words", "plain words"},
        // Block tags end lines, inline tags leave nothing.
        {"<p>One</p><p>Two <b>bold</b>er</p>", "One\nTwo bolder"},
        {"a<br>b<br/>c", "a\nb\nc"},
        {"<div><div>\n  nested  \n</div></div>", "nested"},
        // Source line breaks and runs of white space inside running text: one blank.
        {"<p>Item\n 2.02\tResults</p>", "Item 2.02 Results"},
        {"<p>Item&nbsp;&nbsp;2.02</p>", "Item 2.02"},
        {"<p>Item&#8201;2.02</p>", "Item 2.02"},
        {"<p>Item\xc2\xa0" "2.02</p>", "Item 2.02"},
        {"<p>Item\xe2\x80\x89" "2.02</p>", "Item 2.02"},
        {"<p>Item<span> </span>2.02</p>", "Item 2.02"},
        // Zero-width characters vanish, raw or as references.
        {"<p>Net&#8203; income\xe2\x80\x8b</p>", "Net income"},
        {"<p>co&shy;operate</p>", "cooperate"},
        // References: named (with and without ';'), decimal, hex, Windows-1252 range.
        {"AT&amp;T &mdash; O&#8217;Neil &#x2014; caf&eacute; &#224; &copy2024", "AT&T \xe2\x80\x94 O\xe2\x80\x99Neil \xe2\x80\x94 caf\xc3\xa9 \xc3\xa0 \xc2\xa9" "2024"},
        {"&#146;s &#38; &lt;b&gt;", "\xe2\x80\x99s & <b>"},
        {"&amp;nbsp; &unknown; & x &#; &#xZZ;", "&nbsp; &unknown; & x &#; &#xZZ;"},
        {"&#0; &#xD800; &#99999999;", "\xef\xbf\xbd \xef\xbf\xbd \xef\xbf\xbd"},
        // Script, style, head, comments and inline-XBRL headers are dropped.
        {"<html><head><title>T</title><style>p{}</style></head><body><p>Body</p></body></html>", "Body"},
        {"a<script>if (x < y) { z = '</p>'; }</script>b", "ab"},
        {"a<!-- <p>hidden</p> -->b", "ab"},
        {"<div style=\"display:none\"><ix:header><ix:hidden>42</ix:hidden></ix:header></div><p>Shown</p>", "Shown"},
        // A '>' inside a quoted attribute does not end the tag; '<' not starting a tag is text.
        {"<p title=\"a>b\">x</p>", "x"},
        {"<p>1 < 2 and 3 > 2</p>", "1 < 2 and 3 > 2"},
        // A document without HTML structure keeps its lines; so does <pre>.
        {"ITEM 5.02\nDeparture of Directors\n\n  Mr. Smith", "ITEM 5.02\nDeparture of Directors\nMr. Smith"},
        {"<p>a</p><pre>line 1\nline  2</pre>", "a\nline 1\nline 2"},
        // Table cells are separated by tabs, rows end lines.
        {"<table><tr><td>A</td><td></td><td>B</td></tr><tr><td>C</td></tr></table>", "A\tB\nC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visible_text(c.html), c.text) << c.html;
        EXPECT_EQ(parse(c.html).text, c.text) << c.html;
    }
}

// Footnote marks in raised elements are no part of the figure or name they
// follow: <sup>, and spans or fonts whose style raises a small font, as filer
// agents set them. Raised text that is no mark, and marks in plain text, stay.
TEST(HtmlVisibleText, RaisedFootnoteMarksAreDropped) {
    struct Case {
        std::string html;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"<td>$40,644,723<sup>1</sup></td>", "$40,644,723"},
        {"<p>Jane Roe<sup>11</sup>, Chief Executive Officer<sup>(2)(3)</sup></p>", "Jane Roe, Chief Executive Officer"},
        {"<p>Committee<sup style=\"vertical-align:top;line-height:120%;font-size:7pt\">(4)</sup> members</p>",
         "Committee members"},
        // Raised by a relative offset with a small font: top below zero, or bottom above.
        {"<td><span style=\"font-size:10pt\">329,385,396</span><span style=\"color:#000000;font-family:'Avenir',"
         "sans-serif;font-size:5.85pt;font-weight:400;line-height:120%;position:relative;top:-3.15pt;"
         "vertical-align:baseline\">2</span></td>",
         "329,385,396"},
        {"<p>Jane Roe<span style=\" position:relative; bottom:3.25pt;font-size:6pt;\">iii, iv</span></p>", "Jane Roe"},
        {"<p>Total<font style=\"font-size:70%;vertical-align:super\">*</font></p>", "Total"},
        {"<p>Total<span style=\"vertical-align:top;font-size:x-small\">\u2020</span></p>", "Total"},
        // Spans inside the raised span are part of it.
        {"<p>Roe<span style=\"font-size:6pt;position:relative;top:-3pt\"><span>(1)</span></span> said</p>", "Roe said"},
        // A span in running size holds marks of its own; a raised one holds its inner spans.
        {"<p><span style=\"font-size:10pt\">Jane Roe<sup>1</sup></span> and <font size=\"2\">Doe<font "
         "style=\"vertical-align:super;font-size:6pt\">2</font></font></p>",
         "Jane Roe and Doe"},
        {"<td><span style=\"font-size:10pt\">12</span><span style=\"font-size:10pt\"><span "
         "style=\"vertical-align:super\">3</span></span></td>",
         "12"},
        {"<p>Roe<span style=\"vertical-align:super\">(<span style=\"vertical-align:super\">1</span>)</span></p>", "Roe"},
        {"<p>Roe<span style=\"vertical-align:super\">see <span style=\"vertical-align:super\">1</span></span></p>",
         "Roesee 1"},
        // A dropped mark between two words still parts them; a blank around it stays one blank.
        {"<p>employing<sup>1</sup>more</p>", "employing more"},
        {"<p>employing <sup>1</sup> more</p>", "employing more"},
        // Not marks: an ordinal ending, words, a mark-like text in running size or not raised.
        {"<p>the 4<sup>th</sup> quarter</p>", "the 4th quarter"},
        {"<p>Note<sup>see below</sup></p>", "Notesee below"},
        {"<p>Fund<span style=\"position:relative;top:-3pt;font-size:10pt\">1</span></p>", "Fund1"},
        {"<p>Fund<span style=\"font-size:6pt\">1</span></p>", "Fund1"},
        {"<p>Fund<span style=\"border-bottom:1pt #000 solid;font-size:6pt\">1</span></p>", "Fund1"},
        {"<p>Fund<span style=\"position:relative;top:3pt;font-size:6pt\">1</span></p>", "Fund1"},
        // A raised element holding a block or cell end is read as text.
        {"<table><tr><td>A<sup>1</td><td>2</sup></td></tr></table>", "A1\t2"},
        {"<p>Roe (1)</p>", "Roe (1)"},
        // Attribute and property names in any case, single quotes, blanks around values.
        {"<P>Total<FONT STYLE='FONT-SIZE: 7pt; VERTICAL-ALIGN: TOP'>(2)</FONT></P>", "Total"},
        {"<p>Total<span style = \"vertical-align : super\">a</span></p>", "Total"},
        // A raised element never closed, or holding more than a mark, stays text.
        {"<p>A<sup>1", "A1"},
        {"<p>A<span style=\"font-size:6pt;top:-2pt;position:relative\">12345678901234567</span></p>",
         "A12345678901234567"},
        // A figure in a raised run is text, not a mark: grouped by thousands, or
        // a run of more digits than a footnote number has.
        {"<td>Shares<sup>1,234,567</sup></td>", "Shares1,234,567"},
        {"<td>Total <span style=\"font-size:6pt;vertical-align:super\">(12,500)</span></td>", "Total (12,500)"},
        {"<p>Fund<span style=\"font-size:6pt;position:relative;top:-3pt\">2024</span></p>", "Fund2024"},
        // Marks listed with commas, and three-digit marks, stay marks.
        {"<p>Roe<sup>1,2</sup> and Doe<sup>12, 13</sup></p>", "Roe and Doe"},
        {"<p>Roe<sup>123</sup></p>", "Roe"},
        // A power of ten keeps its exponent, in the superscript a reader sees.
        {"<p>about 10<sup>6</sup> cells</p>", "about 10\u2076 cells"},
        {"<p>2.5 x 10<sup>-3</sup> m</p>", "2.5 x 10\u207B\u00B3 m"},
        {"<p>(10<span style=\"vertical-align:super\">12</span>)</p>", "(10\u00B9\u00B2)"},
        // After an amount or a longer figure a raised number is a mark.
        {"<td>$10<sup>1</sup></td>", "$10"},
        {"<td>2,010<sup>2</sup></td>", "2,010"},
        {"<td>110<sup>2</sup></td>", "110"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visible_text(c.html), c.text) << c.html;
        EXPECT_EQ(parse(c.html).text, c.text) << c.html;
    }
    // Cells lose the marks with the text.
    const Document doc = parse("<table><tr><td>Jane Roe<sup>(1)</sup></td><td><sup>(2)</sup></td>"
                               "<td>1,234<span style=\"font-size:5pt;vertical-align:super\">3</span></td></tr></table>");
    ASSERT_EQ(doc.tables.size(), 1u);
    EXPECT_EQ(doc.tables[0].rows.at(0), (text::html::Row{"Jane Roe", "", "1,234"}));
}

TEST(HtmlVisibleText, LowerCopySharesOffsets) {
    const Document doc = parse("<p>Caf&eacute; ITEM</p>");
    ASSERT_EQ(doc.lower.size(), doc.text.size());
    EXPECT_EQ(doc.lower, "caf\xc3\xa9 item");
}

TEST(HtmlReferences, EveryNamedReferenceDecodes) {
    for (const auto& r : text::html::named_references()) {
        const std::string html = "<p>x&" + std::string(r.name) + "</p>";
        const std::string t = visible_text(html);
        // White_Space and zero-width references leave only the "x".
        EXPECT_TRUE(t == "x" + std::string(r.utf8) || t == "x") << r.name;
    }
}

TEST(HtmlTables, RowsAndCellsKeepStructure) {
    const Document doc = parse(
        "<p>Before</p>"
        "<table><tr><th>Name</th><th>&nbsp;</th><th>Jurisdiction</th></tr>"
        "<tr><td>Example Bank,<br>National Association</td><td></td><td>United States</td></tr>"
        "<tr><td><table><tr><td>inner</td></tr></table></td><td>x</td></tr>"
        "</table><p>After</p>");
    ASSERT_EQ(doc.tables.size(), 2u);
    const auto& outer = doc.tables[0];
    ASSERT_EQ(outer.rows.size(), 3u);
    EXPECT_EQ(outer.rows[0], (text::html::Row{"Name", "", "Jurisdiction"}));
    EXPECT_EQ(outer.rows[1], (text::html::Row{"Example Bank, National Association", "", "United States"}));
    EXPECT_EQ(outer.rows[2], (text::html::Row{"inner", "x"}));
    EXPECT_EQ(doc.tables[1].rows, (std::vector<text::html::Row>{{"inner"}}));
    EXPECT_EQ(doc.text.substr(outer.span.begin, 4), "Name");
    EXPECT_EQ(doc.text.substr(outer.span.end, 6), "\nAfter");
    EXPECT_EQ(text::html::table_after(doc, 0), &outer);
    EXPECT_EQ(text::html::table_at(doc, doc.text.find("inner")), &doc.tables[1]);
    EXPECT_EQ(text::html::table_at(doc, doc.text.find("United")), &outer);
    EXPECT_EQ(text::html::table_at(doc, doc.text.find("After")), nullptr);
    EXPECT_EQ(doc.tables[1].parent, 0u);
    // After a nested table ends, its outer table holds the text again.
    const Document sib = parse("<table><tr><td><table><tr><td>in</td></tr></table>mid</td></tr></table>x");
    ASSERT_EQ(sib.tables.size(), 2u);
    EXPECT_EQ(text::html::table_at(sib, sib.text.find("mid")), &sib.tables[0]);
    EXPECT_EQ(text::html::table_at(sib, sib.text.find("in")), &sib.tables[1]);
    EXPECT_EQ(text::html::table_at(sib, sib.text.find("x")), nullptr);
    EXPECT_EQ(text::html::non_empty(outer.rows[0]), (text::html::Row{"Name", "Jurisdiction"}));
}

TEST(HtmlTables, UnclosedAndDeepTablesStayBounded) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<table><tr><td>";
    deep += "x";
    const Document doc = parse(deep);
    EXPECT_EQ(doc.text, "x");
    EXPECT_EQ(doc.tables.size(), 64u);
    const Document open = parse("<table><tr><td>a<td>b<tr><td>c");
    ASSERT_EQ(open.tables.size(), 1u);
    EXPECT_EQ(open.tables[0].rows, (std::vector<text::html::Row>{{"a", "b"}, {"c"}}));
}

// A head without an end tag ends at the next body, at each of its starts;
// the end tag found missing once is not looked for again at every later
// start, which made many such heads cost a search to the end each.
TEST(HtmlVisibleText, HeadsWithoutEndTagEndAtEachBody) {
    struct Case {
        std::string html;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"<head><title>T</title><body><p>a</p>", "a"},
        {"<head>T<body><p>a</p><head>U<body><p>b</p>", "a\nb"},
        {"<HEAD>T<BODY><p>a</p><Head>U<Body><p>b</p>", "a\nb"},
        // A later end tag still closes the first head, over the body between.
        {"<head>T<body><p>a</p><head>U</head><p>b</p>", "b"},
        // No body after the last head: the head's text is read.
        {"<head>T<body><p>a</p><head>U", "a\nU"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visible_text(c.html), c.text) << c.html;
        EXPECT_EQ(parse(c.html).text, c.text) << c.html;
    }
    std::string many;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        many += "<head>h<body><p>a</p>";
        expected += i == 0 ? "a" : "\na";
    }
    EXPECT_EQ(parse(many).text, expected);
}

const std::string_view PROPOSALS[] = {"election of directors"};

TEST(HtmlSections, HeadingsPassOverContents) {
    struct Case {
        std::string name;
        std::string html;
        std::string body_start;  // the text right after the heading found; empty for none
    };
    const std::vector<Case> cases = {
        {"page numbers in cells",
         "<table><tr><td>Election of Directors</td><td>19</td></tr><tr><td>Board Committees</td><td>24</td></tr></table>"
         "<h2>Election of Directors</h2><p>The board nominates ten directors.</p>",
         "\nThe board"},
        {"dot leaders",
         "<p>Election of Directors . . . . 19</p><p>Audit Matters . . . . 31</p>"
         "<p>ELECTION OF DIRECTORS</p><p>We ask you to elect.</p>",
         "\nWe ask"},
        {"linked entries",
         "<p><a href=\"#p1\">Election of Directors</a></p><p><a href='#p2'>Audit</a></p>"
         "<p id=p1>Election of Directors</p><p>Body.</p>",
         "\nBody."},
        {"run of entries whose numbers stand on their own lines",
         "<p>Election of Directors</p><p>Board Committees 24</p><p>Audit Matters 31</p>"
         "<p>Election of Directors</p><p>Body.</p>",
         "\nBody."},
        {"only contents", "<p>Election of Directors 19</p><p>Audit 20</p>", ""},
        {"heading over a list of links",
         "<p>Election of Directors</p><p><a href=\"#a\">Nominees</a></p><p><a href=\"#b\">Committees</a></p>"
         "<p>Election of Directors</p><p>Body.</p>",
         "\nBody."},
        {"one link after a heading is no list",
         "<p>Election of Directors</p><p><a href=\"#a\">Nominees</a> are listed below.</p><p>More.</p>",
         "\nNominees"},
        {"run of headings without numbers or links",
         "<p>Election of Directors</p><p>Election of Directors and Officers</p><p>Election of Directors</p>"
         "<p>The board nominates ten directors.</p>",
         "\nThe board"},
        {"heading running into a sentence is the body's",
         "<p>Election of Directors. The board nominates ten.</p><p>Election of Directors</p>", ". The board"},
        {"years and amounts are no page numbers",
         "<p>Election of Directors 2024</p><p>x</p>", " 2024"},
        // A table's header row below the heading is no further entry, even
        // when it opens with the heading's first word.
        {"table header row opening with the heading's first word",
         "<p>Election of Directors</p><table><tr><td>Election Year</td><td>Nominee</td></tr>"
         "<tr><td>2025</td><td>Jane Roe</td></tr></table>",
         "\nElection Year"},
        {"run of entries in one contents table",
         "<table><tr><td>Election of Directors</td></tr><tr><td>Election of Officers</td></tr></table>"
         "<p>Election of Directors</p><p>Body.</p>",
         "\nBody."},
    };
    for (const Case& c : cases) {
        const Document doc = parse(c.html);
        const auto at = text::html::find_heading(doc, PROPOSALS);
        if (c.body_start.empty()) {
            EXPECT_FALSE(at.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(at.has_value()) << c.name;
        EXPECT_EQ(doc.text.substr(at->end, c.body_start.size()), c.body_start) << c.name;
    }
}

TEST(HtmlSections, HeadingScanWalksTheHeadingsFindHeadingGives) {
    // Needles that overlap and share starts, a contents entry, a heading
    // met again and again, and text after the last heading.
    const std::string_view needles[] = {"security ownership of", "principal stockholders", "security ownership",
                                        "stockholders"};
    const std::string_view pages[] = {
        "<table><tr><td><a href=\"#o\">Security Ownership of Management</a></td><td>12</td></tr></table>"
        "<p>Security Ownership of Management</p><p>Principal Stockholders</p><p>Security Ownership</p>"
        "<p>Our stockholders and principal stockholders vote.</p><p>Security Ownership of Others</p><p>End.</p>",
        "<p>No heading here.</p>",
        "",
    };
    for (const std::string_view page : pages) {
        const Document doc = parse(page);
        for (const std::size_t from : {std::size_t(0), std::size_t(40), doc.text.size()}) {
            std::vector<std::size_t> stepped, scanned;
            for (std::size_t at = from;;) {
                const auto h = text::html::find_heading(doc, needles, at);
                if (!h) break;
                stepped.push_back(h->begin);
                at = h->end;
            }
            text::html::HeadingScan scan(doc, needles, from);
            while (const auto h = scan.next()) scanned.push_back(h->begin);
            EXPECT_EQ(scanned, stepped) << page << " from " << from;
            EXPECT_FALSE(scan.next().has_value());
            if (page == pages[0] && from == 0) {
                EXPECT_GE(stepped.size(), 5u);
            }
        }
    }
}

TEST(HtmlSections, WindowsCountVisibleCharacters) {
    const std::string_view t = "ab\xc3\xa9" "cd";
    EXPECT_EQ(text::html::window(t, 0, 3), "ab\xc3\xa9");
    EXPECT_EQ(text::html::window(t, 3, 2), "\xc3\xa9" "c");  // a start inside a character moves back
    EXPECT_EQ(text::html::window(t, 99, 2), "");
    EXPECT_EQ(text::html::line_start("a\nbc\nd", 3), 2u);
    EXPECT_EQ(text::html::line_end("a\nbc\nd", 3), 4u);
    // Bounded looks stop at their reach.
    EXPECT_EQ(text::html::line_end("abcdef\ng", 1, 2), 3u);
    EXPECT_EQ(text::html::line_end("ab\ncdef", 1, 5), 2u);
    EXPECT_EQ(text::html::line_start("abcdef", 5, 2), 3u);
    EXPECT_EQ(text::html::line_start("a\nbcdef", 5, 9), 2u);
}

// A line is given only when it is no longer than the bound, exactly as the
// unbounded line ends would give it: checked at every offset of lines of
// 2, 0, 5 and 7 bytes (the last without a break) and bounds on both sides of
// each length.
TEST(HtmlSections, ShortLineAtIsTheLineWithinItsBound) {
    const std::string_view t = "ab\n\nabcde\nabcdefg";
    for (std::size_t max = 0; max <= 8; ++max) {
        for (std::size_t pos = 0; pos <= t.size(); ++pos) {
            SCOPED_TRACE("max " + std::to_string(max) + ", pos " + std::to_string(pos));
            const std::size_t begin = text::html::line_start(t, pos);
            const std::size_t end = text::html::line_end(t, pos);
            const auto line = text::html::short_line_at(t, pos, max);
            if (end - begin > max) {
                EXPECT_FALSE(line.has_value());
            } else {
                ASSERT_TRUE(line.has_value());
                EXPECT_EQ(line->begin, begin);
                EXPECT_EQ(line->end, end);
            }
        }
    }
    // A line as long as the bound is found; one byte longer is not.
    const auto five = text::html::short_line_at(t, 6, 5);
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(t.substr(five->begin, five->end - five->begin), "abcde");
    EXPECT_FALSE(text::html::short_line_at(t, 12, 6).has_value());
    EXPECT_TRUE(text::html::short_line_at(t, 12, std::string_view::npos).has_value());
}

// Breaks between two offsets as a count over the text gives them: every pair
// of offsets, breaks at either end and side by side included.
TEST(HtmlSections, LineBreaksCountBetweenOffsets) {
    for (const std::string_view t : {std::string_view("\nab\n\ncd\n"), std::string_view("no break"), std::string_view()}) {
        const text::html::LineBreaks breaks(t);
        for (std::size_t from = 0; from <= t.size() + 1; ++from) {
            for (std::size_t to = 0; to <= t.size() + 1; ++to) {
                const std::size_t a = std::min(from, t.size());
                const std::size_t b = std::min(std::max(to, from), t.size());
                const auto expected = std::size_t(std::count(t.begin() + std::ptrdiff_t(a), t.begin() + std::ptrdiff_t(std::max(a, b)), '\n'));
                EXPECT_EQ(breaks.between(from, to), expected) << "from " << from << " to " << to << " in '" << t << "'";
            }
        }
    }
}

}  // namespace
