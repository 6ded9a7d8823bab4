// Footnote marks that filers write after a name in a table cell: "Jane Doe (1)",
// "Acme LLC(2)(3)", "John Roe*", "Ann Lee†", "Omega Fund [4]".
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// `s` trimmed, without the footnote marks at its end: any run of "*", "†",
// "‡", superscript digits, and brackets or parentheses that hold only digits,
// commas, blanks or one lower-case letter ("(1)", "(1, 2)", "(a)", "[3]").
// A parenthesis with anything else in it ("(Canada)", "(A)") is kept.
std::string_view without_footnote_marks(std::string_view s);

// The last footnote mark of `s` (trailing white space ignored), as a view into
// `s`: one sign, one superscript digit or one bracketed mark ("(5)"); empty
// when `s` ends in none. Peeling marks one at a time lets a caller keep a mark
// that is part of a name.
std::string_view last_footnote_mark(std::string_view s);

// A table cell's figure without the footnote marks after it ("2024 (1)",
// "700,000(4)", "$4,120*", "\u2014(2)"), trimmed: marks are peeled while what
// stays before them ends in a digit or is a dash. A parenthesis holding the
// whole figure ("(12,345)") is the figure, not a mark.
// A mark glued to a grouped figure ("40,644,7231") shows in its grouping: a
// last group of four or five digits after well-formed groups of three is the
// figure's three digits and the mark's one or two, which are cut off
// ("40,644,723").
std::string_view without_marks_after_figure(std::string_view cell);

// How many digits at the end of `figure` are a glued mark by its grouping (see
// above): 1 or 2, or 0 when the grouping proves none.
std::size_t glued_mark_digits(std::string_view figure);

}  // namespace text
