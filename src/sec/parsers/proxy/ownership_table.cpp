// Beneficial-ownership table reader: reads the holder tables under the heading
// by their columns; without such a table, reads the lines of the visible text
// after the heading as "name ... shares ... percent".
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/proxy_governance_shared.hpp"

#include "core/format.hpp"
#include "text/corporate_names.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/table_columns.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace sec::parsers::ownership_table {

namespace {

// A letter or digit, or any byte of a multi-byte character (letters of other
// scripts count as word characters too).
bool is_word_byte(char c) {
    return text::is_ascii_alpha(c) || text::is_ascii_digit(c) || static_cast<unsigned char>(c) >= 0x80;
}

// True when one of `words` stands in `name` with no word character touching it
// on either side.
template <std::size_t N>
bool contains_whole_word(std::string_view name, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words) {
        for (std::size_t at = name.find(w); at != std::string_view::npos; at = name.find(w, at + 1)) {
            const std::size_t end = at + w.size();
            const bool left_free = at == 0 || !is_word_byte(name[at - 1]) || !is_word_byte(w.front());
            const bool right_free = end == name.size() || !is_word_byte(name[end]) || !is_word_byte(w.back());
            if (left_free && right_free) return true;
        }
    }
    return false;
}

// Where one HTML table's text lies in the lines read: [begin, end).
struct TableSpan {
    std::size_t begin = 0;
    std::size_t end = std::string_view::npos;
};

// Result of cleaning one token for number reading.
struct Cleaned {
    bool numeric = false;  // only digits, periods and the dropped marks
    bool has_percent = false;
    std::string digits;    // the ASCII digits and periods kept, in order
};

Cleaned clean_token(std::string_view token) {
    Cleaned c;
    c.numeric = true;
    std::string grouped;  // the digits, periods and grouping commas, in order
    for (std::size_t pos = 0; pos < token.size();) {
        const text::CodePoint cp = text::decode_at(token, pos);
        pos += cp.length;
        const char32_t v = cp.value;
        if ((v >= '0' && v <= '9') || v == '.' || v == ',') {
            grouped.push_back(char(v));
        } else if (v == '%') {
            c.has_percent = true;
        } else if (v == '$' || v == '(' || v == ')' || v == '*' || v == 0x2020 || v == 0x2021) {
            // dropped: currency, footnote and dagger marks
        } else {
            c.numeric = false;
            return c;
        }
    }
    // "12,345,6781": a footnote mark glued to the last group is no digit.
    for (char ch : text::without_glued_group_mark(grouped))
        if (ch != ',') c.digits.push_back(ch);
    return c;
}

std::optional<double> parse_decimal(std::string_view s) { return text::parse_decimal(s); }

std::optional<std::uint64_t> parse_count(std::string_view s) { return text::parse_unsigned(s); }

// Steps through the lines read one by one: a line feed ends a line, a
// carriage return right before it is dropped, and a final line feed opens no
// empty line.
struct LineCursor {
    std::string_view text;
    std::size_t pos = 0;

    std::optional<std::string_view> next() {
        if (pos >= text.size()) return std::nullopt;
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            const std::string_view line = text.substr(pos);
            pos = text.size();
            return line;
        }
        std::size_t end = nl;
        if (end > pos && text[end - 1] == '\r') --end;
        const std::string_view line = text.substr(pos, end - pos);
        pos = nl + 1;
        return line;
    }
};

std::size_t ascii_digit_count(std::string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return text::is_ascii_digit(c); }));
}

// Reads one trimmed table line; nothing when it holds no acceptable holder row.
std::optional<BeneficialOwnerRow> read_row(std::string_view line) {
    const std::vector<std::string_view> tokens = text::split_white_space(line);
    if (tokens.size() < 2) return std::nullopt;

    std::optional<double> percent;
    std::optional<std::size_t> count_at;
    std::uint64_t shares = 0;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const Cleaned c = clean_token(tokens[i]);
        if (!c.numeric || c.digits.empty()) continue;
        if (!percent && c.has_percent) {
            percent = parse_decimal(c.digits);
            continue;
        }
        const std::optional<std::uint64_t> n = parse_count(c.digits);
        // "as of March 1, 2024": a year is no share count.
        if (n && tokens[i].size() == 4 && is_year(tokens[i])) continue;
        if (n && *n >= SMALLEST_SHARE_COUNT) {
            shares = *n;
            count_at = i;
            break;
        }
    }
    if (!count_at) return std::nullopt;

    // Dot leaders between the name and the figures ("Jane Doe ........") are
    // no part of the name.
    std::size_t name_end = *count_at;
    const auto is_leader = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("._") == std::string_view::npos;
    };
    while (name_end > 0 && is_leader(tokens[name_end - 1])) --name_end;
    std::string name;
    for (std::size_t i = 0; i < name_end; ++i) {
        if (i > 0) name.push_back(' ');
        std::string_view t = tokens[i];
        if (i + 1 == name_end && t.ends_with("..")) t = t.substr(0, t.find_last_not_of('.') + 1);
        name.append(t);
    }
    // Tokens hold no white space, so the joined name needs no trimming.
    if (name.size() < SHORTEST_NAME) return std::nullopt;
    const bool has_lower = std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
    if (!has_lower && name_end < FEWEST_WORDS_OF_CAPITALS_NAME) return std::nullopt;
    if (is_boilerplate_row(name)) return std::nullopt;

    BeneficialOwnerRow row;
    row.holder_kind = classify_holder(name);
    row.holder_name = std::move(name);
    row.shares = shares;
    row.percent_of_class = percent;
    return row;
}

// A contents entry ends in a page number ("18", "S-8", "iv"), on its own line
// or on the next.
bool is_page_number(std::string_view s) {
    s = text::trim(s);
    if (s.empty() || s.size() > 6) return false;
    if (text::digit_run_length(s) == s.size()) return true;
    const std::size_t dash = s.find('-');
    if (dash != std::string_view::npos && dash > 0 && text::digit_run_length(s, dash + 1) == s.size() - dash - 1 &&
        dash + 1 < s.size())
        return true;
    return s.find_first_not_of("ivxlcIVXLC") == std::string_view::npos;
}

