// The CEO pay ratio disclosure: the ratio, the CEO's and the median
// employee's pay and the year, each read from the disclosure's own sentences.
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proxy_governance.hpp"
#include "sec/parsers/proxy/proxy_governance_shared.hpp"

#include "text/amounts.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/numbers.hpp"
#include "text/table_columns.hpp"
#include "text/unicode.hpp"
#include "text/units.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sec::parsers::proxy_governance {

using shared::saturating_add;

namespace {

constexpr std::size_t RATIO_WINDOW = 220;
constexpr std::size_t COMP_WINDOW = 400;
constexpr std::size_t PAY_RATIO_YEAR_BACK = 200;
constexpr std::size_t PAY_RATIO_YEAR_WINDOW = 400;
constexpr double MIN_RATIO = 2;
constexpr double MAX_RATIO = 100000;

bool is_ratio_char(char c) { return text::is_ascii_digit(c) || c == ',' || c == '.'; }

// A number that can be a pay ratio's first term; a year before " to 1" or
// " times" ("for 2023 to 1") is none.
bool is_plausible_ratio(const std::optional<double>& v) {
    return v && *v >= MIN_RATIO && *v <= MAX_RATIO && !(*v >= 1900 && *v <= 2100);
}

// Whether `quotient` is the printed `ratio`, give or take the ratio's
// rounding (a ratio is printed to the whole number, some on annualised pay).
bool agrees_with_ratio(double quotient, double ratio) { return std::abs(quotient - ratio) <= std::max(1.0, ratio * 0.02); }

// A ratio that is another one than the pay ratio: named so just before its
// number ("an exchange ratio of 1:25") or right after it ("a 25:1 exchange
// ratio", "a 1:10 reverse split"). A merger or a split merely mentioned in
// the sentence ("Following the merger, our pay ratio was 150 to 1") is no
// such name.
constexpr std::array<std::string_view, 4> OTHER_RATIO_NAMES = {"exchange ratio", "conversion ratio", "split ratio",
                                                               "exchange rate"};
constexpr std::array<std::string_view, 5> OTHER_RATIO_AFTER = {"exchange", "conversion", "split", "stock split",
                                                               "reverse"};
constexpr std::size_t OTHER_RATIO_REACH = 30;

// Whether the ratio written at lower[begin, end) is such another ratio.
bool is_other_ratio(std::string_view lower, std::size_t begin, std::size_t end) {
    const std::size_t b = begin > OTHER_RATIO_REACH ? begin - OTHER_RATIO_REACH : 0;
    if (text::contains_any(lower.substr(b, begin - b), OTHER_RATIO_NAMES)) return true;
    std::size_t a = end;
    while (a < lower.size() && (lower[a] == ' ' || lower[a] == ')')) ++a;
    const std::string_view after = lower.substr(a, std::min<std::size_t>(12, lower.size() - a));
    return std::any_of(OTHER_RATIO_AFTER.begin(), OTHER_RATIO_AFTER.end(),
                       [&](std::string_view w) { return after.starts_with(w); });
}

// A ratio printed the other way round ("1-to-<n>", "1:<n>", "1 to <n>"):
// the number after the separator, unless it counts years, months or a share.
std::optional<double> reversed_ratio(std::string_view text, std::string_view lower, std::size_t m, std::size_t end,
                                     std::size_t& at) {
    constexpr std::array<std::string_view, 3> SEPARATORS = {"1-to-", "1 to ", "1:"};
    // Searched in the window only, so many windows cost no rescans of the text.
    const std::string_view window = lower.substr(0, end);
    for (const std::string_view sep : SEPARATORS) {
        for (std::size_t p = window.find(sep, m); p != std::string_view::npos && p + sep.size() < end;
             p = window.find(sep, p + 1)) {
            if (p > 0 && (is_ratio_char(text[p - 1]) || text::is_ascii_alpha(text[p - 1]))) continue;
            std::size_t e = p + sep.size();
            while (e < end && is_ratio_char(text[e])) ++e;
            std::string_view number = text.substr(p + sep.size(), e - p - sep.size());
            while (!number.empty() && (number.back() == '.' || number.back() == ',')) number.remove_suffix(1);
            if (number.empty() || !text::is_ascii_digit(number[0])) continue;
            const std::size_t after = p + sep.size() + number.size();
            if (after < lower.size() && (text::is_ascii_alpha(lower[after]) || lower[after] == '%')) continue;
            std::size_t w = after;
            while (w < lower.size() && lower[w] == ' ') ++w;
            const std::string_view next = lower.substr(w, 6);
            if (next.starts_with("year") || next.starts_with("month") || next.starts_with("day") ||
                next.starts_with("percent") || next.starts_with("%"))
                continue;
            const std::optional<double> v = text::parse_decimal_ignoring(number, ",");
            if (is_plausible_ratio(v) && !is_other_ratio(lower, p, after)) {
                at = p;
                return v;
            }
        }
    }
    return std::nullopt;
}

// The pay ratio and where its number stands (`at`).
std::optional<double> find_ratio(std::string_view text, std::string_view lower, std::size_t from, std::size_t& at) {
    // The next occurrence of each separator at or after the window start. Window
    // starts only grow, so each is searched again only once passed: a text full
    // of words like "corporation" costs one pass per separator, not one per word.
    // The separators of the table, then a hyphen or an en dash before the
    // one ("approximately <n>-1"), which must end the figure ("10-10" is none).
    constexpr std::size_t DASHES = 2;
    std::array<std::string_view, PAY_RATIO_SEPARATORS.size() + DASHES> separators{};
    std::copy(PAY_RATIO_SEPARATORS.begin(), PAY_RATIO_SEPARATORS.end(), separators.begin());
    separators[PAY_RATIO_SEPARATORS.size()] = "-1";
    separators[PAY_RATIO_SEPARATORS.size() + 1] = "\u20131";
    std::array<std::size_t, separators.size()> next{};
    for (std::size_t k = 0; k < next.size(); ++k) next[k] = lower.find(separators[k], from);
    for (std::size_t m = lower.find("ratio", from); m != std::string_view::npos; m = lower.find("ratio", m + 5)) {
        const std::size_t end = text::window_end(text, m, RATIO_WINDOW);
        for (std::size_t k = 0; k < next.size(); ++k) {
            const std::string_view sep = separators[k];
            const bool dash = k >= PAY_RATIO_SEPARATORS.size();
            // Passed occurrences are searched again from the window's start;
            // a dash that does not end a figure is passed over for the next.
            for (;;) {
                if (next[k] < m) next[k] = lower.find(sep, m);
                if (!dash || next[k] == std::string_view::npos) break;
                const std::size_t after = next[k] + sep.size();
                if (after >= lower.size() || !(text::is_ascii_digit(lower[after]) || text::is_ascii_alpha(lower[after]) ||
                                               lower[after] == '%' || lower[after] == ','))
                    break;
                next[k] = lower.find(sep, next[k] + 1);
            }
            if (next[k] == std::string_view::npos || next[k] + sep.size() > end) continue;
            // A separator ending in a word ("to one") ends there ("to one's" is none).
            if (text::is_ascii_alpha(sep.back()) && next[k] + sep.size() < lower.size() &&
                text::is_ascii_alpha(lower[next[k] + sep.size()]))
                continue;
            const std::size_t number_end = next[k];
            std::size_t number_start = number_end;
            while (number_start > m && is_ratio_char(text[number_start - 1])) --number_start;
            // "<n>-1" stands after a blank, not inside a code ("A-10-1").
            if (dash && number_start > 0 && text[number_start - 1] != ' ')
                continue;
            const std::optional<double> v =
                text::parse_decimal_ignoring(text.substr(number_start, number_end - number_start), ",");
            if (is_plausible_ratio(v) && !is_other_ratio(lower, number_start, number_end + sep.size())) {
                at = number_start;
                return v;
            }
        }
        // "an exchange ratio of 1:25": no pay ratio stands after the word.
        if (is_other_ratio(lower, m + 5, m + 5)) continue;
        // The reversed form only after the word "ratio" itself, near a
        // mention of the median it compares.
        const bool word = m == 0 || !text::is_ascii_alpha(lower[m - 1]);
        const std::size_t near = m > RATIO_WINDOW ? m - RATIO_WINDOW : 0;
        if (word && lower.substr(near, end - near).contains("median"))
            if (auto v = reversed_ratio(text, lower, m, end, at)) return v;
    }
    return std::nullopt;
}

// The sentence (or list item) a figure of the disclosure binds to: a line,
// a ';' and, on its left, a ':' end it too ("CEO pay ratio: 256:1").
constexpr text::units::Bounds SENTENCE = {.lines = true, .semicolons = true, .colons = true, .reach = 600};

// How far a figure stated for the subject mentioned at `at` may stand: to
// the end of the mention's sentence, or, for a label on a line of its own
// over its figure (the label / "$<figure>"), to the end of the line
// below.
std::size_t own_reach(std::string_view text, std::size_t at) {
    const std::size_t end = text::units::sentence_end(text, at, SENTENCE);
    if (end >= text.size() || text[end] != '\n' || text.substr(at, end - at).contains('$')) return end;
    const std::size_t next = end + 1;
    if (next >= text.size() || text[next] != '$') return end;
    return text::html::line_end(text, next, COMP_WINDOW);
}

// Words before a mention of the CEO that leave the CEO out of what the
// sentence speaks of ("all employees other than our CEO").
constexpr std::array<std::string_view, 3> CEO_EXCLUSIONS = {"other than", "excluding", "except"};
constexpr std::size_t CEO_EXCLUSION_REACH = 30;
constexpr std::size_t CEO_PARENTHESIS_REACH = 80;

// Whether the CEO mention at `at` names the one whose pay is stated: not one
// left out ("other than our CEO", "(excluding the CEO)") or put in a
// parenthesis beside the median employee.
bool states_ceo_pay(std::string_view lower, std::size_t at) {
    const std::size_t b = at > CEO_EXCLUSION_REACH ? at - CEO_EXCLUSION_REACH : 0;
    const std::string_view before = lower.substr(b, at - b);
    if (text::contains_any(before, CEO_EXCLUSIONS))
        return false;
    const std::size_t pb = at > CEO_PARENTHESIS_REACH ? at - CEO_PARENTHESIS_REACH : 0;
    const std::string_view near = lower.substr(pb, at - pb);
    const std::size_t open = near.rfind('(');
    return open == std::string_view::npos || near.find(')', open) != std::string_view::npos;
}

// The CEO's total pay: the first amount after a mention that states it, read
// before any mention of the median (whose pay may follow in the same sentence).
std::optional<double> ceo_amount_after(const text::html::Document& doc, std::string_view phrase, std::size_t from) {
    const std::string_view lower = doc.lower;
    for (std::size_t at = lower.find(phrase, from); at != std::string_view::npos; at = lower.find(phrase, at + 1)) {
        if (text::html::is_contents_entry(doc, {at, at + phrase.size()})) continue;
        if (!states_ceo_pay(lower, at)) continue;
        const std::size_t median = lower.substr(0, text::window_end(lower, at, COMP_WINDOW)).find("median", at);
        const std::size_t window =
            std::min(median == std::string_view::npos ? COMP_WINDOW : median - at, own_reach(doc.text, at) - at);
        // A figure below any CEO's total is a multiple or part of one ("$1.2 million").
        if (auto v = first_dollar_amount(doc.text, at, window); v && *v >= 1000) return v;
    }
    return std::nullopt;
}

std::optional<double> ceo_amount_near(const text::html::Document& doc, std::string_view phrase, std::size_t from) {
    if (auto v = ceo_amount_after(doc, phrase, from)) return v;
    return from == 0 ? std::nullopt : ceo_amount_after(doc, phrase, 0);
}

// How far the pay ratio section is read for its own sentences.
constexpr std::size_t PAY_RATIO_SECTION = 6000;

text::html::Span sentence_at(std::string_view text, std::size_t pos) { return text::units::sentence_at(text, pos, SENTENCE); }

// A year written as the fiscal year it is ("fiscal 2026", "fiscal year
// 2024", "the 2024 fiscal year") in lower[begin, end); the first one, or 0.
int fiscal_year_in(std::string_view lower, std::size_t begin, std::size_t end) {
    const std::string_view area = lower.substr(begin, end - begin);
    const auto year_at = [&](std::size_t p) {
        if (p + 4 > area.size()) return 0;
        if (p + 4 < area.size() && text::is_ascii_digit(area[p + 4])) return 0;
        int y = 0;
        for (std::size_t i = p; i < p + 4; ++i) {
            if (!text::is_ascii_digit(area[i])) return 0;
            y = y * 10 + (area[i] - '0');
        }
        return y >= 2000 && y <= 2099 ? y : 0;
    };
    int first = 0;
    std::size_t first_at = std::string_view::npos;
    for (std::size_t f = area.find("fiscal"); f != std::string_view::npos; f = area.find("fiscal", f + 6)) {
        std::size_t p = f + 6;
        if (area.substr(p, 6) == " year ") p += 6;
        else if (area.substr(p, 1) == " ") p += 1;
        int y = year_at(p);
        std::size_t at = f;
        if (!y && f >= 5) {
            // "2024 fiscal year"
            y = year_at(f - 5);
            at = f - 5;
        }
        if (y && at < first_at) {
            first = y;
            first_at = at;
        }
        if (first) break;
    }
    return first;
}

// Whether a year at `p` of `lower` stands for something other than the
// period whose pay is compared: a year compared with ("as compared with
// 2023", "than 2023", "from 2023"), or a proxy statement's or meeting's own.
bool is_other_year(std::string_view lower, std::size_t p) {
    constexpr std::size_t BACK = 24;
    std::size_t b = p > BACK ? p - BACK : 0;
    std::string_view before = lower.substr(b, p - b);
    if (const std::size_t cut = before.find_last_of(",;("); cut != std::string_view::npos) before = before.substr(cut + 1);
    constexpr std::array<std::string_view, 7> COMPARED = {"compared", "than", "versus", " vs", "from", "prior", "previous"};
    if (text::contains_any(before, COMPARED)) return true;
    const std::string_view after = lower.substr(p + 4, 16);
    return after.starts_with(" proxy") || after.starts_with(" annual meeting") || after.starts_with(" annual report");
}

// Each stand-alone year from 2000 to 2099 in lower[begin, end), handed to `f`
// with its offset.
template <class F>
void for_each_year(std::string_view lower, std::size_t begin, std::size_t end, F&& f) {
    for (std::size_t p = begin; p + 4 <= end; ++p) {
        if (!text::is_ascii_digit(lower[p]) || (p > 0 && text::is_ascii_digit(lower[p - 1]))) continue;
        if (p + 4 < lower.size() && text::is_ascii_digit(lower[p + 4])) continue;
        if (!text::is_ascii_digit(lower[p + 1]) || !text::is_ascii_digit(lower[p + 2]) || !text::is_ascii_digit(lower[p + 3]))
            continue;
        const int y = (lower[p] - '0') * 1000 + (lower[p + 1] - '0') * 100 + (lower[p + 2] - '0') * 10 + (lower[p + 3] - '0');
        if (y >= 2000 && y <= 2099) f(p, y);
    }
}

// The latest year in lower[begin, end) that is the period whose pay is
// compared (see is_other_year), or 0.
int latest_pay_year(std::string_view lower, std::size_t begin, std::size_t end) {
    int best = 0;
    for_each_year(lower, begin, end, [&](std::size_t p, int y) {
        if (y >= 2010 && !is_other_year(lower, p)) best = std::max(best, y);
    });
    return best;
}

// Whether a sentence tells how the median employee was identified ("For our
// 2023 fiscal year, we identified the median employee"): its year is the
// year the median was chosen, not the year the ratio compares.
bool identifies_median(std::string_view sentence) {
    constexpr std::array<std::string_view, 5> WORDS = {"identif", "selected", "determined the median", "chose", "same median"};
    return text::contains_any(sentence, WORDS);
}

// The sentence of text[begin, end) that states `amount` after a '$'.
std::optional<text::html::Span> sentence_of_amount(std::string_view text, std::size_t begin, std::size_t end, double amount) {
    constexpr std::size_t AMOUNT_REACH = 40;
    const std::string_view area = text.substr(0, end);
    for (std::size_t d = area.find('$', begin); d != std::string_view::npos; d = area.find('$', d + 1)) {
        const std::size_t e = text::ceil_char_boundary(text, std::min(text.size(), d + AMOUNT_REACH));
        const std::optional<double> v = text::amounts::read_scaled_dollar_amount(text.substr(d, e - d));
        if (v && *v == amount) return sentence_at(text, d);
    }
    return std::nullopt;
}

// The amount in text[begin, end) that is `ratio` times the median's pay,
// give or take the ratio's rounding, and is not the median's pay itself.
std::optional<double> amount_at_ratio(std::string_view text, std::size_t begin, std::size_t end, double ratio,
                                      double median) {
    constexpr std::size_t AMOUNT_REACH = 40;
    const std::string_view area = text.substr(0, end);
    for (std::size_t d = area.find('$', begin); d != std::string_view::npos; d = area.find('$', d + 1)) {
        const std::size_t e = text::ceil_char_boundary(text, std::min(text.size(), d + AMOUNT_REACH));
        const std::optional<double> v = text::amounts::read_scaled_dollar_amount(text.substr(d, e - d));
        if (!v || *v < 1000 || *v == median) continue;
        if (agrees_with_ratio(*v / median, ratio)) return v;
    }
    return std::nullopt;
}

// The ratio written as a multiple in the section's own sentences ("our CEO's
// pay was approximately <n> times that of our median employee"): the number
// before "times" in a sentence that speaks of the median.
std::optional<double> times_ratio(std::string_view text, std::string_view lower, std::size_t from, std::size_t to,
                                  std::size_t& at) {
    // " times", or an "x" glued to the number ("<n>x that of").
    for (const std::string_view TIMES : {std::string_view(" times"), std::string_view("x")})
    for (std::size_t m = lower.find(TIMES, from); m != std::string_view::npos && m < to; m = lower.find(TIMES, m + 1)) {
        const std::size_t after = m + TIMES.size();
        if (after < lower.size() && text::is_ascii_alpha(lower[after])) continue;  // "timestamp"
        if (TIMES == "x" && (m == 0 || !text::is_ascii_digit(lower[m - 1]))) continue;
        std::size_t start = m;
        while (start > from && is_ratio_char(text[start - 1])) --start;
        if (start == m || (start > 0 && text::is_ascii_alpha(text[start - 1]))) continue;
        const text::html::Span s = sentence_at(text, m);
        if (!lower.substr(s.begin, s.end - s.begin).contains("median")) continue;
        std::string_view number = text.substr(start, m - start);
        while (!number.empty() && (number.back() == '.' || number.back() == ',')) number.remove_suffix(1);
        const std::optional<double> v = text::parse_decimal_ignoring(number, ",");
        if (is_plausible_ratio(v)) {
            at = start;
            return v;
        }
    }
    return std::nullopt;
}

// The median employee's total pay from the section's own sentences: the
// first one that speaks of the median and of compensation and gives a
// dollar amount after "median" (an amount of some other measure, such as the
// taxable income used to find the median employee, is passed over).
std::optional<double> median_in_section(const text::html::Document& doc, std::size_t from, std::size_t to) {
    const std::string_view lower = doc.lower;
    for (std::size_t m = lower.find("median", from); m != std::string_view::npos && m < to;
         m = lower.find("median", m + 6)) {
        const text::html::Span s = sentence_at(doc.text, m);
        const std::string_view sentence = lower.substr(s.begin, s.end - s.begin);
        if (!sentence.contains("compensation") || sentence.contains("taxable")) continue;
        if (auto v = first_dollar_amount(doc.text, m, s.end - m)) return v;
        // "... <n>x the $<X> annual total compensation of our median
        // employee": the amount nearest before the word, when no mention of
        // the CEO stands between them.
        const std::size_t dollar = doc.text.substr(s.begin, m - s.begin).rfind('$');
        if (dollar == std::string_view::npos) continue;
        const std::string_view between = lower.substr(s.begin + dollar, m - s.begin - dollar);
        if (between.contains("ceo") || between.contains("chief executive")) continue;
        if (auto v = first_dollar_amount(doc.text, s.begin + dollar, m - s.begin - dollar)) return v;
    }
    return std::nullopt;
}

// Row labels and column headers that name the CEO.
constexpr std::array<std::string_view, 4> CEO_LABELS = {"ceo", "chief executive", "principal executive", "peo"};

// The figures of a table of the disclosure (name | "$" | figure |
// mark, label | "$figure", "Ratio" | "<n>:1"), each bound to its own
// row: the median's pay from the row its label names the median in, the
// CEO's from the other row whose label names the CEO, or, when no label does
// (the CEO by name), whose figure over the median's is the printed ratio. A
// row must hold one figure: a table of several years' columns is read by
// its years (year_table_pay), not here.
struct TablePay {
    std::optional<double> median;
    std::optional<double> ceo;
};

TablePay table_pay(const text::html::Document& doc, std::size_t from, std::size_t to, std::optional<double> ratio) {
    for (const text::html::Table& table : doc.tables) {
        if (table.span.begin < from) continue;
        if (table.span.begin >= to) break;
        struct Figure {
            std::string label;
            double value;
        };
        std::optional<double> median;
        std::vector<Figure> others;
        for (const text::html::Row& row : table.rows) {
            const text::html::Row cells = text::html::non_empty(row);
            if (cells.size() < 2) continue;
            const std::string label = text::ascii_lower(cells[0]);
            if (!std::any_of(label.begin(), label.end(), [](char c) { return text::is_ascii_alpha(c); })) continue;
            std::vector<double> figures;
            for (std::size_t c = 1; c < cells.size(); ++c) {
                const std::string_view cell = text::trim(cells[c]);
                // A lone "$" or a mark in a cell of its own ("(1)") holds no figure.
                if (cell == "$" || text::without_footnote_marks(cell).empty()) continue;
                if (const std::optional<double> v = text::amounts::read_cell_figure(cell)) figures.push_back(*v);
            }
            if (figures.size() != 1 || figures[0] < 1000) continue;
            if (label.contains("median")) {
                if (!median) median = figures[0];
            } else if (!label.contains("ratio")) {
                others.push_back({label, figures[0]});
            }
        }
        if (!median) continue;
        TablePay out{median, std::nullopt};
        for (const Figure& f : others)
            if (text::contains_any(f.label, CEO_LABELS) || (ratio && agrees_with_ratio(f.value / *median, *ratio))) {
                out.ceo = f.value;
                break;
            }
        return out;
    }
    return {};
}

// A table of the disclosure over several fiscal years, read for the latest
// year only: each of its figures is taken from that year's own column (years
// as columns: "2025 | 2024 | 2023" over rows "Median employee | $x | $y |
// $z") or its own row (years as rows: "<year> | $ | x | <mark> | $ | y | <n>:1"
// under a header naming each column), never from a neighbouring year's, so a
// year left blank gives nothing.
struct YearTablePay {
    int year = 0;
    std::optional<double> ceo;
    std::optional<double> median;
    std::optional<double> ratio;
};

// The year a table heading cell names: "2025", "Fiscal 2025", "FY 2025",
// "Fiscal Year 2025", a mark after it dropped; 0 for any other cell.
int heading_year(std::string_view cell) {
    const std::string lower = text::ascii_lower(text::without_marks_after_figure(cell));
    std::string_view s = lower;
    constexpr std::array<std::string_view, 3> PREFIXES = {"fiscal year", "fiscal", "fy"};
    for (const std::string_view prefix : PREFIXES)
        if (s.starts_with(prefix)) {
            s = text::trim(s.substr(prefix.size()));
            break;
        }
    if (s.size() != 4 || !std::all_of(s.begin(), s.end(), [](char c) { return text::is_ascii_digit(c); })) return 0;
    const int y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    return y >= 2000 && y <= 2099 ? y : 0;
}

// The ratio a table cell states: "<n>:1", "<n> : 1", "<n> to 1", "<n>-to-1",
// "<n>x", "<n> times" or the bare multiple, a mark after it dropped.
std::optional<double> ratio_of_cell(std::string_view cell) {
    const std::string lower = text::ascii_lower(text::trim(cell));
    std::size_t e = 0;
    while (e < lower.size() && is_ratio_char(lower[e])) ++e;
    std::string rest;
    for (const char c : text::without_footnote_marks(std::string_view(lower).substr(e)))
        if (c != ' ') rest.push_back(c);
    constexpr std::array<std::string_view, 7> ENDINGS = {"", ":1", "to1", "-to-1", "x", "times", "toone"};
    if (std::find(ENDINGS.begin(), ENDINGS.end(), rest) == ENDINGS.end()) return std::nullopt;
    std::string_view number = std::string_view(lower).substr(0, e);
    while (!number.empty() && (number.back() == '.' || number.back() == ',')) number.remove_suffix(1);
    const std::optional<double> v = text::parse_decimal_ignoring(number, ",");
    return is_plausible_ratio(v) ? v : std::nullopt;
}

// The one amount the texts of a figure's cells hold: a lone "$" and marks in
// cells of their own are none; two amounts are no one figure.
std::optional<double> one_amount(const std::vector<std::string_view>& cells) {
    std::optional<double> out;
    for (const std::string_view raw : cells) {
        const std::string_view cell = text::trim(raw);
        if (cell == "$" || text::without_footnote_marks(cell).empty()) continue;
        const std::optional<double> v = text::amounts::read_cell_figure(cell);
        if (!v || out) return std::nullopt;
        out = v;
    }
    return out;
}

std::optional<double> one_ratio(const std::vector<std::string_view>& cells) {
    std::string joined;
    for (const std::string_view cell : cells) joined += text::trim(cell);
    return joined.empty() ? std::nullopt : ratio_of_cell(joined);
}

// The grid columns [begin, end) of the cells sorted into `columns`: for each
// cell of row `r` right of `left` (the label's columns), the index of the one
// column it overlaps; npos for an empty cell. False when a cell that is not a
// lone "$" or mark overlaps none or several, so its year is unknown.
bool cells_by_column(const text::html::Table& t, std::size_t r, std::span<const text::html::Column> columns,
                     std::uint32_t left, std::vector<std::size_t>& out) {
    out.assign(t.cells[r].size(), std::size_t(-1));
    for (std::size_t i = 0; i < t.cells[r].size() && i < t.rows[r].size(); ++i) {
        const std::string_view cell = text::trim(t.rows[r][i]);
        const text::html::Cell& c = t.cells[r][i];
        if (cell.empty() || c.column + c.colspan <= left) continue;
        std::size_t found = std::size_t(-1);
        std::size_t overlaps = 0;
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (c.column < columns[k].end && columns[k].begin < c.column + c.colspan) {
                found = k;
                ++overlaps;
            }
        if (overlaps == 1) out[i] = found;
        else if (cell != "$" && !text::without_footnote_marks(cell).empty()) return false;
    }
    return true;
}

// The texts of the cells of row `r` that `by_column` puts under column `k`.
std::vector<std::string_view> cells_under(const text::html::Table& t, std::size_t r,
                                          const std::vector<std::size_t>& by_column, std::size_t k) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < by_column.size(); ++i)
        if (by_column[i] == k) out.push_back(t.rows[r][i]);
    return out;
}

