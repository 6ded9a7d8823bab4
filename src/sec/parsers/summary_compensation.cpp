// Summary Compensation Table reader: finds the table its title announces in the
// visible text and reads year, name and amounts from each of its rows.
#include "sec/parsers/summary_compensation.hpp"

#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace sec::parsers::summary_compensation {

namespace {

constexpr std::string_view TABLE_TITLE = "summary compensation table";
// How far after its title the table may start, in visible characters (an
// introductory paragraph or two).
constexpr std::size_t TITLE_REACH = 3000;
constexpr std::size_t FEWEST_CELLS = 3;
constexpr int FIRST_YEAR = 1995;
constexpr int LAST_YEAR = 2099;
constexpr std::size_t FEWEST_NAME_WORDS = 2;
constexpr std::size_t MOST_NAME_WORDS = 6;
constexpr std::size_t FULL_AMOUNT_COUNT = 8;

// The table a title announces: the table holding the title (a caption row) or
// the first one after it within reach, whose text names salary and total. A
// contents entry naming the table is passed over. Distances count visible
// characters, so inline-XBRL markup around the figures never hides them.
const text::html::Table* find_table_in(const text::html::Document& doc) {
    const std::string_view lower = doc.lower;
    // Each table is looked at once, however many titles point at it.
    std::vector<signed char> columns(doc.tables.size(), -1);
    const auto has_columns = [&](const text::html::Table& t) {
        signed char& known = columns[std::size_t(&t - doc.tables.data())];
        if (known < 0) {
            const std::string_view body = lower.substr(t.span.begin, t.span.end - t.span.begin);
            known = body.find("salary") != std::string_view::npos && body.find("total") != std::string_view::npos;
        }
        return known == 1;
    };
    for (std::size_t m = lower.find(TABLE_TITLE); m != std::string_view::npos;
         m = lower.find(TABLE_TITLE, m + TABLE_TITLE.size())) {
        if (text::html::is_contents_entry(doc, {m, m + TABLE_TITLE.size()})) continue;
        if (const text::html::Table* t = text::html::table_at(doc, m); t && has_columns(*t)) {
            // A title inside a table of its own ("Summary Compensation Table"
            // in a one-cell box) is no caption; the table after it is meant.
            if (t->rows.size() > 1) return t;
        }
        const text::html::Table* next = text::html::table_after(doc, m + TABLE_TITLE.size());
        if (!next || next->span.begin - m > TITLE_REACH) continue;
        if (has_columns(*next)) return next;
    }
    return nullptr;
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
// Words that open an officer's title: a name cell written "Jane Doe<br>Chief
// Executive Officer" reads "Jane Doe Chief Executive Officer" with no comma.
constexpr std::array<std::string_view, 14> TITLE_OPENERS = {
    "Chief", "President", "Executive", "Senior", "Vice", "General", "Former", "Chairman",
    "Chair", "Treasurer", "Secretary", "Controller", "Interim", "Group",
};

// Where the title starts in a name cell without a comma: the first title
// opener after at least two name words; npos when none.
std::size_t title_start(std::string_view cell) {
    const std::vector<std::string_view> words = text::split_white_space(cell);
    for (std::size_t i = 2; i < words.size(); ++i)
        if (std::find(TITLE_OPENERS.begin(), TITLE_OPENERS.end(), words[i]) != TITLE_OPENERS.end())
            return std::size_t(words[i].data() - cell.data());
    return std::string_view::npos;
}

std::optional<Person> read_name_cell(std::string_view cell) {
    std::size_t comma = cell.find(',');
    std::size_t title_at = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
    if (comma == std::string_view::npos) comma = title_at = title_start(cell);
    const std::string_view before = cell.substr(0, comma);
    const std::size_t words = text::split_white_space(before).size();
    if (words < FEWEST_NAME_WORDS || words > MOST_NAME_WORDS) return std::nullopt;
    if (count_if_char(cell, is_letter) <= 3 || count_if_char(cell, is_digit) >= 2) return std::nullopt;
    Person p;
    p.name = std::string(text::without_footnote_marks(before));
    if (title_at != std::string_view::npos) p.title = std::string(text::without_footnote_marks(cell.substr(title_at)));
    if (p.name.empty()) return std::nullopt;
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
    return text::parse_decimal(number);
}

// The value of the next cell from `pos` on that reads as an amount, with `pos`
// moved past it; nothing when no such cell is left.
std::optional<double> next_amount_cell(const text::html::Row& cells, std::size_t& pos) {
    while (pos < cells.size()) {
        const std::optional<double> v = read_amount(text::trim(cells[pos++]));
        if (v) return v;
    }
    return std::nullopt;
}

}  // namespace

std::vector<CompensationRow> parse_summary_compensation(std::string_view document) {
    std::vector<CompensationRow> out;
    const text::html::Document doc = text::html::parse(document);
    const text::html::Table* table = find_table_in(doc);
    if (!table) return out;
    // Spacer and "$" columns come and go from row to row: cells are read in
    // order without their empty ones.
    std::vector<text::html::Row> rows;
    rows.reserve(table->rows.size());
    for (const text::html::Row& row : table->rows) rows.push_back(text::html::non_empty(row));

    std::optional<Person> remembered;
    for (const text::html::Row& cells : rows) {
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