// The offset of the first heading that heads a line of its own and is neither
// prose nor a contents entry; npos when there is none.
std::size_t find_heading_line(std::string_view text_view, std::string_view lower) {
    // Every occurrence of every heading, in document order: each heading's
    // next occurrence is searched again only once the scan has passed it.
    std::array<std::size_t, TABLE_HEADINGS.size()> next{};
    for (std::size_t i = 0; i < TABLE_HEADINGS.size(); ++i) next[i] = text::find_bytes(lower, TABLE_HEADINGS[i]);
    for (;;) {
        std::size_t at = std::string_view::npos;
        for (std::size_t n : next) at = std::min(at, n);
        if (at == std::string_view::npos) return at;
        for (std::size_t i = 0; i < next.size(); ++i)
            if (next[i] == at) next[i] = text::find_bytes(lower, TABLE_HEADINGS[i], at + 1);

        // Only a short line can be a heading line, so the search for its ends
        // looks no further than that: long lines of prose cost no rescans.
        const std::size_t reach_back = at > LONGEST_HEADING_LINE ? at - LONGEST_HEADING_LINE : 0;
        const std::size_t back_nl = text_view.substr(reach_back, at - reach_back).find_last_of('\n');
        if (back_nl == std::string_view::npos && reach_back > 0) continue;  // the line began further back
        const std::size_t line_start = back_nl == std::string_view::npos ? 0 : reach_back + back_nl + 1;
        const std::string_view ahead = text_view.substr(at, LONGEST_HEADING_LINE + 1);
        const std::size_t ahead_nl = ahead.find('\n');
        if (ahead_nl == std::string_view::npos && at + ahead.size() < text_view.size()) continue;
        const std::size_t line_end = ahead_nl == std::string_view::npos ? text_view.size() : at + ahead_nl;
        const std::string_view line = text::trim(text_view.substr(line_start, line_end - line_start));
        const std::size_t indent = at - std::size_t(line.data() - text_view.data());
        if (line.size() > LONGEST_HEADING_LINE || indent > HEADING_INDENT) continue;  // prose
        // The words after the heading on its line, and the next non-empty line.
        const std::string_view tail = text::trim(text_view.substr(at, line_end - at));
        const std::size_t last_blank = tail.find_last_of(" \t");
        if (last_blank != std::string_view::npos && is_page_number(tail.substr(last_blank + 1))) continue;
        std::size_t next_start = line_end + 1;
        const std::size_t next_reach = std::min(text_view.size(), next_start + LONGEST_HEADING_LINE);
        std::string_view next_line;
        while (next_start < next_reach) {
            std::size_t next_end = text_view.substr(0, next_reach).find('\n', next_start);
            if (next_end == std::string_view::npos) next_end = next_reach;
            next_line = text::trim(text_view.substr(next_start, next_end - next_start));
            if (!next_line.empty()) break;
            next_start = next_end + 1;
        }
        if (is_page_number(next_line)) continue;
        return at;
    }
}

// Lines allowed between two tables that are one table broken across pages:
// a page rule, a page number, a "continued" line or a short running header.
// A line that heads something else (another table, compensation, an item)
// ends the holder table.
constexpr std::size_t LONGEST_PAGE_FURNITURE_LINE = 80;
constexpr std::size_t MOST_LINES_BETWEEN_PAGES = 6;
constexpr std::array<std::string_view, 5> OTHER_HEADING_WORDS = {"table", "compensation", "salary", "bonus", "awards"};

bool is_page_furniture(std::string_view line, std::string_view line_lower) {
    if (line.find(PAGE_MARKER) != std::string_view::npos || is_page_number(line)) return true;
    if (line_lower.find("continued") != std::string_view::npos) return true;
    return line.size() <= LONGEST_PAGE_FURNITURE_LINE && !text::contains_any(line_lower, TABLE_END_PHRASES) &&
           !text::contains_any(line_lower, OTHER_HEADING_WORDS);
}

// The innermost table whose text holds `pos`; nullptr when none.
const TableSpan* innermost_table_at(const std::vector<TableSpan>& tables, std::size_t pos) {
    const TableSpan* found = nullptr;
    for (const TableSpan& t : tables) {
        if (t.begin > pos) break;
        if (pos < t.end) found = &t;
    }
    return found;
}

// The table that carries on the one ending at `end`: the next table, when only
// page furniture stands between them; nullptr otherwise.
const TableSpan* continuation(const std::vector<TableSpan>& tables, std::size_t end, std::string_view text_view,
                              std::string_view lower) {
    // Tables are listed in the order they open, so by where their text begins.
    const auto next =
        std::partition_point(tables.begin(), tables.end(), [&](const TableSpan& t) { return t.begin < end; });
    if (next == tables.end()) return nullptr;
    // A table that opens with pay columns is another table, even right below.
    LineCursor first_row{text_view.substr(0, std::min(next->end, text_view.size())), next->begin};
    while (const std::optional<std::string_view> raw = first_row.next()) {
        const std::string_view line = text::trim(*raw);
        if (line.empty()) continue;
        const auto offset = std::size_t(line.data() - text_view.data());
        if (text::contains_any(lower.substr(offset, line.size()), OTHER_HEADING_WORDS)) return nullptr;
        break;
    }
    LineCursor gap{text_view.substr(0, next->begin), end};
    std::size_t lines = 0;
    while (const std::optional<std::string_view> raw = gap.next()) {
        const std::string_view line = text::trim(*raw);
        if (line.empty()) continue;
        if (++lines > MOST_LINES_BETWEEN_PAGES) return nullptr;
        const auto offset = std::size_t(line.data() - text_view.data());
        if (!is_page_furniture(line, lower.substr(offset, line.size()))) return nullptr;
    }
    return &*next;
}

}  // namespace

namespace {

// The visible text as lines for the line reader, from the HTML text layer: a
// table row's cells (and the paragraphs and breaks inside them) stand on the
// row's one line, each horizontal rule is a page marker on a line of its own;
// `tables` gets where each table's text lies in the result.
std::string lines_of(const text::html::Document& doc, std::vector<TableSpan>& tables) {
    const std::string_view in = doc.text;
    std::string out;
    out.reserve(in.size() + doc.rules.size() * (PAGE_MARKER.size() + 2));
    // Where each offset of `in` lands in `out`: rules insert markers only.
    const auto shifted = [&](std::size_t pos) {
        const auto before = std::size_t(std::lower_bound(doc.rules.begin(), doc.rules.end(), pos) - doc.rules.begin());
        return pos + before * (PAGE_MARKER.size() + 2);
    };
    // A line end inside a cell of the innermost table there is a blank.
    const auto in_cell = [&](std::size_t i) {
        const text::html::Table* t = text::html::table_at(doc, i);
        if (!t) return false;
        const auto& rows = t->cells;
        const auto row = std::partition_point(rows.begin(), rows.end(), [&](const std::vector<text::html::Cell>& r) {
            return !r.empty() && r.back().text.end <= i;
        });
        return row != rows.end() && !row->empty() && row->front().text.begin <= i;
    };
    // The text between two rules is copied whole, then its tabs and the line
    // ends that stand inside cells are made blanks where they landed.
    std::size_t rule = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = rule < doc.rules.size() ? std::min(doc.rules[rule], in.size()) : in.size();
        if (to > from) {
            const std::size_t base = out.size();
            out.append(in.substr(from, to - from));
            const std::string_view piece = in.substr(from, to - from);
            for (std::size_t k = piece.find('\t'); k != std::string_view::npos; k = piece.find('\t', k + 1))
                out[base + k] = ' ';
            if (!doc.tables.empty())
                for (std::size_t k = piece.find('\n'); k != std::string_view::npos; k = piece.find('\n', k + 1))
                    if (in_cell(from + k)) out[base + k] = ' ';
            from = to;
        }
        if (rule >= doc.rules.size() || doc.rules[rule] > in.size()) break;
        out.push_back('\n');
        out.append(PAGE_MARKER);
        out.push_back('\n');
        ++rule;
    }
    tables.reserve(doc.tables.size());
    for (const text::html::Table& t : doc.tables) tables.push_back({shifted(t.span.begin), shifted(t.span.end)});
    return out;
}

}  // namespace

