// Dates written with English month names, read by position.
#include "sec/parsers/month_names.hpp"

#include "text/unicode.hpp"

namespace sec::parsers {

namespace {

// Years outside this range reject the whole date; they are not skipped in favour of a later one.
constexpr int YEAR_MIN = 1990;
constexpr int YEAR_MAX = 2099;

// White-space characters may span several bytes, so p advances by each one's byte length; p is
// returned unchanged when none is there.
std::size_t skip_blanks(std::string_view t, std::size_t p) {
    while (p < t.size()) {
        const std::size_t w = text::white_space_length_at(t, p);
        if (w == 0) break;
        p += w;
    }
    return p;
}

std::size_t digit_run(std::string_view t, std::size_t p) {
    std::size_t e = p;
    while (e < t.size() && text::is_ascii_digit(t[e])) ++e;
    return e - p;
}

}  // namespace

std::optional<DateSpan> read_date_at(std::string_view t, std::size_t pos, bool need_day) {
    // A letter just before pos means pos is mid-word, so "XMarch 2024" gives nothing.
    if (pos > 0 && text::is_ascii_alpha(t[pos - 1])) return std::nullopt;
    if (pos >= t.size() || !text::is_ascii_upper(t[pos])) return std::nullopt;
    for (const std::string_view month : MONTH_NAMES) {
        // Asked at every capital letter: the first two letters settle most.
        if (t[pos] != month[0] || pos + 1 >= t.size() || t[pos + 1] != month[1]) continue;
        if (t.substr(pos, month.size()) != month) continue;
        std::size_t p = pos + month.size();
        // "Mayor" is refused at once; no other month shares "Ma" and a third letter 'y'.
        if (p < t.size() && text::is_ascii_alpha(t[p])) return std::nullopt;
        p = skip_blanks(t, p);
        std::size_t run = digit_run(t, p);
        // Worked example: "March 31st, 2024" gives run 2, day 31, then "st", the comma and the
        // blank are skipped, and run 4 gives year 2024. Without a day, a run of four digits is
        // read as the year ("June 2023").
        if (run >= 1 && run <= 2) {
            const int day = run == 1 ? t[p] - '0' : (t[p] - '0') * 10 + (t[p + 1] - '0');
            if (day < 1 || day > 31) return std::nullopt;
            p += run;
            for (const std::string_view suffix : {"st", "nd", "rd", "th"})
                if (t.substr(p, 2) == suffix) p += 2;
            if (p < t.size() && t[p] == ',') ++p;
            p = skip_blanks(t, p);
            run = digit_run(t, p);
        } else if (need_day) {
            return std::nullopt;
        }
        // After a day, the year must be exactly four digits, so "March 31, 20245" is refused.
        if (run != 4) return std::nullopt;
        const int year = (t[p] - '0') * 1000 + (t[p + 1] - '0') * 100 + (t[p + 2] - '0') * 10 + (t[p + 3] - '0');
        if (year < YEAR_MIN || year > YEAR_MAX) return std::nullopt;
        return DateSpan{pos, p + 4};
    }
    return std::nullopt;
}

std::optional<DateSpan> find_date(std::string_view t, std::size_t from, bool need_day) {
    // Every month name starts with a capital letter: step from capital to capital.
    for (std::size_t p = from; p < t.size(); ++p) {
        if (!text::is_ascii_upper(t[p])) continue;
        // The first capital that starts a whole date wins, so the span returned is the earliest in
        // the text.
        if (auto d = read_date_at(t, p, need_day)) return d;
    }
    return std::nullopt;
}

}  // namespace sec::parsers
