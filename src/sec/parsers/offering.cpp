// Offering documents: phrases are found in an ASCII lower-case copy that shares
// byte offsets with the text, and values are cut from the text itself.
#include "sec/parsers/offering.hpp"

#include "sec/parsers/html_text.hpp"
#include "text/unicode.hpp"

#include <charconv>

namespace sec::parsers::offering {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

constexpr std::size_t LABEL_WINDOW_BYTES = 120;
constexpr std::size_t SCALE_WORD_CHARS = 12;
constexpr std::size_t PRICE_LOOKBACK_BYTES = 40;
constexpr std::size_t UNDERWRITER_WINDOW_BYTES = 6000;
constexpr std::size_t PROCEEDS_WINDOW_BYTES = 600;
constexpr std::size_t PROCEEDS_MIN_BYTES = 20;
constexpr std::size_t NARRATIVE_CHARS = 400;
constexpr std::size_t STOCKHOLDER_WINDOW_BYTES = 30000;
constexpr std::size_t MAX_STOCKHOLDERS = 60;
constexpr double MIN_SHARES_OFFERED = 1000;
constexpr double MIN_SHARE_CELL = 100;

struct OfferingKind {
    std::string_view phrase;
    std::string_view type;
};

// First phrase the document contains decides the type.
constexpr std::array<OfferingKind, 5> OFFERING_KINDS = {{
    {"initial public offering", "ipo"},
    {"from time to time", "shelf"},
    {"shelf", "shelf"},
    {"selling stockholder", "secondary"},
    {"selling securityholder", "secondary"},
}};

bool contains(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != NPOS; }

// The bytes from `start`, at most `length` long, ending on a character boundary
// (never past the character a byte limit falls into).
std::string_view byte_window(std::string_view s, std::size_t start, std::size_t length) {
    if (start >= s.size()) return {};
    const std::size_t end = length >= s.size() - start ? s.size() : text::floor_char_boundary(s, start + length);
    return s.substr(start, end - start);
}

// Reads a run of ASCII digits (other characters already excluded by the caller)
// as a number; the runs are share counts, so a double holds them exactly enough.
std::optional<double> digits_value(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Byte length of the white-space character that ends just before `pos`, 0 when none.
std::size_t white_space_length_before(std::string_view s, std::size_t pos) {
    for (std::size_t len = 1; len <= 3 && len <= pos; ++len)
        if (text::white_space_length_at(s, pos - len) == len) return len;
    return 0;
}

// "we are offering 10,000,000 shares": the count written right before the first
// "shares" of the 120 bytes after the phrase.
std::optional<double> shares_offered(std::string_view lower) {
    constexpr std::string_view phrase = "we are offering";
    const std::size_t at = lower.find(phrase);
    if (at == NPOS) return std::nullopt;
    const std::string_view window = lower.substr(at, phrase.size() + LABEL_WINDOW_BYTES);
    const std::size_t word = window.find("shares");
    if (word == NPOS) return std::nullopt;
    std::size_t pos = word;
    while (const std::size_t w = white_space_length_before(window, pos)) pos -= w;
    if (pos == 0) return std::nullopt;  // only white space back to the phrase
    const std::size_t run_end = pos;
    while (pos > 0 && (text::is_ascii_digit(window[pos - 1]) || window[pos - 1] == ',')) --pos;
    if (pos == run_end) return std::nullopt;
    std::string digits;
    for (char c : window.substr(pos, run_end - pos))
        if (c != ',') digits.push_back(c);
    const auto value = digits_value(digits);
    if (!value || *value < MIN_SHARES_OFFERED) return std::nullopt;
    return value;
}

std::optional<double> price_per_share(std::string_view plain, std::string_view lower) {
    const std::size_t at = lower.find("per share");
    if (at != NPOS) {
        const std::size_t start = text::floor_char_boundary(plain, at >= PRICE_LOOKBACK_BYTES ? at - PRICE_LOOKBACK_BYTES : 0);
        const std::string_view window = plain.substr(start, at - start);
        if (const std::size_t dollar = window.find('$'); dollar != NPOS)
            if (auto price = parse_scaled_amount(window.substr(dollar))) return price;
    }
    return amount_after_label(plain, lower, "offering price");
}

// A share-count cell: digits with blanks and thousands commas, nothing else, and
// at least 100 (smaller numbers are footnote marks).
std::optional<double> share_cell_value(std::string_view cell) {
    const std::string_view s = text::trim(cell);
    std::string digits;
    for (char c : s) {
        if (text::is_ascii_digit(c)) digits.push_back(c);
        else if (c != ' ' && c != ',') return std::nullopt;
    }
    const auto value = digits_value(digits);
    if (!value || *value < MIN_SHARE_CELL) return std::nullopt;
    return value;
}

bool is_name_cell(std::string_view cell) {
    if (cell.empty() || cell.size() > 70) return false;
    const std::size_t words = text::split_white_space(cell).size();
    if (words < 2 || words > 8) return false;
    std::size_t letters = 0;
    for (char c : cell) {
        if (text::is_ascii_digit(c)) return false;
        if (text::is_ascii_alpha(c)) ++letters;
    }
    if (letters < 5) return false;
    const std::string lower = text::ascii_lower(cell);
    return !contains(lower, "shares") && !contains(lower, "name of");
}

}  // namespace

std::optional<double> parse_scaled_amount(std::string_view text) {
    std::size_t pos = text.find('$');
    if (pos == NPOS) return std::nullopt;
    ++pos;
    while (const std::size_t w = text::white_space_length_at(text, pos)) pos += w;

    std::string number;
    bool any_digit = false;
    bool seen_dot = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (text::is_ascii_digit(c)) {
            number.push_back(c);
            any_digit = true;
        } else if (c == ',') {
            continue;
        } else if (c == '.' && !seen_dot) {
            number.push_back(c);
            seen_dot = true;
        } else {
            break;
        }
    }
    if (!any_digit) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc()) return std::nullopt;

    const std::string scale = text::ascii_lower(text::take_chars(text.substr(pos), SCALE_WORD_CHARS));
    if (contains(scale, "billion")) value *= 1000000000.0;
    else if (contains(scale, "million")) value *= 1000000.0;
    return value;
}

