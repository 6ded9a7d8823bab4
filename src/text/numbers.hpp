// Reading numbers out of document text: one decimal reader with its syntaxes,
// the numeric prefix of a figure, ASCII digit runs and byte windows that never
// split a character. Locale-free (std::from_chars only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

enum class DecimalSyntax : std::uint8_t {
    // Optional '-', digits with an optional fraction ("5.", ".5"), no exponent.
    // A value beyond the double range does not parse.
    Plain,
    // Optional '+' or '-', digits with an optional fraction, an optional
    // exponent ("1e3", "2.5E-4"). A value beyond the double range reads as
    // infinity (overflow) or zero (underflow), keeping its sign.
    Scientific,
};

// The whole of `s` as a decimal number; nothing when any byte is left over
// (a comma, a currency sign, a blank, "inf", "nan") or no digit is present.
std::optional<double> parse_decimal(std::string_view s, DecimalSyntax syntax = DecimalSyntax::Plain);

// parse_decimal of `s` with every byte of `ignored` removed first (grouping
// commas, currency signs: "$1,500.25" with "$," reads 1500.25).
std::optional<double> parse_decimal_ignoring(std::string_view s, std::string_view ignored,
                                             DecimalSyntax syntax = DecimalSyntax::Plain);

// The longest prefix of `s` made of ASCII digits, at most one '.', and ','
// each directly followed by three digits ("12,500.75 to" gives "12,500.75").
std::string_view numeric_prefix(std::string_view s);

// A grouped figure ("<d>,<ddd>,<ddd><mark>") without a footnote mark glued to its last
// group: a group after a comma holds three digits, so one or two digits more
// at the end are a mark ("<d>,<ddd>,<ddd>"). Unchanged when the figure holds no
// comma, its groups are all well formed, or they are malformed elsewhere
// (then it is no grouped figure to mend). A fraction ("1,234.56") is kept.
std::string_view without_glued_group_mark(std::string_view figure);

// Number of ASCII digits starting at `pos` (0 when `pos` is at or past the end).
std::size_t digit_run_length(std::string_view s, std::size_t pos = 0);

// `s` read as an unsigned decimal when it is nothing but ASCII digits and fits
// in 64 bits.
std::optional<std::uint64_t> parse_unsigned(std::string_view s);

// The ASCII digits of `s`, wherever they stand, read as one number ("1,204"
// gives 1204); nothing when there is none or the value exceeds 64 bits.
std::optional<std::uint64_t> parse_scattered_digits(std::string_view s);

// End of a window of `length` bytes from `start`: clamped to the text and moved
// forward so it never splits a UTF-8 character.
std::size_t window_end(std::string_view s, std::size_t start, std::size_t length);

}  // namespace text
