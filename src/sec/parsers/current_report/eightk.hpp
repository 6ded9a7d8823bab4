// The items a Form 8-K declares ("Item 5.02 Departure of Directors ..."): one
// record per distinct item code, with the title written after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::eightk {

// One row of the corporate_event table (the caller adds the row id and issuer).
struct CorporateEvent {
    std::string item_code;    // one digit, '.', two digits: "5.02"
    std::string description;  // the title: from its first capital to the end of the heading's block
};

// A character cursor over one piece of text, for skip_to_word_break.
struct WordBreakCursor {
    std::string_view text;
    std::size_t pos = 0;
    bool past_break = false;
};

// The first call passes over characters up to the first white-space character
// or '.' and returns that character (consuming it); every later call returns
// the next character. Nothing at the end of the text.
std::optional<char32_t> skip_to_word_break(WordBreakCursor& cursor);

// Every item heading of the document, at most once per code, sorted by code.
// "Item", any white space the page shows, then the code; a heading in the
// body wins over the same item's line in a table of contents. An item named
// inside another item's sentence ("described below in Item 5.02") is a
// reference, not its heading.
std::vector<CorporateEvent> parse_items(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<CorporateEvent> items_of(const text::html::Document& doc);

// The items of a report on the form used before August 2004, numbered 1 to
// 12 without a decimal part ("Item 12. Results of Operations and Financial
// Condition", "Item 7. Financial Statements and Exhibits"), read by the same
// rules, sorted by number; a heading opens its line or cell and bears one of
// the old form's titles. They are no corporate events of today's form; they
// tell what an old report is about.
std::vector<CorporateEvent> old_form_items_of(const text::html::Document& doc);

// Where the text of each item stands: from its heading (not a contents line)
// to the next item's heading, the last to the report's signature block (or
// the page's end), in page order; headings on one line ("Item 2.02 ... and
// Item 7.01 ...") share their text. Today's items, or the old form's on a
// page that has none of today's.
struct ItemSection {
    CorporateEvent item;
    text::html::Span span;
};
std::vector<ItemSection> item_sections(const text::html::Document& doc);

// Whether the item lists the exhibits filed with the report: Item 9.01, the
// old form's Item 7 ("Financial Statements and Exhibits").
bool files_exhibits(const CorporateEvent& item);

// Whether the item announces the registrant's results: Item 2.02, or an old
// form's item titled "Results of Operations and Financial Condition" (also
// inside another item's title, as results were first furnished under Item 9).
bool announces_results(const CorporateEvent& item);

}  // namespace sec::parsers::eightk
