// Schedule 13D/13G cover pages: each reporting-person heading opens a block that
// runs to the next heading; the numbered rows inside it give names and counts.
#include "sec/parsers/schedule13/sc13d.hpp"

#include "text/amounts.hpp"
#include "text/html.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <limits>

namespace sec::parsers::sc13d {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

// A cover page with no later heading ends this many bytes after its own.
constexpr std::size_t LAST_BLOCK_BYTES = 6000;
// Without a row (2), (3) or (4) label the name is looked for this far.
constexpr std::size_t NAME_WINDOW_BYTES = 200;
constexpr std::size_t ROW_READ_CHARS = 120;
constexpr std::size_t PURPOSE_CHARS = 1000;
// Without a later item or signature line, the Item 4 section runs this far.
constexpr std::size_t ITEM_SECTION_FALLBACK_BYTES = 2000;

// Earliest heading at or after a position. Positions only grow during one
// document, so each heading's next occurrence is searched again only once the
// loop has passed it: the whole loop stays one pass over the text.
struct HeadingFinder {
    std::string_view upper;
    std::string_view text;  // the same text with its line breaks, for line starts
    std::array<std::size_t, REPORTING_PERSON_HEADINGS.size()> next{};
    std::array<bool, REPORTING_PERSON_HEADINGS.size()> known{};

    // "Item 2(a). Names of Reporting Persons:" opens the item of the
    // statement, not a cover page: a heading whose line starts with "Item".
    bool in_item_line(std::size_t at) const {
        constexpr std::size_t ITEM_PREFIX_BYTES = 40;
        const std::size_t from = at > ITEM_PREFIX_BYTES ? at - ITEM_PREFIX_BYTES : 0;
        const std::string_view before = text.substr(from, at - from);
        const std::size_t lf = before.rfind('\n');
        if (lf == NPOS && from != 0) return false;  // the line starts further back: no short item prefix
        const std::size_t prefix = lf == NPOS ? before.size() : before.size() - lf - 1;
        return upper.substr(at - prefix, prefix).find("ITEM") != NPOS;
    }

    std::size_t find_heading(std::size_t i, std::size_t pos) const {
        std::size_t at = upper.find(REPORTING_PERSON_HEADINGS[i], pos);
        while (at != NPOS && in_item_line(at)) at = upper.find(REPORTING_PERSON_HEADINGS[i], at + 1);
        return at;
    }

    struct Hit {
        std::size_t at = NPOS;
        std::size_t index = 0;
    };

    Hit earliest(std::size_t pos) {
        Hit hit;
        for (std::size_t i = 0; i < REPORTING_PERSON_HEADINGS.size(); ++i) {
            if (!known[i] || (next[i] != NPOS && next[i] < pos)) {
                next[i] = find_heading(i, pos);
                known[i] = true;
            }
            // Strictly earlier only: at one position the earlier table row wins.
            if (next[i] != NPOS && (hit.at == NPOS || next[i] < hit.at)) hit = {next[i], i};
        }
        return hit;
    }
};

// Drops the characters before the first alphabetic one (letters of any script).
std::string_view from_first_alphabetic(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const text::CodePoint cp = text::decode_at(s, pos);
        if (text::is_alphabetic(cp.value)) break;
        pos += cp.length;
    }
    return s.substr(pos);
}

