// Dates written with English month names, read by position in any of the
// spellings filings use.
#include "text/dates.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <utility>

namespace text::dates {

namespace {

constexpr int YEAR_MIN = 1990;
constexpr int YEAR_MAX = 2099;

// Abbreviations, each followed by its month (1-12); "May" has none.
struct Abbreviation {
    std::string_view name;
    int month;
};
constexpr std::array<Abbreviation, 12> ABBREVIATIONS = {{
    {"Sept", 9}, {"Jan", 1}, {"Feb", 2}, {"Mar", 3}, {"Apr", 4}, {"Jun", 6},
    {"Jul", 7},  {"Aug", 8}, {"Sep", 9}, {"Oct", 10}, {"Nov", 11}, {"Dec", 12},
}};

constexpr std::array<std::string_view, 4> ORDINALS = {"st", "nd", "rd", "th"};

std::size_t skip_blanks(std::string_view t, std::size_t p) {
    while (p < t.size()) {
        const std::size_t w = white_space_length_at(t, p);
        if (w == 0) break;
        p += w;
    }
    return p;
}

std::size_t digit_run(std::string_view t, std::size_t p) {
    std::size_t e = p;
    while (e < t.size() && is_ascii_digit(t[e])) ++e;
    return e - p;
}

bool letter_at(std::string_view t, std::size_t p) { return p < t.size() && is_ascii_alpha(t[p]); }

// The name at `pos` with exact case: a month in lower case is a word of a
// sentence ("to march"), and capitals leave "MAY" and "MAR" unsure.
bool same_letters(std::string_view t, std::size_t pos, std::string_view name) {
    return t.size() - pos >= name.size() && t.substr(pos, name.size()) == name;
}

// The year at `p` (four digits, no fifth, 1990-2099).
std::optional<int> year_at(std::string_view t, std::size_t p) {
    if (digit_run(t, p) != 4) return std::nullopt;
    const int year = (t[p] - '0') * 1000 + (t[p + 1] - '0') * 100 + (t[p + 2] - '0') * 10 + (t[p + 3] - '0');
    if (year < YEAR_MIN || year > YEAR_MAX) return std::nullopt;
    return year;
}

// The year after a month name ending at `p`: an optional comma, blanks, the
// year. Where the year ends, or nothing.
std::optional<std::pair<int, std::size_t>> year_after_month(std::string_view t, std::size_t p) {
    if (p < t.size() && t[p] == ',') ++p;
    p = skip_blanks(t, p);
    const auto year = year_at(t, p);
    if (!year) return std::nullopt;
    return std::pair{*year, p + 4};
}

// The day written before a month that starts at `month_pos`: "9 March",
// "1st of June", "the 9th day of March". Where its digits start and the day.
std::optional<std::pair<std::size_t, int>> day_before(std::string_view t, std::size_t month_pos) {
    // `p` is always just past a blank: the word before it ends at p - 1.
    std::size_t p = month_pos;
    if (p == 0 || t[p - 1] != ' ') return std::nullopt;
    const auto back_over = [&](std::string_view word) {
        if (p < word.size() + 2 || t.substr(p - 1 - word.size(), word.size()) != word || t[p - 2 - word.size()] != ' ')
            return false;
        p -= word.size() + 1;
        return true;
    };
    if (back_over("of")) back_over("day");
    std::size_t end = p - 1;
    for (const std::string_view o : ORDINALS)
        if (end >= 2 && t.substr(end - 2, 2) == o) {
            end -= 2;
            break;
        }
    std::size_t begin = end;
    while (begin > 0 && end - begin < 3 && is_ascii_digit(t[begin - 1])) --begin;
    if (begin == end || end - begin > 2) return std::nullopt;
    if (begin > 0 && (is_ascii_digit(t[begin - 1]) || is_ascii_alpha(t[begin - 1]))) return std::nullopt;
    const int day = end - begin == 1 ? t[begin] - '0' : (t[begin] - '0') * 10 + (t[begin + 1] - '0');
    if (day < 1 || day > 31) return std::nullopt;
    return std::pair{begin, day};
}

}  // namespace

std::optional<MonthAt> month_at(std::string_view t, std::size_t pos) {
    if (pos >= t.size() || !is_ascii_upper(t[pos])) return std::nullopt;
    if (pos > 0 && is_ascii_alpha(t[pos - 1])) return std::nullopt;
    // Asked at every capital letter: the first two letters settle most.
    for (std::size_t m = 0; m < MONTH_NAMES.size(); ++m) {
        const std::string_view name = MONTH_NAMES[m];
        if (pos + 1 >= t.size() || t[pos] != name[0]) continue;
        if (same_letters(t, pos, name) && !letter_at(t, pos + name.size())) return MonthAt{int(m) + 1, name.size()};
    }
    for (const Abbreviation& a : ABBREVIATIONS) {
        if (!same_letters(t, pos, a.name)) continue;
        std::size_t end = pos + a.name.size();
        if (letter_at(t, end)) continue;
        if (end < t.size() && t[end] == '.') ++end;
        return MonthAt{a.month, end - pos};
    }
    return std::nullopt;
}

std::optional<DateSpan> read_date_at(std::string_view t, std::size_t pos, bool need_day) {
    const auto month = month_at(t, pos);
    if (!month) return std::nullopt;
    std::size_t p = skip_blanks(t, pos + month->length);
    const std::size_t run = digit_run(t, p);
    int day = 0;
    if (run >= 1 && run <= 2) {
        day = run == 1 ? t[p] - '0' : (t[p] - '0') * 10 + (t[p + 1] - '0');
        if (day < 1 || day > 31) return std::nullopt;
        p += run;
        for (const std::string_view o : ORDINALS)
            if (t.substr(p, 2) == o) {
                p += 2;
                break;
            }
        if (letter_at(t, p)) return std::nullopt;
        if (p < t.size() && t[p] == ',') ++p;
        p = skip_blanks(t, p);
    } else if (need_day) {
        return std::nullopt;
    }
    const auto year = year_at(t, p);
    if (!year) return std::nullopt;
    return DateSpan{pos, p + 4, *year, month->month, day};
}

std::optional<DateSpan> find_date(std::string_view t, std::size_t from, bool need_day) {
    // Every month name starts with a capital letter: step from capital to capital.
    for (std::size_t p = from; p < t.size(); ++p) {
        if (!is_ascii_upper(t[p])) continue;
        const auto month = month_at(t, p);
        if (!month) continue;
        auto d = read_date_at(t, p, false);
        if (d && d->day > 0) return d;
        // The day before the month: the year follows the month directly.
        if (const auto before = day_before(t, p); before && before->first >= from)
            if (const auto year = year_after_month(t, p + month->length))
                return DateSpan{before->first, year->second, year->first, month->month, before->second};
        if (d && !need_day) return d;
    }
    return std::nullopt;
}

std::optional<DateSpan> read_numeric_date_at(std::string_view t, std::size_t pos) {
    if (pos > 0 && (is_ascii_digit(t[pos - 1]) || t[pos - 1] == '/')) return std::nullopt;
    const auto number = [&](std::size_t& p, std::size_t most) -> std::optional<int> {
        const std::size_t run = digit_run(t, p);
        if (run == 0 || run > most) return std::nullopt;
        int n = 0;
        for (std::size_t k = 0; k < run; ++k) n = n * 10 + (t[p + k] - '0');
        p += run;
        return n;
    };
    std::size_t p = pos;
    const auto month = number(p, 2);
    if (!month || *month < 1 || *month > 12 || p >= t.size() || t[p] != '/') return std::nullopt;
    ++p;
    const auto day = number(p, 2);
    if (!day || *day < 1 || *day > 31 || p >= t.size() || t[p] != '/') return std::nullopt;
    ++p;
    const auto year = year_at(t, p);
    if (!year || (p + 4 < t.size() && t[p + 4] == '/')) return std::nullopt;
    return DateSpan{pos, p + 4, *year, *month, *day};
}

std::optional<DateSpan> find_numeric_date(std::string_view t, std::size_t from, std::size_t to) {
    to = std::min(to, t.size());
    // Every such date holds a '/' within its first three bytes; the search
    // stays inside [from, to), so many calls over a long text stay linear.
    const std::string_view range = t.substr(0, to);
    for (std::size_t slash = range.find('/', from); slash != std::string_view::npos; slash = range.find('/', slash + 1)) {
        std::size_t begin = slash;
        while (begin > from && slash - begin < 2 && is_ascii_digit(t[begin - 1])) --begin;
        if (begin == slash) continue;
        if (const auto d = read_numeric_date_at(t, begin); d && d->end <= to) return d;
    }
    return std::nullopt;
}

bool unread_month_in(std::string_view t, std::size_t from, std::size_t to) {
    to = std::min(to, t.size());
    std::size_t covered = from;  // dates read end here
    for (std::size_t p = from; p < to; ++p) {
        if (!is_ascii_upper(t[p]) || p < covered) continue;
        const auto month = month_at(t, p);
        if (!month) continue;
        if (const auto d = read_date_at(t.substr(0, to), p, false)) {
            covered = d->end;
            continue;
        }
        if (day_before(t, p) && year_after_month(t.substr(0, to), p + month->length)) continue;
        // An abbreviation without its period can be a name ("Jan").
        const std::string_view name = t.substr(p, month->length);
        if (name.size() <= 4 && !name.ends_with('.') && name != "May" && name != "June" && name != "July") continue;
        return true;
    }
    return false;
}

}  // namespace text::dates
