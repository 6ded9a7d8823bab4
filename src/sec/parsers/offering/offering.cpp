// Offering documents: phrases are found in an ASCII lower-case copy that shares
// byte offsets with the text, and values are cut from the text itself.
#include "sec/parsers/offering/offering.hpp"

#include "text/amounts.hpp"
#include "text/corporate_names.hpp"
#include "text/footnote_marks.hpp"
#include "text/html.hpp"
#include "text/html_table.hpp"
#include "text/table_rows.hpp"
#include "text/numbers.hpp"
#include "text/unicode.hpp"
#include "text/units.hpp"
#include "text/decimal_text.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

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
// The largest syndicates name a few dozen firms; a document that seems to name
// more repeats itself, and every further firm would cost a comparison with each
// one kept.
constexpr std::size_t MAX_UNDERWRITERS = 250;
constexpr double MIN_SHARES_OFFERED = 1000;
constexpr double MIN_SHARE_CELL = 100;
// The cover and the summary: where the offering states its own share count and price.
constexpr std::size_t COVER_BYTES = 12000;
// The cover and the prospectus summary, where the offering's price is stated;
// a base prospectus further on speaks of offerings in general.
constexpr std::size_t SUMMARY_BYTES = 40000;

// The cover's own words that the offering is the company's first sale to
// the public; a mention such as "since our initial public offering" is none.
constexpr std::array<std::string_view, 3> IPO_PHRASES = {
    "this is an initial public offering", "this is our initial public offering", "this is the initial public offering",
};

// Words of an offering of shares that have no market yet: an initial public
// offering unless the selling holders resell them.
constexpr std::array<std::string_view, 3> NO_MARKET_PHRASES = {
    "no public market currently exists", "there is currently no public market for", "there has been no public market for",
};

// A takedown of a registration already in effect: a supplement to a base
// prospectus, an at-the-market programme, a registered direct sale.
constexpr std::array<std::string_view, 7> SHELF_PHRASES = {
    "prospectus supplement", "pricing supplement", "from time to time", "shelf", "at the market",
    "registered direct", "to prospectus dated",
};

constexpr std::array<std::string_view, 3> SELLING_HOLDER_WORDS = {
    "selling stockholder", "selling securityholder", "selling shareholder",
};

// With a selling holder named on the cover, these make the document a resale
// by those holders.
constexpr std::array<std::string_view, 3> RESALE_WORDS = {
    "resale", "will not receive any proceeds", "will not receive any of the proceeds",
};
constexpr std::size_t RESALE_COVER_BYTES = 20000;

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

// The first `phrase` at or after `from` that starts a word ("is offering"
// not inside "this offering").
std::size_t find_phrase(std::string_view lower, std::string_view phrase, std::size_t from = 0) {
    for (std::size_t at = lower.find(phrase, from); at != NPOS; at = lower.find(phrase, at + 1))
        if (at == 0 || !text::is_ascii_alpha(lower[at - 1])) return at;
    return NPOS;
}

// What a count counts: "shares", "units", "ADSs", perhaps after a few words
// naming the class ("Ordinary Shares", "American Depositary Shares", "Class A
// Common Shares").
constexpr std::array<std::string_view, 3> COUNT_NOUNS = {"shares", "units", "adss"};
constexpr std::size_t MAX_CLASS_WORDS = 3;
// Words that name a class of shares between a count and its noun; any other
// word there ("5,000,000 of our shares") makes the figure no count of them.
constexpr std::array<std::string_view, 12> CLASS_WORDS = {
    "common", "ordinary", "american", "depositary", "depository", "class", "a", "b", "c",
    "preferred", "preference", "voting",
};

bool is_class_word(std::string_view lower_word) {
    return std::find(CLASS_WORDS.begin(), CLASS_WORDS.end(), lower_word) != CLASS_WORDS.end();
}

bool is_count_noun(std::string_view lower_word) {
    for (std::string_view noun : COUNT_NOUNS)
        if (lower_word.starts_with(noun) &&
            (lower_word.size() == noun.size() || !text::is_ascii_alpha(lower_word[noun.size()])))
            return true;
    return false;
}

// Where the words from `pos` name what a count counts: a count noun after at
// most MAX_CLASS_WORDS words naming its class.
bool names_counted_thing(std::string_view lower, std::size_t pos, std::size_t limit) {
    for (std::size_t words = 0; words <= MAX_CLASS_WORDS && pos < limit; ++words) {
        std::size_t end = pos;
        while (end < limit && !text::white_space_length_at(lower, end)) ++end;
        const std::string_view word = lower.substr(pos, end - pos);
        if (is_count_noun(word)) return true;
        if (!is_class_word(word)) return false;
        pos = end;
        while (pos < limit)
            if (const std::size_t w = text::white_space_length_at(lower, pos)) pos += w;
            else break;
    }
    return false;
}

// The count written right before the first "shares", "units" or "ADSs" of
// the 120 bytes after `at` (where a phrase such as "we are offering" ends),
// perhaps with words naming the class between ("10,000,000 American
// Depositary Shares").
std::optional<double> count_before_shares(std::string_view lower, std::size_t at) {
    const std::string_view window = lower.substr(at, LABEL_WINDOW_BYTES);
    const std::size_t word = std::min({window.find("shares"), find_phrase(window, "units"), find_phrase(window, "adss")});
    if (word == NPOS) return std::nullopt;
    std::size_t pos = word;
    for (std::size_t words = 0;; ++words) {
        while (const std::size_t w = white_space_length_before(window, pos)) pos -= w;
        if (pos == 0) return std::nullopt;  // only words and white space back to the phrase
        if (text::is_ascii_digit(window[pos - 1]) || window[pos - 1] == ',') break;
        if (words == MAX_CLASS_WORDS || pos == word) return std::nullopt;  // no blank before the noun
        const std::size_t end = pos;
        while (pos > 0 && text::is_ascii_alpha(window[pos - 1])) --pos;
        if (!is_class_word(window.substr(pos, end - pos)) || (pos > 0 && !white_space_length_before(window, pos)))
            return std::nullopt;
    }
    const std::size_t run_end = pos;
    while (pos > 0 && (text::is_ascii_digit(window[pos - 1]) || window[pos - 1] == ',')) --pos;
    std::string digits;
    for (char c : window.substr(pos, run_end - pos))
        if (c != ',') digits.push_back(c);
    const auto value = digits_value(digits);
    if (!value || *value < MIN_SHARES_OFFERED) return std::nullopt;
    return value;
}

// A line that names what the cover's count counts: "Shares", "Units",
// "Shares of Common Stock", "Ordinary Shares" (at most 40 bytes).
bool is_count_noun_line(std::string_view lower_line) {
    lower_line = text::trim(lower_line);
    return lower_line.size() <= 40 && names_counted_thing(lower_line, 0, lower_line.size());
}

// The cover's own line "7,500,000 Shares" (perhaps "Units" or "Shares of
// Common Stock", perhaps on the line below the count), read in the cover's
// first lines only.
std::optional<double> cover_share_line(std::string_view lower) {
    const std::string_view cover = lower.substr(0, text::window_end(lower, 0, COVER_BYTES));
    std::size_t start = 0;
    while (start < cover.size()) {
        std::size_t end = cover.find('\n', start);
        if (end == NPOS) end = cover.size();
        const std::string_view line = text::trim(cover.substr(start, end - start));
        start = end + 1;
        const std::size_t run = text::numeric_prefix(line).size();
        if (run == 0) continue;
        const std::string_view after = text::trim_start(line.substr(run));
        bool named = !after.empty() && is_count_noun_line(after);
        if (after.empty() && start < cover.size()) {
            std::size_t next_end = cover.find('\n', start);
            if (next_end == NPOS) next_end = cover.size();
            named = is_count_noun_line(cover.substr(start, next_end - start));
        }
        if (!named) continue;
        if (auto value = text::parse_decimal_ignoring(line.substr(0, run), ","); value && *value >= MIN_SHARES_OFFERED)
            return value;
    }
    return std::nullopt;
}