bool is_year(std::string_view digits) {
    if (digits.size() != 4 || text::digit_run_length(digits) != 4) return false;
    return digits.starts_with("19") || digits.starts_with("20");
}

// A word of the name (set off by blanks, commas or parentheses) that is the
// legal form of a corporation, an LLC or a partnership ("Inc.", "L.L.C.", "LP").
bool names_legal_form(std::string_view name) {
    namespace cn = text::corporate_names;
    constexpr std::uint16_t FORMS = cn::corporation | cn::llc | cn::partnership;
    for (std::string_view word : text::split_white_space(name)) {
        while (!word.empty() && (word.front() == '(' || word.front() == ',')) word.remove_prefix(1);
        while (!word.empty() && (word.back() == ')' || word.back() == ',' || word.back() == ';')) word.remove_suffix(1);
        if (cn::is_written_legal_form(word, FORMS)) return true;
    }
    return false;
}

HolderKind classify_holder(std::string_view name) {
    if (text::contains_any(text::ascii_lower(name), GROUP_PHRASES)) return HOLDER_GROUP_TOTAL;
    if (contains_whole_word(name, ENTITY_WORDS) || names_legal_form(name)) return HOLDER_5PCT;
    return HOLDER_DIRECTOR_OFFICER;
}

namespace {

// An address line such as "Springfield, PA": the text after the last comma is
// a state code (or a degree: "Jane Roe, MD").
bool ends_in_state_code(std::string_view name) {
    const std::size_t comma = name.rfind(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view tail = text::trim(name.substr(comma + 1));
    return tail.size() == 2 && text::is_ascii_upper(tail[0]) && text::is_ascii_upper(tail[1]);
}

}  // namespace

bool is_boilerplate_row(std::string_view name) {
    if (name.size() > LONGEST_NAME) return true;
    if (text::contains_any(text::ascii_lower(name), BOILERPLATE_PHRASES)) return true;
    return ends_in_state_code(name);
}

namespace {

// ---- Reading holder tables by their columns -------------------------------------

// A header that names holders: the table is a holder table when its header
// holds one of these and a share column.
constexpr std::array<std::string_view, 4> HOLDER_HEADER_WORDS = {"beneficial", "name and address", "owner of",
                                                                 "name of owner"};
// The share count: a total column first, else the first share column.
constexpr std::array<std::string_view, 2> TOTAL_HEADER_WORDS = {"total", "aggregate"};
constexpr std::array<std::string_view, 6> SHARE_HEADER_WORDS = {"shares", "number", "amount", "stock", "owned",
                                                                "beneficial ownership"};
// A class column ("Title of Class", "Title of Security") names no count, even
// under a spanning "Beneficial Ownership of ..." header.
constexpr std::array<std::string_view, 13> NOT_SHARE_HEADER_WORDS = {
    "percent", "%", "issuable", "units", "right to acquire", "options", "exercisable", "address",
    "name", "vested", "within 60", "acquirable", "title of"};
// The equity compensation plan table, printed in Item 12 beside (or
// instead of) the holders' table: its rows are plans, not holders.
constexpr std::array<std::string_view, 3> EQUITY_PLAN_WORDS = {"plan category", "exercise price",
                                                               "equity compensation plans approved"};
constexpr std::array<std::string_view, 3> PERCENT_HEADER_WORDS = {"percent", "%", "of class"};
constexpr std::array<std::string_view, 2> NAME_HEADER_WORDS = {"name", "beneficial owner"};
// Label rows over the holders below them.
constexpr std::array<std::string_view, 5> LARGE_HOLDER_LABELS = {"5%", "five percent", "5 percent", "principal",
                                                                 "greater than"};
constexpr std::array<std::string_view, 4> INSIDER_LABELS = {"director", "officer", "executive", "nominee"};
// How far below its heading a holder table may start, in bytes of visible
// text: the 5 % holders, the directors and officers and another share class
// each have their own table under one heading.
constexpr std::size_t TABLES_REACH = 40000;
constexpr std::size_t MOST_HEADINGS_TRIED = 8;

bool is_numeric_cell(std::string_view cell) {
    cell = text::trim(cell);
    const Cleaned c = clean_token(cell);
    if (c.numeric && !c.digits.empty()) return true;
    // Blanks between the figure and its marks ("5,000 (1)").
    bool digit = false;
    for (char ch : cell) {
        if (text::is_ascii_digit(ch)) digit = true;
        else if (ch != ',' && ch != '.' && ch != ' ' && ch != '(' && ch != ')' && ch != '%' && ch != '*' && ch != '$')
            return false;
    }
    return digit;
}

// A share count as printed ("1,234,567", "0"), its footnote mark stripped
// ("12,345 (3)", "12,345*"); a mark glued to the last group of a grouped
// number (four digits there) is dropped, since a group holds three digits.
std::optional<std::uint64_t> read_count_cell(std::string_view cell) {
    cell = text::trim(cell);
    std::size_t end = 0;
    while (end < cell.size() && (text::is_ascii_digit(cell[end]) || cell[end] == ',')) ++end;
    std::string_view number = cell.substr(0, end);
    while (!number.empty() && number.back() == ',') number.remove_suffix(1);
    if (number.empty()) return std::nullopt;
    // What follows may only be marks, not more figures ("5,000x" is no count).
    if (!text::without_footnote_marks(cell.substr(end)).empty()) return std::nullopt;
    number = text::without_glued_group_mark(number);
    std::string digits;
    for (char ch : number)
        if (ch != ',') digits.push_back(ch);
    return parse_count(digits);
}

// A percent as printed: "3.58%", "8.38" (its "%" in a cell of its own);
// "*", "less than 1%" and dashes give nothing.
std::optional<double> read_percent_cell(std::string_view cell) {
    cell = text::trim(cell);
    if (cell.empty() || cell.find('<') != std::string_view::npos) return std::nullopt;
    // A footnote mark in a cell of its own ("(1)") beside the percent is none.
    if (text::without_footnote_marks(cell).empty()) return std::nullopt;
    const std::string lower = text::ascii_lower(cell);
    if (lower.find("less than") != std::string_view::npos) return std::nullopt;
    std::size_t i = 0;
    while (i < cell.size() && !text::is_ascii_digit(cell[i]) && cell[i] != '.') {
        if (cell[i] != '(' && cell[i] != ' ') return std::nullopt;
        ++i;
    }
    std::size_t end = i;
    while (end < cell.size() && (text::is_ascii_digit(cell[end]) || cell[end] == '.')) ++end;
    if (end == i) return std::nullopt;
    // A grouped count ("1,500,000") standing under the percent column is no percent.
    if (end < cell.size() && cell[end] == ',') return std::nullopt;
    return parse_decimal(cell.substr(i, end - i));
}

// A share class written where a name would stand ("Class B", "Series A
// Preferred", "Common Stock"): the second line of a holder printed once per
// class.
bool is_class_label(std::string_view name) {
    const std::string lower = text::ascii_lower(text::trim(name));
    constexpr std::array<std::string_view, 5> OPENERS = {"class ", "series ", "common", "preferred", "ordinary"};
    return std::any_of(OPENERS.begin(), OPENERS.end(), [&](std::string_view o) { return lower.starts_with(o); });
}

// A total line ("Total") is no holder.
bool is_total_label(std::string_view name) {
    const std::string lower = text::ascii_lower(text::trim(name));
    return lower == "total" || lower == "totals" || lower.starts_with("total:");
}

// Where a position written after the holder's name begins ("Jane Doe,
// Director", "John Roe, President and CEO"); npos when none.
std::size_t position_comma(std::string_view name) {
    constexpr std::array<std::string_view, 16> POSITION_WORDS = {
        "Director", "Chief",     "President", "Executive", "Senior",  "Vice", "Chair",   "Chairman",
        "Officer",  "Treasurer", "Secretary", "General",   "Nominee", "CEO",  "CFO",     "Former"};
    for (std::size_t comma = name.find(','); comma != std::string_view::npos; comma = name.find(',', comma + 1)) {
        const std::vector<std::string_view> words = text::split_white_space(name.substr(comma + 1));
        if (words.empty()) break;
        std::string_view first = words.front();
        while (!first.empty() && (first.back() == ',' || first.back() == '.')) first.remove_suffix(1);
        first = text::without_footnote_marks(first);
        if (std::find(POSITION_WORDS.begin(), POSITION_WORDS.end(), first) != POSITION_WORDS.end()) return comma;
    }
    return std::string_view::npos;
}

// Where an address written on the name's own line begins: the comma before a
// street number, "c/o" or a post office box ("Jane Doe, c/o Example Corp.,
// 1 Main Street"); npos when none.
std::size_t address_comma(std::string_view name) {
    for (std::size_t comma = name.find(','); comma != std::string_view::npos; comma = name.find(',', comma + 1)) {
        const std::string_view after = text::trim(name.substr(comma + 1));
        if (after.empty()) break;
        const std::string lower = text::ascii_lower(after.substr(0, 6));
        if (text::is_ascii_digit(after[0]) || lower.starts_with("c/o") || lower.starts_with("p.o.") ||
            lower.starts_with("po box"))
            return comma;
    }
    return std::string_view::npos;
}

// True when a line of a name cell below the name is a postal address: it
// opens with a street number ("12 Example Avenue") or ends in a state code
// and a ZIP code, perhaps with its extension ("Town, ST 12345-6789"). The 5 % holders print theirs; the
// directors and officers are reached through the company ("c/o").
bool is_address_line(std::string_view line) {
    line = text::trim(line);
    if (line.empty()) return false;
    if (text::is_ascii_digit(line[0])) return true;
    std::size_t end = line.size();
    if (end >= 5 && line[end - 5] == '-' && text::digit_run_length(line, end - 4) == 4) end -= 5;
    if (end < 9 || text::digit_run_length(line, end - 5) != 5 || line[end - 6] != ' ') return false;
    return text::is_ascii_upper(line[end - 8]) && text::is_ascii_upper(line[end - 7]) &&
           (end == 8 || line[end - 9] == ' ' || line[end - 9] == ',');
}

// True when the lines below the name in its cell give the holder's own
// address; an address in care of the company ("c/o Example Corp.", as many a
// table prints for each director) is none.
bool cell_gives_address(const text::html::Document& doc, const text::html::Cell& cell) {
    const std::vector<std::string_view> lines = text::html::cell_lines(doc, cell);
    if (lines.size() < 2) return false;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (text::ascii_lower(lines[i].substr(0, 4)).starts_with("c/o")) return false;
    return std::any_of(lines.begin() + 1, lines.end(), is_address_line);
}

// The holder's name from its cell: the first line, with the lines that carry
// it on (a group's "as a group (<n> persons)") but not an address below it or after a
// comma on its line; footnote marks, also digits glued to the last word
// ("Example1") or to a closing parenthesis, dropped.
std::string read_name_cell(const text::html::Document& doc, const text::html::Cell& cell) {
    const std::vector<std::string_view> lines = text::html::cell_lines(doc, cell);
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            const char first = lines[i][0];
            if (!(first >= 'a' && first <= 'z') && first != '(') break;
            if (text::ascii_lower(lines[i].substr(0, 4)).starts_with("c/o")) break;  // an address in care of
            name.push_back(' ');
        }
        name.append(lines[i]);
    }
    if (const std::size_t comma = address_comma(name); comma != std::string_view::npos) name.resize(comma);
    if (const std::size_t comma = position_comma(name); comma != std::string_view::npos) name.resize(comma);
    std::string_view v = text::without_footnote_marks(name);
    std::size_t digits = 0;
    while (digits < v.size() && digits < 3 && text::is_ascii_digit(v[v.size() - 1 - digits])) ++digits;
    // After a lower-case letter or a closing parenthesis (a group's count of
    // persons with its mark glued on): a capital before digits may be a
    // name's own (a fund's roman numeral).
    if (digits > 0 && digits < 3 && digits < v.size()) {
        const char before = v[v.size() - 1 - digits];
        if ((text::is_ascii_alpha(before) && text::ascii_lower(before) == before) || before == ')')
            v = text::without_footnote_marks(v.substr(0, v.size() - digits));
    }
    return std::string(v);
}