std::string_view first_line(std::string_view s) {
    const std::size_t lf = s.find('\n');
    if (lf == NPOS) return s;
    std::string_view line = s.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view name_window(std::string_view block) {
    // The first label present in this order, not the earliest of the three.
    for (std::string_view label : {std::string_view("(2)"), std::string_view("(3)"), std::string_view("(4)")})
        if (const std::size_t at = block.find(label); at != NPOS) return block.substr(0, at);
    return block.substr(0, text::floor_char_boundary(block, NAME_WINDOW_BYTES));
}

// The identification-number caption that many forms print under the heading
// ("I.R.S. Identification Nos. of above persons (entities only)") is no name:
// the name follows it, on its line or the next.
std::string_view past_identification_caption(std::string_view name) {
    const std::string upper = text::ascii_upper(first_line(name));
    if (upper.find("IDENTIFICATION NO") == NPOS) return name;
    std::size_t cut = 0;
    for (std::string_view end : {std::string_view("(ENTITIES ONLY)"), std::string_view("ABOVE PERSONS"),
                                 std::string_view("ABOVE PERSON")}) {
        if (const std::size_t at = upper.rfind(end); at != NPOS) {
            cut = at + end.size();
            break;
        }
    }
    if (cut == 0) cut = upper.size();
    name = text::trim(name.substr(cut));
    if (text::ascii_upper(name.substr(0, 15)) == "(ENTITIES ONLY)") name.remove_prefix(15);
    return text::trim(from_first_alphabetic(name));
}

std::string filer_name(std::string_view block) {
    std::string_view name = text::trim(name_window(block));
    name = past_identification_caption(from_first_alphabetic(name));
    name = text::trim(first_line(name));
    return std::string(name);
}

// "Amendment No. 3": the number must follow the words, separated only by blanks
// and the punctuation of such a heading. A first filing prints the words with an
// empty blank, and any digit run further on (a CUSIP, a date) is no amendment number.
std::optional<std::uint32_t> amendment_number(std::string_view upper) {
    constexpr std::string_view marker = "AMENDMENT NO";
    const std::size_t at = upper.find(marker);
    if (at == NPOS) return std::nullopt;
    std::size_t pos = at + marker.size();
    // The rest of the word ("NOS.").
    while (pos < upper.size() && text::is_ascii_alpha(upper[pos])) ++pos;
    while (pos < upper.size()) {
        const char c = upper[pos];
        if (c == '.' || c == ':' || c == '#' || c == '_') {
            ++pos;
        } else if (const std::size_t w = text::white_space_length_at(upper, pos)) {
            pos += w;
        } else {
            break;
        }
    }
    const std::size_t first = pos;
    while (pos < upper.size() && text::is_ascii_digit(upper[pos])) ++pos;
    if (pos == first) return std::nullopt;
    // "(Amendment No. _4_)": the number filled into the form's blank.
    const auto value = text::parse_unsigned(upper.substr(first, pos - first));
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

// The rows of a cover page in form order. Schedule 13D numbers them (1)-(14);
// Schedule 13G has no source of funds and no legal-proceedings box, so its
// rows run (1)-(12) and the same row carries another number. A row is found by
// its caption words, else by its number in the document's own numbering.
enum class Field : std::uint8_t { None, Source, Citizenship, SoleVoting, SharedVoting, SoleDispositive,
                                  SharedDispositive, Aggregate, Percent, Type };

struct CoverRow {
    std::string_view caption;  // upper case
    std::uint8_t number_13d;
    std::uint8_t number_13g;   // 0: no such row
    Field field;
};

constexpr std::array COVER_ROWS = {
    CoverRow{"CHECK THE APPROPRIATE BOX", 2, 2, Field::None},
    CoverRow{"SEC USE ONLY", 3, 3, Field::None},
    CoverRow{"SOURCE OF FUNDS", 4, 0, Field::Source},
    CoverRow{"DISCLOSURE OF LEGAL PROCEEDINGS", 5, 0, Field::None},
    CoverRow{"CITIZENSHIP OR PLACE OF ORGANIZATION", 6, 4, Field::Citizenship},
    // The side caption beside the counts ("Number of Shares Beneficially Owned
    // by Each Reporting Person With"): no row of its own, but a blank
    // citizenship above it must not read it.
    CoverRow{"NUMBER OF SHARES", 0, 0, Field::None},
    CoverRow{"SOLE VOTING POWER", 7, 5, Field::SoleVoting},
    CoverRow{"SHARED VOTING POWER", 8, 6, Field::SharedVoting},
    CoverRow{"SOLE DISPOSITIVE POWER", 9, 7, Field::SoleDispositive},
    CoverRow{"SHARED DISPOSITIVE POWER", 10, 8, Field::SharedDispositive},
    CoverRow{"AGGREGATE AMOUNT BENEFICIALLY OWNED", 11, 9, Field::Aggregate},
    CoverRow{"IF THE AGGREGATE AMOUNT IN ROW", 12, 10, Field::None},
    CoverRow{"PERCENT OF CLASS REPRESENTED", 13, 11, Field::Percent},
    CoverRow{"TYPE OF REPORTING PERSON", 14, 12, Field::Type},
};

// Where a row stands in its block: [start, value) is its locator (caption or
// number), the value runs from `value` to the start of the next row found.
struct RowPlace {
    std::size_t start = NPOS;
    std::size_t value = NPOS;
    std::size_t end = NPOS;
};

std::string row_marker(std::uint8_t number) {
    std::string marker(1, '(');
    marker += std::to_string(number);
    marker += ')';
    return marker;
}

// A caption's own notes ("(see instructions)", "(See Item 4)"), wrapped over
// lines or not, belong to the caption: the value starts after them. A note
// holds a letter, so a row number such as "(11)" is never one.
constexpr std::size_t CAPTION_NOTE_BYTES = 60;

std::size_t past_caption_notes(std::string_view upper, std::size_t pos) {
    for (;;) {
        std::size_t at = pos;
        while (at < upper.size() && (upper[at] == ' ' || upper[at] == '*' || upper[at] == ':')) ++at;
        if (at >= upper.size() || upper[at] != '(') return pos;
        const std::size_t close = upper.substr(at, CAPTION_NOTE_BYTES).find(')');
        if (close == NPOS) return pos;
        const std::string_view note = upper.substr(at + 1, close - 1);
        if (std::none_of(note.begin(), note.end(), [](char c) { return text::is_ascii_alpha(c); })) return pos;
        pos = at + close + 1;
    }
}

// Where the caption found at `at` begins in its line or cell: a caption is
// found by its distinctive words, and the words before them on their line
// ("Check if the aggregate amount ...", "CHECK BOX IF ...") belong to it, not
// to the value of the row above, which would otherwise end with the row's
// number and those words.
std::size_t caption_start(std::string_view block, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && (text::is_ascii_alpha(block[start - 1]) || block[start - 1] == ' ')) --start;
    while (start < at && block[start] == ' ') ++start;
    return start;
}

// Whether `number` is the row's own number in either form's numbering.
bool is_row_number(const CoverRow& row, std::uint64_t number) {
    return number != 0 && (number == row.number_13d || number == row.number_13g);
}

// Where the row whose caption starts at `caption` begins: at its number when
// that stands right before the caption, in a cell or line of its own ("9",
// "(9)" or "9." before "SOLE DISPOSITIVE POWER") or opening the caption's line
// ("(9) Sole Dispositive Power"). The number is part of the row's locator: the
// row above ends before it, so a value cell left blank there is empty instead
// of reading the next row's number.
std::size_t row_locator_start(std::string_view block, std::size_t caption, const CoverRow& row) {
    std::size_t p = caption;
    bool own_cell = false;  // a cell or line break between the number and the caption
    while (p > 0 && (block[p - 1] == ' ' || block[p - 1] == '\t' || block[p - 1] == '\n')) {
        own_cell = own_cell || block[p - 1] != ' ';
        --p;
    }
    if (p == caption && caption != 0) return caption;  // glued to the caption: no number
    std::size_t end = p;
    const bool closed = end > 0 && (block[end - 1] == ')' || block[end - 1] == '.');
    if (closed) --end;
    std::size_t begin = end;
    while (begin > 0 && end - begin < 2 && text::is_ascii_digit(block[begin - 1])) --begin;
    if (begin == end || (begin > 0 && text::is_ascii_digit(block[begin - 1]))) return caption;
    if (!is_row_number(row, text::parse_unsigned(block.substr(begin, end - begin)).value_or(0))) return caption;
    const bool parenthesized = closed && block[end] == ')';
    if (parenthesized) {
        if (begin == 0 || block[begin - 1] != '(') return caption;
        --begin;
    }
    const char before = begin == 0 ? '\n' : block[begin - 1];
    if (before != ' ' && before != '\t' && before != '\n') return caption;
    // A bare "9" could be a count left at the end of the row above: it is the
    // row's number only in a cell or line of its own or at the start of a line.
    if (!closed && !own_cell) {
        std::size_t line = begin;
        while (line > 0 && block[line - 1] == ' ') --line;
        if (line > 0 && block[line - 1] != '\n') return caption;
    }
    return begin;
}

// The rows whose caption follows a row that holds no count (a name, a check
// box, a place, the side caption, a percent): a bare number before such a
// caption can only be the caption's own row number, so its presence shows
// that the cover prints row numbers.
bool follows_no_count(const CoverRow& row) {
    switch (row.field) {
    case Field::SharedVoting:
    case Field::SoleDispositive:
    case Field::SharedDispositive:
    case Field::Aggregate:
        return false;
    default:
        // Row 12 ("Check if the aggregate amount in row ...") follows the aggregate.
        return row.number_13d != 12;
    }
}

// Each row's unit in the block: [start, value) is its locator (number and
// caption, or the number alone), and its value runs from `value` to the start
// of the next row's locator. A row's readers look inside its own unit only.
//
// A number before a caption is the row's number only where the cover prints
// its rows' numbers: a number stands before a caption that follows no count,
// or before most captions. On a cover that prints none, a count left alone in
// its cell or paragraph is its row's value even when it equals the number of
// the row after it ("8" above "SHARED VOTING POWER"). `numbered` tells which
// the block's layout is.
std::array<RowPlace, COVER_ROWS.size()> locate_rows(std::string_view block, std::string_view upper, bool is_13g,
                                                    bool& numbered) {
    std::array<RowPlace, COVER_ROWS.size()> places{};
    std::array<std::size_t, COVER_ROWS.size()> captions{};
    std::size_t found = 0, with_number = 0;
    bool structural_number = false;
    for (std::size_t i = 0; i < COVER_ROWS.size(); ++i) {
        const CoverRow& row = COVER_ROWS[i];
        captions[i] = NPOS;
        if (const std::size_t at = upper.find(row.caption); at != NPOS) {
            captions[i] = caption_start(block, at);
            places[i] = {row_locator_start(block, captions[i], row), past_caption_notes(upper, at + row.caption.size()),
                         NPOS};
            ++found;
            if (places[i].start != captions[i]) {
                ++with_number;
                structural_number = structural_number || follows_no_count(row);
            }
            continue;
        }
        const std::uint8_t number = is_13g ? row.number_13g : row.number_13d;
        if (number == 0) continue;
        // A caption's own reference to a row ("amount in Row (11)") is no row.
        const std::string marker = row_marker(number);
        for (std::size_t at = block.find(marker); at != NPOS; at = block.find(marker, at + 1)) {
            if (text::trim_end(upper.substr(0, at)).ends_with("ROW")) continue;
            places[i] = {at, at + marker.size(), NPOS};
            break;
        }
    }
    numbered = structural_number || 2 * with_number > found;
    if (!numbered)
        for (std::size_t i = 0; i < COVER_ROWS.size(); ++i)
            if (captions[i] != NPOS) places[i].start = captions[i];
    for (auto& place : places) {
        if (place.start == NPOS) continue;
        place.end = block.size();
        for (const auto& other : places)
            if (other.start != NPOS && other.start >= place.value && other.start < place.end) place.end = other.start;
    }
    return places;
}

// The text of a row's own value: nothing of the rows after it.
std::string_view row_value(std::string_view block, const RowPlace& place) {
    return block.substr(place.value, place.end - place.value);
}

// The number that opens a further row of the form at `pos` ("12.", "(12)" or
// "12" before its caption, "12 CHECK BOX IF ..."): first on its line, at most
// the last row's number, and followed by a caption in capitals. A value cell
// left blank leaves that number as the first digits after the caption.
bool opens_next_row(std::string_view value, std::size_t pos) {
    std::size_t line = pos;
    if (line > 0 && value[line - 1] == '(') --line;
    while (line > 0 && (value[line - 1] == ' ' || value[line - 1] == '\t')) --line;
    if (line > 0 && value[line - 1] != '\n') return false;
    std::size_t end = pos;
    while (end < value.size() && end - pos < 3 && text::is_ascii_digit(value[end])) ++end;
    const auto number = text::parse_unsigned(value.substr(pos, end - pos));
    if (end - pos > 2 || !number || *number == 0 || *number > 14) return false;
    if (end < value.size() && (value[end] == '.' || value[end] == ')')) ++end;
    const std::size_t word = end;
    while (end < value.size() && (value[end] == ' ' || value[end] == '\t')) ++end;
    if (end == word) return false;
    std::size_t capitals = 0;
    while (end + capitals < value.size() && text::is_ascii_upper(value[end + capitals])) ++capitals;
    // "10 SHARES" is a count with its noun.
    return capitals >= 2 && value.substr(end, 6) != "SHARES";
}

// Words after which a number names another part of the filing, not a count:
// a cell that holds only a reference ("See Item 4", "see Row 11") states no
// count of its own.
constexpr std::array<std::string_view, 7> REFERENCE_WORDS = {"ITEM", "ITEMS", "ROW", "ROWS", "NOTE", "FOOTNOTE",
                                                            "PAGE"};

bool names_a_reference(std::string_view before) {
    // The word before the digits, past the marks between ("Note (", "Item #").
    while (!before.empty() && !text::is_ascii_alpha(before.back()) && !text::is_ascii_digit(before.back()))
        before.remove_suffix(1);
    const std::string upper = text::ascii_upper(before.substr(before.size() > 16 ? before.size() - 16 : 0));
    std::string_view word = upper;
    std::size_t start = word.size();
    while (start > 0 && text::is_ascii_alpha(word[start - 1])) --start;
    word = word.substr(start);
    return std::find(REFERENCE_WORDS.begin(), REFERENCE_WORDS.end(), word) != REFERENCE_WORDS.end();
}

// The first figure within the reach of a row (digits with thousands commas;
// a footnote mark glued to its last group, a group of four digits, cut off); "-0-"
// reads 0. 0 when there is none, when it overflows 64 bits, or when the first
// digits are the number of a further row (a blank value).
// On a cover that prints no row numbers (`numbered` false) no digits are one.
// Nothing when the first digits are a reference's (the count is not stated
// in the row: it is not known, and never the number referred to).
std::optional<std::uint64_t> row_count(std::string_view value, bool numbered) {
    value = value.substr(0, text::advance_chars(value, 0, ROW_READ_CHARS));
    std::size_t pos = 0;
    while (pos < value.size() && !text::is_ascii_digit(value[pos])) ++pos;
    if (numbered && pos < value.size() && opens_next_row(value, pos)) return 0;
    if (pos < value.size() && names_a_reference(value.substr(0, pos))) return std::nullopt;
    std::size_t end = pos;
    while (end < value.size() && (text::is_ascii_digit(value[end]) || value[end] == ',')) ++end;
    return text::parse_scattered_digits(text::without_glued_group_mark(value.substr(pos, end - pos))).value_or(0);
}

// Words that make a percent a bound, not the figure ("Less than <n>%", "<<n>%").
constexpr std::array<std::string_view, 4> PERCENT_BOUNDS = {"LESS THAN", "<", "UNDER", "BELOW"};

// A percent row without any spelling of the sign: a line or cell that holds
// nothing but a figure is the row's percent (the caption says what it is);
// one whose figure stands in other words is not read, and never 0. Lines of
// the caption's own ("by amount in Row (11)") are passed over; a row without
// any figure gives 0.
std::optional<double> bare_row_percent(std::string_view value) {
    while (!value.empty()) {
        const std::size_t cut = value.find_first_of("\n\t");
        const std::string_view line = text::trim(value.substr(0, cut));
        value = cut == NPOS ? std::string_view() : value.substr(cut + 1);
        if (std::none_of(line.begin(), line.end(), [](char c) { return text::is_ascii_digit(c); })) continue;
        if (text::ascii_upper(line).contains("ROW")) continue;
        if (text::numeric_prefix(line).size() != line.size()) return std::nullopt;
        std::string digits;
        for (const char c : line)
            if (c != ',') digits.push_back(c);
        return text::parse_decimal(digits);
    }
    return 0.0;
}

// The first percent of the row in any spelling ("<n>%", "<n> %", "<n>
// percent", "<n> per cent"), else its bare figure. Nothing when the figure is
// a bound or stands in a form not read.
std::optional<double> row_percent(std::string_view value) {
    value = value.substr(0, text::advance_chars(value, 0, ROW_READ_CHARS));
    const std::optional<text::amounts::Percent> percent = text::amounts::find_percent(value);
    if (!percent) return bare_row_percent(value);
    const std::string before = text::ascii_upper(text::trim_end(value.substr(0, percent->begin)));
    for (std::string_view bound : PERCENT_BOUNDS)
        if (before.ends_with(bound)) return std::nullopt;
    return percent->value;
}

// One line or cell without its leading punctuation, at most 120 characters.
std::string row_text(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        const text::CodePoint cp = text::decode_at(line, pos);
        if (text::is_alphanumeric(cp.value)) break;
        pos += cp.length;
    }
    return std::string(text::take_chars(text::trim(line.substr(pos)), ROW_READ_CHARS));
}

