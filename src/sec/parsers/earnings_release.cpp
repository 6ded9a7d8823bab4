// Earnings-release reader: labels are found in an ASCII-lowered copy, amounts
// and dates are read from the converted text at the same byte offsets.
#include "sec/parsers/earnings_release.hpp"

#include "sec/parsers/html_text.hpp"
#include "sec/parsers/month_names.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace sec::parsers::earnings_release {

namespace {

constexpr std::size_t AMOUNT_REACH = 140;  // bytes past a label's end
constexpr std::size_t SCALE_CHARS = 12;    // characters after an amount that may say "million"
constexpr std::size_t PER_SHARE_REACH = 60;
constexpr double PER_SHARE_LIMIT = 1000.0;
constexpr std::size_t PERIOD_DATE_CHARS = 18;
constexpr std::string_view PERIOD_KEYWORD = "ended";
constexpr std::string_view NET_LOSS_LABEL = "net loss";

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The whole of `digits` as a decimal number ('1.2.3' and out-of-range values do not parse).
std::optional<double> parse_decimal(std::string_view digits) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::size_t skip_white_space(std::string_view s, std::size_t pos, std::size_t end) {
    while (pos < end)
        if (std::size_t w = text::white_space_length_at(s, pos)) pos += w;
        else break;
    return pos;
}

struct LabeledAmount {
    double value;
    std::size_t label;  // index of the label that gave it
};

std::optional<LabeledAmount> labeled_amount(std::string_view text, std::string_view lower,
                                            std::span<const std::string_view> labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::size_t at = lower.find(labels[i]);
        if (at == std::string_view::npos) continue;
        const std::size_t end = text::ceil_char_boundary(text, at + labels[i].size() + AMOUNT_REACH);
        const std::size_t dollar = text.substr(0, end).find('$', at);
        if (dollar == std::string_view::npos) continue;

        std::string digits;
        std::size_t pos = skip_white_space(text, dollar + 1, end);
        for (; pos < end; ++pos) {
            const char c = text[pos];
            if (text::is_ascii_digit(c) || c == '.') digits.push_back(c);
            else if (c != ',') break;
        }
        if (std::none_of(digits.begin(), digits.end(), [](char c) { return text::is_ascii_digit(c); })) continue;
        std::optional<double> value = parse_decimal(digits);
        if (!value) continue;

        const std::size_t scale_end = text::advance_chars(text.substr(0, end), pos, SCALE_CHARS);
        const std::string_view scale = lower.substr(pos, scale_end - pos);
        if (contains(scale, "billion")) *value *= 1e9;
        else if (contains(scale, "million")) *value *= 1e6;
        return LabeledAmount{*value, i};
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> find_labeled_amount(std::string_view text, std::string_view lower,
                                          std::span<const std::string_view> labels) {
    const std::optional<LabeledAmount> found = labeled_amount(text, lower, labels);
    if (!found) return std::nullopt;
    return found->value;
}

std::optional<double> find_per_share(std::string_view text, std::string_view lower,
                                     std::span<const std::string_view> labels) {
    for (std::string_view label : labels) {
        const std::size_t at = lower.find(label);
        if (at == std::string_view::npos) continue;
        const std::size_t begin = text::floor_char_boundary(text, at > PER_SHARE_REACH ? at - PER_SHARE_REACH : 0);
        const std::size_t end = text::ceil_char_boundary(text, at + label.size() + PER_SHARE_REACH);

        std::optional<double> best;
        std::size_t best_distance = 0;
        for (std::size_t dollar = text.find('$', begin); dollar < end; dollar = text.find('$', dollar + 1)) {
            const std::string_view before = text::trim_end(text.substr(begin, dollar - begin));
            bool negative = !before.empty() && before.back() == '(';

            std::size_t pos = skip_white_space(text, dollar + 1, text.size());
            if (pos < text.size() && text[pos] == '(') negative = true;
            while (pos < text.size() && text[pos] == '(') ++pos;

            std::string digits;
            bool point = false;
            for (; pos < text.size(); ++pos) {
                const char c = text[pos];
                if (text::is_ascii_digit(c)) digits.push_back(c);
                else if (c == '.' && !point) { digits.push_back(c); point = true; }
                else if (c != ',') break;
            }
            // A whole number ('$1') is no per-share figure.
            if (!point) continue;
            const std::optional<double> value = parse_decimal(digits);
            if (!value || *value >= PER_SHARE_LIMIT) continue;

            const std::size_t distance = dollar > at ? dollar - at : at - dollar;
            if (!best || distance < best_distance) {
                best = negative && *value != 0 ? -*value : *value;
                best_distance = distance;
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<EarningsRelease> parse_earnings_release(std::string_view document) {
    const std::string converted = html_text::html_to_text(document);
    const std::string lowered = text::ascii_lower(converted);
    const std::string_view text = converted;
    const std::string_view lower = lowered;

    const bool sales = contains(lower, "revenue") || contains(lower, "net sales");
    const bool results = contains(lower, "net income") || contains(lower, "net loss") || contains(lower, "per share");
    if (!sales || !results) return std::nullopt;

    EarningsRelease release;
    release.revenue = find_labeled_amount(text, lower, EARNINGS_PHRASES.revenue);
    if (const std::optional<LabeledAmount> income = labeled_amount(text, lower, EARNINGS_PHRASES.net_income)) {
        // Amounts are printed without sign; the label is what says the company lost money.
        const bool loss = EARNINGS_PHRASES.net_income[income->label] == NET_LOSS_LABEL;
        release.net_income = loss && income->value != 0 ? -income->value : income->value;
    }
    release.eps_diluted = find_per_share(text, lower, EARNINGS_PHRASES.diluted);
    release.eps_basic = find_per_share(text, lower, EARNINGS_PHRASES.basic);
    if (!release.revenue && !release.net_income && !release.eps_diluted) return std::nullopt;

    // Months in calendar order, not by position: an earlier month anywhere
    // after "ended" wins over a later one standing closer to it.
    const std::size_t ended = lower.find(PERIOD_KEYWORD);
    const std::size_t region = ended == std::string_view::npos ? 0 : ended + PERIOD_KEYWORD.size();
    for (std::string_view month : MONTH_NAMES) {
        const std::size_t at = text.find(month, region);
        if (at == std::string_view::npos) continue;
        const std::string_view phrase = text::take_chars(text.substr(at), PERIOD_DATE_CHARS);
        if (std::any_of(phrase.begin(), phrase.end(), [](char c) { return text::is_ascii_digit(c); })) {
            release.period_end_date = text::trim(phrase);
            break;
        }
    }

    const auto period = std::find_if(EARNINGS_PHRASES.periods.begin(), EARNINGS_PHRASES.periods.end(),
                                     [&](std::string_view p) { return contains(lower, p); });
    if (period != EARNINGS_PHRASES.periods.end()) release.fiscal_period = *period;
    return release;
}

}  // namespace sec::parsers::earnings_release
