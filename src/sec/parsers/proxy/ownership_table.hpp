// Beneficial-ownership tables of proxy statements and 10-K Item 12: one record
// per holder row with shares, percentage, holder kind and where the row stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/html.hpp"

namespace sec::parsers::ownership_table {

// The class of a holder, held as its text; the extraction compares it byte for byte.
using HolderKind = std::string_view;
inline constexpr HolderKind HOLDER_GROUP_TOTAL = "group_total";
inline constexpr HolderKind HOLDER_5PCT = "5pct_holder";
inline constexpr HolderKind HOLDER_DIRECTOR_OFFICER = "director_officer";

// Fields in the order the `holding` row reads them.
struct BeneficialOwnerRow {
    std::string holder_name;                    // at least 3 bytes
    std::optional<std::uint64_t> shares;        // set in every record made here: any count read by columns
                                                // (0 for a holder printed with 0 or a dash), at least
                                                // SMALLEST_SHARE_COUNT read from a line of text
    std::optional<double> percent_of_class;     // as printed: 5.2 for "5.2%"
    HolderKind holder_kind = HOLDER_DIRECTOR_OFFICER;
    std::uint64_t page = 1;                     // 1 plus the page markers above the row
    std::uint64_t line_offset = 0;              // lines below the heading line (1 = right after it)
    // The share class the count is of, as the table names it ("Class B Common
    // Stock"); "Common Stock" when it names none.
    std::string security_title = "Common Stock";

    friend bool operator==(const BeneficialOwnerRow&, const BeneficialOwnerRow&) = default;
};

// What the line reader sees for a horizontal rule: a line of its own.
inline constexpr std::string_view PAGE_MARKER = "<<PAGE>>";

// Searched in the ASCII-lowercased text; the first line holding one as a
// heading is the heading: a short line that begins with it (perhaps after an
// item number), not a sentence of prose, not an entry of the contents.
inline constexpr std::array<std::string_view, 8> TABLE_HEADINGS = {
    "security ownership of",
    "securities ownership",
    "beneficial ownership of",
    "stock ownership of",
    "beneficial stock ownership",
    "principal stockholders",
    "principal shareholders",
    "security ownership",
};

// A heading line is at most this long, and its heading begins within the
// first bytes of the line ("Item 12. Security Ownership of ...").
inline constexpr std::size_t LONGEST_HEADING_LINE = 160;
inline constexpr std::size_t HEADING_INDENT = 24;

// A short line holding one of these (lowercased) ends the table. In HTML the
// table also ends where the first table below the heading ends, unless the
// next table carries on after a page break (only page furniture between them).
inline constexpr std::array<std::string_view, 5> TABLE_END_PHRASES = {
    "section", "item", "proposal", "executive compensation", "certain relationships",
};

// Matched in the lowercased name: a total line rather than a holder (the
// directors and officers together, "as a group").
inline constexpr std::array<std::string_view, 6> GROUP_PHRASES = {
    "all directors", "directors and executive", "all executive officers", "officers as a group", "named executives",
    "as a group",
};

// Matched in the name with its case as written, as whole words only: neither
// side of the match may touch a letter or digit, so a person whose surname
// opens with such a word stays a person. A word that is a legal form of a
// corporation, an LLC or a partnership (text::corporate_names) makes an
// entity as well.
inline constexpr std::array<std::string_view, 10> ENTITY_WORDS = {
    "Capital", "Asset", "Holdings", "Management", "Investors", "Trust", "Partners", "Group", "Fund", "Advisors",
};

// Matched in the lowercased name: the row is prose or a header, not a holder.
inline constexpr std::array<std::string_view, 12> BOILERPLATE_PHRASES = {
    "based solely", "respect to",      "the table",      "number of shares", "beneficially owned", "common stock",
    "schedule 13",  "footnote",        "following table", "as of december",  "pursuant to",        "shares of",
};

inline constexpr std::size_t LINES_AFTER_HEADING = 500;
inline constexpr std::size_t LONGEST_TABLE_END_LINE = 119;
inline constexpr std::size_t DIGITS_THAT_KEEP_TABLE_OPEN = 6;
inline constexpr std::uint64_t SMALLEST_SHARE_COUNT = 1000;
inline constexpr std::size_t SHORTEST_NAME = 3;
inline constexpr std::size_t FEWEST_WORDS_OF_CAPITALS_NAME = 3;
inline constexpr std::size_t LONGEST_NAME = 70;
// A group's line names its members at length (every kind of officer,
// director and nominee, then "as a group" and a count of persons):
// read from a table's name column, it may run this long.
inline constexpr std::size_t LONGEST_GROUP_NAME = 200;

// The holder rows under the first ownership heading, in document order. Each
// table below the heading whose header names holders and a share column (the
// 5 % holders, the directors and officers, another share class) is read by
// its columns: the name cell's first line without footnote marks (nor an
// address after a comma: a street number, "c/o", a post office box; an
// address below the name marks a 5 % holder), the shares from the total
// column or else the first share column (a class column, "Title of Class" or
// "Title of Security", is none; under a heading spanning several columns,
// one naming shares or units, a column whose own heading names a count), the
// percent from the percent column ("*" or "less than 1%" gives none); label
// rows are no persons. A header grouping its columns by share class ("Class
// A Shares | % | Class B Shares | %") gives each class its count and percent.
// A holder printed once per share class (the class lines below the name
// without a name of their own or with the address the name cell wraps onto,
// the name spanning them by rowspan or not) or in a column group per class
// gives one row: the first class it holds any shares of, with that class's
// percent and name, never a 0 from another class's line or column; a holder
// of none gives its first class with 0. A count in the share column is a
// count however small, and a holder printed with 0 or "—" holds 0 shares; the
// group's line (up to LONGEST_GROUP_NAME bytes, a mark glued after its
// closing parenthesis dropped) gives a group-total row, its count and percent
// taken from cells of their own when its share column holds a sentence. The
// two capitals after a name's last comma are a state only in a table that
// gives addresses ("Jane Roe, MD" is a holder elsewhere). The equity
// compensation plan table is no holder table. Without such a table, the
// lines of the visible text after the heading are read one by one, where a
// count must reach SMALLEST_SHARE_COUNT (a footnote number may stand beside
// a name there). A footnote mark glued to a count's last group (four
// digits there) is no digit of it.
std::vector<BeneficialOwnerRow> parse_ownership_table(std::string_view document);
// The same over a page the HTML text layer has already read.
std::vector<BeneficialOwnerRow> ownership_table_of(const text::html::Document& doc);

HolderKind classify_holder(std::string_view name);

// True when the text before a share count is no holder name (prose, an address).
bool is_boilerplate_row(std::string_view name);

// True when a four-digit token is a year (1900-2099) rather than a share count.
bool is_year(std::string_view digits);

}  // namespace sec::parsers::ownership_table