// The rest of the locator's line or cell, else the first non-empty line or
// cell of the row's value; leading punctuation removed. Never past the row.
std::string row_text(std::string_view block, const RowPlace& place) {
    std::string_view value = row_value(block, place);
    while (!value.empty()) {
        const std::size_t cut = value.find_first_of("\n\t");
        if (std::string line = row_text(value.substr(0, cut)); !line.empty()) return line;
        if (cut == NPOS) break;
        value.remove_prefix(cut + 1);
    }
    return {};
}

// No power can exceed the aggregate. A blank or missing aggregate beside a
// power is only unknown itself; an aggregate read below a power conflicts with
// it, and neither reading is trusted.
void mark_unsure_counts(CoverPage& page) {
    const std::array<std::pair<std::uint64_t, UnsureCount>, 4> powers = {{
        {page.sole_voting_power, UNSURE_SOLE_VOTING},
        {page.shared_voting_power, UNSURE_SHARED_VOTING},
        {page.sole_dispositive_power, UNSURE_SOLE_DISPOSITIVE},
        {page.shared_dispositive_power, UNSURE_SHARED_DISPOSITIVE},
    }};
    for (const auto& [count, bit] : powers) {
        if (count <= page.aggregate_amount) continue;
        page.unsure_counts |= UNSURE_AGGREGATE;
        if (page.aggregate_amount != 0) page.unsure_counts |= bit;
    }
    // A percent of the class above 0 is a share of some amount: a blank
    // aggregate beside it is not known, not 0.
    if (page.aggregate_amount == 0 && page.percent_of_class > 0 && !(page.unsure_counts & UNSURE_PERCENT))
        page.unsure_counts |= UNSURE_AGGREGATE;
}