// How many of the first rows are looked at for the years' header.
constexpr std::size_t YEAR_HEADER_ROWS = 4;

// Years as columns: the header row naming two or more years, each over its
// own grid columns; each body row's label stands left of them.
std::optional<YearTablePay> years_as_columns(const text::html::Table& t) {
    for (std::size_t h = 0; h < t.rows.size() && h < YEAR_HEADER_ROWS && h < t.cells.size(); ++h) {
        std::vector<text::html::Column> years;
        std::vector<int> year_of;
        for (std::size_t i = 0; i < t.rows[h].size() && i < t.cells[h].size(); ++i)
            if (const int y = heading_year(t.rows[h][i])) {
                years.push_back({"", t.cells[h][i].column, t.cells[h][i].column + t.cells[h][i].colspan});
                year_of.push_back(y);
            }
        if (years.size() < 2) continue;
        std::vector<int> sorted = year_of;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return std::nullopt;
        const std::size_t latest = std::size_t(std::max_element(year_of.begin(), year_of.end()) - year_of.begin());
        const std::uint32_t left = years.front().begin;
        YearTablePay out{year_of[latest], std::nullopt, std::nullopt, std::nullopt};
        bool names_median = false;
        std::optional<double> by_label;
        std::vector<double> others;
        std::vector<std::size_t> by_column;
        for (std::size_t r = h + 1; r < t.rows.size() && r < t.cells.size(); ++r) {
            std::string label;
            for (std::size_t i = 0; i < t.rows[r].size() && i < t.cells[r].size(); ++i)
                if (t.cells[r][i].column + t.cells[r][i].colspan <= left)
                    label += text::ascii_lower(t.rows[r][i]) + " ";
            if (!std::any_of(label.begin(), label.end(), [](char c) { return text::is_ascii_alpha(c); })) continue;
            const bool median = label.contains("median");
            names_median = names_median || median;
            if (!cells_by_column(t, r, years, left, by_column)) continue;
            const std::vector<std::string_view> own = cells_under(t, r, by_column, latest);
            if (label.contains("ratio")) {
                if (!out.ratio) out.ratio = one_ratio(own);
                continue;
            }
            const std::optional<double> v = one_amount(own);
            if (!v || *v < 1000) continue;
            if (median) {
                if (!out.median) out.median = v;
            } else if (text::contains_any(label, CEO_LABELS)) {
                if (!by_label) by_label = v;
            } else {
                others.push_back(*v);
            }
        }
        if (!names_median) return std::nullopt;
        out.ceo = by_label;
        if (!out.ceo && out.ratio && out.median)
            for (const double v : others)
                if (agrees_with_ratio(v / *out.median, *out.ratio)) {
                    out.ceo = v;
                    break;
                }
        return out;
    }
    return std::nullopt;
}

