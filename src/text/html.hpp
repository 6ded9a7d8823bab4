// The one HTML-to-text layer under the filing text parsers: the text a reader
// of the rendered page sees, its tables as rows of cells, and section finding
// that passes over tables of contents.
//
// How a parser uses it:
//
//   const text::html::Document doc = text::html::parse(document);
//   // doc.text  : visible text, one line per block ('\n'), cells split by '\t',
//   //             every run of white space inside a line one blank ' ';
//   // doc.lower : the same text with ASCII letters lower-cased (same offsets),
//   //             for case-insensitive searching;
//   // doc.tables: every <table> with its rows of cell texts and its place in doc.text.
//   const std::string_view heads[] = {"summary compensation table"};
//   if (auto at = text::html::find_heading(doc, heads)) {          // skips contents entries
//       std::string_view body = text::html::window(doc.text, at->end, 4000);  // 4000 characters
//       const text::html::Table* t = text::html::table_after(doc, at->end);
//       ...
//   }
//
// Offsets are byte offsets into doc.text (and doc.lower, which shares them);
// every offset the layer hands out falls on a character boundary. Values cut
// from doc.text keep the document's letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text::html {

// A half-open range [begin, end) of byte offsets into Document::text.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// One row of a table: the texts of its <td>/<th> cells in order, each trimmed,
// its white space collapsed to single blanks (line breaks inside a cell
// included). Empty cells are kept, so columns keep their positions.
using Row = std::vector<std::string>;

// Where one cell of a Row stands: its text in Document::text (line breaks and
// paragraphs inside the cell are '\n' there, so doc.text.substr(text) keeps the
// cell's own lines) and the grid columns it covers, [column, column + colspan):
// colspan spreads a cell, and columns a cell above still covers through its
// rowspan are passed over (spans above 1000 count as 1000).
struct Cell {
    Span text;
    std::uint32_t column = 0;
    std::uint32_t colspan = 1;
};

struct Table {
    std::vector<Row> rows;  // rows that hold at least one cell, in document order
    Span span;              // where the table's text lies in Document::text
    std::size_t parent = std::size_t(-1);  // index of the enclosing table, or -1
    // cells[r][c] is the place of rows[r][c].
    std::vector<std::vector<Cell>> cells;
    // Where the table's start tag and each row (its <tr>, or its first cell)
    // begin in the document given to parse(), for a reader that measures its
    // window in the markup as written: row_sources[r] is the place of rows[r].
    std::size_t source_begin = 0;
    std::vector<std::size_t> row_sources;
};

struct Document {
    // The visible text. Rules:
    // - tags are dropped; block-level tags (p, div, br, li, h1-h6, tr, table,
    //   ...) end a line; a cell end (</td>, </th>) separates cells with '\t';
    // - every HTML5 named character reference and every decimal/hex reference
    //   is decoded (code points 0x80-0x9F as Windows-1252, as browsers do);
    // - every Unicode White_Space character, decoded or raw, and every source
    //   line break becomes part of one blank between words; lines carry no
    //   blank at either end and there are no empty lines;
    // - zero-width characters (U+200B-U+200D, U+2060, U+FEFF, soft hyphen) vanish;
    // - script, style, head, comments and inline-XBRL headers are dropped;
    // - a footnote mark set raised is dropped: the text of a <sup>, or of a
    //   span or font whose inline style raises a small font (a negative
    //   "top" or positive "bottom" of a relative box, "vertical-align:super"
    //   or "top"), when it reads as a mark ("1", "(2)", "*", "iii, iv"), so
    //   it never joins the figure or name before it; a blank still parts
    //   two words it stood between. A raised figure is no mark and stays
    //   ("1,234,567", "2024"); a power of ten keeps its exponent as
    //   superscript characters ("10<sup>6</sup>" reads "10\u2076", not the
    //   other figure "106"), save after an amount or a longer figure
    //   ("$10<sup>1</sup>", "110<sup>2</sup>"), where the raised digit is a mark;
    // - a document without any HTML block markup (plain text filings) and the
    //   inside of <pre> keep their source line breaks as line ends.
    std::string text;
    // `text` with ASCII letters lower-cased: offsets are shared.
    std::string lower;
    // Every table, nested ones included, ordered by where they start.
    std::vector<Table> tables;
    // The texts of links to places in the same document (href="#..."): the
    // entries of a linked table of contents.
    std::vector<Span> links;
    // Where each horizontal rule (<hr>) stands in `text`, in order: the page
    // breaks of a printed filing.
    std::vector<std::size_t> rules;
    // Where each line end that only a <br> makes stands in `text` (the '\n'
    // between two lines of one block), in order: a block's end or start, or
    // a cell's, at the same place makes it a block's line end, not listed.
    std::vector<std::size_t> breaks;
};

