// Offering documents: phrases are found in an ASCII lower-case copy that shares
// byte offsets with the text, and values are cut from the text itself.
#include "sec/parsers/offering.hpp"

#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/decimal_text.hpp"

#include <algorithm>
#include <span>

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
// The cover and the summary: where the offering states its own share count and price.
constexpr std::size_t COVER_BYTES = 12000;
constexpr std::size_t STATUS_LOOKBACK_BYTES = 200;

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


// The bytes from `start`, at most `length` long, ending on a character boundary
// (never past the character a byte limit falls into).
std::string_view byte_window(std::string_view s, std::size_t start, std::size_t length) {
    if (start >= s.size()) return {};
    const std::size_t end = length >= s.size() - start ? s.size() : text::floor_char_boundary(s, start + length);
    return s.substr(start, end - start);
}

// Reads a run of ASCII digits (other characters already excluded by the caller)
// as a number; the runs are share counts, so a double holds them exactly enough.
std::optional<double> digits_value(std::string_view digits) { return text::parse_decimal(digits); }

// Byte length of the white-space character that ends just before `pos`, 0 when none.
std::size_t white_space_length_before(std::string_view s, std::size_t pos) {
    for (std::size_t len = 1; len <= 3 && len <= pos; ++len)
        if (text::white_space_length_at(s, pos - len) == len) return len;
    return 0;
}