// Words that go on a share class's name after its designation ("Class B
// Common Stock", "Series A Preferred Shares").
constexpr std::array<std::string_view, 9> CLASS_NAME_WORDS = {"common", "stock", "shares", "ordinary", "preferred",
                                                              "voting", "non-voting", "capital", "subordinate"};
// What names a share class in a header or a class cell: a class or series
// with its designation, or the plain classes.
constexpr std::array<std::string_view, 2> CLASS_OPENERS = {"class ", "series "};
constexpr std::array<std::string_view, 5> PLAIN_CLASSES = {"common stock", "common shares", "ordinary shares",
                                                           "preferred stock", "preferred shares"};

// The share class `text` names, as printed ("Class B Common Stock", "Series A
// Preferred", "Common Stock"), its footnote marks dropped; empty when it
// names none.
std::string_view class_name_in(std::string_view text) {
    const std::string lower = text::ascii_lower(text);
    std::size_t begin = std::string::npos;
    std::size_t end = 0;
    for (std::string_view opener : CLASS_OPENERS) {
        for (std::size_t at = lower.find(opener); at != std::string::npos; at = lower.find(opener, at + 1)) {
            if (at > 0 && is_word_byte(lower[at - 1])) continue;
            // The designation: a letter, a roman numeral or a number, one short word.
            const std::size_t d = at + opener.size();
            std::size_t e = d;
            while (e < lower.size() && (text::is_ascii_alpha(lower[e]) || text::is_ascii_digit(lower[e]))) ++e;
            if (e == d || e - d > 4 || (e < lower.size() && is_word_byte(lower[e]))) continue;
            if (at < begin) {
                begin = at;
                end = e;
            }
            break;
        }
    }
    if (begin == std::string::npos) {
        for (std::string_view plain : PLAIN_CLASSES)
            if (const std::size_t at = lower.find(plain); at != std::string::npos && at < begin) {
                begin = at;
                end = at + plain.size();
            }
        if (begin == std::string::npos) return {};
    }
    // The words that carry the class's name on, up to its noun.
    for (std::string_view last = std::string_view(lower).substr(begin, end - begin); !last.ends_with("stock") && !last.ends_with("shares");) {
        std::size_t w = end;
        while (w < lower.size() && lower[w] == ' ') ++w;
        std::size_t e = w;
        while (e < lower.size() && (text::is_ascii_alpha(lower[e]) || lower[e] == '-')) ++e;
        if (e == w) break;
        const std::string_view word(lower.data() + w, e - w);
        if (std::find(CLASS_NAME_WORDS.begin(), CLASS_NAME_WORDS.end(), word) == CLASS_NAME_WORDS.end()) break;
        end = e;
        last = word;
    }
    return text::without_footnote_marks(text.substr(begin, end - begin));
}