// A count row's value into `count`; a row that states no count of its own
// leaves it 0 and marks it not known.
void read_count(std::string_view value, bool numbered, std::uint8_t& unsure, std::uint64_t& count, UnsureCount bit) {
    if (const std::optional<std::uint64_t> read = row_count(value, numbered)) count = *read;
    else unsure |= bit;
}

// `upper` is the block's upper-case copy with line and cell breaks as blanks,
// so captions match across them ("PLACE OF<br>ORGANIZATION").
CoverPage read_cover_page(std::string_view block, std::string_view upper, std::string name, bool is_13g) {
    CoverPage page;
    page.filer_name = std::move(name);
    bool numbered = true;
    const auto places = locate_rows(block, upper, is_13g, numbered);
    for (std::size_t i = 0; i < COVER_ROWS.size(); ++i) {
        const RowPlace& place = places[i];
        if (place.start == NPOS || COVER_ROWS[i].field == Field::None) continue;
        const std::string_view value = row_value(block, place);
        switch (COVER_ROWS[i].field) {
        case Field::Source: page.source_of_funds = row_text(block, place); break;
        case Field::Citizenship: page.citizenship = row_text(block, place); break;
        case Field::SoleVoting:
            read_count(value, numbered, page.unsure_counts, page.sole_voting_power, UNSURE_SOLE_VOTING);
            break;
        case Field::SharedVoting:
            read_count(value, numbered, page.unsure_counts, page.shared_voting_power, UNSURE_SHARED_VOTING);
            break;
        case Field::SoleDispositive:
            read_count(value, numbered, page.unsure_counts, page.sole_dispositive_power, UNSURE_SOLE_DISPOSITIVE);
            break;
        case Field::SharedDispositive:
            read_count(value, numbered, page.unsure_counts, page.shared_dispositive_power, UNSURE_SHARED_DISPOSITIVE);
            break;
        case Field::Aggregate:
            read_count(value, numbered, page.unsure_counts, page.aggregate_amount, UNSURE_AGGREGATE);
            break;
        case Field::Percent:
            if (const auto percent = row_percent(value)) page.percent_of_class = *percent;
            else page.unsure_counts |= UNSURE_PERCENT;
            break;
        case Field::Type: page.type_of_reporting_person = row_text(block, place); break;
        case Field::None: break;
        }
    }
    mark_unsure_counts(page);
    return page;
}

}  // namespace