// "we are offering 10,000,000 shares" (or "the company is offering"); else
// the offering summary's "shares of common stock offered by us: 10,000,000
// shares"; else the cover's count line.
std::optional<double> shares_offered(std::string_view lower) {
    for (std::string_view phrase : {std::string_view("we are offering"), std::string_view("we are selling"),
                                    std::string_view("is offering"), std::string_view("offered by us")}) {
        const std::size_t at = find_phrase(lower, phrase);
        if (at == NPOS) continue;
        if (auto value = count_before_shares(lower, at + phrase.size())) return value;
        if (phrase != "offered by us") continue;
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
// market's last price, a dealer's concession, a dividend, the public float,
// a warrant's exercise price, an assumed price.
constexpr std::array<std::string_view, 12> NOT_OFFERING_PRICE = {
    "par value", "closing price", "last reported", "sale price", "concession", "dividend",
    "non-affiliates", "public float", "exercise price", "warrant", "assumed", "market value",
};
constexpr std::size_t PRICE_CONTEXT_BYTES = 80;

// A figure preceded by one of these is a threshold or a cap the text compares
// with ("public float of less than $250 million", "expenses up to $60,000"),
// not the offering's own amount.
constexpr std::array<std::string_view, 6> THRESHOLD_WORDS = {
    "less than", "more than", "in excess of", "exceed", "at least", "up to",
};

// Words of a sentence that make its amount something else than this
// offering's proceeds: the filer-status tests, money raised before, an
// earlier sale, another financing.
constexpr std::array<std::string_view, 11> NOT_THIS_OFFERING = {
    "smaller reporting company", "emerging growth company", "accelerated filer", "public float", "annual revenues",
    "since our inception", "have raised", "have sold", "previously", "credit facility", "notes offering",
};

// A sentence on gross proceeds that speaks of expenses or fees states a cap
// or a fee ("reimburse expenses in an amount up to $60,000"); the net
// proceeds are stated after those words by nature.
constexpr std::array<std::string_view, 4> GROSS_ONLY_EXCLUSIONS = {"expenses", "reimburse", "commission", "fee"};

// Verbs of an estimate of this offering's proceeds ("we estimate that the net
// proceeds ... will be approximately $3.7 million").
constexpr std::array<std::string_view, 4> ESTIMATE_WORDS = {"will be", "estimate", "expect", "anticipate"};

// Where this offering is the subject.
constexpr std::array<std::string_view, 3> THIS_OFFERING_WORDS = {"this offering", "the offering", "to us"};

// Words in the proceeds' own phrase that make them another sum than the
// proceeds themselves: money added to them, or the part of them a
// blank-check company keeps outside its trust account. What such a phrase
// states is no estimate of the proceeds.
constexpr std::array<std::string_view, 11> OTHER_SUM_WORDS = {
    "together with", "in addition to", "along with", "combined with", "plus ", "not held", "not be held",
    "not deposited", "held outside", "outside the trust", "outside of the trust",
};

// Words right before an amount that only qualify it ("approximately $3.7 million").
constexpr std::array<std::string_view, 7> AMOUNT_QUALIFIERS = {
    "approximately", "about", "roughly", "around", "nearly", "an estimated", "estimated",
};
// The verbs by which a phrase states its subject's amount ("will be $3.7 million").
constexpr std::array<std::string_view, 11> STATING_VERBS = {
    "be", "is", "are", "was", "were", "total", "totals", "totaling", "totalling", "equal", "equals",
};
// The verbs that state an amount with "to" ("equal to", "amount to").
constexpr std::array<std::string_view, 4> STATING_TO_VERBS = {"equal", "equals", "amount", "amounts"};
// The words a phrase set apart from its subject by an aside may hold when it
// only goes on with the subject's verb (", will be", ", are expected to be").
constexpr std::array<std::string_view, 14> VERB_WORDS = {
    "will", "would", "should", "shall", "may", "be", "is", "are", "to", "expected", "estimated", "anticipated",
    "now", "currently",
};
// What "of $x" may hang on to state the proceeds: the label itself ("net
// proceeds of $3.7 million") or the offering or party they come from ("net
// proceeds from this offering of $3.7 million", "net proceeds to us of").
constexpr std::array<std::string_view, 5> PROCEEDS_SOURCES = {"offering", "offerings", "us", "company", "placement"};

bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The last word of `phrase` and the phrase without it.
std::string_view last_word(std::string_view phrase) {
    phrase = text::trim_end(phrase);
    const std::size_t blank = phrase.find_last_of(" \t");
    return blank == NPOS ? phrase : phrase.substr(blank + 1);
}

std::string_view without_last_word(std::string_view phrase) {
    phrase = text::trim_end(phrase);
    const std::size_t blank = phrase.find_last_of(" \t");
    return blank == NPOS ? std::string_view() : text::trim_end(phrase.substr(0, blank));
}

// How an amount of a sentence stands to the proceeds its label names.
enum class Binding : std::uint8_t {
    Stated,   // the sentence states it as the proceeds
    Aside,    // it belongs to an aside set off from the proceeds' phrase
    Other,    // it is another sum in the proceeds' own phrase
    Bound,    // the proceeds are bounded by it, not stated ("up to $60,000")
    Assumed,  // the price of one security the estimate assumes, in the label's phrase
};

// The amount at `dollar`, after the label that ends at `label_end` in the
// same sentence: stated as the proceeds when its own phrase links it to them
// ("... will be approximately", "... from this offering of approximately"),
// in the label's phrase or in a phrase that only goes on with their verb
// after an aside.
Binding proceeds_binding(std::string_view lower, std::size_t label_end, std::size_t dollar) {
    const text::units::Span own = text::units::phrase_before(lower, label_end, dollar);
    const bool in_label_phrase = own.begin == label_end;
    if (text::contains_any(text::units::cut(lower, text::units::phrase_after(lower, label_end, dollar)), OTHER_SUM_WORDS))
        return Binding::Other;
    std::string_view link = text::trim_end(text::units::cut(lower, own));
    bool bounded = false;
    for (std::string_view threshold : THRESHOLD_WORDS) {
        if (!link.ends_with(threshold)) continue;
        link = text::trim_end(link.substr(0, link.size() - threshold.size()));
        bounded = true;
        break;
    }
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (std::string_view q : AMOUNT_QUALIFIERS) {
            if (link.ends_with(q) && (link.size() == q.size() || link[link.size() - q.size() - 1] == ' ')) {
                link = text::trim_end(link.substr(0, link.size() - q.size()));
                stripped = true;
            }
        }
    }
    // In the label's own phrase a bound refuses whatever it is bound to.
    if (bounded && in_label_phrase) return Binding::Bound;
    // "... from this offering at an assumed public offering price of": the
    // price of one security the estimate is made at, a condition of the
    // estimate that the phrase goes on past (the caller checks the amount is
    // one per security). Another price ("an exercise price of") is not.
    if (in_label_phrase && link.ends_with("price of") &&
        (link.ends_with("offering price of") || link.contains("assumed")))
        return Binding::Assumed;
    const std::string_view verb = last_word(link);
    const bool stating = is_one_of(verb, STATING_VERBS) ||
                         (verb == "to" && is_one_of(last_word(without_last_word(link)), STATING_TO_VERBS));
    Binding binding = in_label_phrase ? Binding::Other : Binding::Aside;
    if (link.empty() && in_label_phrase) {
        // Right after the label, its verb left out: "the gross proceeds will
        // be $102.0 million and the net proceeds approximately $94.1 million".
        binding = Binding::Stated;
    } else if (stating) {
        binding = Binding::Stated;
        if (!in_label_phrase)
            for (std::string_view word : text::split_white_space(link))
                if (!is_one_of(word, VERB_WORDS) && !is_one_of(word, STATING_VERBS)) binding = Binding::Aside;
    } else if (verb == "of" && in_label_phrase) {
        const std::string_view owner = without_last_word(link);
        if (owner.empty() || is_one_of(last_word(owner), PROCEEDS_SOURCES)) binding = Binding::Stated;
    }
    return bounded && binding == Binding::Stated ? Binding::Bound : binding;
}

// Whether the amount at `dollar` is a price of one security, not a sum: its
// figure (and any scale word) is followed by "per" ("$12.00 per share",
// "$9.85 per unit") or "a share" / "a unit". Whatever verb states it, such
// an amount is never the proceeds.
// Where such a price's words end (after "per share", "a unit"), or NPOS
// when the amount is none.
std::size_t price_per_security_end(std::string_view lower, std::size_t dollar, std::size_t end) {
    std::size_t e = dollar + 1;
    while (e < end && (text::is_ascii_digit(lower[e]) || lower[e] == ',' || lower[e] == '.' || lower[e] == ' ')) ++e;
    for (std::string_view scale : {"billion ", "million ", "thousand "})
        if (lower.substr(e, end - e).starts_with(scale)) e += scale.size();
    const std::string_view after = lower.substr(e, end - e);
    std::size_t unit = NPOS;
    if (after.starts_with("per ")) unit = e + 4;
    else if (after.starts_with("a share") || after.starts_with("a unit")) unit = e + 2;
    if (unit == NPOS) return NPOS;
    while (unit < end && text::is_ascii_alpha(lower[unit])) ++unit;
    return unit;
}

bool is_price_per_security(std::string_view lower, std::size_t dollar, std::size_t end) {
    return price_per_security_end(lower, dollar, end) != NPOS;
}

// Amounts an estimate of this offering's proceeds states: the first sentence
// that names `label`, an estimate verb and this offering, and states an
// amount as those proceeds, with no threshold, cap or other matter before
// it. An amount set off in an aside ("after deducting expenses of $0.2
// million,") is passed over; one the label's own phrase names as another sum
// (debt added to the proceeds, cash kept outside a trust account) or as a
// bound ends the reading of that sentence: its later amounts state the sum,
// not the proceeds. A sentence left blank ("approximately $      ") gives
// nothing and ends the search. The price an estimate assumes, set off as an
// aside ("..., at an assumed offering price of $12.00 per share, will be
// $41.6 million"), is passed over like any aside, and so is that price run
// into the label's own phrase ("... from this offering at an assumed offering
// price of $12.00 per share will be $41.6 million"); a price of one security
// stated as the proceeds ends the reading of its sentence.
std::optional<double> estimated_proceeds(std::string_view plain, std::string_view lower, std::string_view label) {
    for (std::size_t at = lower.find(label); at != NPOS; at = lower.find(label, at + label.size())) {
        const text::units::Span sentence = text::units::sentence_at(lower, at);
        const std::string_view whole = text::units::cut(lower, sentence);
        if (!text::contains_any(whole, ESTIMATE_WORDS) || !text::contains_any(whole, THIS_OFFERING_WORDS)) continue;
        // "If the underwriters exercise their option in full, ... would be": another case than the offering's.
        if (find_phrase(lower.substr(sentence.begin, at - sentence.begin), "if ") != NPOS) continue;
        // Where the phrase that states the proceeds is read from: the label's
        // end, or the end of the price the estimate assumes in it.
        std::size_t start = at + label.size();
        for (std::size_t dollar = lower.find('$', start); dollar != NPOS && dollar < sentence.end;
             dollar = lower.find('$', dollar + 1)) {
            // What the sentence says before its amount decides what the amount is
            // ("... which we will use to repay our credit facility" after it does not).
            const std::string_view lead = lower.substr(sentence.begin, dollar - sentence.begin);
            if (text::contains_any(lead, NOT_THIS_OFFERING)) break;
            if (label == "gross proceeds" && text::contains_any(lead, GROSS_ONLY_EXCLUSIONS)) break;
            const Binding binding = proceeds_binding(lower, start, dollar);
            if (binding == Binding::Aside) continue;
            // The price the estimate assumes, run into the label's phrase
            // ("... at an assumed offering price of $12.00 per share will be
            // $41.6 million"): passed over, what follows it ("will be", "of
            // approximately") links the proceeds to their amount as the words
            // right after the label would. A total there ("an aggregate
            // offering price of $65,000,000") is another sum and ends the
            // reading.
            if (binding == Binding::Assumed) {
                const std::size_t price_end = price_per_security_end(lower, dollar, sentence.end);
                if (price_end == NPOS) break;
                start = price_end;
                continue;
            }
            // A price stated where the proceeds stand: the sentence states
            // no sum of them.
            if (binding != Binding::Stated || is_price_per_security(lower, dollar, sentence.end)) break;
            return parse_scaled_amount(plain.substr(dollar, sentence.end - dollar));
        }
    }
    return std::nullopt;
}

// The proceeds a document states once: when exactly one sentence names
// `label` with an amount after it, that sentence is about this offering
// (an estimate verb and this offering, no condition before the label), and
// it holds that one amount, the amount is the proceeds however the sentence
// links it to them ("the gross proceeds, which we expect to be $X", "are
// estimated at $X"). The refusals of the estimate hold here too: an amount
// after expenses or fees, of another matter, bounded, added to the proceeds
// as another sum (debt), or a price of one security is none.
std::optional<double> sole_stated_proceeds(std::string_view plain, std::string_view lower, std::string_view label) {
    std::optional<text::units::Span> only;
    std::size_t label_end = 0;
    for (std::size_t at = lower.find(label); at != NPOS; at = lower.find(label, at + label.size())) {
        const text::units::Span sentence = text::units::sentence_at(lower, at);
        const std::size_t dollar = lower.find('$', at + label.size());
        if (dollar == NPOS || dollar >= sentence.end) continue;
        if (only && only->begin == sentence.begin) continue;  // the label again in the same sentence
        if (only) return std::nullopt;                          // stated more than once
        only = sentence;
        label_end = at + label.size();
    }
    if (!only) return std::nullopt;
    const text::units::Span sentence = *only;
    const std::string_view whole = text::units::cut(lower, sentence);
    if (!text::contains_any(whole, ESTIMATE_WORDS) || !text::contains_any(whole, THIS_OFFERING_WORDS)) return std::nullopt;
    const std::size_t label_at = label_end - label.size();
    if (find_phrase(lower.substr(sentence.begin, label_at - sentence.begin), "if ") != NPOS) return std::nullopt;
    const std::size_t dollar = lower.find('$', label_end);
    if (lower.find('$', dollar + 1) < sentence.end) return std::nullopt;  // more than one amount
    const std::string_view lead = lower.substr(sentence.begin, dollar - sentence.begin);
    if (text::contains_any(lead, NOT_THIS_OFFERING) || text::contains_any(lead, GROSS_ONLY_EXCLUSIONS)) return std::nullopt;
    if (text::contains_any(text::units::cut(lower, text::units::phrase_after(lower, label_end, dollar)), OTHER_SUM_WORDS))
        return std::nullopt;
    const Binding binding = proceeds_binding(lower, label_end, dollar);
    if (binding == Binding::Bound || binding == Binding::Assumed || is_price_per_security(lower, dollar, sentence.end))
        return std::nullopt;
    return parse_scaled_amount(plain.substr(dollar, sentence.end - dollar));
}

// "offering price is $17.00", "offering price of $10.00 per unit": the price
// the cover states, unless an assumed price or a warrant's.
std::optional<double> stated_offering_price(std::string_view plain, std::string_view lower) {
    constexpr std::string_view LABEL = "offering price";
    const std::size_t end = text::window_end(lower, 0, SUMMARY_BYTES);
    for (std::size_t at = lower.find(LABEL); at != NPOS && at < end; at = lower.find(LABEL, at + LABEL.size())) {
        std::size_t pos = at + LABEL.size();
        for (bool more = true; more;) {
            more = false;
            while (pos < lower.size() && lower[pos] == ' ') ++pos;
            for (std::string_view filler : {std::string_view("is"), std::string_view("of"), std::string_view("will be"),
                                            std::string_view("per share"), std::string_view("per unit"), std::string_view(":")}) {
                if (lower.substr(pos).starts_with(filler)) {
                    pos += filler.size();
                    more = true;
                }
            }
        }
        if (pos >= lower.size() || lower[pos] != '$') continue;
        const std::size_t context = at > PRICE_CONTEXT_BYTES ? at - PRICE_CONTEXT_BYTES : 0;
        if (text::contains_any(lower.substr(context, at - context), NOT_OFFERING_PRICE)) continue;
        // "an aggregate offering price of $5,000,000" is a programme's total, not a price per share.
        const std::size_t near = at > 28 ? at - 28 : 0;
        if (lower.substr(near, at - near).contains("aggregate")) continue;
        if (auto price = parse_scaled_amount(plain.substr(pos, LABEL_WINDOW_BYTES))) return price;
    }
    return std::nullopt;
}

// A figure the sentence takes away from another price ("the offering price
// minus $x per share", "less $x per share"): a warrant's exercise price or a
// discount, never the price itself.
bool is_deduction(std::string_view lower, std::size_t dollar) {
    std::size_t end = dollar;
    while (end > 0 && lower[end - 1] == ' ') --end;
    const std::string_view before = lower.substr(0, end);
    for (std::string_view word : {std::string_view("minus"), std::string_view("less")})
        if (before.ends_with(word) && (before.size() == word.size() || !text::is_ascii_alpha(before[before.size() - word.size() - 1])))
            return true;
    return false;
}

// "$17.00 per share" on the cover or in the summary in a sentence about
// offering shares, with none of the other prices' words around it.
std::optional<double> cover_price_per_share(std::string_view plain, std::string_view lower) {
    const std::size_t cover_end = text::window_end(lower, 0, COVER_BYTES);
    for (std::size_t at = lower.find("per share"); at != NPOS && at < cover_end; at = lower.find("per share", at + 1)) {
        const std::size_t start = text::floor_char_boundary(plain, at >= PRICE_LOOKBACK_BYTES ? at - PRICE_LOOKBACK_BYTES : 0);
        const std::string_view window = plain.substr(start, at - start);
        const std::size_t dollar = window.find('$');
        if (dollar == NPOS) continue;
        // "between $14.00 and $16.00 per share": a range a preliminary
        // prospectus expects, no price yet.
        if (lower.substr(start, at - start).contains("between")) continue;
        const text::units::Span sentence = text::units::sentence_at(lower, at);
        if (!text::units::cut(lower, sentence).contains("offer")) continue;
        const std::size_t context = std::max(sentence.begin, at > PRICE_CONTEXT_BYTES ? at - PRICE_CONTEXT_BYTES : 0);
        if (text::contains_any(lower.substr(context, at - context), NOT_OFFERING_PRICE)) continue;
        if (is_deduction(lower, start + dollar)) continue;
        if (auto price = parse_scaled_amount(window.substr(dollar))) return price;
    }
    return std::nullopt;
}

// What a programme without a fixed count offers: the cover's "Up to
// $2,500,000,000" line, or "an aggregate offering price of up to $5,000,000".
constexpr std::array<std::string_view, 4> PROGRAMME_PHRASES = {
    "aggregate offering price of up to", "aggregate gross sales price of up to", "aggregate sales price of up to",
    "aggregate offering amount of up to",
};

std::optional<double> programme_amount(std::string_view plain, std::string_view lower) {
    const std::size_t cover_end = text::window_end(lower, 0, COVER_BYTES);
    for (std::size_t start = 0; start < cover_end;) {
        std::size_t end = lower.find('\n', start);
        if (end == NPOS) end = lower.size();
        const std::string_view line = text::trim(lower.substr(start, end - start));
        if (line.starts_with("up to $") && line.size() <= 40) {
            const std::size_t offset = std::size_t(line.data() - lower.data());
            if (auto amount = parse_scaled_amount(plain.substr(offset, line.size()))) return amount;
        }
        start = end + 1;
    }
    const std::string_view summary = lower.substr(0, text::window_end(lower, 0, SUMMARY_BYTES));
    for (std::string_view phrase : PROGRAMME_PHRASES) {
        const std::size_t at = summary.find(phrase);
        if (at == NPOS) continue;
        const std::string_view rest = text::trim_start(plain.substr(at + phrase.size(), LABEL_WINDOW_BYTES));
        if (rest.starts_with("$"))
            if (auto amount = parse_scaled_amount(rest)) return amount;
    }
    return std::nullopt;
}

// The cover's pricing table: the row of the public offering price and the row
// of the proceeds, their columns named by the header ("Per Share", "Per
// Pre-Funded Warrant", "Total"). `found` when the document has such a table,
// even one left blank by a preliminary prospectus.
struct PricingTable {
    bool found = false;
    std::optional<double> price;
    std::optional<double> gross;
    std::optional<double> proceeds;
};

constexpr std::array<std::string_view, 5> PRICE_ROW_LABELS = {
    "public offering price", "initial public offering price", "price to the public", "price to public", "offering price",
};

// The row or column of what the issuer receives: "Proceeds, before expenses,
// to us", "Net proceeds to the Company".
constexpr std::array<std::string_view, 2> PROCEEDS_LABELS = {"proceeds", "net proceeds"};

std::string_view first_cell(const text::html::Row& cells) { return cells.empty() ? std::string_view() : std::string_view(cells[0]); }

bool starts_with_any(std::string_view lower, std::span<const std::string_view> labels) {
    for (std::string_view l : labels)
        if (lower.starts_with(l)) return true;
    return false;
}

// The figures of a row after its label, "$" cells passed over.
std::vector<std::optional<double>> row_figures(const text::html::Row& cells) {
    std::vector<std::optional<double>> out;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const std::string_view c = text::trim(cells[i]);
        if (c == "$") continue;
        out.push_back(text::amounts::read_cell_amount(c));
    }
    return out;
}

