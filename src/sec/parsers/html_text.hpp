// Text machinery shared by the filing text parsers: markup stripping, numbered
// item sections, and cutting HTML tables into rows of cell texts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::html_text {

// An entity a markup stripper decodes: `pattern`, matched case-sensitively,
// becomes the one byte `replacement`.
struct Entity {
    std::string_view pattern;
    char replacement;
};

enum class Spacing {
    Keep,      // every byte outside markup stays, each tag leaves one blank
    Collapse,  // every run of white space becomes one blank, none at either end
};

// The markup-stripping rule the text parsers share: everything from a '<' up to
// the next '>' (a further '<' included) and every stray '>' becomes one blank;
// a '<' with no '>' after it ends the text. At each '&' the `entities` are
// tried in order and a replacement is never decoded again; any other '&' stays.
// With Spacing::Collapse, blanks from markup, entities replaced by ' ' and all
// White_Space characters are folded as collapse_white_space would fold them.
// The result is never longer than the input.
std::string strip_markup(std::string_view document, std::span<const Entity> entities, Spacing spacing);

// Drops markup and decodes five entities ("&amp;", "&nbsp;", "&#160;",
// "&#8217;", "&#8216;"); every '>' becomes one blank. Line breaks, runs of
// blanks and letter case stay, and the result is never longer than the input.
std::string html_to_text(std::string_view document);

// The section of "Item <item>" in a tag-stripped text: from just after the first
// "ITEM <item>" (ASCII case-insensitive) to the next "ITEM " or, failing that,
// the next "\nSIGNATURE", or 2000 bytes; leading punctuation and white space
// removed. The view points into `text`; nothing when absent or empty.
std::optional<std::string_view> find_item_section(std::string_view text, std::string_view item);

}  // namespace sec::parsers::html_text

// The compacting conversion and the table splitters belong to the summary
// compensation parser by name, but the offering parser uses them too, so they
// live here with the rest of the shared machinery.
namespace sec::parsers::summary_compensation {

using TableRow = std::vector<std::string>;

// Markup stripped as above with its own entities ("&amp;", "&nbsp;", "&#160;",
// "&#8212;", "&#8211;"), then every run of white space collapsed to one blank,
// with none at either end.
std::string html_to_text(std::string_view fragment);

// Rows cut at every "</tr" (any case), each split with split_row_cells. The
// first row holds whatever precedes the first row end, the last whatever
// follows the last one.
std::vector<TableRow> split_table_rows(std::string_view html);

// The non-empty compacted texts of the cells of one row, cut at "</td" / "</th".
TableRow split_row_cells(std::string_view row_html);

}  // namespace sec::parsers::summary_compensation