// The count written right before the first "shares" of the 120 bytes after
// `at` (where a phrase such as "we are offering" ends).
std::optional<double> count_before_shares(std::string_view lower, std::size_t at) {
    const std::string_view window = lower.substr(at, LABEL_WINDOW_BYTES);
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

// The cover's own line "7,500,000 Shares" (perhaps "Shares of Common Stock"),
// read in the cover's first lines only.
std::optional<double> cover_share_line(std::string_view lower) {
    const std::string_view cover = lower.substr(0, text::window_end(lower, 0, COVER_BYTES));
    std::size_t start = 0;
    while (start < cover.size()) {
        std::size_t end = cover.find('\n', start);
        if (end == NPOS) end = cover.size();
        const std::string_view line = text::trim(cover.substr(start, end - start));
        start = end + 1;
        const std::size_t run = text::numeric_prefix(line).size();
        if (run == 0 || !text::trim_start(line.substr(run)).starts_with("shares")) continue;
        const std::string_view after = text::trim_start(line.substr(run));
        if (after.size() > 40) continue;  // a sentence, not the cover's count line
        if (auto value = text::parse_decimal_ignoring(line.substr(0, run), ","); value && *value >= MIN_SHARES_OFFERED)
            return value;
    }
    return std::nullopt;
}

// "we are offering 10,000,000 shares"; else the offering summary's "shares of
// common stock offered by us: 10,000,000 shares"; else the cover's count line.
std::optional<double> shares_offered(std::string_view lower) {
    for (std::string_view phrase : {std::string_view("we are offering"), std::string_view("offered by us")}) {
        const std::size_t at = lower.find(phrase);
        if (at == NPOS) continue;
        if (auto value = count_before_shares(lower, at + phrase.size())) return value;
        if (phrase == "we are offering") continue;
        // "Shares offered by us  10,000,000" with no word after the count.
        const std::string_view rest = text::trim_start(lower.substr(at + phrase.size(), LABEL_WINDOW_BYTES));
        const std::size_t run = text::numeric_prefix(rest).size();
        if (run > 0)
            if (auto value = text::parse_decimal_ignoring(rest.substr(0, run), ","); value && *value >= MIN_SHARES_OFFERED)
                return value;
    }
    return cover_share_line(lower);
}

// Words that make a "$x per share" no offering price: the par value, the
// market's last price, a dealer's concession, a dividend.
constexpr std::array<std::string_view, 6> NOT_OFFERING_PRICE = {
    "par value", "closing price", "last reported", "sale price", "concession", "dividend",
};

// A figure preceded by one of these is a threshold the text compares with
// (the filer-status tests: "public float of less than $250 million"), not the
// offering's own amount.
constexpr std::array<std::string_view, 5> THRESHOLD_WORDS = {
    "less than", "more than", "in excess of", "exceed", "at least",
};

// Words near an amount that place it in the filer-status or emerging-growth text.
constexpr std::array<std::string_view, 5> FILER_STATUS_WORDS = {
    "smaller reporting company", "emerging growth company", "accelerated filer", "public float", "annual revenues",
};

bool contains_any(std::string_view s, std::span<const std::string_view> words) {
    for (std::string_view w : words)
        if (s.find(w) != NPOS) return true;
    return false;
}

// The first occurrence of `label` followed within 120 bytes by a dollar amount
// of the offering itself: no threshold word between the label and the '$', no
// filer-status wording around it.
std::optional<double> offering_amount(std::string_view plain, std::string_view lower, std::string_view label) {
    for (std::size_t at = lower.find(label); at != NPOS; at = lower.find(label, at + label.size())) {
        const std::size_t start = at + label.size();
        const std::string_view window = byte_window(plain, start, LABEL_WINDOW_BYTES);
        const std::size_t dollar = window.find('$');
        if (dollar == NPOS) continue;
        if (contains_any(lower.substr(start, dollar), THRESHOLD_WORDS)) continue;
        // The sentence around the label, back to its start (at most 200 bytes).
        std::size_t around = at >= STATUS_LOOKBACK_BYTES ? at - STATUS_LOOKBACK_BYTES : 0;
        const std::string_view before = lower.substr(around, at - around);
        if (const std::size_t stop = before.find_last_of(".\n"); stop != NPOS) around += stop + 1;
        if (contains_any(lower.substr(around, start + dollar - around), FILER_STATUS_WORDS)) continue;
        if (auto amount = parse_scaled_amount(window)) return amount;
    }
    return std::nullopt;
}

// "$17.00 per share" on the cover or in the summary, else the amount after
// "offering price".
std::optional<double> price_per_share(std::string_view plain, std::string_view lower) {
    const std::size_t cover_end = text::window_end(lower, 0, COVER_BYTES);
    for (std::size_t at = lower.find("per share"); at != NPOS && at < cover_end; at = lower.find("per share", at + 1)) {
        const std::size_t start = text::floor_char_boundary(plain, at >= PRICE_LOOKBACK_BYTES ? at - PRICE_LOOKBACK_BYTES : 0);
        const std::string_view window = plain.substr(start, at - start);
        const std::size_t dollar = window.find('$');
        if (dollar == NPOS) continue;
        const std::size_t context = start >= PRICE_LOOKBACK_BYTES ? start - PRICE_LOOKBACK_BYTES : 0;
        if (contains_any(lower.substr(context, at - context), NOT_OFFERING_PRICE)) continue;
        if (auto price = parse_scaled_amount(window.substr(dollar))) return price;
    }
    return offering_amount(plain, lower, "offering price");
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
    return !lower.contains("shares") && !lower.contains("name of");
}

// A holder row: its first name cell, then at least two share counts among
// all its cells (before, offered and, when there, after the offering). A name
// keeps its row without the footnote marks after it ("Jane Doe (1)").
std::optional<SellingStockholderRow> holder_row(const text::html::Row& row) {
    std::size_t name = 0;
    std::string_view name_text;
    for (; name < row.size(); ++name) {
        name_text = text::without_footnote_marks(row[name]);
        if (is_name_cell(name_text)) break;
    }
    if (name == row.size()) return std::nullopt;
    std::vector<double> values;
    for (const std::string& cell : row)
        if (auto v = share_cell_value(cell)) values.push_back(*v);
    if (values.size() < 2) return std::nullopt;
    SellingStockholderRow out;
    out.holder_name = std::string(name_text);
    out.shares_before = values[0];
    out.shares_offered = values[1];
    if (values.size() > 2) out.shares_after = values[2];
    return out;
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
    // Digits with at most one '.', so the whole run parses unless it is "." alone.
    const std::optional<double> parsed = text::parse_decimal(number);
    if (!parsed) return std::nullopt;
    double value = *parsed;

    const std::string scale = text::ascii_lower(text::take_chars(text.substr(pos), SCALE_WORD_CHARS));
    if (scale.contains("billion")) value = text::decimal_product(value, 1000000000.0);
    else if (scale.contains("million")) value = text::decimal_product(value, 1000000.0);
    return value;
}

std::optional<double> amount_after_label(std::string_view text, std::string_view lower, std::string_view label) {
    const std::size_t at = lower.find(label);
    if (at == NPOS) return std::nullopt;
    return parse_scaled_amount(byte_window(text, at + label.size(), LABEL_WINDOW_BYTES));
}

std::optional<OfferingTerms> parse_offering_terms(std::string_view document) {
    return offering_terms_of(text::html::parse(document));
}

std::optional<OfferingTerms> offering_terms_of(const text::html::Document& doc) {
    const std::string_view plain = doc.text;
    const std::string_view lower = doc.lower;
    if (!lower.contains("prospectus") && !lower.contains("registration statement")) return std::nullopt;

    OfferingTerms terms;
    for (const OfferingKind& kind : OFFERING_KINDS) {
        if (lower.contains(kind.phrase)) {
            terms.offering_type = std::string(kind.type);
            break;
        }
    }
    terms.shares_offered = shares_offered(lower);
    terms.price_per_share = price_per_share(plain, lower);
    terms.gross_proceeds = offering_amount(plain, lower, "gross proceeds");
    terms.net_proceeds = offering_amount(plain, lower, "net proceeds");
    // A price alone (any document quoting a share price) is no offering.
    if (!terms.shares_offered && !terms.gross_proceeds && !terms.net_proceeds) return std::nullopt;
    return terms;
}

namespace {

// A syndicate table: its header row names the underwriters' column and a count
// column ("Underwriter | Number of Shares").
bool is_syndicate_header(const text::html::Row& cells) {
    if (cells.size() < 2) return false;
    const std::string first = text::ascii_lower(cells[0]);
    if (!first.starts_with("underwriter") && first != "name") return false;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const std::string cell = text::ascii_lower(cells[i]);
        if (cell.contains("number") || cell.contains("shares") || cell.contains("amount")) return true;
    }
    return false;
}

// Every row of the first syndicate table, up to its total: the bank as written
// and the count its row gives.
std::vector<UnderwriterEntry> syndicate_table(const text::html::Document& doc) {
    for (const text::html::Table& table : doc.tables) {
        std::size_t row = 0;
        while (row < table.rows.size() && !is_syndicate_header(text::html::non_empty(table.rows[row]))) ++row;
        if (row == table.rows.size()) continue;
        std::vector<UnderwriterEntry> entries;
        for (++row; row < table.rows.size(); ++row) {
            const text::html::Row cells = text::html::non_empty(table.rows[row]);
            if (cells.empty()) continue;
            const std::string first = text::ascii_lower(cells[0]);
            if (first.starts_with("total")) break;
            if (std::none_of(cells[0].begin(), cells[0].end(), [](char c) { return text::is_ascii_alpha(c); })) continue;
            UnderwriterEntry entry{cells[0], std::nullopt};
            for (std::size_t i = 1; i < cells.size() && !entry.shares_underwritten; ++i) {
                std::string_view cell = text::trim(cells[i]);
                const std::size_t run = text::numeric_prefix(cell).size();
                if (run > 0 && run == cell.size()) entry.shares_underwritten = text::parse_decimal_ignoring(cell, ",");
            }
            entries.push_back(std::move(entry));
        }
        if (!entries.empty()) return entries;
    }
    return {};
}

constexpr std::array<std::string_view, 1> USE_OF_PROCEEDS_HEADING = {"use of proceeds"};

// The body's "Use of Proceeds" heading: not a contents entry, a line of its
// own (one in capitals preferred, as body headings are), else the first
// mention that is no contents entry.
std::optional<text::html::Span> use_of_proceeds_heading(const text::html::Document& doc) {
    const std::string_view heading = USE_OF_PROCEEDS_HEADING[0];
    std::optional<text::html::Span> own_line;
    std::optional<text::html::Span> first;
    for (std::size_t from = 0;;) {
        const auto at = text::html::find_heading(doc, USE_OF_PROCEEDS_HEADING, from);
        if (!at) break;
        from = at->end;
        if (!first) first = at;
        const std::size_t line_begin = text::html::line_start(doc.text, at->begin);
        const std::size_t line_end = text::html::line_end(doc.text, at->begin);
        std::string_view line = text::trim(std::string_view(doc.text).substr(line_begin, line_end - line_begin));
        while (!line.empty() && (line.back() == '.' || line.back() == ':')) line.remove_suffix(1);
        if (line.size() != heading.size()) continue;
        if (line == "USE OF PROCEEDS") return at;
        if (!own_line) own_line = at;
    }
    return own_line ? own_line : first;
}

}  // namespace