std::uint64_t number_after_label(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == NPOS) return 0;
    std::uint64_t value = 0;
    bool any_digit = false;
    bool overflow = false;
    std::size_t pos = at + label.size();
    for (std::size_t examined = 0; examined < ROW_READ_CHARS && pos < text.size(); ++examined) {
        const text::CodePoint cp = text::decode_at(text, pos);
        pos += cp.length;
        const char32_t c = cp.value;
        if (c >= '0' && c <= '9') {
            any_digit = true;
            const std::uint64_t digit = c - '0';
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
            else value = value * 10 + digit;
        } else if (c == ',') {
            continue;
        } else if (any_digit) {
            break;
        }
    }
    return (any_digit && !overflow) ? value : 0;
}

namespace {

// A reference to an item from elsewhere ("(See Item 4(a) below)", "See Item 4
// of Cover Page") names the item without opening it.
bool is_cross_reference(std::string_view upper, std::size_t at) {
    return text::trim_end(upper.substr(0, at)).ends_with("SEE");
}

bool opens_line(std::string_view upper, std::size_t at) {
    return at == 0 || upper[at - 1] == '\n';
}

// The item's own heading: an occurrence that opens a line, else the first one
// that is no cross-reference; never one that goes on with a digit ("Item 40").
std::size_t item_heading(std::string_view upper, std::string_view marker) {
    std::size_t fallback = NPOS;
    for (std::size_t at = upper.find(marker); at != NPOS; at = upper.find(marker, at + 1)) {
        const std::size_t after = at + marker.size();
        if (after < upper.size() && text::is_ascii_digit(upper[after])) continue;
        if (opens_line(upper, at)) return at;
        if (fallback == NPOS && !is_cross_reference(upper, at)) fallback = at;
    }
    return fallback;
}

// The next "ITEM " at or after `from` that is no cross-reference.
std::size_t next_item_heading(std::string_view upper, std::size_t from) {
    for (std::size_t at = upper.find("ITEM ", from); at != NPOS; at = upper.find("ITEM ", at + 1))
        if (!is_cross_reference(upper, at)) return at;
    return NPOS;
}

// The section of "Item <item>" in the visible text: from just after the item's
// heading (ASCII case-insensitive, searched in `upper`, the upper-cased copy of
// `text` sharing its offsets) to the next "ITEM " heading or, failing that, the
// next "\nSIGNATURE", or ITEM_SECTION_FALLBACK_BYTES; leading punctuation and
// white space removed. The view points into `text`; nothing when absent or empty.
std::optional<std::string_view> item_section(std::string_view text, std::string_view upper, std::string_view item) {
    std::string marker = "ITEM ";
    marker.append(item);
    const std::size_t at = item_heading(upper, marker);
    if (at == NPOS) return std::nullopt;

    const std::size_t start = at + marker.size();
    std::size_t end;
    if (const std::size_t next_item = next_item_heading(upper, start); next_item != NPOS) {
        end = next_item;
    } else if (const std::size_t sig = upper.find("\nSIGNATURE", start); sig != NPOS) {
        end = sig;
    } else {
        // Cut before a character the byte limit would split, so the fallback
        // section never exceeds its limit.
        end = text::floor_char_boundary(text, start + ITEM_SECTION_FALLBACK_BYTES);
    }
    std::string_view section = text.substr(start, end - start);

    std::size_t lead = 0;
    while (lead < section.size()) {
        const text::CodePoint cp = text::decode_at(section, lead);
        if (text::is_alphanumeric(cp.value)) break;
        lead += cp.length;
    }
    section = text::trim(section.substr(lead));
    if (section.empty()) return std::nullopt;
    return section;
}

}  // namespace