std::optional<double> amount_after_label(std::string_view text, std::string_view lower, std::string_view label) {
    const std::size_t at = lower.find(label);
    if (at == NPOS) return std::nullopt;
    return parse_scaled_amount(byte_window(text, at + label.size(), LABEL_WINDOW_BYTES));
}

std::optional<OfferingTerms> parse_offering_terms(std::string_view document) {
    const std::string plain = html_text::html_to_text(document);
    const std::string lower = text::ascii_lower(plain);
    if (!contains(lower, "prospectus") && !contains(lower, "registration statement")) return std::nullopt;

    OfferingTerms terms;
    for (const OfferingKind& kind : OFFERING_KINDS) {
        if (contains(lower, kind.phrase)) {
            terms.offering_type = std::string(kind.type);
            break;
        }
    }
    terms.shares_offered = shares_offered(lower);
    terms.price_per_share = price_per_share(plain, lower);
    terms.gross_proceeds = amount_after_label(plain, lower, "gross proceeds");
    terms.net_proceeds = amount_after_label(plain, lower, "net proceeds");
    // A price alone (any document quoting a share price) is no offering.
    if (!terms.shares_offered && !terms.gross_proceeds && !terms.net_proceeds) return std::nullopt;
    return terms;
}

std::vector<UnderwriterEntry> parse_underwriters(std::string_view document) {
    const std::string plain = html_text::html_to_text(document);
    const std::string lower = text::ascii_lower(plain);
    std::size_t at = lower.find("underwriting");
    if (at == NPOS) at = lower.find("underwriter");
    if (at == NPOS) return {};
    const std::string_view window = byte_window(plain, at, UNDERWRITER_WINDOW_BYTES);
    std::vector<UnderwriterEntry> entries;
    for (std::string_view bank : UNDERWRITER_BANKS)
        if (contains(window, bank)) entries.push_back({std::string(bank), std::nullopt});
    return entries;
}

std::optional<UseOfProceedsItem> parse_use_of_proceeds(std::string_view document) {
    constexpr std::string_view phrase = "use of proceeds";
    const std::string plain = html_text::html_to_text(document);
    const std::string lower = text::ascii_lower(plain);
    const std::size_t at = lower.find(phrase);
    if (at == NPOS) return std::nullopt;
    const std::string collapsed = text::collapse_white_space(byte_window(plain, at + phrase.size(), PROCEEDS_WINDOW_BYTES));
    if (collapsed.size() < PROCEEDS_MIN_BYTES) return std::nullopt;
    UseOfProceedsItem item;
    item.amount_usd = parse_scaled_amount(collapsed);
    item.narrative = text::truncate_with_ellipsis(collapsed, NARRATIVE_CHARS);
    return item;
}

std::vector<SellingStockholderRow> parse_selling_stockholders(std::string_view document) {
    const std::string lower = text::ascii_lower(document);
    std::size_t at = lower.find("selling stockholder");
    if (at == NPOS) at = lower.find("selling securityholder");
    if (at == NPOS) return {};
    // This window may end only after the character its byte limit falls into.
    const std::size_t end = text::ceil_char_boundary(document, at + std::min(STOCKHOLDER_WINDOW_BYTES, document.size() - at));
    const auto rows = summary_compensation::split_table_rows(document.substr(at, end - at));

    std::vector<SellingStockholderRow> result;
    for (const auto& row : rows) {
        std::size_t name = 0;
        while (name < row.size() && !is_name_cell(row[name])) ++name;
        if (name == row.size()) continue;
        std::vector<double> values;
        for (const std::string& cell : row)
            if (auto v = share_cell_value(cell)) values.push_back(*v);
        if (values.size() < 2) continue;
        SellingStockholderRow out;
        out.holder_name = std::string(text::trim(row[name]));
        out.shares_before = values[0];
        out.shares_offered = values[1];
        if (values.size() > 2) out.shares_after = values[2];
        result.push_back(std::move(out));
        if (result.size() == MAX_STOCKHOLDERS) break;
    }
    return result;
}

}  // namespace sec::parsers::offering
