// Summary Compensation Table reader: finds the table its title announces in the
// visible text and reads year, name and amounts from each of its rows.
#include "sec/parsers/proxy/summary_compensation.hpp"

#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/table_columns.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>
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

bool is_year_cell(std::string_view cell);

// Whether any row of `t` holds a fiscal year: a table of pay without a row
// per year (one summing "Summary Compensation Table" columns beside others)
// is not the table its title names.
bool has_year_rows(const text::html::Table& t) {
    for (const text::html::Row& row : t.rows)
        if (std::any_of(row.begin(), row.end(), [](const std::string& c) { return is_year_cell(c); })) return true;
    return false;
}

// The table a title announces: the table holding the title (a caption row) or
// the first one after it within reach, whose text names salary and total and
// which has a row per fiscal year. A contents entry naming the table is
// passed over. Distances count visible characters, so inline-XBRL markup
// around the figures never hides them. When no title announces such a table,
// a title heading its own line may announce one that names no total (a
// table without a Total column).
const text::html::Table* find_table_in(const text::html::Document& doc) {
    const std::string_view lower = doc.lower;
    // Each table is looked at once, however many titles point at it: bit 0
    // known, bit 1 names salary with a year per row, bit 2 names total.
    std::vector<unsigned char> columns(doc.tables.size(), 0);
    const auto looks = [&](const text::html::Table& t) {
        unsigned char& known = columns[std::size_t(&t - doc.tables.data())];
        if (!known) {
            const std::string_view body = lower.substr(t.span.begin, t.span.end - t.span.begin);
            known = 1;
            if (body.find("salary") != std::string_view::npos && has_year_rows(t)) known |= 2;
            if (body.find("total") != std::string_view::npos) known |= 4;
        }
        return known;
    };
    // A title heading its own line is preferred over the table's name in a
    // sentence ("as reported in the Summary Compensation Table"), which may
    // stand above some other table of pay.
    for (const int pass : {0, 1, 2}) {
        const bool headings_only = pass != 1;
        const unsigned char wanted = pass == 2 ? 2 : 6;
        const auto has_columns = [&](const text::html::Table& t) { return (looks(t) & wanted) == wanted; };
        for (std::size_t m = lower.find(TABLE_TITLE); m != std::string_view::npos;
             m = lower.find(TABLE_TITLE, m + TABLE_TITLE.size())) {
            if (headings_only && text::html::line_start(lower, m, TITLE_REACH) != m) continue;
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
    }
    return nullptr;
}

std::size_t count_if_char(std::string_view s, bool (*pred)(char)) {
    return std::size_t(std::count_if(s.begin(), s.end(), pred));
}

bool is_digit(char c) { return text::is_ascii_digit(c); }
bool is_letter(char c) { return text::is_ascii_alpha(c); }

bool is_year_cell(std::string_view cell) {
    const std::string_view t = text::without_marks_after_figure(cell);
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

// Words that go with a name after a comma ("James Doe, Jr."): the title
// starts at a later comma.
constexpr std::array<std::string_view, 9> NAME_SUFFIXES = {"Jr.", "Jr", "Sr.", "Sr", "II", "III", "IV", "Ph.D.", "M.D."};

// The first comma of `cell` that parts a name from a title.
std::size_t title_comma(std::string_view cell) {
    for (std::size_t comma = cell.find(','); comma != std::string_view::npos; comma = cell.find(',', comma + 1)) {
        const std::vector<std::string_view> after = text::split_white_space(cell.substr(comma + 1, 12));
        if (after.empty()) return comma;
        std::string_view word = after.front();
        if (word.ends_with(',')) word.remove_suffix(1);
        word = text::without_footnote_marks(word);
        if (std::none_of(NAME_SUFFIXES.begin(), NAME_SUFFIXES.end(),
                         [&](std::string_view suffix) { return text::ascii_iequals(word, suffix); }))
            return comma;
    }
    return std::string_view::npos;
}

// A name as written, its footnote marks dropped, also one or two digits glued
// to its last word ("Example1", "ROE11").
std::string_view without_name_marks(std::string_view name) {
    std::string_view v = text::without_footnote_marks(name);
    std::size_t digits = 0;
    while (digits < v.size() && digits < 3 && text::is_ascii_digit(v[v.size() - 1 - digits])) ++digits;
    if (digits > 0 && digits < 3 && digits < v.size() && text::is_ascii_alpha(v[v.size() - 1 - digits]))
        v = text::without_footnote_marks(v.substr(0, v.size() - digits));
    return v;
}

std::string clean_name(std::string_view name) { return std::string(without_name_marks(name)); }

std::optional<Person> read_name_cell(std::string_view cell) {
    std::size_t comma = title_comma(cell);
    std::size_t title_at = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
    if (comma == std::string_view::npos) comma = title_at = title_start(cell);
    const std::string_view before = cell.substr(0, comma);
    const std::size_t words = text::split_white_space(before).size();
    if (words < FEWEST_NAME_WORDS || words > MOST_NAME_WORDS) return std::nullopt;
    // Digits of footnote marks ("Jane Roe11", "Jane Roe(1)(2)") do not make
    // the cell a figure: the name is still a new person.
    const std::size_t digits =
        count_if_char(without_name_marks(before), is_digit) +
        (title_at == std::string_view::npos ? 0 : count_if_char(text::without_footnote_marks(cell.substr(title_at)), is_digit));
    if (count_if_char(cell, is_letter) <= 3 || digits >= 2) return std::nullopt;
    Person p;
    p.name = clean_name(before);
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
    t = text::without_marks_after_figure(t);
    // A dash for zero, also after a currency sign in the same cell ("$ –").
    std::string_view bare = t;
    if (bare.starts_with('$')) bare = text::trim(bare.substr(1));
    if (is_dash(bare)) return 0.0;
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

// A sign or code of a currency other than the dollar, standing alone or
// opening a figure: the figure after it is no dollar amount.
bool opens_other_currency(std::string_view token) {
    constexpr std::array<std::string_view, 4> SIGNS = {"\u20ac", "\u00a3", "\u00a5", "\u20b9"};
    for (std::string_view s : SIGNS)
        if (token.starts_with(s)) return true;
    // A three-letter code ("EUR", "GBP", "CHF"), the dollar's own excepted.
    return token.size() >= 3 && text::is_ascii_upper(token[0]) && text::is_ascii_upper(token[1]) &&
           text::is_ascii_upper(token[2]) && (token.size() == 3 || text::is_ascii_digit(token[3])) &&
           !token.starts_with("USD");
}

// What an amount cell holds: the dollar amounts it prints, at most two, in
// order. A cell is mostly one figure, read whole as read_amount reads it.
// Some print two side by side: an amount, a footnote mark (or a raised one,
// dropped by the text layer) and a second amount; each is then read on its
// own, never their digits run together into one figure. A figure in another
// currency beside a dollar one is no amount. A cell of three amounts or
// more, or of anything else between them, gives none.
// Footnote marks and nothing else, none holding more than two digits in a
// row: "(2)", "(2)(3)", "*"; not "(123)", a figure.
bool is_mark_run(std::string_view token) {
    if (!text::without_footnote_marks(token).empty()) return false;
    std::size_t run = 0;
    for (const char c : token) {
        run = is_digit(c) ? run + 1 : 0;
        if (run > 2) return false;
    }
    return true;
}

struct CellAmounts {
    std::size_t count = 0;
    std::array<double, 2> values{};
};

CellAmounts cell_amounts(std::string_view cell) {
    CellAmounts out;
    const auto whole = [&] {
        if (const std::optional<double> v = read_amount(cell)) {
            out.count = 1;
            out.values[0] = *v;
        }
        return out;
    };
    std::array<double, 2> found{};
    std::size_t amounts = 0;
    bool foreign = false;       // a figure in another currency stands in the cell
    bool sign_before = false;   // the token before was another currency's sign or code alone
    bool other = false;         // a token that is neither a figure nor a mark
    for (const std::string_view token : text::split_white_space(cell)) {
        const bool digits = std::any_of(token.begin(), token.end(), is_digit);
        if (opens_other_currency(token)) {
            foreign = true;
            sign_before = !digits;
            continue;
        }
        if (std::exchange(sign_before, false) && digits) continue;  // that currency's figure
        if (!digits) {
            // "$", "*", a dagger, "(a)": marks and signs; anything else is a word.
            const std::string_view bare = text::without_footnote_marks(token);
            other = other || (token != "$" && !bare.empty() && !is_dash(bare));
            if (is_dash(bare) && amounts < found.size()) found[amounts] = 0.0;
            if (is_dash(bare)) ++amounts;
            continue;
        }
        // One or two digits alone, or marks in parentheses ("(2)", "(2)(3)"):
        // a mark set apart. A figure in parentheses is a figure.
        if (is_mark_run(token) || (token.size() <= 2 && std::all_of(token.begin(), token.end(), is_digit) && token != "0"))
            continue;
        const std::optional<double> v = read_amount(token);
        if (!v) {
            other = true;
            continue;
        }
        if (amounts < found.size()) found[amounts] = *v;
        ++amounts;
    }
    if (!foreign && amounts <= 1) return whole();  // one figure, perhaps with blanks in its groups
    if (other || amounts == 0 || amounts > found.size()) return out;
    out.count = amounts;
    out.values = found;
    return out;
}

}  // namespace

namespace {

// The amount fields of a record, in column order.
enum Field : std::uint8_t { SALARY, BONUS, STOCK, OPTION, NON_EQUITY, PENSION, OTHER, TOTAL, FIELD_COUNT };

struct FieldHeader {
    Field field;
    std::array<std::string_view, 3> needles;  // lower-case; empty ones unused
};

// Tried in this order on each column's header; the first that matches names
// it ("all other compensation" before any other "compensation").
constexpr std::array<FieldHeader, 8> FIELD_HEADERS = {{
    {OTHER, {"all other", "other compensation", ""}},
    {PENSION, {"pension", "deferred compensation", ""}},
    {NON_EQUITY, {"non-equity", "nonequity", "non equity"}},
    {STOCK, {"stock award", "stockaward", "stock-based"}},
    {OPTION, {"option", "sar award", ""}},
    {BONUS, {"bonus", "", ""}},
    {SALARY, {"salary", "", ""}},
    {TOTAL, {"total", "", ""}},
}};

std::optional<Field> field_of(std::string_view header) {
    for (const FieldHeader& f : FIELD_HEADERS)
        for (std::string_view n : f.needles)
            if (!n.empty() && header.find(n) != std::string_view::npos) return f.field;
    return std::nullopt;
}

// Words of an officer's title: a name-column cell of a year row holding one
// is the title of the executive named above (a title cell under the name
// cell), not a new executive.
constexpr std::array<std::string_view, 19> TITLE_WORDS = {
    "Chief", "President", "Officer", "CEO", "CFO", "COO", "Vice", "Chair", "Chairman", "Director", "Counsel",
    "Secretary", "Treasurer", "Former", "Executive", "General", "EVP", "SVP", "VP",
};

// Whether a cell is a column header's text rather than a name.
bool is_header_text(std::string_view cell) {
    const std::string lower = text::ascii_lower(cell);
    constexpr std::array<std::string_view, 8> WORDS = {"name", "position", "salary", "year", "total", "compensation", "award", "($)"};
    return text::contains_any(lower, WORDS);
}

bool is_title_text(std::string_view cell) {
    for (std::string_view w : text::split_white_space(cell)) {
        while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.remove_suffix(1);
        if (std::find(TITLE_WORDS.begin(), TITLE_WORDS.end(), w) != TITLE_WORDS.end()) return true;
    }
    return false;
}

// A row of its own holding only an officer's title, not a caption over a group
// of executives ("Former Executive Officers") or a column header.
// A note in a row of the table ("(1) Mr. Roe served as Chief Executive Officer
// until ...") is no title either: a title is a few words, no sentence.
constexpr std::size_t MOST_TITLE_WORDS = 14;

bool is_title_row(std::string_view cell) {
    if (is_header_text(cell) || !is_title_text(cell)) return false;
    if (cell.empty() || !text::is_ascii_alpha(cell.front()) || cell.contains(". ")) return false;
    const std::vector<std::string_view> words = text::split_white_space(cell);
    if (words.size() > MOST_TITLE_WORDS) return false;
    for (std::string_view w : words) {
        while (!w.empty() && (w.back() == ',' || w.back() == '.' || w.back() == ':')) w.remove_suffix(1);
        if (w == "Officers" || w == "Executives" || w == "Directors" || w == "OFFICERS" || w == "EXECUTIVES") return false;
    }
    return true;
}

// A title is a few words; text past this many bytes is no part of it.
// Capped, the title copied into each of an executive's rows costs a bounded
// amount, and its continuations stop once it is full.
constexpr std::size_t MOST_TITLE_BYTES = 300;

void cap_title(std::string& title) {
    if (title.size() > MOST_TITLE_BYTES) title.resize(text::floor_char_boundary(title, MOST_TITLE_BYTES));
}

// The name and title of a name cell: by its own lines when it has several
// (the first is the name), else as one text.
std::optional<Person> read_person(const text::html::Document& doc, const text::html::Cell& cell, std::string_view text) {
    const std::vector<std::string_view> lines = text::html::cell_lines(doc, cell);
    if (lines.size() < 2) return read_name_cell(text);
    const std::optional<Person> first = read_name_cell(lines.front());
    if (!first) return read_name_cell(text);
    Person p = *first;
    std::string title = p.title;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!title.empty()) title.push_back(' ');
        title.append(lines[i]);
    }
    p.title = std::string(text::without_footnote_marks(title));
    cap_title(p.title);
    return p;
}

// The amount field each column's header names, and which of the salary and
// the total it names and whether it names any field twice.
struct HeaderFields {
    std::vector<std::optional<Field>> fields;
    bool salary = false, total = false, twice = false;
};

HeaderFields header_fields(std::span<const text::html::Column> cols) {
    HeaderFields h;
    std::array<bool, FIELD_COUNT> named{};
    for (const text::html::Column& c : cols) {
        h.fields.push_back(field_of(c.header));
        if (const std::optional<Field> f = h.fields.back()) {
            h.twice = h.twice || named[*f];
            named[*f] = true;
            h.salary = h.salary || f == SALARY;
            h.total = h.total || f == TOTAL;
        }
    }
    return h;
}

void set_field(CompensationRow& row, Field f, double v) {
    std::optional<double>* const slots[FIELD_COUNT] = {&row.salary,        &row.bonus,   &row.stock_awards,
                                                       &row.option_awards, &row.non_equity_incentive,
                                                       &row.pension_change, &row.other_compensation, &row.total};
    if (!*slots[f]) *slots[f] = v;
}

// One figure of a row: its value, the cell it stands in, and whether it could
// be a footnote mark set in a cell of its own ("1" after "700,000").
struct Figure {
    double value;
    std::size_t cell;
    bool mark_like;
    // The second amount of a cell printing two ("amount (n) amount").
    std::optional<double> second = std::nullopt;
};

// A cell of one or two digits and nothing else, not 0: a bare footnote mark
// as often as a figure.
bool is_mark_like(std::string_view cell) {
    return !cell.empty() && cell.size() <= 2 && count_if_char(cell, is_digit) == cell.size() && cell != "0" &&
           cell != "00";
}

// What a row's figures are read against: the table's columns and the amount
// fields of those its header names.
struct TableColumns {
    const text::html::Table& table;
    std::size_t row;
    std::span<const text::html::Column> cols;
    std::span<const std::optional<Field>> fields;
    std::span<const Field> ordered;  // the named amount columns left to right
};

// Whether a record's components add up to its total within the rounding of
// its printed figures (a unit for each). A shifted column or a mark read as a
// digit fails this.
bool adds_up(const CompensationRow& r) {
    if (!r.salary || !r.total) return false;
    double sum = 0;
    std::size_t n = 0;
    for (const std::optional<double>* f : {&r.salary, &r.bonus, &r.stock_awards, &r.option_awards,
                                           &r.non_equity_incentive, &r.pension_change, &r.other_compensation})
        if (*f) {
            sum += **f;
            ++n;
        }
    return std::abs(sum - *r.total) <= double(n);
}

void clear_amounts(CompensationRow& r) {
    for (std::optional<double>* f : {&r.salary, &r.bonus, &r.stock_awards, &r.option_awards, &r.non_equity_incentive,
                                     &r.pension_change, &r.other_compensation, &r.total})
        f->reset();
}

// The amount fields of `row` from its figures: by the header's columns in
// order, by the column each figure stands under, or (a header naming none)
// eight figures in the usual order, else the first as salary and the last
// as total. The first reading whose parts add up to its total wins; when
// none does, the figures are read again without those that may be footnote
// marks in cells of their own. False, with no amount set, when no reading
// holds: a wrong number is worse than none.
bool fill_amounts(CompensationRow& row, std::span<const Figure> all, const TableColumns& t) {
    if (all.empty()) return false;
    const std::vector<Figure> every(all.begin(), all.end());
    std::vector<Figure> unmarked = every;
    std::erase_if(unmarked, [](const Figure& f) { return f.mark_like; });
    const std::vector<std::size_t> under = text::html::column_of_cells(t.table, t.row, t.cols);
    // The header's columns are tried first, with and without the bare
    // marks, before the readings that know no columns.
    for (const bool by_columns : {true, false}) {
        for (const bool drop_marks : {false, true}) {
            if (drop_marks && (unmarked.size() == every.size() || unmarked.empty())) continue;
            const std::vector<Figure>& figures = drop_marks ? unmarked : every;
            const std::size_t n = figures.size();
            if (by_columns) {
                if (t.ordered.empty()) continue;
                if (n == t.ordered.size()) {
                    // One figure per named column: read in order.
                    clear_amounts(row);
                    for (std::size_t i = 0; i < n; ++i) set_field(row, t.ordered[i], figures[i].value);
                    if (adds_up(row)) return true;
                }
                // Each figure under its own column; a second one under the
                // same column is no figure of it.
                clear_amounts(row);
                for (const Figure& f : figures) {
                    const std::size_t c = f.cell < under.size() ? under[f.cell] : std::size_t(-1);
                    if (c < t.fields.size() && t.fields[c]) set_field(row, *t.fields[c], f.value);
                }
                if (adds_up(row)) return true;
                continue;
            }
            clear_amounts(row);
            if (n == FULL_AMOUNT_COUNT) {
                for (std::size_t i = 0; i < n; ++i) set_field(row, Field(i), figures[i].value);
                if (adds_up(row)) return true;
                clear_amounts(row);
            }
            // Salary first and total last: the figures between them add up
            // to the total with the salary; a lone pair only needs the total
            // to be no smaller. Once figures were set aside as marks, only a
            // sum can confirm.
            double parts = 0;
            for (std::size_t i = 0; i + 1 < n; ++i) parts += figures[i].value;
            const double total = figures.back().value;
            const bool holds = n <= 2 ? !drop_marks && total + 1 >= figures.front().value
                                      : std::abs(parts - total) <= double(n - 1);
            if (holds) {
                row.salary = figures.front().value;
                row.total = total;
                return true;
            }
        }
    }
    clear_amounts(row);
    return false;
}

// A cell printing two amounts holds the column's figure and another that a
// note explains: which is the column's, only the row's sum can tell. In a
// table with a total the first is tried, then the second (this list); in one
// without, the reader takes the first, the one at the column's place before
// the mark. Empty when no cell prints two.
std::vector<Figure> second_amounts(std::span<const Figure> figures) {
    if (std::none_of(figures.begin(), figures.end(), [](const Figure& f) { return f.second.has_value(); })) return {};
    std::vector<Figure> out(figures.begin(), figures.end());
    for (Figure& f : out)
        if (f.second) f.value = *f.second;
    return out;
}

// The amounts of a row of a table without a Total column: one figure (a dash
// for none) under each amount column, and nothing else but bare marks. False
// for any other row.
bool fill_by_columns(CompensationRow& row, std::span<const Figure> figures, const TableColumns& t) {
    const std::vector<std::size_t> under = text::html::column_of_cells(t.table, t.row, t.cols);
    std::array<bool, FIELD_COUNT> seen{};
    std::size_t found = 0;
    clear_amounts(row);
    for (const Figure& f : figures) {
        const std::size_t c = f.cell < under.size() ? under[f.cell] : std::size_t(-1);
        const std::optional<Field> field = c < t.fields.size() ? t.fields[c] : std::nullopt;
        if (!field) {
            if (f.mark_like) continue;
            return false;
        }
        if (seen[*field]) {
            if (f.mark_like) continue;  // a mark beside the column's figure
            return false;
        }
        seen[*field] = true;
        ++found;
        set_field(row, *field, f.value);
    }
    if (found != t.ordered.size()) {
        clear_amounts(row);
        return false;
    }
    return true;
}

// ---- A fund's directors' pay ------------------------------------------------
//
// An investment company prints no summary compensation table: its directors'
// pay stands in a table of its own, a row per director under columns named
// by their words in any order: the name, the aggregate compensation from the
// company (fund, trust), pension or retirement benefits accrued, estimated
// annual benefits, and the total compensation from the fund complex. A row
// gives the compensation from the company as the salary and the complex's
// total as the total; the benefit columns are none of the six components,
// which stay empty. The complex's total holds the company's part: a row
// whose total is the smaller is misread and gives nothing.

constexpr std::string_view FUND_PAY_MARK = "aggregate compensation";
constexpr std::string_view FUND_AGGREGATE[] = {"aggregate compensation"};
constexpr std::string_view FUND_TOTAL[] = {"total compensation", "total"};
constexpr std::string_view FUND_NOT_TOTAL[] = {"aggregate"};
constexpr std::string_view FUND_BENEFITS[] = {"pension", "retirement", "benefits"};
constexpr std::string_view FUND_NAME[] = {"name", "director", "trustee", "board member", "nominee"};
constexpr std::string_view FUND_NOT_NAME[] = {"compensation", "benefit", "year"};
constexpr std::string_view FUND_YEAR[] = {"year"};
constexpr std::string_view FUND_NOT_YEAR[] = {"compensation", "benefit", "name"};
// What the company's and the complex's columns are paid from.
constexpr std::array<std::string_view, 6> FUND_PAYERS = {"company", "fund", "trust", "registrant", "corporation",
                                                         "portfolio"};
constexpr std::array<std::string_view, 3> COMPLEX_WORDS = {"complex", "fund", "trust"};
enum FundRole : std::uint8_t { FUND_ROLE_AGGREGATE, FUND_ROLE_TOTAL, FUND_ROLE_BENEFITS, FUND_ROLE_NAME, FUND_ROLE_YEAR };
// How far above the table its caption may state the year, in bytes.
constexpr std::size_t CAPTION_REACH = 400;
constexpr int CAPTION_LINES = 2;

// A fee as printed: an amount, a dash or "None" for none.
std::optional<double> read_fee(std::string_view cell) {
    cell = text::trim(cell);
    if (text::ascii_iequals(text::without_footnote_marks(cell), "none")) return 0.0;
    const CellAmounts a = cell_amounts(cell);
    if (a.count != 1) return std::nullopt;
    return a.values[0];
}

// The years 1995-2099 a text states, as four digits standing apart: "" for
// none, the year for one, "?" for several.
std::string one_year_in(std::string_view texts) {
    std::string year;
    for (std::size_t i = 0; i + 4 <= texts.size(); ++i) {
        if (!is_digit(texts[i])) continue;
        const std::size_t run = text::digit_run_length(texts, i);
        if (run == 4 && is_year_cell(texts.substr(i, 4))) {
            if (!year.empty() && year != texts.substr(i, 4)) return "?";
            year = texts.substr(i, 4);
        }
        i += run - 1;
    }
    return year;
}

// The one fiscal year the table's header states, else its caption (the
// nearest line above it stating any, of the two right above it, within
// reach: "... for the fiscal year ended December 31, 2024"); empty when
// they state none or several. Prose further up names other years.
std::string stated_year(const text::html::Document& doc, const text::html::Table& t, std::size_t header_rows) {
    std::string header;
    for (std::size_t r = 0; r < header_rows && r < t.rows.size(); ++r)
        for (const std::string& c : t.rows[r]) (header += ' ') += c;
    std::string year = one_year_in(header);
    std::size_t end = t.span.begin;
    for (int line = 0; line < CAPTION_LINES && year.empty() && end > 0; ++line) {
        const std::size_t begin = text::html::line_start(doc.text, end - 1, CAPTION_REACH);
        year = one_year_in(std::string_view(doc.text).substr(begin, end - begin));
        end = begin;
    }
    return year == "?" ? std::string() : year;
}

// The directors' rows of a fund's pay table; empty when `t` is none.
std::vector<CompensationRow> read_fund_pay_table(const text::html::Document& doc, const text::html::Table& t) {
    std::vector<CompensationRow> out;
    // The header is the rows above the first that prints a figure or opens
    // with a person's name (a name on a line of its own, its figures below).
    const auto body_row = [&](std::size_t r) {
        const text::html::Row& row = t.rows[r];
        for (std::size_t i = 1; i < row.size(); ++i)
            if (std::any_of(row[i].begin(), row[i].end(), is_digit) && !is_year_cell(row[i]) &&
                !is_footnote_mark(row[i]) && cell_amounts(row[i]).count > 0)
                return true;
        const auto first = text::html::first_filled(row);
        return first != row.end() && !is_header_text(*first) && read_name_cell(*first).has_value();
    };
    std::size_t header_rows = 0;
    while (header_rows < t.rows.size() && !body_row(header_rows)) ++header_rows;
    if (header_rows == 0 || header_rows >= t.rows.size()) return out;
    const std::vector<text::html::Column> cols = text::html::header_columns(t, header_rows);
    const text::html::ColumnRole roles[] = {
        {FUND_AGGREGATE}, {FUND_TOTAL, FUND_NOT_TOTAL}, {FUND_BENEFITS}, {FUND_NAME, FUND_NOT_NAME},
        {FUND_YEAR, FUND_NOT_YEAR}};
    const std::vector<std::size_t> at = text::html::role_columns(cols, roles);
    const std::size_t aggregate = at[FUND_ROLE_AGGREGATE], total = at[FUND_ROLE_TOTAL];
    // Both amount columns named by their own words: the company's pay and the
    // complex's total.
    if (aggregate >= cols.size() || total >= cols.size()) return out;
    const std::string_view agg_header = cols[aggregate].header, total_header = cols[total].header;
    if (!agg_header.contains(FUND_PAY_MARK) || !text::contains_any(agg_header, FUND_PAYERS) ||
        !text::contains_any(total_header, COMPLEX_WORDS))
        return out;
    const std::size_t name_column = at[FUND_ROLE_NAME] < cols.size() && at[FUND_ROLE_NAME] != aggregate &&
                                            at[FUND_ROLE_NAME] != total ? at[FUND_ROLE_NAME] : std::size_t(-1);
    const std::string year = stated_year(doc, t, header_rows);
    // A name on a line of its own with the figures on the line below: the
    // nameless line carries on the named one.
    const std::vector<std::size_t> owners = text::html::row_owners(t, header_rows, cols, name_column);
    std::vector<bool> written(owners.size(), false);
    for (std::size_t r = header_rows; r < t.rows.size() && r < t.cells.size(); ++r) {
        const std::size_t owner = owners[r - header_rows];
        if (owner == std::size_t(-1) || written[owner - header_rows]) continue;
        std::optional<double> company, complex;
        std::string_view row_year;  // a year column's cell, when the table has one
        const std::vector<std::size_t> under = text::html::column_of_cells(t, r, cols);
        for (std::size_t i = 0; i < under.size(); ++i) {
            if (under[i] == aggregate && !company) company = read_fee(t.rows[r][i]);
            else if (under[i] == total && !complex) complex = read_fee(t.rows[r][i]);
            else if (under[i] == at[FUND_ROLE_YEAR] && is_year_cell(t.rows[r][i]))
                row_year = text::without_marks_after_figure(t.rows[r][i]);
        }
        if (!company || !complex || *complex + 1 < *company) continue;
        // The owner row's name cell: under the name column, or its first.
        const std::vector<std::size_t> owner_under = text::html::column_of_cells(t, owner, cols);
        std::size_t name_cell = std::size_t(-1);
        for (std::size_t i = 0; i < owner_under.size() && name_cell == std::size_t(-1); ++i)
            if (name_column == std::size_t(-1) ? !text::trim(t.rows[owner][i]).empty() : owner_under[i] == name_column)
                name_cell = i;
        if (name_cell == std::size_t(-1)) continue;
        const std::optional<Person> p =
            read_person(doc, t.cells[owner][name_cell], text::trim(t.rows[owner][name_cell]));
        if (!p || is_header_text(p->name)) continue;
        CompensationRow row;
        row.person_name = p->name;
        row.position_title = p->title;
        row.fiscal_year = row_year.empty() ? year : std::string(row_year);
        row.salary = company;
        row.total = complex;
        out.push_back(std::move(row));
        written[owner - header_rows] = true;
    }
    return out;
}

// The rows of the first fund pay table of the page that gives any.
std::vector<CompensationRow> fund_pay_rows(const text::html::Document& doc) {
    if (doc.lower.find(FUND_PAY_MARK) == std::string::npos) return {};
    for (const text::html::Table& t : doc.tables) {
        const std::string_view body = std::string_view(doc.lower).substr(t.span.begin, t.span.end - t.span.begin);
        if (body.find(FUND_PAY_MARK) == std::string_view::npos) continue;
        std::vector<CompensationRow> rows = read_fund_pay_table(doc, t);
        if (!rows.empty()) return rows;
    }
    return {};
}

}  // namespace