// One share class the table counts: its count column, its percent column
// (npos when it has none) and its name ("Common Stock" when the table names
// no class).
struct ClassColumns {
    std::size_t shares = std::size_t(-1);
    std::size_t percent = std::size_t(-1);
    std::string title;
};

struct HolderColumns {
    std::size_t name = std::size_t(-1);
    // The class of each line, when a column gives it ("Title of Class").
    std::size_t class_title = std::size_t(-1);
    // One entry, or one per class when the header groups its columns by
    // class ("Class A Shares | % | Class B Shares | %").
    std::vector<ClassColumns> classes;

    bool is_count(std::size_t col) const {
        return std::any_of(classes.begin(), classes.end(), [&](const ClassColumns& c) { return c.shares == col; });
    }
};

// The security title of a holding whose table names no class.
constexpr std::string_view DEFAULT_CLASS = "Common Stock";

bool names_share_count(std::string_view lower_header) {
    return text::contains_any(lower_header, SHARE_HEADER_WORDS) && !text::contains_any(lower_header, NOT_SHARE_HEADER_WORDS);
}

// Words of a percent column that is no class's own: the votes of all classes.
constexpr std::array<std::string_view, 4> VOTE_WORDS = {"vote", "voting", "power", "all classes"};

// Whether two class names name one class: one is the other with words
// after it ("Class A" and "Class A Shares").
bool same_class(std::string_view a, std::string_view b) {
    const std::string x = text::ascii_lower(a), y = text::ascii_lower(b);
    const std::string& shorter = x.size() <= y.size() ? x : y;
    const std::string& longer = x.size() <= y.size() ? y : x;
    return longer.starts_with(shorter) && (longer.size() == shorter.size() || longer[shorter.size()] == ' ');
}

// At most this many share classes are told apart in one header.
constexpr std::size_t MOST_CLASSES = 8;

// The count columns of a header that groups its columns by share class: two
// or more count columns naming different classes, each with the percent
// column that follows it before the next class's count. Empty when the
// header names fewer classes. `printed` holds each column's header as printed.
std::vector<ClassColumns> class_groups(std::span<const text::html::Column> cols, std::span<const std::string> printed) {
    std::vector<ClassColumns> classes;
    for (std::size_t i = 0; i < cols.size() && classes.size() < MOST_CLASSES; ++i) {
        if (!names_share_count(cols[i].header)) continue;
        const std::string title(class_name_in(printed[i]));
        if (title.empty()) continue;
        const bool known =
            std::any_of(classes.begin(), classes.end(), [&](const ClassColumns& c) { return same_class(c.title, title); });
        if (!known) classes.push_back({i, std::size_t(-1), title});
    }
    if (classes.size() < 2) return {};
    for (std::size_t k = 0; k < classes.size(); ++k) {
        const std::size_t until = k + 1 < classes.size() ? classes[k + 1].shares : cols.size();
        for (std::size_t i = classes[k].shares + 1; i < until; ++i) {
            const std::string_view h = cols[i].header;
            if (!text::contains_any(h, PERCENT_HEADER_WORDS) || text::contains_any(h, VOTE_WORDS)) continue;
            // A percent naming another class is that class's.
            const std::string_view other = class_name_in(printed[i]);
            if (!other.empty() && !same_class(other, classes[k].title)) continue;
            classes[k].percent = i;
            break;
        }
    }
    return classes;
}

// The columns of a holder table; nothing when the header names no holders
// or no share column.
std::optional<HolderColumns> holder_columns(const text::html::Table& t, std::size_t header_rows,
                                            std::span<const text::html::Column> cols) {
    bool holders = false;
    bool named = false;    // a "Name" column
    bool classes = false;  // a "Title of Class" / "Title of Security" column
    for (const text::html::Column& c : cols) {
        holders = holders || text::contains_any(c.header, HOLDER_HEADER_WORDS);
        named = named || c.header.contains("name");
        classes = classes || c.header.contains("title of");
        if (text::contains_any(c.header, EQUITY_PLAN_WORDS)) return std::nullopt;
    }
    // Names beside a class column under the ownership heading are holders,
    // whatever the header calls them ("Name" / "Title of Security").
    if (!holders && !(named && classes)) return std::nullopt;
    HolderColumns h;
    // The names' column and the classes' by their header's words, each
    // column one role's.
    constexpr std::string_view CLASS_TITLE[] = {"title of"};
    const text::html::ColumnRole roles[] = {{NAME_HEADER_WORDS}, {CLASS_TITLE}};
    const std::vector<std::optional<std::size_t>> role_column = text::html::named_role_columns(cols, roles);
    if (role_column[0]) h.name = *role_column[0];
    if (role_column[1]) h.class_title = *role_column[1];
    const std::vector<std::string> printed = text::html::printed_headers(t, header_rows, cols);
    h.classes = class_groups(cols, printed);
    if (!h.classes.empty()) return h;
    ClassColumns only;
    auto shares = text::html::find_column(cols, TOTAL_HEADER_WORDS, NOT_SHARE_HEADER_WORDS);
    if (!shares) shares = text::html::find_column(cols, SHARE_HEADER_WORDS, NOT_SHARE_HEADER_WORDS);
    // A heading over several columns (shares or units over a shares column
    // and a units column) lends each its words: a column whose
    // own heading names a count and nothing else is the count.
    if (!shares) {
        const std::vector<std::string> own = text::html::printed_headers(t, header_rows, cols, true);
        for (std::size_t i = 0; i < cols.size() && !shares; ++i)
            if (names_share_count(text::ascii_lower(own[i]))) shares = i;
    }
    if (!shares) return std::nullopt;
    only.shares = *shares;
    constexpr std::string_view NOT_PERCENT[] = {"name", "shares issuable", "title of class"};
    if (auto p = text::html::find_column(cols, PERCENT_HEADER_WORDS, NOT_PERCENT)) only.percent = *p;
    only.title = class_name_in(printed[only.shares]);
    if (only.title.empty()) only.title = DEFAULT_CLASS;
    h.classes.push_back(std::move(only));
    return h;
}