// A row of the labels of a pricing table laid out the other way round:
// "Price to Public | Underwriting Discount | Proceeds to Company" as column
// names, "Per Share" and "Total" as rows.
bool is_column_names(const text::html::Row& cells) {
    if (cells.size() < 2) return false;
    bool proceeds = false;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (text::amounts::read_cell_amount(cells[i]) || text::trim(cells[i]) == "$") return false;
        const std::string l = text::ascii_lower(cells[i]);
        proceeds = proceeds || l.contains("proceeds") || l.contains("discount");
    }
    return proceeds;
}

// The price from the "Per Share" (or "Per Unit") row and the gross and the
// proceeds from the "Total" row, in the columns `names` gives.
PricingTable transposed_terms(const text::html::Table& table, std::size_t names_row, const text::html::Row& names,
                              PricingTable out) {
    std::size_t price_col = NPOS, proceeds_col = NPOS;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string l = text::ascii_lower(names[i]);
        if (price_col == NPOS && starts_with_any(l, PRICE_ROW_LABELS)) price_col = i;
        else if (proceeds_col == NPOS && starts_with_any(l, PROCEEDS_LABELS)) proceeds_col = i;
    }
    for (std::size_t r = names_row + 1; r < table.rows.size(); ++r) {
        const text::html::Row cells = text::html::non_empty(table.rows[r]);
        const std::string label = text::ascii_lower(first_cell(cells));
        const std::vector<std::optional<double>> figures = row_figures(cells);
        if (figures.size() != names.size()) continue;
        if (label.starts_with("per share") || label.starts_with("per unit")) {
            if (price_col != NPOS) out.price = figures[price_col];
        } else if (label.starts_with("total")) {
            if (price_col != NPOS) out.gross = figures[price_col];
            if (proceeds_col != NPOS) out.proceeds = figures[proceeds_col];
        }
    }
    return out;
}