// Reads an HTML or plain-text document. Never fails; linear time; no
// recursion on nesting (tables nested deeper than 64 are read as text).
Document parse(std::string_view document);

// Only the visible text of parse() (no lower-case copy, tables or links).
std::string visible_text(std::string_view document);

// How many times this process has run parse() and visible_text(): a count
// that tests read to see how often documents are parsed.
std::uint64_t pages_parsed();

// Decodes the character reference starting at `s[0] == '&'`: on success sets
// `consumed` to the bytes it spans and returns its UTF-8 text; returns an empty
// view (consumed = 0) when `s` holds no reference there. The view points into
// static storage or into `scratch`.
std::string_view decode_reference(std::string_view s, std::size_t& consumed, char (&scratch)[4]);

// ---- Finding sections --------------------------------------------------------

// True when the occurrence of a heading at `at` in doc.text is an entry of a
// table of contents rather than the heading of the body: it lies inside a
// link to the same document, or the rest of its line or cell is a page number,
// or within two lines a line opens with the heading's first word again ("Item
// 13." / title / "Item 14.") with only a short title between, or the text
// after it runs into further lines that end in page numbers.
bool is_contents_entry(const Document& doc, Span at);

// The first occurrence at or after `from` of any of `needles` (lower-case
// ASCII, searched in doc.lower) that is not a contents entry. When every
// occurrence is a contents entry, nothing.
std::optional<Span> find_heading(const Document& doc, std::span<const std::string_view> needles,
                                 std::size_t from = 0);

// The headings find_heading gives one after another: next() is find_heading
// from where the heading it gave last ends. Each needle's next match is kept
// between the calls, so walking many headings reads the text once, not once
// per heading. `doc` and `needles` must outlive it.
class HeadingScan {
public:
    HeadingScan(const Document& doc, std::span<const std::string_view> needles, std::size_t from = 0);
    std::optional<Span> next();

private:
    const Document* doc_;
    std::span<const std::string_view> needles_;
    std::vector<std::size_t> next_;
    std::size_t pos_;
    bool first_ = true;
};

// Offset of the end of the line (the next '\n', or the end of the text) at or
// after `pos`; with `max_bytes`, looked for no further than that (the offset
// `pos + max_bytes` when the line runs on), so a caller asking per match on
// one long line stays linear.
std::size_t line_end(std::string_view text, std::size_t pos, std::size_t max_bytes = std::string_view::npos);

// Offset of the start of the line holding `pos`; with `max_bytes`, looked for
// no further back than that (the offset `pos - max_bytes` then).
std::size_t line_start(std::string_view text, std::size_t pos, std::size_t max_bytes = std::string_view::npos);

// The line holding `pos` as [begin, end) (its '\n' excluded) when it is at
// most `max_bytes` long; nothing when it is longer. Looks no further than that
// either way, so asking per match on one long line stays linear: a line too
// long to be a heading is known to be so without reading all of it.
std::optional<Span> short_line_at(std::string_view text, std::size_t pos, std::size_t max_bytes);

// The line breaks ('\n') of a text, listed once: how many stand between two
// offsets is then two binary searches, not a count over the text between.
class LineBreaks {
public:
    explicit LineBreaks(std::string_view text);
    // The breaks in [from, to); none when `to` is not after `from`.
    std::size_t between(std::size_t from, std::size_t to) const;

private:
    std::vector<std::size_t> at_;
};

// At most `max_chars` characters of `text` from byte `pos` (clamped; never
// splits a character). Windows of a parser are counted in visible characters,
// so markup around a value never pushes it out of reach.
std::string_view window(std::string_view text, std::size_t pos, std::size_t max_chars);

// The first table whose text starts at or after `pos`; nullptr when none.
const Table* table_after(const Document& doc, std::size_t pos);

// The innermost table whose text holds `pos`; nullptr when none.
const Table* table_at(const Document& doc, std::size_t pos);

// `row` without its empty cells.
Row non_empty(const Row& row);

// The first cell of `row` with text other than white space (a row's label);
// row.end() when none has.
Row::const_iterator first_filled(const Row& row);

}  // namespace text::html
