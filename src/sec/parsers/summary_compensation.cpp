// Summary Compensation Table reader: finds the table by its title, cuts the HTML
// after it into rows of cell texts and reads year, name and amounts from each row.
#include "sec/parsers/summary_compensation.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace sec::parsers::summary_compensation {

namespace {

constexpr std::string_view TABLE_TITLE = "summary compensation table";
constexpr std::size_t TITLE_CHECK_WINDOW = 6000;
constexpr std::size_t TABLE_REGION = 40000;
constexpr std::size_t FEWEST_CELLS = 3;
constexpr int FIRST_YEAR = 1995;
constexpr int LAST_YEAR = 2099;
constexpr std::size_t FEWEST_NAME_WORDS = 2;
constexpr std::size_t MOST_NAME_WORDS = 6;
constexpr std::size_t FULL_AMOUNT_COUNT = 8;

std::size_t window_end(std::string_view s, std::size_t start, std::size_t length) {
    const std::size_t end =
        length > std::numeric_limits<std::size_t>::max() - start ? std::numeric_limits<std::size_t>::max() : start + length;
    return text::ceil_char_boundary(s, end);
}

std::optional<double> parse_decimal(std::string_view s) {
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// The title test, answered from the raw text. Tags become blanks and entities
// decode to no letters, so a letter word survives the conversion of a window
// exactly where it stands outside markup. Before the window's first '<' all
// text counts (the window's own walk starts outside markup); from that '<' on,
// the window's markup is the document's, so the occurrences outside markup in
// one walk from the document's start serve every window. This keeps a text
// that repeats the title everywhere linear in its length.
struct WordIndex {
    std::vector<std::size_t> anywhere;        // every occurrence
    std::vector<std::size_t> outside_markup;  // those outside markup in a walk from the start
};

WordIndex index_word(std::string_view lower, std::string_view word) {
    WordIndex index;
    for (std::size_t at = lower.find(word); at != std::string_view::npos; at = lower.find(word, at + 1))
        index.anywhere.push_back(at);
    // Walk the text segments between tags as the conversion does: '<' opens
    // markup up to the next '>', and with no '>' left nothing after it is text.
    std::size_t seg_start = 0;
    std::size_t seg_end = std::min(lower.find('<'), lower.size());
    for (const std::size_t at : index.anywhere) {
        while (at >= seg_end && seg_end < lower.size()) {
            const std::size_t gt = lower.find('>', seg_end + 1);
            if (gt == std::string_view::npos) return index;
            seg_start = gt + 1;
            seg_end = std::min(lower.find('<', seg_start), lower.size());
        }
        if (at >= seg_start && at + word.size() <= seg_end) index.outside_markup.push_back(at);
    }
    return index;
}

// Whether the converted window [start, end) holds the word; `first_lt` is the
// window's first '<' (or its end).
bool window_holds(const WordIndex& index, std::size_t length, std::size_t start, std::size_t first_lt,
                  std::size_t end) {
    const auto before = std::lower_bound(index.anywhere.begin(), index.anywhere.end(), start);
    if (before != index.anywhere.end() && *before + length <= first_lt) return true;
    const auto after = std::lower_bound(index.outside_markup.begin(), index.outside_markup.end(), first_lt);
    return after != index.outside_markup.end() && *after + length <= end;
}

struct TitleIndex {
    WordIndex salary;
    WordIndex total;
    std::size_t next_lt;  // the first '<' at or after the last window start
};

TitleIndex index_title_words(std::string_view lower) {
    return {index_word(lower, "salary"), index_word(lower, "total"), std::min(lower.find('<'), lower.size())};
}

// Window starts only grow, so the cached '<' is found again only once passed.
bool title_window_passes(TitleIndex& index, std::string_view lower, std::size_t start, std::size_t end) {
    if (index.next_lt < start) index.next_lt = std::min(lower.find('<', start), lower.size());
    const std::size_t first_lt = std::min(index.next_lt, end);
    return window_holds(index.salary, 6, start, first_lt, end) && window_holds(index.total, 5, start, first_lt, end);
}

// Title occurrences tested by converting their window, as the title test is
// stated, before the index above is worth building.
constexpr int DIRECT_TITLE_CHECKS = 4;

// Offset of the first title occurrence whose following text has the columns of
// a compensation table; a table-of-contents entry fails the test and is passed.
std::optional<std::size_t> find_table_in(std::string_view document, std::string_view lower) {
    std::optional<TitleIndex> indexed;
    int direct = 0;
    for (std::size_t m = lower.find(TABLE_TITLE); m != std::string_view::npos;
         m = lower.find(TABLE_TITLE, m + TABLE_TITLE.size())) {
        const std::size_t end = window_end(document, m, TITLE_CHECK_WINDOW);
        if (direct < DIRECT_TITLE_CHECKS) {
            ++direct;
            const std::string head = text::ascii_lower(html_to_text(document.substr(m, end - m)));
            if (head.find("salary") != std::string::npos && head.find("total") != std::string::npos) return m;
            continue;
        }
        if (!indexed) indexed = index_title_words(lower);
        if (title_window_passes(*indexed, lower, m, end)) return m;
    }
    return std::nullopt;
}

std::size_t count_if_char(std::string_view s, bool (*pred)(char)) {
    return std::size_t(std::count_if(s.begin(), s.end(), pred));
}

bool is_digit(char c) { return text::is_ascii_digit(c); }
bool is_letter(char c) { return text::is_ascii_alpha(c); }

bool is_year_cell(std::string_view cell) {
    const std::string_view t = text::trim(cell);
    if (t.size() != 4 || count_if_char(t, is_digit) != 4) return false;
    int year = 0;
    std::from_chars(t.data(), t.data() + 4, year);
    return year >= FIRST_YEAR && year <= LAST_YEAR;
}

struct Person {
    std::string name;
    std::string title;
};

// A cell that reads as "Name, Title": two to six words before the first comma,
// more than three letters and at most one digit in the whole cell.
std::optional<Person> read_name_cell(std::string_view cell) {
    const std::size_t comma = cell.find(',');
    const std::string_view before = cell.substr(0, comma);
    const std::size_t words = text::split_white_space(before).size();
    if (words < FEWEST_NAME_WORDS || words > MOST_NAME_WORDS) return std::nullopt;
    if (count_if_char(cell, is_letter) <= 3 || count_if_char(cell, is_digit) >= 2) return std::nullopt;
    Person p;
    p.name = std::string(text::trim(before));
    if (comma != std::string_view::npos) p.title = std::string(text::trim(cell.substr(comma + 1)));
    return p;
}

bool is_dash(std::string_view t) { return t == "-" || t == "\u2013" || t == "\u2014"; }

// "(1)" or "()": a footnote mark standing in a cell of its own.
bool is_footnote_mark(std::string_view t) {
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
    const std::string_view inner = t.substr(1, t.size() - 2);
    return inner.size() <= 2 && count_if_char(inner, is_digit) == inner.size();
}

// The cell's value when it reads as an amount. Parentheses do not negate.
std::optional<double> read_amount(std::string_view t) {
    if (t.empty()) return std::nullopt;
    if (is_dash(t)) return 0.0;
    if (is_footnote_mark(t)) return std::nullopt;
    std::string number;
    for (std::size_t pos = 0; pos < t.size();) {
        const text::CodePoint cp = text::decode_at(t, pos);
        pos += cp.length;
        const char32_t c = cp.value;
        if ((c >= '0' && c <= '9') || c == '.') {
            number.push_back(char(c));
        } else if (c == ' ' || c == '$' || c == '(' || c == ')' || c == '*' || c == ',' || c == 0x2020 ||
                   c == 0x2021) {
            // skipped: blanks, currency signs, parentheses and footnote marks
        } else {
            return std::nullopt;
        }
    }
    if (number.empty()) return std::nullopt;
    return parse_decimal(number);
}

// The value of the next cell from `pos` on that reads as an amount, with `pos`
// moved past it; nothing when no such cell is left.
std::optional<double> next_amount_cell(const TableRow& cells, std::size_t& pos) {
    while (pos < cells.size()) {
        const std::optional<double> v = read_amount(text::trim(cells[pos++]));
        if (v) return v;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> find_table(std::string_view document) {
    return find_table_in(document, text::ascii_lower(document));
}

std::vector<CompensationRow> parse_summary_compensation(std::string_view document) {
    std::vector<CompensationRow> out;
    const std::string lower = text::ascii_lower(document);
    const std::optional<std::size_t> start = find_table_in(document, lower);
    if (!start) return out;
    const std::size_t end = window_end(document, *start, TABLE_REGION);
    const std::vector<TableRow> rows = split_table_rows(document.substr(*start, end - *start));

    std::optional<Person> remembered;
    for (const TableRow& cells : rows) {
        if (cells.size() < FEWEST_CELLS) continue;
        const auto year_it = std::find_if(cells.begin(), cells.end(), [](const std::string& c) { return is_year_cell(c); });
        if (year_it == cells.end()) continue;
        const auto year_at = std::size_t(year_it - cells.begin());

        std::optional<Person> named;
        for (std::size_t i = 0; i < year_at && !named; ++i) named = read_name_cell(cells[i]);

        std::vector<double> amounts;
        std::size_t pos = year_at + 1;
        while (const std::optional<double> v = next_amount_cell(cells, pos)) amounts.push_back(*v);
        if (amounts.empty()) continue;

        // A row naming only its year belongs to the executive named above it.
        if (named) remembered = named;
        if (!remembered) continue;

        CompensationRow row;
        row.person_name = remembered->name;
        row.position_title = remembered->title;
        row.fiscal_year = std::string(text::trim(*year_it));
        if (amounts.size() == FULL_AMOUNT_COUNT) {
            row.salary = amounts[0];
            row.bonus = amounts[1];
            row.stock_awards = amounts[2];
            row.option_awards = amounts[3];
            row.non_equity_incentive = amounts[4];
            row.pension_change = amounts[5];
            row.other_compensation = amounts[6];
            row.total = amounts[7];
        } else {
            row.salary = amounts.front();
            row.total = amounts.back();
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace sec::parsers::summary_compensation