// A dash or "None" printed for a count ("—", "–", "-", "--"), perhaps with a
// mark after it: the holder holds none.
bool is_nil_cell(std::string_view cell) {
    const std::string_view v = text::without_marks_after_figure(cell);
    return v == "\u2014" || v == "\u2013" || v == "-" || v == "--" || v == "\u2014\u2014" ||
           text::ascii_lower(text::without_footnote_marks(cell)) == "none";
}

// The header is the rows above the first one holding a figure (a holder's
// "0" or "—" included), or above a label row ("NEOs:", "5% Stockholders")
// below a row of several headings.
std::size_t header_row_count(const text::html::Table& t) {
    bool headings = false;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        std::size_t filled = 0;
        for (const std::string& cell : t.rows[r]) {
            if (is_numeric_cell(cell) && read_count_cell(cell)) return r;
            // A holder of none ("—") below a row of headings.
            if (headings && is_nil_cell(cell)) return r;
            filled += !text::trim(cell).empty();
        }
        if (filled == 1 && headings) return r;
        headings = headings || filled > 1;
    }
    return t.rows.size();
}

// Drops the columns under which no body row holds anything: spacer columns
// that a header spanning several columns (beneficial ownership over the
// class, count and percent) names with its words alone,
// so its words make no share column of a column without figures.
void drop_empty_columns(const text::html::Table& t, std::size_t header_rows, std::vector<text::html::Column>& cols) {
    std::vector<bool> used(cols.size(), false);
    for (std::size_t r = header_rows; r < t.rows.size() && r < t.cells.size(); ++r) {
        const std::vector<std::size_t> under = text::html::column_of_cells(t, r, cols);
        for (std::size_t i = 0; i < under.size(); ++i)
            if (under[i] < used.size() && !text::trim(t.rows[r][i]).empty()) used[under[i]] = true;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (!used[i]) continue;
        if (kept != i) cols[kept] = std::move(cols[i]);
        ++kept;
    }
    cols.resize(kept);
}

// What one line of a holder gives for one share class.
struct ClassHolding {
    std::string title;
    std::uint64_t shares = 0;
    std::optional<double> percent;
};

// A holder read from a table, kept until its class lines have been seen.
struct Holder {
    std::string name;
    std::vector<ClassHolding> classes;  // in the order printed
    std::size_t at = 0;   // where its first line stands in the text
    bool large = false;   // under a label or header of the 5 % holders
};

// True when the name cell's text is no holder name (see is_boilerplate_row),
// a group's line given its own length. A city and state ("Boston, MA") are
// an address only in a table that gives addresses: elsewhere the two capitals
// after a comma are a degree ("Jane Roe, MD").
bool is_refused_name(std::string_view name, bool addresses) {
    if (name.size() < SHORTEST_NAME || name.back() == ':' || is_total_label(name)) return true;
    const std::size_t longest = classify_holder(name) == HOLDER_GROUP_TOTAL ? LONGEST_GROUP_NAME : LONGEST_NAME;
    if (name.size() > longest || text::contains_any(text::ascii_lower(name), BOILERPLATE_PHRASES)) return true;
    return addresses && ends_in_state_code(name);
}

// True when the first line of a name-column cell is a postal address, not a
// holder: a street number and a word ("200 Example Street"), a city with its
// state code and ZIP code ("Boston, MA 02110"), "c/o", a post office box; in
// a table that gives addresses, also a city and state alone. A filer that
// sets each line of a 5 % holder's name cell in a row of its own puts these
// below the name; an entity's name is none, even one opening with a number.
bool is_address_text(std::string_view line, bool addresses) {
    line = text::trim(line);
    if (line.empty() || classify_holder(line) != HOLDER_DIRECTOR_OFFICER) return false;
    const std::string lower = text::ascii_lower(line.substr(0, 7));
    if (lower.starts_with("c/o") || lower.starts_with("p.o.") || lower.starts_with("po box") ||
        lower.starts_with("suite"))
        return true;
    const std::size_t digits = text::digit_run_length(line);
    if (digits > 0) return digits < line.size() && line[digits] == ' ' && is_address_line(line);
    return is_address_line(line) || (addresses && ends_in_state_code(line));
}

// The figures of a group's line that its columns do not give: printed as a
// sentence in the share column (how many persons own what percent) with
// the count in a cell of its own, the count is the one count of
// the row right of the name (none when there are several: which is the
// group's cannot be told); the percent is the first one printed with its
// sign after the count.
void read_group_figures(const text::html::Row& row, std::size_t name_cell, std::size_t& shares_cell,
                        std::optional<std::uint64_t>& shares, std::optional<double>& percent) {
    if (!shares) {
        std::size_t count_at = std::size_t(-1);
        for (std::size_t i = name_cell + 1; i < row.size(); ++i) {
            if (!is_numeric_cell(row[i]) || row[i].find('%') != std::string::npos || !read_count_cell(row[i])) continue;
            if (count_at != std::size_t(-1)) return;
            count_at = i;
        }
        if (count_at == std::size_t(-1)) return;
        shares = read_count_cell(row[count_at]);
        shares_cell = count_at;
    }
    for (std::size_t i = shares_cell + 1; i < row.size() && !percent; ++i)
        if (row[i].find('%') != std::string::npos) percent = read_percent_cell(row[i]);
}

// The columns of the last holder table read: a table carrying it on over a
// page break, without a header of its own, is read by them.
struct Carried {
    std::vector<text::html::Column> columns;
    HolderColumns holder;
    std::size_t end = 0;  // where the last holder table's text ends
};

// Text between a holder table and its continuation: page furniture only.
constexpr std::size_t LONGEST_PAGE_BREAK = 400;

