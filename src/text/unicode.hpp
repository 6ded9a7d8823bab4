// Unicode helpers shared by the filing text parsers: UTF-8 stepping that never
// splits a character, the White_Space set, character properties and case mapping.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.hpp"

namespace text {

// ---- UTF-8 stepping -------------------------------------------------------
// Inputs are meant to be UTF-8, but the parsers must survive any bytes: a byte
// that does not start a well-formed sequence reads as U+FFFD of length 1
// (text::decode_at, in text/utf8.hpp).

// True at 0, at the end, and before any byte that is not a UTF-8 continuation byte.
bool is_char_boundary(std::string_view s, std::size_t pos);

// `pos` clamped to the text, then moved back to the first byte of the character
// it falls in (a window start that must not split a character).
std::size_t floor_char_boundary(std::string_view s, std::size_t pos);

// `pos` clamped to the text, then moved forward past the character it falls in
// (a window end that must not split a character).
std::size_t ceil_char_boundary(std::string_view s, std::size_t pos);

// Byte offset reached after stepping `n` characters from `pos` (the end of the
// text when it holds fewer).
std::size_t advance_chars(std::string_view s, std::size_t pos, std::size_t n);

// Number of characters (as decode_at steps them).
std::size_t count_chars(std::string_view s);

// The first `n` characters of `s` (all of it when shorter).
std::string_view take_chars(std::string_view s, std::size_t n);

// `s` when it holds at most `max_bytes` bytes, else its longest start of at
// most `max_bytes` bytes that ends between two words (before a blank), its
// trailing blanks dropped; a first word longer than that is cut at a
// character's end.
std::string_view take_whole_words(std::string_view s, std::size_t max_bytes);

// `s` when it holds at most `max_chars` characters, else its first `max_chars`
// characters followed by the horizontal ellipsis U+2026.
std::string truncate_with_ellipsis(std::string_view s, std::size_t max_chars);

// ---- White_Space ----------------------------------------------------------

// The Unicode White_Space set: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

// Byte length of the White_Space character at `pos`, 0 when there is none.
std::size_t white_space_length_at(std::string_view s, std::size_t pos);

std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
std::string_view trim(std::string_view s);

// The non-empty pieces between runs of white space, in order.
std::vector<std::string_view> split_white_space(std::string_view s);

// The pieces of split_white_space joined with one blank U+0020.
std::string collapse_white_space(std::string_view s);

// True when one of `needles` occurs in `s`, byte for byte (fold both cases
// first for a search that ignores case).
bool contains_any(std::string_view s, std::span<const std::string_view> needles);

// haystack.find(needle, pos), by a search that skips ahead instead of stopping
// at every byte equal to the needle's first: for needles looked for over a
// whole document, where a common first letter makes the plain search slow.
std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t pos = 0);

// haystack.rfind(needle), comparing only where the needle's first byte
// stands (the plain search compares at every byte).
std::size_t rfind_bytes(std::string_view haystack, std::string_view needle);

// ---- Character properties (Unicode data from ICU) ---------------------------

bool is_alphabetic(char32_t c);    // the Alphabetic property
bool is_numeric(char32_t c);       // general category Nd, Nl or No
bool is_alphanumeric(char32_t c);  // either of the two

// Full Unicode upper-casing (one character may become several: "ß" -> "SS").
std::string to_upper(std::string_view s);

// ---- ASCII-only case folding -----------------------------------------------
// Only A-Z / a-z change, so every byte offset found in the folded copy is the
// same offset in the original text, and text cut from the original keeps its case.

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);

// Case-insensitive (ASCII letters only) equality.
bool ascii_iequals(std::string_view a, std::string_view b);

// Offset of the first occurrence of `lower_needle` (lower-case ASCII) in
// `haystack` with its ASCII letters compared case-insensitively, or npos;
// what finding it in an ASCII lower-cased copy gives, without the copy.
std::size_t ascii_ifind(std::string_view haystack, std::string_view lower_needle);

}  // namespace text