std::string line_after_label(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == NPOS) return {};
    std::string_view rest = first_line(text.substr(at + label.size()));
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const text::CodePoint cp = text::decode_at(rest, pos);
        if (text::is_alphanumeric(cp.value)) break;
        pos += cp.length;
    }
    return std::string(text::take_chars(text::trim(rest.substr(pos)), ROW_READ_CHARS));
}

Schedule13Document parse_cover_pages(std::string_view document) {
    Schedule13Document result;
    const std::string plain = text::html::visible_text(document);
    std::string upper = text::ascii_upper(plain);

    if (auto section = item_section(plain, upper, "4"))
        result.purpose_text = text::truncate_with_ellipsis(*section, PURPOSE_CHARS);

    // Upper case, line and cell breaks as blanks: offsets stay those of `plain`.
    for (char& c : upper)
        if (c == '\n' || c == '\t') c = ' ';
    const std::string_view text = plain;
    // The form's own title comes first: a Schedule 13D's cover goes on to
    // speak of "a statement on Schedule 13G" filed before.
    const bool is_13g = upper.find("SCHEDULE 13G") < upper.find("SCHEDULE 13D");
    HeadingFinder headings{upper, text};
    std::size_t pos = 0;
    while (true) {
        const HeadingFinder::Hit hit = headings.earliest(pos);
        if (hit.at == NPOS) break;
        const std::string_view heading = REPORTING_PERSON_HEADINGS[hit.index];
        std::size_t start = hit.at + heading.size();
        // "(1) NAMES OF REPORTING PERSONS" matches the first heading, which lacks
        // the final S; left in place, that S would become the name (a lone "S"
        // line, so the person would be lost) or its first letter.
        if (heading.ends_with("PERSON") && start < upper.size() && upper[start] == 'S') ++start;

        const HeadingFinder::Hit following = headings.earliest(start);
        std::size_t end = following.at;
        if (end == NPOS) end = text::floor_char_boundary(text, start + std::min(LAST_BLOCK_BYTES, text.size() - start));
        const std::string_view block = text.substr(start, end - start);

        if (std::string name = filer_name(block); name.size() > 2)
            result.cover_pages.push_back(
                read_cover_page(block, std::string_view(upper).substr(start, end - start), std::move(name), is_13g));

        pos = end;
        if (end >= text.size()) break;
    }

    result.amendment_number = amendment_number(upper);
    return result;
}

}  // namespace sec::parsers::sc13d