// The first non-empty cell of row `r`, or empty.
std::string_view first_cell(const text::html::Row& row) {
    const auto first = text::html::first_filled(row);
    return first == row.end() ? std::string_view() : text::trim(*first);
}

// Years as rows: each body row opens with its year, under header rows that
// name the columns (the median's, the CEO's, the ratio).
std::optional<YearTablePay> years_as_rows(const text::html::Table& t) {
    std::size_t header_rows = 0;
    while (header_rows < t.rows.size() && !heading_year(first_cell(t.rows[header_rows]))) ++header_rows;
    if (header_rows == 0 || header_rows > YEAR_HEADER_ROWS || header_rows >= t.rows.size()) return std::nullopt;
    std::vector<int> years;
    std::size_t latest = 0;
    for (std::size_t r = header_rows; r < t.rows.size(); ++r) {
        const int y = heading_year(first_cell(t.rows[r]));
        if (!y) continue;
        if (std::find(years.begin(), years.end(), y) != years.end()) return std::nullopt;
        if (years.empty() || y > heading_year(first_cell(t.rows[latest]))) latest = r;
        years.push_back(y);
    }
    if (years.size() < 2 || latest >= t.cells.size()) return std::nullopt;
    const std::vector<text::html::Column> cols = text::html::header_columns(t, header_rows);
    constexpr std::string_view RATIO[] = {"ratio"};
    constexpr std::string_view MEDIAN[] = {"median"};
    constexpr std::string_view NOT_CEO[] = {"median", "ratio"};
    // Each figure's column by its header's words, each column one figure's.
    const text::html::ColumnRole roles[] = {{RATIO}, {MEDIAN, RATIO}, {CEO_LABELS, NOT_CEO}};
    const std::vector<std::optional<std::size_t>> figure_column = text::html::named_role_columns(cols, roles);
    const std::optional<std::size_t> ratio_col = figure_column[0];
    const std::optional<std::size_t> median_col = figure_column[1];
    const std::optional<std::size_t> ceo_col = figure_column[2];
    if (!median_col) return std::nullopt;
    YearTablePay out{*std::max_element(years.begin(), years.end()), std::nullopt, std::nullopt, std::nullopt};
    // The year's own cell is the row's label, not a figure.
    std::uint32_t left = 0;
    for (std::size_t i = 0; i < t.rows[latest].size() && i < t.cells[latest].size(); ++i)
        if (!text::trim(t.rows[latest][i]).empty()) {
            left = t.cells[latest][i].column + t.cells[latest][i].colspan;
            break;
        }
    std::vector<std::size_t> by_column;
    if (!cells_by_column(t, latest, cols, left, by_column)) return out;
    if (const std::optional<double> v = one_amount(cells_under(t, latest, by_column, *median_col)); v && *v >= 1000)
        out.median = v;
    if (ceo_col)
        if (const std::optional<double> v = one_amount(cells_under(t, latest, by_column, *ceo_col)); v && *v >= 1000)
            out.ceo = v;
    if (ratio_col) out.ratio = one_ratio(cells_under(t, latest, by_column, *ratio_col));
    // A CEO column headed by name: the other column whose figure over the
    // median's is the printed ratio.
    if (!ceo_col && out.ratio && out.median)
        for (std::size_t k = 0; k < cols.size(); ++k) {
            if (k == *median_col || k == ratio_col || cols[k].end <= left) continue;
            const std::optional<double> v = one_amount(cells_under(t, latest, by_column, k));
            if (v && *v >= 1000 && agrees_with_ratio(*v / *out.median, *out.ratio)) {
                out.ceo = v;
                break;
            }
        }
    return out;
}

