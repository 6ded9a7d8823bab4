// Text machinery shared by the filing text parsers: markup stripping, numbered
// item sections, and cutting HTML tables into rows of cell texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sec::parsers::html_text {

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