std::vector<UnderwriterEntry> parse_underwriters(std::string_view document) {
    return underwriters_of(text::html::parse(document));
}

std::vector<UnderwriterEntry> underwriters_of(const text::html::Document& doc) {
    if (auto table = syndicate_table(doc); !table.empty()) return table;

    const std::string_view plain = doc.text;
    const std::string_view lower = doc.lower;
    std::size_t at = lower.find("underwriting");
    if (at == NPOS) at = lower.find("underwriter");
    if (at == NPOS) return {};
    const std::string_view window = byte_window(plain, at, UNDERWRITER_WINDOW_BYTES);
    std::vector<UnderwriterEntry> entries;
    for (std::string_view bank : UNDERWRITER_BANKS)
        if (window.contains(bank)) entries.push_back({std::string(bank), std::nullopt});
    return entries;
}

std::optional<UseOfProceedsItem> parse_use_of_proceeds(std::string_view document) {
    return use_of_proceeds_of(text::html::parse(document));
}

std::optional<UseOfProceedsItem> use_of_proceeds_of(const text::html::Document& doc) {
    const auto at = use_of_proceeds_heading(doc);
    if (!at) return std::nullopt;
    const std::string collapsed = text::collapse_white_space(byte_window(doc.text, at->end, PROCEEDS_WINDOW_BYTES));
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
    const text::html::Document page = text::html::parse(document.substr(at, end - at));

    std::vector<SellingStockholderRow> result;
    for (const text::html::Table& table : page.tables) {
        for (const text::html::Row& cells : table.rows) {
            if (auto out = holder_row(text::html::non_empty(cells))) {
                result.push_back(std::move(*out));
                if (result.size() == MAX_STOCKHOLDERS) return result;
            }
        }
    }
    return result;
}

}  // namespace sec::parsers::offering