void read_holder_table(const text::html::Document& doc, const text::html::Table& t, std::size_t heading_line,
                       std::optional<text::html::LineBreaks>& breaks, std::unordered_set<std::string>& seen,
                       std::optional<Carried>& carried, std::vector<BeneficialOwnerRow>& out) {
    const std::size_t header_rows = header_row_count(t);
    if (header_rows >= t.rows.size()) return;
    std::vector<text::html::Column> cols;
    std::optional<HolderColumns> h;
    if (header_rows > 0) {
        cols = text::html::header_columns(t, header_rows);
        drop_empty_columns(t, header_rows, cols);
        h = holder_columns(t, header_rows, cols);
    } else if (carried && t.span.begin >= carried->end && t.span.begin - carried->end <= LONGEST_PAGE_BREAK) {
        cols = carried->columns;
        h = carried->holder;
    }
    if (!h) return;
    carried = Carried{cols, *h, t.span.end};
    // A table giving holders' addresses in a column of their own is the
    // 5 % holders' one ("Name and Address" heads many a table of everyone);
    // a label row ("5% Stockholders:", "Directors and Officers") sets the
    // kind of the rows below it.
    bool large_holders = false;
    bool addresses = false;  // the header names addresses ("Name and Address of Beneficial Owner")
    for (const text::html::Column& c : cols) {
        large_holders = large_holders || (c.header.contains("address") && !c.header.contains("name"));
        addresses = addresses || c.header.contains("address");
    }
    // A holder gives one row: the first class it holds any shares of, as
    // printed; a holder of none, its first class with 0. Another class's
    // line never gives a holder of shares a count of 0.
    const auto emit = [&](Holder&& holder) {
        if (holder.classes.empty()) return;
        auto held = std::find_if(holder.classes.begin(), holder.classes.end(),
                                 [](const ClassHolding& c) { return c.shares > 0; });
        if (held == holder.classes.end()) held = holder.classes.begin();
        if (!seen.insert(core::format("{}|{}", holder.name, held->shares)).second) return;
        BeneficialOwnerRow row;
        row.holder_kind = classify_holder(holder.name);
        if (holder.large && row.holder_kind == HOLDER_DIRECTOR_OFFICER) row.holder_kind = HOLDER_5PCT;
        row.holder_name = std::move(holder.name);
        row.shares = held->shares;
        row.percent_of_class = held->percent;
        row.security_title = std::move(held->title);
        row.page = 1 + std::uint64_t(std::lower_bound(doc.rules.begin(), doc.rules.end(), holder.at) - doc.rules.begin());
        // Counted from one list of the text's breaks, made for the first row
        // kept: a count over the text per row grows with the table squared.
        if (!breaks) breaks.emplace(doc.text);
        row.line_offset = std::uint64_t(breaks->between(std::min(heading_line, holder.at), holder.at));
        out.push_back(std::move(row));
    };
    // A holder printed over several lines, one per share class: the name on
    // the first line (with or without figures), the class lines below it
    // without a name of their own (or with the address the name cell wraps
    // onto). Each line's figures stay that line's class's.
    std::string named_above;          // a name on a line without figures
    bool above_addressed = false;     // ... with its address on lines below it
    Holder pending;                   // the holder whose class lines may follow, when `open`
    bool open = false;
    const auto flush = [&] {
        if (open) emit(std::move(pending));
        open = false;
    };
    const auto first_line = [&](std::size_t r, std::size_t i) {
        const std::vector<std::string_view> lines = text::html::cell_lines(doc, t.cells[r][i]);
        return lines.empty() ? std::string_view() : lines.front();
    };
    const bool by_class = h->classes.size() > 1;
    for (std::size_t r = header_rows; r < t.rows.size() && r < t.cells.size(); ++r) {
        // A spacer row (empty cells set for room) parts nothing: the class
        // line below it still carries on the holder above it.
        if (text::html::is_spacer_row(t, r)) continue;
        const std::vector<std::size_t> under = text::html::column_of_cells(t, r, cols);
        const bool figures =
            std::any_of(t.rows[r].begin(), t.rows[r].end(), [](const std::string& c) { return is_numeric_cell(c); });
        bool nil_shares = false;  // "—" in a share column: a holder of none
        for (std::size_t i = 0; i < under.size() && !figures; ++i)
            nil_shares = nil_shares || (h->is_count(under[i]) && is_nil_cell(t.rows[r][i]));
        if (!figures && !nil_shares) {
            const auto first = text::html::first_filled(t.rows[r]);
            const std::size_t first_at = std::size_t(first - t.rows[r].begin());
            // The address the name above wraps onto: the holder goes on.
            if ((open || !named_above.empty()) && first != t.rows[r].end() && is_address_text(first_line(r, first_at), addresses)) {
                (open ? pending.large : above_addressed) = true;
                continue;
            }
            flush();
            std::string label;
            for (const std::string& c : t.rows[r]) label += text::ascii_lower(c) + " ";
            named_above.clear();
            above_addressed = false;
            if (text::contains_any(label, LARGE_HOLDER_LABELS)) large_holders = true;
            else if (text::contains_any(label, INSIDER_LABELS)) large_holders = false;
            else if (first != t.rows[r].end()) {
                std::string name = read_name_cell(doc, t.cells[r][first_at]);
                if (!is_refused_name(name, addresses) && !is_class_label(name)) named_above = std::move(name);
            }
            continue;
        }
        std::string name;
        std::vector<std::optional<std::uint64_t>> shares(h->classes.size());
        std::vector<std::optional<double>> percent(h->classes.size());
        std::string row_class;  // the class this line names, in a class column
        std::size_t first_text = std::size_t(-1);
        std::size_t name_cell = std::size_t(-1);
        bool addressed = false;  // the name cell gives the holder's address below the name
        std::size_t shares_cell = std::size_t(-1);
        for (std::size_t i = 0; i < under.size(); ++i) {
            const std::string_view cell = text::trim(t.rows[r][i]);
            if (cell.empty()) continue;
            if (first_text == std::size_t(-1)) first_text = i;
            if (name.empty() && (under[i] == h->name || (h->name == std::size_t(-1) && i == first_text)) &&
                !is_numeric_cell(cell) && !is_nil_cell(cell)) {
                name = read_name_cell(doc, t.cells[r][i]);
                name_cell = i;
                addressed = cell_gives_address(doc, t.cells[r][i]);
                continue;
            }
            if (row_class.empty() && under[i] == h->class_title && !is_numeric_cell(cell)) {
                // A class as printed ("Class A Common"), or the cell's words
                // ("Ordinary"); a dash names none.
                const std::string_view named = class_name_in(cell);
                const std::string_view words = text::without_footnote_marks(cell);
                if (!named.empty()) row_class = named;
                else if (std::any_of(words.begin(), words.end(), [](char ch) { return text::is_ascii_alpha(ch); }))
                    row_class = words;
                continue;
            }
            for (std::size_t k = 0; k < h->classes.size(); ++k) {
                const ClassColumns& c = h->classes[k];
                if (!shares[k] && under[i] == c.shares && is_numeric_cell(cell)) {
                    shares[k] = read_count_cell(cell);
                    if (k == 0) shares_cell = i;
                } else if (!shares[k] && under[i] == c.shares && is_nil_cell(cell)) {
                    shares[k] = 0;
                    if (k == 0) shares_cell = i;
                } else if (!percent[k] && under[i] == c.percent) {
                    percent[k] = read_percent_cell(cell);
                }
            }
        }
        if (name.empty() && first_text != std::size_t(-1) && !is_numeric_cell(t.rows[r][first_text])) {
            name = read_name_cell(doc, t.cells[r][first_text]);
            name_cell = first_text;
            addressed = cell_gives_address(doc, t.cells[r][first_text]);
        }
        const bool class_label = !name.empty() && is_class_label(name);
        if (class_label && row_class.empty()) {
            const std::string_view named = class_name_in(name);
            row_class = named.empty() ? std::string_view(name) : named;
        }
        // The address a name cell above wraps onto, with this line's figures.
        const bool address = !name.empty() && !class_label && (open || !named_above.empty()) &&
                             is_address_text(first_line(r, name_cell), addresses);
        if (name.empty() || class_label || address) {
            // A class line: of the holder above it, or of the name on a line
            // of its own above.
            if (!open && named_above.empty()) continue;
            if (!open) {
                name = std::move(named_above);
                named_above.clear();
                addressed = above_addressed || address;
            }
        } else {
            flush();
            named_above.clear();
            above_addressed = false;
        }
        // The group's line, its figures printed apart from the columns.
        if (!by_class && (!shares[0] || !percent[0]) && name_cell != std::size_t(-1) && !name.empty() &&
            classify_holder(name) == HOLDER_GROUP_TOTAL)
            read_group_figures(t.rows[r], name_cell, shares_cell, shares[0], percent[0]);
        // Read by columns, a figure in the share column is a share count
        // however small (a director holding 693 shares), and a holder printed
        // with 0 or "—" shares is a holder: footnote marks stand apart there.
        std::vector<ClassHolding> line;
        for (std::size_t k = 0; k < h->classes.size(); ++k)
            if (shares[k])
                line.push_back({by_class || row_class.empty() ? h->classes[k].title : row_class, *shares[k], percent[k]});
        if (open && (name.empty() || class_label || address)) {
            pending.large = pending.large || address;
            for (ClassHolding& c : line) pending.classes.push_back(std::move(c));
            continue;
        }
        if (line.empty() || is_refused_name(name, addresses)) continue;
        const std::size_t at = t.cells[r].empty() ? t.span.begin : t.cells[r].front().text.begin;
        pending = Holder{std::move(name), std::move(line), at, large_holders || addressed};
        open = true;
    }
    flush();
}