PricingTable pricing_table(const text::html::Document& doc) {
    PricingTable out;
    for (const text::html::Table& table : doc.tables) {
        std::vector<std::string> header;
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const text::html::Row cells = text::html::non_empty(table.rows[r]);
            const std::string lower = text::ascii_lower(first_cell(cells));
            if (!starts_with_any(lower, PRICE_ROW_LABELS)) {
                // A header row: column names only ("Per Share", "Total").
                bool names = cells.size() >= 2;
                for (const std::string& c : cells) {
                    const std::string l = text::ascii_lower(c);
                    if (!l.starts_with("per ") && !l.contains("total") && !l.contains("without") && !l.contains("with "))
                        names = false;
                }
                if (names) header.assign(cells.begin(), cells.end());
                continue;
            }
            out.found = true;
            if (is_column_names(cells)) return transposed_terms(table, r, cells, out);
            const std::vector<std::optional<double>> figures = row_figures(cells);
            if (header.empty() || figures.size() != header.size()) return out;
            for (std::size_t i = 0; i < header.size(); ++i) {
                const std::string h = text::ascii_lower(header[i]);
                if (!out.price && (h.starts_with("per share") || h.starts_with("per unit"))) out.price = figures[i];
                if (!out.gross && h.contains("total")) out.gross = figures[i];
            }
            // The proceeds row below it, read by the same columns.
            for (std::size_t p = r + 1; p < table.rows.size(); ++p) {
                const text::html::Row row = text::html::non_empty(table.rows[p]);
                const std::string label = text::ascii_lower(first_cell(row));
                if (!starts_with_any(label, PROCEEDS_LABELS)) continue;
                const std::vector<std::optional<double>> proceeds = row_figures(row);
                if (proceeds.size() != header.size()) break;
                for (std::size_t i = 0; i < header.size(); ++i)
                    if (text::ascii_lower(header[i]).contains("total")) {
                        out.proceeds = proceeds[i];
                        break;
                    }
                break;
            }
            return out;
        }
    }
    return out;
}

