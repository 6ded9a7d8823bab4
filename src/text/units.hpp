// The units of prose a value binds to: the sentence that states it and, inside
// a sentence about several people or amounts, the clause that belongs to one
// subject. A parser finds its subject's unit here and reads only inside it, so
// a figure, date or title is never borrowed from the sentence or person beside
// it when the subject's own unit states none.
//
//   const text::units::Span s = text::units::sentence_at(doc.text, at);
//   std::string_view own = text::units::cut(doc.text, s);   // read the value here only
//
// Offsets are byte offsets into the text given; every unit is bounded by a
// reach, so asking per match stays linear on a long paragraph.
#pragma once

#include "text/html.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace text::units {

using Span = text::html::Span;

// What ends a unit besides a sentence's closing mark.
struct Bounds {
    // A line end ('\n') ends the unit: blocks of an HTML page are units of
    // their own. Plain-text filings wrap their sentences over lines, so their
    // readers turn this off.
    bool lines = true;
    // With `lines`: a line end the sentence runs on over does not end the
    // unit (the line ends without a closing mark, ';' or ':' and the next
    // begins in lower case: "... that he will" / "resign as ...").
    bool wraps = false;
    // A ';' ends the unit: the items of a list written as one sentence.
    bool semicolons = false;
    // A ':' ends the unit (on the left only: what follows a colon belongs to
    // the lead-in before it as far as the lead-in is concerned).
    bool colons = false;
    // Bytes looked at each way from the position asked about; a unit longer
    // than that is cut there.
    std::size_t reach = 600;
};

// Whether `word` (letters only, any case) is one whose period ends no
// sentence: a title ("Mr", "Dr"), a suffix ("Jr", "Inc", "Corp", "Plc"), "No".
bool is_abbreviation(std::string_view word);

// Whether the '.', '?' or '!' at `at` ends a sentence: a blank, a line end,
// a closing quote before one, or the end of the text follows, and a period
// does not close an abbreviation ("Mr.", "Inc.", "No.", "Jr."), an initial
// ("J.", "U.S.") or a lone capital. A figure or year before the period ends
// the sentence ("as of June 30, 2025. Ms. Roe").
bool ends_sentence(std::string_view text, std::size_t at);

// The sentence holding `pos`: from just after the previous sentence end (its
// leading blanks skipped) through its own closing mark, or to the bound that
// comes first.
Span sentence_at(std::string_view text, std::size_t pos, Bounds bounds = {});

// The sentence holding all of [begin, end) (a mention that spans several
// bytes): sentence_at's start for `begin` and its end for the byte before
// `end`.
Span sentence_holding(std::string_view text, std::size_t begin, std::size_t end, Bounds bounds = {});

// Where the sentence that goes on at `from` ends: the offset just after its
// closing mark, or of the bound that stops it.
std::size_t sentence_end(std::string_view text, std::size_t from, Bounds bounds = {});

// Where the sentence holding `pos` begins.
std::size_t sentence_begin(std::string_view text, std::size_t pos, Bounds bounds = {});

// Whether the line ends of `text` are the wraps of a fixed-width layout (a
// plain-text filing, a <pre> block) rather than the ends of blocks: almost all
// of its bytes stand in lines no longer than a printed line, and most full
// lines end inside a sentence. A reader of such a text sets Bounds::lines to
// false, so a sentence runs on over its wraps.
bool lines_wrap(std::string_view text);

// Inside a sentence, a phrase is a run of words no punctuation parts: a comma
// (not one inside a figure, "1,250"), a semicolon, a colon, a parenthesis or
// bracket, or a dash (an em or en dash, or " - ") breaks it. A value's own
// phrase holds the words that state what it is ("net proceeds, after deducting
// fees of $0.2 million, will be approximately $0.9 million": "will be
// approximately" for the second amount, "after deducting fees of" for the
// first, which belongs to the aside it stands in).

// The phrase that ends at `pos`: from just after the nearest break before
// `pos` to `pos`, looking back no further than `floor` (the phrase then starts
// at `floor`: its begin equals `floor` when no break stands in between).
Span phrase_before(std::string_view text, std::size_t floor, std::size_t pos);

// The phrase that starts at `pos`: to the nearest break at or after `pos`,
// looking no further than `ceiling`.
Span phrase_after(std::string_view text, std::size_t pos, std::size_t ceiling);

// The text of a unit.
inline std::string_view cut(std::string_view text, Span s) { return text.substr(s.begin, s.end - s.begin); }

// Whether [begin, end) lies inside the unit.
inline bool inside(Span unit, std::size_t begin, std::size_t end) { return begin >= unit.begin && end <= unit.end; }

// The page as a reader of the units left over sees it: the text of every
// span of `hidden` blanked (line ends kept, so offsets and lines stay) and
// the tables inside them emptied (the list keeps its order and indices). A
// parser given it reads a value only from the units it may bind to, never
// from a neighbouring unit of the page.
text::html::Document without(const text::html::Document& doc, std::span<const Span> hidden);

// The clauses of a sentence that belong to each of the subjects named in it.
// `mentions` are where the subjects are named, in order, inside `sentence`.
// Subject i owns the stretch from the clause break before its mention (the
// sentence start for the first) to the break before the next subject's own
// clause (the sentence end for the last). A break is a ';', a comma before
// "and", "but", "while", "whereas", "who" or "at which time", or a bare "and"
// right before the next name or before a verb ("... as Treasurer and elected
// Jane Roe"), that opens a new statement about the next subject; an "and"
// inside a title ("Chief Financial Officer and Treasurer") opens none.
//
// A subject whose stretch states nothing (`states` false for it: no predicate
// of the kind the caller reads, as in "A, 58, and B, 59, each a member of the
// Board, will retire") shares the clause of the subject after it, so a
// statement made of several subjects at once binds to each of them; a last
// subject whose stretch states nothing shares the one before it.
//
// Returns one span per mention, in the order given.
using StatesFn = bool (*)(std::string_view clause, const void* context);
std::vector<Span> clauses_of(std::string_view text, Span sentence, std::span<const Span> mentions,
                             StatesFn states = nullptr, const void* context = nullptr);

// The lead-in of the list whose item holds `pos`: the items stand on lines of
// their own, each opened by a bullet ("•", "-", or a bullet alone on the
// line before the item's text) or a number or letter ("1.", "(a)"), under a
// line that ends in ':' ("For the year ended December 31, 2025:"). What an
// item states is said under its lead-in's terms (its period, its subject), so
// a reader that finds no period in the item's own sentence looks there, and
// nowhere else. Nothing when `pos` stands on no item line or the lines above
// the items do not end in a colon; the items are walked back over `reach`
// bytes at most. The span is the lead-in's last sentence, its colon included.
std::optional<Span> list_lead_in(std::string_view text, std::size_t pos, std::size_t reach = 2000);

// Whether the line [begin, end) opens a list item: a bullet or an enumeration
// ("1.", "2)", "(a)", "(iv)") before its text, or a bullet alone.
bool opens_list_item(std::string_view line);

}  // namespace text::units