// The holder rows of the column-headed holder tables under the first
// ownership heading that has any.
std::vector<BeneficialOwnerRow> read_holder_tables(const text::html::Document& doc) {
    std::vector<BeneficialOwnerRow> rows;
    std::size_t tried = 0;
    std::optional<text::html::LineBreaks> breaks;
    text::html::HeadingScan headings(doc, TABLE_HEADINGS);
    while (const std::optional<text::html::Span> at = headings.next()) {
        // Each heading reads the tables in reach below it: a few headings
        // are tried, so many headings over one stretch cost no rescans.
        if (++tried > MOST_HEADINGS_TRIED) break;
        const std::size_t line = text::html::line_start(doc.text, at->begin);
        std::unordered_set<std::string> seen;
        std::optional<Carried> carried;
        const text::html::Table* first = text::html::table_after(doc, at->end);
        if (!first) break;
        for (std::size_t i = std::size_t(first - doc.tables.data());
             i < doc.tables.size() && doc.tables[i].span.begin < at->end + TABLES_REACH; ++i)
            read_holder_table(doc, doc.tables[i], line, breaks, seen, carried, rows);
        if (!rows.empty()) break;
    }
    return rows;
}

}  // namespace

std::vector<BeneficialOwnerRow> parse_ownership_table(std::string_view document) { return ownership_table_of(text::html::parse(document)); }

std::vector<BeneficialOwnerRow> ownership_table_of(const text::html::Document& doc) {
    if (!doc.tables.empty()) {
        std::vector<BeneficialOwnerRow> by_columns = read_holder_tables(doc);
        if (!by_columns.empty()) return by_columns;
    }
    // No holder table with a header: the rows are read line by line.
    std::vector<BeneficialOwnerRow> rows;
    std::vector<TableSpan> tables;
    const std::string converted = lines_of(doc, tables);
    const std::string lower_copy = text::ascii_lower(converted);
    const std::string_view lower = lower_copy;

    const std::string_view text_view = converted;
    const std::size_t heading_at = find_heading_line(text_view, lower);
    if (heading_at == std::string_view::npos) return rows;

    const std::size_t before_nl = text_view.rfind('\n', heading_at);
    const std::size_t heading_line_start = before_nl == std::string_view::npos ? 0 : before_nl + 1;

    // Lines above the heading that hold a page marker, each counted once.
    std::uint64_t page = 1;
    for (std::size_t at = text_view.find(PAGE_MARKER); at < heading_line_start;) {
        ++page;
        const std::size_t nl = text_view.find('\n', at);
        if (nl == std::string_view::npos || nl >= heading_line_start) break;
        at = text_view.find(PAGE_MARKER, nl + 1);
    }

    const std::size_t heading_nl = text_view.find('\n', heading_at);
    if (heading_nl == std::string_view::npos) return rows;
    LineCursor cursor{text_view, heading_nl + 1};

    // The holder rows end with the table that holds the first of them (and
    // its continuations over page breaks), so a table that follows it without
    // an end phrase between (the summary compensation table, say) is not read
    // as holders. Tables above the first row (layout boxes) bound nothing.
    std::size_t table_end = std::string_view::npos;

    std::size_t plan_table_end = 0;

    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < LINES_AFTER_HEADING; ++i) {
        const std::size_t line_start = cursor.pos;
        const std::optional<std::string_view> next = cursor.next();
        if (!next) break;
        if (line_start >= table_end) {
            const TableSpan* more = continuation(tables, table_end, text_view, lower);
            if (!more) break;
            table_end = more->end;
        }
        const std::string_view line = text::trim(*next);
        if (line.empty()) continue;
        // The trimmed line's offsets are the same in the lowercased copy.
        const auto offset = std::size_t(line.data() - text_view.data());
        const std::string_view line_lower = lower.substr(offset, line.size());
        if (line.size() <= LONGEST_TABLE_END_LINE && ascii_digit_count(line) < DIGITS_THAT_KEEP_TABLE_OPEN &&
            text::contains_any(line_lower, TABLE_END_PHRASES))
            break;
        if (line.find(PAGE_MARKER) != std::string_view::npos) {
            if (page < std::numeric_limits<std::uint64_t>::max()) ++page;
            continue;
        }
        // The equity compensation plan table: plans, not holders. Its lines
        // are passed over (in plain text, all that follow).
        if (offset < plan_table_end) continue;
        if (text::contains_any(line_lower, EQUITY_PLAN_WORDS)) {
            const TableSpan* plans = innermost_table_at(tables, offset);
            if (!plans) break;
            plan_table_end = plans->end;
            continue;
        }
        std::optional<BeneficialOwnerRow> row = read_row(line);
        // A class line (a class's name, then its count) names no holder.
        if (!row || is_total_label(row->holder_name) || is_class_label(row->holder_name)) continue;
        if (!seen.insert(core::format("{}|{}", row->holder_name, *row->shares)).second) continue;
        if (table_end == std::string_view::npos) {
            if (const TableSpan* holding = innermost_table_at(tables, offset)) table_end = holding->end;
        }
        row->page = page;
        row->line_offset = i + 1;
        rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace sec::parsers::ownership_table
