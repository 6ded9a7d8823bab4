// Exhibit 21 subsidiary lists: name and jurisdiction of each subsidiary an
// annual report's attachment names, one entry per distinct name, sorted.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::exhibit21 {

// Fields in the column order of the `subsidiary` table.
struct SubsidiaryEntry {
    std::string name;          // never empty, at most 300 bytes
    std::string jurisdiction;  // the jurisdiction cell, or what the line holds after the name; may be empty

    friend bool operator==(const SubsidiaryEntry&, const SubsidiaryEntry&) = default;
};

// A line or cell whose ASCII lower-case copy contains one of these is a
// heading or boilerplate. "page" and "as of" count only as words of their own.
inline constexpr std::array<std::string_view, 9> EXHIBIT21_SKIP_PHRASES = {
    "list of subsidiaries", "subsidiaries of", "exhibit", "table of contents", "name of subsidiary",
    "name and jurisdiction", "jurisdiction of", "page", "as of",
};

// A table row with a cell holding one of these (lower case) is a header row.
inline constexpr std::array<std::string_view, 10> HEADER_PHRASES = {
    "jurisdiction", "state or country", "country of", "place of", "name of", "percentage",
    "% owned", "organized under", "of incorporation", "of organization",
};

// A table row with a cell that is exactly one of these words (any case) is a header row.
inline constexpr std::array<std::string_view, 9> HEADER_WORDS = {
    "name", "subsidiary", "subsidiaries", "entity", "company", "state", "country", "domicile", "organization",
};

// After a name, a remainder that spells a legal form
// (text::corporate_names::LEGAL_FORMS, "Acme, Inc.") belongs to the name, not
// to a jurisdiction.

// Every U.S. state and territory, the United States itself, the countries of
// the world with their usual short names, and the sub-national places filers
// name most (Canadian provinces, the British nations, offshore centres). A
// line or cell that is nothing but one of these is a group heading, never a
// subsidiary; one written after a name is that name's jurisdiction.
std::span<const std::string_view> jurisdictions();

// The subsidiaries an attachment lists (HTML or plain text, UTF-8, any length),
// at most one per name under Unicode upper-casing, sorted bytewise by name then
// jurisdiction. A list laid out as a table gives each row's name cell with its
// jurisdiction cell (header rows, section headings and footnotes are passed
// over); a list of lines splits each line after its name. Footnote marks after
// a name are dropped ("Steppe Oil LLP (5)"), except a number the list's
// title cites for the whole list. A document that is no subsidiary list (see
// is_subsidiary_list) lists none. Never fails: a text
// without usable lines gives an empty list. Linear in the document's length.
std::vector<SubsidiaryEntry> parse_subsidiaries(std::string_view text);
// The same over a page the HTML text layer has already read.
std::vector<SubsidiaryEntry> subsidiaries_of(const text::html::Document& doc);

// Whether a document named like an Exhibit 21 attachment is a subsidiary list
// by what it is: the exhibit number its heading names, on a line of its
// opening that starts with it ("Exhibit 21.1", not "Exhibit 2.1", which a file
// named "d123dex21.htm" may hold; an exhibit named inside a line is a
// reference to another document), else its content (not an agreement's
// recitals, articles and signature clause, each opening its line: words of a
// subsidiary's name, "Whereas Holdings LLC", are none).
bool is_subsidiary_list(const text::html::Document& doc);

// True when `text` (any case, trailing periods ignored) is one of jurisdictions().
bool is_jurisdiction(std::string_view text);

}  // namespace sec::parsers::exhibit21
