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
// body wins over the same item's line in a table of contents.
std::vector<CorporateEvent> parse_items(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<CorporateEvent> items_of(const text::html::Document& doc);

}  // namespace sec::parsers::eightk