// The type from what the cover and the summary say this document offers (a
// base prospectus further on speaks of every kind of offering).
std::string_view offering_type(std::string_view lower) {
    const std::string_view summary = lower.substr(0, text::window_end(lower, 0, SUMMARY_BYTES));
    if (text::contains_any(summary, IPO_PHRASES)) return "ipo";
    const std::string_view cover = lower.substr(0, text::window_end(lower, 0, RESALE_COVER_BYTES));
    if (text::contains_any(cover, SELLING_HOLDER_WORDS) && text::contains_any(cover, RESALE_WORDS) &&
        find_phrase(cover, "we are offering") == NPOS)
        return "secondary";
    if (text::contains_any(summary, NO_MARKET_PHRASES)) return "ipo";
    if (text::contains_any(summary, SHELF_PHRASES)) return "shelf";
    if (text::contains_any(lower, SELLING_HOLDER_WORDS)) return "secondary";
    return {};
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

// A header over percentages of the class ("Percent", "Percentage", "%").
bool is_percent_header(std::string_view lower) {
    const std::vector<std::string_view> words = text::split_white_space(lower);
    if (words.empty()) return false;
    // Its own words, the last of a grouped header ("... Prior to the
    // Offering Percent", "... Percent of Class").
    constexpr std::size_t OWN_WORDS = 3;
    for (std::size_t i = words.size() > OWN_WORDS ? words.size() - OWN_WORDS : 0; i < words.size(); ++i)
        if (words[i].contains("percent") || words[i].contains('%')) return true;
    return false;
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
    // A figure whose percent sign stands in the next cell is a percentage
    // ("12.5 | %", "100 | %" under a grouped "Number | Percent" header).
    std::vector<double> values;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i + 1 < row.size() && text::trim(row[i + 1]).starts_with("%")) continue;
        if (auto v = share_cell_value(row[i])) values.push_back(*v);
    }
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
    terms.offering_type = std::string(offering_type(lower));
    terms.shares_offered = shares_offered(lower);
    // The cover's pricing table states the terms; one left blank leaves them
    // blank, whatever other amounts the text names.
    const PricingTable table = pricing_table(doc);
    terms.gross_proceeds = estimated_proceeds(plain, lower, "gross proceeds");
    // Gross proceeds stated once, in a sentence that links them to their
    // amount in words the estimate does not read.
    if (!terms.gross_proceeds) terms.gross_proceeds = sole_stated_proceeds(plain, lower, "gross proceeds");
    if (table.found) {
        terms.price_per_share = table.price;
        if (!terms.gross_proceeds) terms.gross_proceeds = table.gross;
    } else {
        terms.price_per_share = stated_offering_price(plain, lower);
        if (!terms.price_per_share && terms.shares_offered) terms.price_per_share = cover_price_per_share(plain, lower);
        // A programme without a fixed count offers up to an amount.
        if (!terms.gross_proceeds && !terms.shares_offered) terms.gross_proceeds = programme_amount(plain, lower);
    }
    terms.net_proceeds = estimated_proceeds(plain, lower, "net proceeds");
    if (!terms.net_proceeds && table.found) terms.net_proceeds = table.proceeds;
    // A price alone (any document quoting a share price) is no offering.
    if (!terms.shares_offered && !terms.gross_proceeds && !terms.net_proceeds && terms.offering_type.empty())
        return std::nullopt;
    return terms;
}

namespace {

bool is_firm_suffix(std::string_view token);
std::string name_key(std::string_view name);
constexpr std::size_t DISTRIBUTION_SECTION_BYTES = 20000;

// How a row heads a syndicate table: it names the underwriters' column
// ("Underwriter | Number of Shares"), or leaves that column unnamed or calls
// it "Name" (then only the rows of banks in the distribution section count).
enum class SyndicateHeader { None, Named, Unnamed };

// Whether `s` begins with `lower_prefix`, ASCII case ignored.
bool starts_with_folded(std::string_view s, std::string_view lower_prefix) {
    return s.size() >= lower_prefix.size() && text::ascii_iequals(s.substr(0, lower_prefix.size()), lower_prefix);
}

SyndicateHeader syndicate_header(const text::html::Row& raw, std::vector<std::string_view>& cells) {
    text::html::non_empty_views(raw, cells);
    if (cells.empty()) return SyndicateHeader::None;
    const std::string_view first = text::trim(cells[0]);
    const bool named = starts_with_folded(first, "underwriter") || starts_with_folded(first, "name of underwriter");
    const bool called_name = text::ascii_iequals(first, "name") || text::ascii_iequals(first, "names");
    const bool blank = !raw.empty() && text::trim(raw[0]).empty();
    if (!named && !called_name && !blank) return SyndicateHeader::None;
    if (cells.size() < (blank && !named && !called_name ? 1u : 2u)) return SyndicateHeader::None;
    for (std::size_t i = named || called_name ? 1 : 0; i < cells.size(); ++i) {
        for (std::string_view word : {"number", "shares", "amount", "units"})
            if (text::ascii_ifind(cells[i], word) != NPOS) return named ? SyndicateHeader::Named : SyndicateHeader::Unnamed;
    }
    return SyndicateHeader::None;
}

// A line under a firm's name that tells whose the firm is ("A <Name>
// Company"): the firm's tagline, no firm of its own.
constexpr std::size_t MOST_TAGLINE_WORDS = 6;

bool is_tagline(std::string_view line) {
    line = text::trim(line);
    if (!line.starts_with("A ") && !line.starts_with("An ")) return false;
    std::string_view last = line;
    while (!last.empty() && (last.back() == '.' || last.back() == ',')) last.remove_suffix(1);
    if (!last.ends_with(" Company") && !last.ends_with(" company")) return false;
    const std::vector<std::string_view> words = text::split_white_space(line);
    if (words.size() < 3 || words.size() > MOST_TAGLINE_WORDS) return false;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (!text::is_ascii_upper(words[i].front()) && words[i] != "&" && words[i] != "company") return false;
    return true;
}

// `name` without a tagline its cell sets after it ("Ridgeway, Lark & Finch
// A <Name> Company"); empty when the cell holds only a tagline.
std::string_view without_tagline(std::string_view name) {
    name = text::trim(name);
    if (is_tagline(name)) return {};
    for (std::string_view article : {std::string_view(" A "), std::string_view(" An ")}) {
        const std::size_t at = text::rfind_bytes(name, article);
        if (at != NPOS && is_tagline(name.substr(at + 1))) return text::trim(name.substr(0, at));
    }
    return name;
}

// A name cell that ends in a firm's legal form ("Ostrander & Co.").
bool names_a_firm(std::string_view cell) {
    // The last word begins where the last run of white space ends; a cell of
    // one word names no firm. Read from the end, as a stack of firms in one
    // cell can be long.
    const std::string_view s = text::trim(cell);
    for (std::size_t end = s.size(); end > 0; --end)
        for (std::size_t length = 1; length <= 3 && length <= end; ++length)
            if (text::white_space_length_at(s, end - length) == length) return is_firm_suffix(s.substr(end));
    return false;
}

// The count a row prints: its first cell of figures only after the name.
std::optional<double> row_count_cell(std::span<const std::string_view> cells) {
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const std::string_view cell = text::trim(cells[i]);
        const std::size_t run = text::numeric_prefix(cell).size();
        if (run > 0 && run == cell.size()) return text::parse_decimal_ignoring(cell, ",");
    }
    return std::nullopt;
}