std::vector<CompensationRow> parse_summary_compensation(std::string_view document) { return summary_compensation_of(text::html::parse(document)); }

std::vector<CompensationRow> summary_compensation_of(const text::html::Document& doc) {
    std::vector<CompensationRow> out;
    const text::html::Table* table = find_table_in(doc);
    if (!table) return fund_pay_rows(doc);

    // The header is every row above the first one holding a year.
    std::size_t header_rows = table->rows.size();
    for (std::size_t r = 0; r < table->rows.size() && header_rows == table->rows.size(); ++r)
        for (const std::string& c : table->rows[r])
            if (is_year_cell(c)) {
                header_rows = r;
                break;
            }
    const std::vector<text::html::Column> cols = text::html::header_columns(*table, header_rows);
    HeaderFields header = header_fields(cols);
    // A header that names a total but no salary is some other table of pay (a
    // fund's directors' fees from the company and from the fund complex,
    // directors' fees earned in cash): none of its figures is an executive's
    // salary. A fund's directors' pay table is read as such.
    if (header.total && !header.salary) return fund_pay_rows(doc);
    // A header naming a salary and no total, each amount column named once:
    // no row carries a sum to check its reading against, so its figures are
    // read by their columns alone. Any other header without both a salary
    // and a total gives no amount columns.
    const bool no_total = header.salary && !header.total && !header.twice;
    if (!no_total && !(header.salary && header.total)) header.fields.clear();
    const std::vector<std::optional<Field>> fields = std::move(header.fields);
    std::vector<Field> ordered;  // the amount columns left to right
    for (const auto& f : fields)
        if (f) ordered.push_back(*f);

    // A header naming the position apart from the name ("Name" | "Principal
    // Position"): the text between the name and the year is the title.
    const bool position_column = std::any_of(cols.begin(), cols.end(), [](const text::html::Column& c) {
        return (c.header.contains("position") || c.header.contains("title")) && !c.header.contains("name");
    });
    std::optional<Person> remembered;
    std::size_t person_rows = 0;  // year rows of the remembered person so far
    // Of those, the rows written: the last ones of `out`. A row left out must
    // not let a title reach back into the rows of the executive above.
    std::size_t person_records = 0;
    bool title_continues = false; // the last row's name cell held (part of) the title
    bool named_alone = false;     // the person was named in a row of its own
    for (std::size_t r = 0; r < table->rows.size() && r < table->cells.size(); ++r) {
        const text::html::Row& all = table->rows[r];
        // Spacer and "$" columns come and go from row to row: cells are read
        // in order without their empty ones.
        std::vector<std::size_t> at;  // indexes of the non-empty cells
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!text::trim(all[i]).empty()) at.push_back(i);
        std::size_t year_k = at.size();
        for (std::size_t k = 0; k < at.size(); ++k)
            if (is_year_cell(all[at[k]])) {
                year_k = k;
                break;
            }
        if (year_k == at.size()) {
            // A row naming only the executive, the years below it: the rows
            // below belong to that person, their name cells hold the title.
            const auto is_amount = [&](std::size_t i) { return read_amount(text::trim(all[i])).has_value(); };
            if (!at.empty() && std::none_of(at.begin() + 1, at.end(), is_amount)) {
                const std::string_view cell = text::trim(all[at[0]]);
                const std::string_view name_part = cell.substr(0, std::min(title_comma(cell), title_start(cell)));
                if (!is_header_text(cell) && !is_title_text(name_part)) {
                    if (std::optional<Person> p = read_person(doc, table->cells[r][at[0]], cell)) {
                        remembered = std::move(p);
                        cap_title(remembered->title);
                        person_rows = 0;
                        person_records = 0;
                        title_continues = false;
                        named_alone = true;
                    }
                } else if (at.size() == 1 && remembered && person_rows > 0 &&
                           (remembered->title.empty() || title_continues) &&
                           remembered->title.size() < MOST_TITLE_BYTES && is_title_row(cell)) {
                    // The title on a row of its own under the executive's
                    // first year: it is that executive's, for every year.
                    if (!remembered->title.empty()) remembered->title.push_back(' ');
                    remembered->title += text::without_footnote_marks(cell);
                    cap_title(remembered->title);
                    for (std::size_t i = out.size() - person_records; i < out.size(); ++i)
                        out[i].position_title = remembered->title;
                    title_continues = true;
                }
            }
            continue;
        }
        if (at.size() < FEWEST_CELLS) continue;

        std::optional<Person> named;
        std::optional<std::string> title_below;
        for (std::size_t k = 0; k < year_k && !named && !title_below; ++k) {
            const std::string_view cell = text::trim(all[at[k]]);
            // What would be the name (an abbreviated office before a comma and
            // its area, "EVP, <area>") is a title.
            const std::string_view name_part = cell.substr(0, std::min(title_comma(cell), title_start(cell)));
            // A title printed under the name, on its own row or over lines of
            // its own ("Chairman and" / "Senior Executive"), is no person.
            const std::vector<std::string_view> lines = text::html::cell_lines(doc, table->cells[r][at[k]]);
            const std::string_view first_line = lines.size() >= 2 ? lines.front() : name_part;
            if (remembered && (person_rows > 0 || named_alone) &&
                (lines.size() < 2 ? is_title_text(name_part) : is_title_text(first_line))) {
                std::string joined;
                for (const std::string_view l : lines.size() >= 2 ? lines : std::vector<std::string_view>{cell}) {
                    if (!joined.empty()) joined.push_back(' ');
                    joined.append(l);
                }
                title_below = std::string(text::without_footnote_marks(joined));
            }
            else if ((named = read_person(doc, table->cells[r][at[k]], cell)) && named->title.empty() &&
                     position_column) {
                // The position in a column of its own between the name and the year.
                for (std::size_t j = k + 1; j < year_k && named->title.empty(); ++j) {
                    const std::string_view title = text::without_footnote_marks(all[at[j]]);
                    if (count_if_char(title, is_letter) > 1) named->title = std::string(title);
                }
            }
        }

        std::vector<Figure> figures;
        for (std::size_t k = year_k + 1; k < at.size(); ++k) {
            const std::string_view cell = text::trim(all[at[k]]);
            const CellAmounts a = cell_amounts(cell);
            if (a.count == 1) figures.push_back({a.values[0], at[k], is_mark_like(cell)});
            if (a.count == 2) figures.push_back({a.values[0], at[k], false, a.values[1]});
        }
        if (figures.empty()) continue;

        // A row naming only its year belongs to the executive named above it.
        if (named) {
            remembered = named;
            cap_title(remembered->title);
            person_rows = 0;
            person_records = 0;
            title_continues = false;
            named_alone = false;
        }
        if (!remembered) continue;
        // The title's first row, or its next one printed right below ("Chairman
        // and" / "Senior Executive").
        if (title_below && (remembered->title.empty() || title_continues) && remembered->title.size() < MOST_TITLE_BYTES) {
            if (!remembered->title.empty()) remembered->title.push_back(' ');
            remembered->title += *title_below;
            cap_title(remembered->title);
            for (std::size_t i = out.size() - person_records; i < out.size(); ++i) out[i].position_title = remembered->title;
            title_continues = true;
        } else {
            title_continues = false;
        }

        CompensationRow row;
        row.person_name = remembered->name;
        row.position_title = remembered->title;
        row.fiscal_year = std::string(text::without_marks_after_figure(all[at[year_k]]));
        // A row none of whose readings adds up is left out: its figures are
        // too unsure to write.
        if (no_total) {
            // Every row under the same columns, or none of the table: a row
            // that leaves a column out or adds one may be shifted.
            if (!fill_by_columns(row, figures, TableColumns{*table, r, cols, fields, ordered})) return {};
        } else if (!fill_amounts(row, figures, TableColumns{*table, r, cols, fields, ordered}) &&
                   !fill_amounts(row, second_amounts(figures), TableColumns{*table, r, cols, fields, ordered})) {
            ++person_rows;
            continue;
        }
        out.push_back(std::move(row));
        ++person_rows;
        ++person_records;
    }
    return out;
}

}  // namespace sec::parsers::summary_compensation