// The first table of the section that is such a table of several years.
std::optional<YearTablePay> year_table_pay(const text::html::Document& doc, std::size_t from, std::size_t to) {
    for (const text::html::Table& table : doc.tables) {
        if (table.span.begin < from) continue;
        if (table.span.begin >= to) break;
        if (auto v = years_as_columns(table)) return v;
        if (auto v = years_as_rows(table)) return v;
    }
    return std::nullopt;
}

// The median employee's pay after a mention of the median employee, read
// before any mention of the CEO (whose pay may follow in the next sentence).
std::optional<double> median_amount_near(const text::html::Document& doc, std::size_t from) {
    constexpr std::string_view PHRASE = "median employee";
    const std::string_view lower = doc.lower;
    for (const std::size_t start : {from, std::size_t(0)}) {
        for (std::size_t at = lower.find(PHRASE, start); at != std::string_view::npos; at = lower.find(PHRASE, at + 1)) {
            if (text::html::is_contents_entry(doc, {at, at + PHRASE.size()})) continue;
            const std::string_view reach = lower.substr(0, text::window_end(lower, at, COMP_WINDOW));
            std::size_t window = std::min(reach.size(), own_reach(doc.text, at)) - at;
            for (const std::string_view ceo : {std::string_view("ceo"), std::string_view("chief executive")})
                if (const std::size_t c = reach.find(ceo, at); c != std::string_view::npos) window = std::min(window, c - at);
            if (auto v = first_dollar_amount(doc.text, at, window)) return v;
        }
        if (start == 0) break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CeoPayRatio> parse_ceo_pay_ratio(std::string_view document) { return ceo_pay_ratio_of(text::html::parse(document)); }

std::optional<CeoPayRatio> ceo_pay_ratio_of(const text::html::Document& doc) {
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t pay_ratio_at = lower.find("pay ratio");
    if (pay_ratio_at == std::string_view::npos && !lower.contains("median employee")) return std::nullopt;

    // The disclosure's own section, past any contents entry naming it.
    constexpr std::string_view HEADINGS[] = {"pay ratio"};
    const std::optional<text::html::Span> section = text::html::find_heading(doc, HEADINGS);
    const std::size_t from = section ? text::html::line_start(text, section->begin) : 0;

    const std::size_t section_end = std::min(lower.size(), saturating_add(from, PAY_RATIO_SECTION));
    // A table of several years states the latest year's figures in that
    // year's own cells: they are read there and nowhere else, as the prose
    // readers below would take whichever year's figure comes first.
    if (section)
        if (const std::optional<YearTablePay> years = year_table_pay(doc, from, section_end)) {
            if (!years->median && !years->ratio) return std::nullopt;
            CeoPayRatio out{std::to_string(years->year), years->ceo, years->median, years->ratio};
            if (out.ratio && out.ceo_total_comp && out.median_employee_comp && *out.median_employee_comp > 0 &&
                !agrees_with_ratio(*out.ceo_total_comp / *out.median_employee_comp, *out.ratio)) {
                out.ratio.reset();
                out.ceo_total_comp.reset();
            }
            return out;
        }

    CeoPayRatio out;
    std::size_t ratio_at = std::string_view::npos;
    out.ratio = find_ratio(text, lower, from, ratio_at);
    if (!out.ratio && from != 0) out.ratio = find_ratio(text, lower, 0, ratio_at);
    if (!out.ratio && section) out.ratio = times_ratio(text, lower, from, section_end, ratio_at);
    if (section) out.median_employee_comp = median_in_section(doc, from, section_end);
    TablePay table;
    if (section && !out.median_employee_comp) {
        table = table_pay(doc, from, section_end, out.ratio);
        out.median_employee_comp = table.median;
    }
    if (!out.median_employee_comp) out.median_employee_comp = median_amount_near(doc, from);
    if (!out.median_employee_comp && !out.ratio) return std::nullopt;
    // The CEO's total is the one the ratio is computed from: among the
    // amounts the disclosure states, the one that is the ratio times the
    // median's pay (the summary compensation total, or an annualised total),
    // not a figure realised on some award; else the amount stated after a
    // mention of the CEO.
    if (out.ratio && out.median_employee_comp && *out.median_employee_comp > 0) {
        const std::size_t b = section ? from : (ratio_at > PAY_RATIO_SECTION / 2 ? ratio_at - PAY_RATIO_SECTION / 2 : 0);
        const std::size_t e = section ? section_end : std::min(lower.size(), saturating_add(ratio_at, PAY_RATIO_SECTION / 2));
        out.ceo_total_comp = amount_at_ratio(text, b, e, *out.ratio, *out.median_employee_comp);
    }
    if (!out.ceo_total_comp) out.ceo_total_comp = table.ceo;
    if (!out.ceo_total_comp) out.ceo_total_comp = ceo_amount_near(doc, "our ceo", from);
    if (!out.ceo_total_comp) out.ceo_total_comp = ceo_amount_near(doc, "chief executive officer", from);
    // The ratio is the CEO's total over the median's pay, give or take its
    // rounding: when the printed amounts say otherwise, one of the three was
    // misread, and the ratio and the CEO's total (the less certain readings)
    // are left empty.
    if (out.ratio && out.ceo_total_comp && out.median_employee_comp && *out.median_employee_comp > 0) {
        if (!agrees_with_ratio(*out.ceo_total_comp / *out.median_employee_comp, *out.ratio)) {
            out.ratio.reset();
            out.ceo_total_comp.reset();
        }
    }
    // The year the pay covers: a year the sentence stating the ratio names
    // (not one it compares with); else a fiscal year named in the sentence
    // stating the median's pay, else the first one the section names outside
    // the sentences on how the median employee was identified; else the
    // latest year around the section's start that is no proxy's or meeting's.
    if (ratio_at != std::string_view::npos) {
        const text::html::Span st = sentence_at(text, ratio_at);
        int y = latest_pay_year(lower, st.begin, st.end);
        // A ratio stated as an item of a list (a line ending in a colon
        // over bulleted items, one stating the ratio) speaks of
        // the period its lead-in names.
        if (!y)
            if (const std::optional<text::html::Span> lead = text::units::list_lead_in(text, ratio_at))
                y = latest_pay_year(lower, lead->begin, lead->end);
        if (y) {
            out.fiscal_year = std::to_string(y);
            return out;
        }
    }
    // The sentences stating the two amounts the ratio compares.
    if (section)
        for (const std::optional<double>& amount : {out.median_employee_comp, out.ceo_total_comp}) {
            if (!amount) continue;
            const std::optional<text::html::Span> st = sentence_of_amount(text, from, section_end, *amount);
            if (!st || lower.substr(st->begin, st->end - st->begin).contains("taxable")) continue;
            if (const int y = latest_pay_year(lower, st->begin, st->end)) {
                out.fiscal_year = std::to_string(y);
                return out;
            }
        }
    if (section) {
        std::vector<text::html::Span> statements;
        for (const std::string_view phrase : {std::string_view("pay ratio was"), std::string_view("median employee")})
            for (std::size_t m = lower.find(phrase, from); m != std::string_view::npos && m < section_end;
                 m = lower.find(phrase, m + 1)) {
                const text::html::Span st = sentence_at(text, m);
                if (phrase == "pay ratio was" || lower.substr(st.begin, st.end - st.begin).contains('$'))
                    statements.push_back(st);
            }
        for (const text::html::Span& st : statements)
            if (const int y = fiscal_year_in(lower, st.begin, st.end)) {
                out.fiscal_year = std::to_string(y);
                break;
            }
        for (std::size_t at = from; out.fiscal_year.empty() && at < section_end;) {
            const text::html::Span st = sentence_at(text, at);
            const std::size_t end = std::max(st.end, at) + 1;
            // Nor a sentence stating another year's ratio ("in fiscal 2022 it was 150:1").
            const std::string_view sentence = lower.substr(st.begin, st.end - st.begin);
            const bool other_ratio = std::any_of(PAY_RATIO_SEPARATORS.begin(), PAY_RATIO_SEPARATORS.end(),
                                                 [&](std::string_view sep) { return sentence.contains(sep); });
            if (!identifies_median(sentence) && !other_ratio)
                if (const int y = fiscal_year_in(lower, at, std::min(st.end, section_end))) out.fiscal_year = std::to_string(y);
            at = end;
        }
        if (!out.fiscal_year.empty()) return out;
    }
    const std::size_t year_at = section ? section->begin : pay_ratio_at;
    if (year_at != std::string_view::npos) {
        const std::size_t begin = text::floor_char_boundary(text, year_at < PAY_RATIO_YEAR_BACK ? 0 : year_at - PAY_RATIO_YEAR_BACK);
        const std::size_t end = text::ceil_char_boundary(text, std::min(text.size(), begin + PAY_RATIO_YEAR_WINDOW));
        if (const int y = latest_pay_year(lower, begin, end)) out.fiscal_year = std::to_string(y);
    }
    return out;
}

}  // namespace sec::parsers::proxy_governance
