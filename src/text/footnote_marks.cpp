#include "text/footnote_marks.hpp"

#include "text/unicode.hpp"

#include <array>

namespace text {

namespace {

// Signs and superscript digits used as marks, as UTF-8.
constexpr std::array<std::string_view, 13> MARK_SIGNS = {
    "*",  "\xE2\x80\xA0", "\xE2\x80\xA1", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3", "\xE2\x81\xB4",
    "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9", "\xE2\x81\xB0",
};

// Bytes of a bracketed mark at the end of `s` ("(12)", "[a]"), 0 when it ends in none.
std::size_t bracketed_mark_length(std::string_view s) {
    if (s.empty() || (s.back() != ')' && s.back() != ']')) return 0;
    const char open = s.back() == ')' ? '(' : '[';
    const std::size_t at = s.rfind(open);
    if (at == std::string_view::npos) return 0;
    const std::string_view inside = s.substr(at + 1, s.size() - at - 2);
    if (inside.size() == 1 && inside[0] >= 'a' && inside[0] <= 'z') return s.size() - at;
    bool digit = false;
    for (char c : inside) {
        if (is_ascii_digit(c)) digit = true;
        else if (c != ',' && c != ' ') return 0;
    }
    return digit ? s.size() - at : 0;
}

}  // namespace

std::string_view last_footnote_mark(std::string_view s) {
    s = trim(s);
    for (std::string_view sign : MARK_SIGNS)
        if (s.ends_with(sign)) return s.substr(s.size() - sign.size());
    if (const std::size_t n = bracketed_mark_length(s)) return s.substr(s.size() - n);
    return {};
}

std::size_t glued_mark_digits(std::string_view figure) {
    // The digits after the last comma, and every group before them.
    std::size_t end = figure.size();
    std::size_t begin = end;
    while (begin > 0 && is_ascii_digit(figure[begin - 1])) --begin;
    const std::size_t last = end - begin;
    if (last <= 3 || last > 5 || begin < 2 || figure[begin - 1] != ',') return 0;
    // Every earlier group but the first holds three digits, the first one to
    // three: only then does the grouping prove the extra digits are no part
    // of the number.
    for (std::size_t at = begin - 1;;) {
        std::size_t start = at;
        while (start > 0 && is_ascii_digit(figure[start - 1])) --start;
        const std::size_t group = at - start;
        if (group == 0 || group > 3) return 0;
        if (start > 0 && figure[start - 1] == ',') {
            if (group != 3) return 0;
            at = start - 1;
            continue;
        }
        if (start > 0 && figure[start - 1] == '.') return 0;
        return last - 3;
    }
}

std::string_view without_marks_after_figure(std::string_view cell) {
    const std::string_view whole = trim(cell);
    std::string_view best = whole;
    if (const std::size_t glued = glued_mark_digits(whole)) return whole.substr(0, whole.size() - glued);
    // The marks are peeled one at a time; the figure is what stays before the
    // last one peeled that leaves a figure ("2024(1)(2)").
    for (std::string_view t = whole;;) {
        const std::string_view mark = last_footnote_mark(t);
        if (mark.empty()) return best;
        t = trim(t.substr(0, std::size_t(mark.data() - t.data())));
        const bool dash = t == "-" || t == "\u2013" || t == "\u2014";
        if (dash || (!t.empty() && t.back() >= '0' && t.back() <= '9')) best = t;
    }
}

std::string_view without_footnote_marks(std::string_view s) {
    for (bool more = true; more;) {
        more = false;
        s = trim(s);
        for (std::string_view sign : MARK_SIGNS) {
            if (s.ends_with(sign)) {
                s.remove_suffix(sign.size());
                more = true;
            }
        }
        if (const std::size_t n = bracketed_mark_length(s)) {
            s.remove_suffix(n);
            more = true;
        }
    }
    return s;
}

}  // namespace text