// Row `row` of a syndicate table line by line: the firms stacked in one cell
// beside their counts stacked in another (text::html::row_lines), or, where
// a preliminary prospectus leaves the counts blank, the firms stacked in the
// name cell alone when every line names a firm (or the total). A name
// wrapped over two lines stays one name. Taglines under a name are no lines.
std::vector<text::html::Row> syndicate_lines(const text::html::Document& doc, const text::html::Table& table,
                                             std::size_t row) {
    // One line past the firms kept, so a stack of more still shows its end.
    std::vector<text::html::Row> lines = text::html::row_lines(doc, table, row, is_tagline, MAX_UNDERWRITERS + 1);
    if (lines.size() > 1 || row >= table.cells.size()) return lines;
    const text::html::Row& cells = table.rows[row];
    const auto first = text::html::first_filled(cells);
    if (first == cells.end()) return lines;
    const std::size_t name = std::size_t(first - cells.begin());
    for (std::size_t i = name + 1; i < cells.size(); ++i) {
        const std::string_view c = text::trim(cells[i]);
        if (!c.empty() && c != "$") return lines;
    }
    if (name >= table.cells[row].size()) return lines;
    std::vector<std::string_view> names = text::html::cell_lines(doc, table.cells[row][name]);
    std::erase_if(names, [](std::string_view l) { return is_tagline(l); });
    if (names.size() < 2) return lines;
    for (std::string_view n : names)
        if (!names_a_firm(n) && !text::ascii_lower(n).starts_with("total")) return lines;
    std::vector<text::html::Row> out(std::min(names.size(), MAX_UNDERWRITERS + 1), text::html::Row(cells.size()));
    for (std::size_t l = 0; l < out.size(); ++l) out[l][name] = std::string(names[l]);
    return out;
}

// The table's counts add up to its printed total; when they do not, a count
// was misread (a shifted column, a glued mark) and none is trusted.
void check_against_total(std::vector<UnderwriterEntry>& entries, std::span<const std::string_view> total_row) {
    const std::optional<double> total = row_count_cell(total_row);
    if (!total || entries.empty()) return;
    double sum = 0;
    for (const UnderwriterEntry& e : entries) {
        if (!e.shares_underwritten) return;  // a count left blank: nothing to check
        sum += *e.shares_underwritten;
    }
    if (sum == *total) return;
    for (UnderwriterEntry& e : entries) e.shares_underwritten.reset();
}

// Every row of the first syndicate table, up to its total: the bank as written
// and the count its row gives. A table without an "Underwriter" header counts
// only in the distribution section (starting at `section`, NPOS when there is
// none) and when a row names a firm.
std::vector<UnderwriterEntry> syndicate_table(const text::html::Document& doc, std::size_t section) {
    std::vector<std::string_view> cells;  // the filled cells of the row at hand
    for (const text::html::Table& table : doc.tables) {
        std::size_t row = 0;
        SyndicateHeader header = SyndicateHeader::None;
        for (; row < table.rows.size(); ++row)
            if ((header = syndicate_header(table.rows[row], cells)) != SyndicateHeader::None) break;
        if (row == table.rows.size()) continue;
        if (header == SyndicateHeader::Unnamed) {
            if (section == NPOS || table.span.begin < section ||
                table.span.begin >= text::window_end(doc.lower, section, DISTRIBUTION_SECTION_BYTES))
                continue;
        }
        std::vector<UnderwriterEntry> entries;
        // One entry per firm: a row that names a firm again adds nothing, and
        // a second count for it leaves its count unsure.
        std::unordered_map<std::string, std::size_t> seen;
        bool firm = false;
        // One row of the table, or one line of a row whose cells stack the
        // firms and their counts line by line; false at the total.
        const auto read = [&](const text::html::Row& line) {
            text::html::non_empty_views(line, cells);
            if (cells.empty()) return true;
            if (starts_with_folded(text::trim(cells[0]), "total")) {
                check_against_total(entries, cells);
                return false;
            }
            if (std::none_of(cells[0].begin(), cells[0].end(), [](char c) { return text::is_ascii_alpha(c); })) return true;
            const std::string_view name = without_tagline(text::without_footnote_marks(cells[0]));
            if (name.empty()) return true;
            UnderwriterEntry entry{std::string(name), std::nullopt};
            firm = firm || names_a_firm(entry.underwriter_name);
            entry.shares_underwritten = row_count_cell(cells);
            const auto [it, added] = seen.emplace(name_key(entry.underwriter_name), entries.size());
            if (!added) {
                UnderwriterEntry& first_row = entries[it->second];
                if (first_row.shares_underwritten != entry.shares_underwritten) first_row.shares_underwritten.reset();
                return true;
            }
            entries.push_back(std::move(entry));
            return true;
        };
        bool more = true;
        for (++row; more && row < table.rows.size() && entries.size() < MAX_UNDERWRITERS; ++row)
            for (const text::html::Row& line : syndicate_lines(doc, table, row))
                if (!(more = read(line)) || entries.size() >= MAX_UNDERWRITERS) break;
        if (header == SyndicateHeader::Unnamed && !firm) continue;
        if (!entries.empty()) return entries;
    }
    return {};
}

// ---- Firms named as underwriters or agents in the text -----------------------

// The legal forms a firm's name ends with, as a name writes them. Law and
// audit firms (LLP) are never underwriters; "Company" written out is also a
// plain noun ("Marlow and Company, LLC" is read back from "LLC").
constexpr std::uint16_t FIRM_FORMS = text::corporate_names::corporation | text::corporate_names::limited |
                                     text::corporate_names::company | text::corporate_names::llc |
                                     text::corporate_names::partnership;

// Words of a paragraph that give firms a part in selling the offering.
constexpr std::array<std::string_view, 9> AGENT_ANCHORS = {
    "agent",          "underwriter",          "representative",         "book-running", "sales agreement",
    "distribution agreement", "underwriting agreement", "placement agency agreement", "dealer-manager",
};

// Paragraphs of other agents, lenders and services name firms that sell nothing.
constexpr std::array<std::string_view, 17> OTHER_ROLES = {
    "transfer agent",  "warrant agent",     "paying agent",         "registrar",        "trustee",
    "escrow agent",    "exchange agent",    "information agent",    "administrative agent", "collateral agent",
    "credit agreement", "credit facility",  "lender",               "agent for service", "depositary",
    "directed share",  "process agent",
};

// Words that begin no firm's name though capitalised before one ("Pursuant
// to the Sales Agreement, Halvorsen ..."): the name starts after them.
constexpr std::array<std::string_view, 14> NOT_NAME_WORDS = {
    "Agreement", "Agreements", "Offering", "Supplement", "Prospectus", "Act",      "Pursuant",
    "Under",     "Accordingly", "Additionally", "Also",    "However",    "Further", "Moreover",
};

// Institutions prospectuses name beside the banks that never sell an offering.
constexpr std::array<std::string_view, 7> NOT_FIRMS = {
    "regulatory authority", "depository trust", "stock market", "stock exchange", "nyse", "nasdaq", "cboe",
};

constexpr std::size_t MAX_NAME_WORDS = 10;

// Nouns a legal form stands before as an attribute, not at the end of a
// firm's name: the units of an Up-C or partnership structure ("Opco LLC
// Interests", "Holdings L.P. Units") and the documents of an entity ("LLC
// Agreement").
constexpr std::array<std::string_view, 8> ATTRIBUTED_NOUNS = {
    "Interests", "Interest", "Units", "Unit", "Agreement", "Shares", "Membership", "Common",
};

// True when `token` (perhaps closing a quotation or an aside) is one of ATTRIBUTED_NOUNS.
bool is_attributed_noun(std::string_view token) {
    while (!token.empty() && !text::is_ascii_alpha(token.back())) token.remove_suffix(1);
    return std::find(ATTRIBUTED_NOUNS.begin(), ATTRIBUTED_NOUNS.end(), token) != ATTRIBUTED_NOUNS.end();
}

std::string_view strip_trailing(std::string_view token, std::string_view chars) {
    while (!token.empty() && chars.find(token.back()) != NPOS) token.remove_suffix(1);
    return token;
}

bool is_firm_suffix(std::string_view token) { return text::corporate_names::is_written_legal_form(token, FIRM_FORMS); }

// A word that can stand inside a firm's name: capitalised ("Ridgeway,"), an
// initial ("W.", "J.P."), "&", or a country in parentheses ("(USA)").
bool is_name_token(std::string_view token) {
    if (token == "&") return true;
    if (std::find(NOT_NAME_WORDS.begin(), NOT_NAME_WORDS.end(), strip_trailing(token, ",;")) != NOT_NAME_WORDS.end())
        return false;
    if (token.front() == '(') {
        const std::string_view inner = strip_trailing(token.substr(1), ",");
        if (!inner.ends_with(")") || inner.size() < 2) return false;
        return std::all_of(inner.begin(), inner.end() - 1, [](char c) { return text::is_ascii_upper(c); });
    }
    if (!text::is_ascii_upper(token.front())) return false;
    const std::string_view word = strip_trailing(token, ",;");
    // The end of a defined term ("One”),") or a label ("Agent:") ends the name before it.
    if (word.empty() || word.back() == ')' || word.find_first_of(":\"") != NPOS || word.contains("\xE2\x80")) return false;
    // A word closing a sentence ("Agreement.") ends the name before it; initials do not.
    if (word.ends_with(".") && word.size() > 2 && word.find('.') == word.size() - 1) return false;
    return true;
}

// ---- A firm named in a part in the offering ---------------------------------

// Words that give a firm its part; "underwriting agreement" gives none.
constexpr std::array<std::string_view, 8> ROLE_WORDS = {
    "underwriter", "agent", "manager", "representative", "bookrunner", "book-runner", "dealer", "initial purchaser",
};
// Verbs between a firm and its part: "X, as representative", "X is acting as
// sole book-running manager", "X is also an underwriter".
constexpr std::array<std::string_view, 5> ROLE_LINKS = {" as ", " is ", " are ", " was ", " were "};
// A part named as an object of another clause ("the expenses of the
// underwriters", "and the underwriters") is not the firm's.
constexpr std::array<std::string_view, 8> OBJECT_LEADS = {
    "of the ", "to the ", "for the ", "by the ", "and the ", "with the ", "from the ", "among the ",
};
// Words just before a firm that give it a part: "a sales agreement with X",
// "offered through X", "we have engaged X".
constexpr std::array<std::string_view, 4> ROLE_LEADS = {"agreement with ", "agreement, with ", "through ", "engaged "};
constexpr std::array<std::string_view, 5> PREPOSITIONS = {" through ", " by ", " from ", " with ", " among "};
constexpr std::size_t LEAD_REACH_BYTES = 40;

// The firm at [begin, end) of the paragraph is named in a part in the
// offering: a part word follows it in its sentence behind a linking verb, or
// a lead-in before it gives it one.
bool named_in_role(std::string_view lower, std::size_t begin, std::size_t end) {
    const std::string_view before = lower.substr(begin > LEAD_REACH_BYTES ? begin - LEAD_REACH_BYTES : 0,
                                                 std::min(begin, LEAD_REACH_BYTES));
    for (std::string_view lead : ROLE_LEADS)
        if (before.ends_with(lead)) return true;
    const std::size_t stop = text::units::sentence_end(lower, end);
    const std::string_view rest = lower.substr(end, stop - end);
    std::size_t first_link = NPOS;
    for (std::string_view link : ROLE_LINKS) first_link = std::min(first_link, rest.find(link));
    // "X may sell through broker-dealers acting as agents": the part after a
    // preposition is the part of what the preposition names.
    if (first_link != NPOS && text::contains_any(rest.substr(0, first_link), PREPOSITIONS)) first_link = NPOS;
    // "X (the “placement agent”)", "X, or the placement agent,": the part in
    // an aside right after the name.
    const std::size_t aside = std::min(rest.size(), std::size_t(30));
    for (std::string_view role : ROLE_WORDS) {
        for (std::size_t at = rest.find(role); at != NPOS; at = rest.find(role, at + 1)) {
            const std::string_view lead = rest.substr(0, at);
            if (std::any_of(OBJECT_LEADS.begin(), OBJECT_LEADS.end(), [&](std::string_view o) { return lead.ends_with(o); }))
                continue;
            if (at < aside || (first_link != NPOS && first_link < at)) return true;
        }
    }
    return false;
}

// The firms a paragraph names: runs of name words ending in a legal form,
// read back from each legal form that ends a name (the last of "Co., Inc."),
// each in a part in the offering.
void firms_of_paragraph(std::string_view paragraph, std::vector<std::string>& out) {
    const std::string lower = text::ascii_lower(paragraph);
    // Cells of a table row are segments of their own.
    for (std::size_t seg_begin = 0; seg_begin < paragraph.size();) {
        std::size_t seg_end = paragraph.find('\t', seg_begin);
        if (seg_end == NPOS) seg_end = paragraph.size();
        const std::vector<std::string_view> tokens = text::split_white_space(paragraph.substr(seg_begin, seg_end - seg_begin));
        seg_begin = seg_end + 1;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (!is_firm_suffix(tokens[i])) continue;
            if (i + 1 < tokens.size() && is_firm_suffix(tokens[i + 1])) continue;  // the name goes on
            // "Opco LLC Interests": the legal form names a kind of units, no firm ends there.
            if (i + 1 < tokens.size() && strip_trailing(tokens[i], ",;") == tokens[i] && is_attributed_noun(tokens[i + 1]))
                continue;
            std::size_t first = i;
            bool words = false;  // a word other than a legal form seen
            while (first > 0 && i - first + 1 < MAX_NAME_WORDS) {
                const std::string_view prev = tokens[first - 1];
                if (is_firm_suffix(prev)) {
                    if (words) break;  // the end of the firm named before
                    --first;
                    continue;
                }
                // "Marlow and Company, LLC": an "and" before "Company" is part of the name.
                const bool and_company = prev == "and" && tokens[first].starts_with("Company");
                if (!and_company && !is_name_token(prev)) break;
                words = words || prev != "&";
                --first;
            }
            if (!words) continue;
            while (first < i && (tokens[first] == "&" || tokens[first] == "and")) ++first;
            const char* begin = tokens[first].data();
            const std::string_view last = strip_trailing(tokens[i], ",;");
            const std::string_view name(begin, std::size_t(last.data() + last.size() - begin));
            if (text::split_white_space(name).size() < 2) continue;
            const std::size_t at = std::size_t(name.data() - paragraph.data());
            if (!named_in_role(lower, at, at + name.size())) continue;
            out.emplace_back(name);
        }
    }
}

// Letters and digits of a name, lower-cased: "Ridgeway, Lark & Finch, Inc."
// and "Ridgeway Lark Finch Inc" are one firm.
std::string name_key(std::string_view name) {
    std::string key;
    for (char c : name)
        if (text::is_ascii_alpha(c) || text::is_ascii_digit(c)) key.push_back(text::ascii_lower(c));
    return key;
}

// Terms a document defines for itself in parentheses after its own name.
constexpr std::array<std::string_view, 5> ISSUER_TERMS = {
    "company", "\xE2\x80\x9cwe\xE2\x80\x9d", "\"we\"", "issuer", "registrant",
};

// True when the document names the firm as itself: "Acme, Inc. (the
// “Company”)", "Acme, Inc.’s", the registrant.
// Looked for in the cover and the summary, where a document defines its terms.
bool is_the_issuer(const text::html::Document& doc, std::string_view name) {
    const std::string lower_name = text::ascii_lower(name);
    const std::string_view summary = std::string_view(doc.lower).substr(0, text::window_end(doc.lower, 0, SUMMARY_BYTES));
    for (std::size_t at = summary.find(lower_name); at != NPOS; at = summary.find(lower_name, at + 1)) {
        const std::string_view after = std::string_view(doc.lower).substr(at + lower_name.size(), 40);
        if (after.starts_with("\xE2\x80\x99s") || after.starts_with("'s")) return true;
        const std::size_t close = after.find(')');
        const std::string_view bracket = after.substr(0, close == NPOS ? after.size() : close);
        if (after.starts_with(" (") && text::contains_any(bracket, ISSUER_TERMS)) return true;
    }
    return false;
}

// Where the underwriting or plan of distribution section of the body starts,
// NPOS when there is none.
constexpr std::array<std::string_view, 2> DISTRIBUTION_HEADINGS = {"underwriting", "plan of distribution"};
constexpr std::size_t LONGEST_DISTRIBUTION_HEADING = 60;

std::size_t distribution_section(const text::html::Document& doc) {
    std::size_t best = NPOS;
    for (std::string_view heading : DISTRIBUTION_HEADINGS) {
        const std::string_view one[] = {heading};
        for (std::size_t from = 0;;) {
            const auto at = text::html::find_heading(doc, one, from);
            if (!at) break;
            from = at->end;
            // A heading: a short line of its own ("Underwriting", "Supplemental Plan of Distribution",
            // "Underwriting (Conflicts of Interest)"), not a row of the cover's table.
            const auto span = text::html::short_line_at(doc.text, at->begin, LONGEST_DISTRIBUTION_HEADING);
            if (!span) continue;
            const std::string_view line = std::string_view(doc.text).substr(span->begin, span->end - span->begin);
            if (line.find('\t') != NPOS || line.find('$') != NPOS) continue;
            if (text::ascii_lower(line).contains("discount")) continue;
            best = std::min(best, at->begin);
            break;
        }
    }
    return best;
}

// Firms the cover and the distribution section name in paragraphs about
// selling the offering, in document order; `section` as distribution_section.
std::vector<std::string> agent_firms(const text::html::Document& doc, std::size_t section) {
    std::vector<std::string> names;
    const std::string_view text = doc.text;
    const std::string_view lower = doc.lower;
    const std::size_t cover_end = text::window_end(lower, 0, COVER_BYTES);
    const auto read_range = [&](std::size_t from, std::size_t to) {
        for (std::size_t start = from; start < to;) {
            std::size_t end = lower.find('\n', start);
            if (end == NPOS || end > to) end = to;
            const std::string_view lower_par = lower.substr(start, end - start);
            if (text::contains_any(lower_par, AGENT_ANCHORS) && !text::contains_any(lower_par, OTHER_ROLES))
                firms_of_paragraph(text.substr(start, end - start), names);
            start = end + 1;
        }
    };
    read_range(0, cover_end);
    if (section != NPOS && section >= cover_end)
        read_range(section, text::window_end(lower, section, DISTRIBUTION_SECTION_BYTES));
    else if (section != NPOS)
        read_range(cover_end, text::window_end(lower, cover_end, DISTRIBUTION_SECTION_BYTES));
    return names;
}

// The edit distance of two keys, or more than `limit` (the search stops there).
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
    if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
            best = std::min(best, row[j]);
        }
        if (best > limit) return limit + 1;
    }
    return row[b.size()];
}

// Names of one firm: one key within the other, or one misspelt letter or two
// in a long name ("Halvorson" on a cover, "Halvorsen" in the text).
constexpr std::size_t SPELLING_SLIPS = 2;
constexpr std::size_t SLIP_KEY_BYTES = 12;

bool same_firm(std::string_view key, std::string_view other) {
    if (other.contains(key) || key.contains(other)) return true;
    return std::min(key.size(), other.size()) >= SLIP_KEY_BYTES && edit_distance(key, other, SPELLING_SLIPS) <= SPELLING_SLIPS;
}

// Whether `window` names `bank` other than in another firm's tagline ("A
// <bank> Company" under that firm's name on the cover).
bool names_bank(std::string_view window, std::string_view bank) {
    constexpr std::size_t REACH = 48;
    constexpr std::string_view COMPANY = "Company";
    for (std::size_t at = window.find(bank); at != NPOS; at = window.find(bank, at + 1)) {
        const std::size_t from = at > REACH ? at - REACH : 0;
        const std::string_view before = window.substr(from, at - from);
        std::size_t article = NPOS;
        for (std::string_view a : {std::string_view("A "), std::string_view("An ")}) {
            const std::size_t p = before.rfind(a);
            if (p != NPOS && (p == 0 || before[p - 1] == ' ' || before[p - 1] == '\t' || before[p - 1] == '\n'))
                article = article == NPOS ? p : std::max(article, p);
        }
        const std::size_t company = window.substr(at, bank.size() + REACH).find(COMPANY);
        if (article == NPOS || company == NPOS) return true;
        const std::string_view candidate = window.substr(from + article, at + company + COMPANY.size() - from - article);
        if (candidate.find_first_of("\t\n") != NPOS || !is_tagline(candidate)) return true;
    }
    return false;
}

// Adds `name` unless the list holds the same firm.
void add_firm(std::vector<UnderwriterEntry>& entries, std::string_view name) {
    const std::string key = name_key(name);
    if (key.empty()) return;
    for (const UnderwriterEntry& e : entries)
        if (same_firm(key, name_key(e.underwriter_name))) return;
    entries.push_back({std::string(name), std::nullopt});
}

constexpr std::array<std::string_view, 1> USE_OF_PROCEEDS_HEADING = {"use of proceeds"};
// A line longer than this is no heading line, whatever marks close it.
constexpr std::size_t LONGEST_PROCEEDS_HEADING_LINE = 80;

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
        const auto span = text::html::short_line_at(doc.text, at->begin, LONGEST_PROCEEDS_HEADING_LINE);
        if (!span) continue;
        std::string_view line = text::trim(std::string_view(doc.text).substr(span->begin, span->end - span->begin));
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
    // The syndicate table with its counts, then the agents and managers the
    // cover and the distribution section name in full.
    const std::size_t section = distribution_section(doc);
    std::vector<UnderwriterEntry> entries = syndicate_table(doc, section);
    for (const std::string& name : agent_firms(doc, section)) {
        if (entries.size() >= MAX_UNDERWRITERS) break;
        const std::string lower = text::ascii_lower(name);
        if (text::contains_any(lower, NOT_FIRMS) || is_the_issuer(doc, name)) continue;
        add_firm(entries, name);
    }
    if (!entries.empty()) return entries;

    const std::string_view plain = doc.text;
    const std::string_view lower = doc.lower;
    std::size_t at = lower.find("underwriting");
    if (at == NPOS) at = lower.find("underwriter");
    if (at == NPOS) return {};
    const std::string_view window = byte_window(plain, at, UNDERWRITER_WINDOW_BYTES);
    for (std::string_view bank : UNDERWRITER_BANKS)
        if (names_bank(window, bank)) entries.push_back({std::string(bank), std::nullopt});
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
    return selling_stockholders_of(text::html::parse(document), document);
}

// The tables whose start tag lies in the window of the markup that opens at
// the first mention of selling holders, and of them the rows that begin in it:
// the page is read once for every parser, and the window keeps its place in
// the markup. A row the window's end cuts is read whole, never a cut number.
std::vector<SellingStockholderRow> selling_stockholders_of(const text::html::Document& doc,
                                                           std::string_view document) {
    std::size_t at = text::ascii_ifind(document, "selling stockholder");
    if (at == NPOS) at = text::ascii_ifind(document, "selling securityholder");
    if (at == NPOS) return {};
    const std::size_t end = at + std::min(STOCKHOLDER_WINDOW_BYTES, document.size() - at);

    std::vector<SellingStockholderRow> result;
    for (const text::html::Table& table : doc.tables) {
        if (table.source_begin < at || table.source_begin >= end) continue;
        // The header's columns, read over the rows above the first holder:
        // a figure under a percentage column is no count, though its percent
        // sign be left out ("Number | Percent" under "Before the Offering").
        std::optional<std::vector<text::html::Column>> columns;
        for (std::size_t r = 0; r < table.rows.size() && table.row_sources[r] < end; ++r) {
            auto out = holder_row(text::html::non_empty(table.rows[r]));
            if (!out) continue;
            if (!columns) columns = text::html::header_columns(table, r);
            // Only where the header spans the row: a row wider than its
            // header has cells under no column, which would take the nearest.
            const bool spanned = !columns->empty() && !table.cells[r].empty() &&
                                 table.cells[r].back().column + table.cells[r].back().colspan <= columns->back().end;
            if (spanned) {
                const std::vector<std::size_t> under = text::html::column_of_cells(table, r, *columns);
                text::html::Row cells = table.rows[r];
                bool masked = false;
                for (std::size_t i = 0; i < cells.size() && i < under.size(); ++i) {
                    if (under[i] == NPOS || !is_percent_header((*columns)[under[i]].header)) continue;
                    cells[i] = "pct";
                    masked = true;
                }
                if (masked && !(out = holder_row(text::html::non_empty(cells)))) continue;
            }
            result.push_back(std::move(*out));
            if (result.size() == MAX_STOCKHOLDERS) return result;
        }
    }
    return result;
}

}  // namespace sec::parsers::offering
