// Sentences and clauses a value binds to.
#include "text/units.hpp"
#include "text/html.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using text::units::Bounds;

// The sentence around the first occurrence of `probe` in `text`.
std::string sentence_around(std::string_view text, std::string_view probe, Bounds bounds = {}) {
    const std::size_t at = text.find(probe);
    return std::string(text::units::cut(text, text::units::sentence_at(text, at, bounds)));
}

TEST(Units, SentenceEndsAtItsOwnMarkOnly) {
    struct Case {
        std::string_view text, probe, sentence;
    };
    const Case cases[] = {
        // Titles of address, initials, corporate forms and "No." end nothing.
        {"On May 1, 2025, Mr. J. Roe resigned as CFO. Ms. Poe was named.", "resigned",
         "On May 1, 2025, Mr. J. Roe resigned as CFO."},
        {"The Board of Acme Co. and Beta Inc. met. It voted.", "Beta", "The Board of Acme Co. and Beta Inc. met."},
        {"See Proposal No. 4 below. Then vote.", "below", "See Proposal No. 4 below."},
        {"He joined U.S. Steel in 2010. She left.", "Steel", "He joined U.S. Steel in 2010."},
        // A year or figure before the period ends the sentence.
        {"Ms. Roe retires as of June 30, 2025. Mr. Lee succeeds her.", "Lee", "Mr. Lee succeeds her."},
        {"Pay was $9,601,958. The median was $59,250.", "median", "The median was $59,250."},
        // A closing quote after the mark, and other marks.
        {"The Board recommends a vote \"FOR.\" Next item.", "Board", "The Board recommends a vote \"FOR.\""},
        {"Why vote? Because it counts.", "counts", "Because it counts."},
        // A block ends a sentence on a page.
        {"Item 5.02 Departure of Directors\nOn May 1 he left.", "he left", "On May 1 he left."},
        // A decimal point or an item number inside a word ends nothing.
        {"Item 5.02 covers it. Next.", "covers", "Item 5.02 covers it."},
    };
    for (const Case& c : cases) EXPECT_EQ(sentence_around(c.text, c.probe), c.sentence) << c.text;
}

TEST(Units, BoundsChooseWhatElseEndsAUnit) {
    const std::string_view wrapped = "The Company appointed Jane Roe\nas its Treasurer. Next.";
    EXPECT_EQ(sentence_around(wrapped, "Treasurer"), "as its Treasurer.");
    EXPECT_EQ(sentence_around(wrapped, "Treasurer", Bounds{.lines = false}),
              "The Company appointed Jane Roe\nas its Treasurer.");
    const std::string_view list = "Fees were: audit, $10; tax, $2; other, $1.";
    EXPECT_EQ(sentence_around(list, "tax", Bounds{.semicolons = true}), "tax, $2");
    EXPECT_EQ(sentence_around(list, "tax", Bounds{.semicolons = true, .colons = true}), "tax, $2");
    EXPECT_EQ(sentence_around(list, "audit", Bounds{.semicolons = true, .colons = true}), "audit, $10");
    // A wrap the sentence runs on over (no mark, lower case after) ends
    // nothing when asked; a block that ends a sentence or a heading still does.
    const std::string_view runs = "On May 1 Mr. Roe told the Board that he will\nresign as Treasurer. Next.";
    EXPECT_EQ(sentence_around(runs, "resign"), "resign as Treasurer.");
    EXPECT_EQ(sentence_around(runs, "resign", Bounds{.wraps = true}),
              "On May 1 Mr. Roe told the Board that he will\nresign as Treasurer.");
    const std::string_view blocks = "Item 5.02 Departure of Directors\nOn May 1 he left.\nshares were sold.";
    EXPECT_EQ(sentence_around(blocks, "On May", Bounds{.wraps = true}), "On May 1 he left.");
    EXPECT_EQ(sentence_around(blocks, "Departure", Bounds{.wraps = true}), "Item 5.02 Departure of Directors");
    // The reach caps a unit that never ends.
    const std::string run(5000, 'x');
    const text::units::Span s = text::units::sentence_at(run, 2500, Bounds{.reach = 100});
    EXPECT_EQ(s.begin, 2400u);
    EXPECT_EQ(s.end, 2600u);
}

TEST(Units, LinesWrapInFixedWidthTextOnly) {
    // A plain-text filing: every line a printed line's length.
    std::string plain;
    for (int i = 0; i < 12; ++i) plain += "The Registrant reported that its officer will resign as Treasurer\n";
    EXPECT_TRUE(text::units::lines_wrap(plain));
    // A page: short cover lines, and paragraphs as single long lines.
    std::string page = plain + std::string(2000, 'x') + "\n";
    EXPECT_FALSE(text::units::lines_wrap(page));
    // Blocks of a page that end with their sentences are no wraps.
    std::string blocks;
    for (int i = 0; i < 12; ++i) blocks += "On May 1, 2025, the Registrant named its officer as Treasurer.\n";
    EXPECT_FALSE(text::units::lines_wrap(blocks));
    // A few short lines are no layout to judge by.
    EXPECT_FALSE(text::units::lines_wrap("Item 5.02 Changes\nMr. Roe resigned.\n"));
    EXPECT_FALSE(text::units::lines_wrap(""));
}

TEST(Units, SentenceHoldingAMention) {
    const std::string_view t = "First one. Then Mr. Jane Roe, 58, left. Last.";
    const std::size_t at = t.find("Jane");
    const text::units::Span s = text::units::sentence_holding(t, at, at + 8);
    EXPECT_EQ(text::units::cut(t, s), "Then Mr. Jane Roe, 58, left.");
    EXPECT_TRUE(text::units::inside(s, at, at + 8));
    EXPECT_FALSE(text::units::inside(s, 0, 5));
}

// The phrase a value stands in: the words back to the punctuation that parts
// it from the rest of its sentence, and the phrase that goes on after a subject.
TEST(Units, PhrasesEndAtThePunctuationThatPartsThem) {
    struct Case {
        std::string_view text, probe, before, after;
    };
    const Case cases[] = {
        // An aside set off by commas, then the verb the subject goes on with.
        {"net proceeds, after deducting fees of $0.2 million, will be $0.9 million", "$0.9", " will be ", ""},
        {"net proceeds, after deducting fees of $0.2 million, will be $0.9 million", "$0.2",
         " after deducting fees of ", ""},
        // A comma inside a figure parts nothing.
        {"fees of $1,250,000 and expenses of $2,500", "$2,500", "fees of $1,250,000 and expenses of ", ""},
        // Parentheses, brackets, semicolons, colons and dashes part phrases.
        {"proceeds (before expenses of $3) to be $9", "$9", " to be ", ""},
        {"proceeds (before expenses of $3) to be $9", "$3", "before expenses of ", ""},
        {"audit fees: $10; tax fees: $2", "$2", " ", ""},
        {"the proceeds \xE2\x80\x94 less fees \xE2\x80\x94 are $5", "$5", " are ", ""},
        {"the proceeds - less fees - are $5", "$5", " are ", ""},
        // A hyphen inside a word parts nothing.
        {"pre-funded warrants of $4", "$4", "pre-funded warrants of ", ""},
    };
    for (const Case& c : cases) {
        const std::size_t at = c.text.find(c.probe);
        EXPECT_EQ(text::units::cut(c.text, text::units::phrase_before(c.text, 0, at)), c.before) << c.text;
    }
    // The floor bounds the look back: begin equals it when no break is in between.
    const std::string_view t = "net proceeds from this offering of $5";
    const std::size_t label_end = t.find(" from");
    EXPECT_EQ(text::units::phrase_before(t, label_end, t.find('$')).begin, label_end);
    // The phrase after a subject, to the first break or the ceiling.
    const std::string_view u = "net proceeds to us, together with cash, will be $5";
    EXPECT_EQ(text::units::cut(u, text::units::phrase_after(u, u.find(" to us"), u.size())), " to us");
    EXPECT_EQ(text::units::cut(u, text::units::phrase_after(u, u.find(" will"), u.size())), " will be $5");
    EXPECT_EQ(text::units::cut(u, text::units::phrase_after(u, 0, 7)), "net pro");
    const std::string_view d = "the proceeds \xE2\x80\x94 less fees";
    EXPECT_EQ(text::units::cut(d, text::units::phrase_after(d, 0, d.size())), "the proceeds ");
}

bool states_change(std::string_view clause, const void*) {
    return clause.find("retire") != std::string_view::npos || clause.find("appointed") != std::string_view::npos ||
           clause.find("succeed") != std::string_view::npos;
}

// The clause each person named in `sentence` owns.
std::vector<std::string> clauses(std::string_view sentence, std::vector<std::string_view> names, bool with_states) {
    std::vector<text::units::Span> mentions;
    for (std::string_view n : names) {
        const std::size_t at = sentence.find(n);
        mentions.push_back({at, at + n.size()});
    }
    const auto spans = text::units::clauses_of(sentence, {0, sentence.size()}, mentions,
                                               with_states ? states_change : nullptr);
    std::vector<std::string> out;
    for (const auto& s : spans) out.emplace_back(text::units::cut(sentence, s));
    return out;
}

TEST(Units, EachSubjectOwnsItsClause) {
    using V = std::vector<std::string>;
    // Two statements joined by ", and": each person has their own.
    EXPECT_EQ(clauses("Mr. Ash will retire as CFO on June 30, and Ms. Birch will succeed him as of July 1.",
                      {"Ash", "Birch"}, true),
              (V{"Mr. Ash will retire as CFO on June 30,", "and Ms. Birch will succeed him as of July 1."}));
    // A bare "and" right before the next name breaks; one inside a title does not.
    EXPECT_EQ(clauses("Ash retired as Chief Financial Officer and Treasurer and Ms. Birch was appointed.",
                      {"Ash", "Birch"}, true),
              (V{"Ash retired as Chief Financial Officer and Treasurer", "and Ms. Birch was appointed."}));
    // Names listed together share the statement made of all of them.
    EXPECT_EQ(clauses("Ash and Birch were appointed directors.", {"Ash", "Birch"}, true),
              (V{"Ash and Birch were appointed directors.", "Ash and Birch were appointed directors."}));
    // Ages between the names: the first clause states nothing and shares the next.
    const std::string_view ages = "Ash, 58, and Birch, 59, each a member of the Board, will retire.";
    EXPECT_EQ(clauses(ages, {"Ash", "Birch"}, true), (V{std::string(ages), std::string(ages)}));
    EXPECT_EQ(clauses(ages, {"Ash", "Birch"}, false),
              (V{"Ash, 58,", "and Birch, 59, each a member of the Board, will retire."}));
    // A semicolon parts two statements; a trailing subject that states nothing
    // shares the one before it.
    EXPECT_EQ(clauses("Ash will retire; Birch, too.", {"Ash", "Birch"}, true),
              (V{"Ash will retire; Birch, too.", "Ash will retire; Birch, too."}));
    EXPECT_EQ(clauses("Ash will retire; Birch was appointed.", {"Ash", "Birch"}, true),
              (V{"Ash will retire;", "Birch was appointed."}));
    // "at which time" opens the next person's statement; so does a bare "and"
    // before a verb, while one inside a title ("... Officer and Treasurer") does not.
    EXPECT_EQ(clauses("The Board appointed Ash as Treasurer, effective May 1, at which time Birch will retire.",
                      {"Ash", "Birch"}, true),
              (V{"The Board appointed Ash as Treasurer, effective May 1,", "at which time Birch will retire."}));
    EXPECT_EQ(clauses("The Board appointed Ash as Chief Executive Officer and appointed Birch to the Board.",
                      {"Ash", "Birch"}, true),
              (V{"The Board appointed Ash as Chief Executive Officer", "and appointed Birch to the Board."}));
    EXPECT_EQ(clauses("The Board appointed Ash as Chief Financial Officer and Treasurer to succeed Birch.",
                      {"Ash", "Birch"}, true),
              (V{"The Board appointed Ash as Chief Financial Officer and Treasurer to succeed Birch.",
                 "The Board appointed Ash as Chief Financial Officer and Treasurer to succeed Birch."}));
}

// The lead-in of the list an item stands in: the line ending in ':' above
// the items, whatever marks open them.
TEST(Units, ListLeadIn) {
    const auto lead_in = [](std::string_view text, std::string_view probe) -> std::string {
        const auto span = text::units::list_lead_in(text, text.find(probe));
        return span ? std::string(text::units::cut(text, *span)) : std::string("(none)");
    };
    const struct {
        std::string_view text, probe, lead_in;
    } cases[] = {
        // Bullets glued to their items.
        {"Pay ratio\nFor the year ended December 31, 2025:\n\u2022The CEO was paid $40,644,723\n\u2022The median "
         "was $111,905\n\u2022This represents a ratio of 363 to 1\nIdentifying our median employee",
         "363", "For the year ended December 31, 2025:"},
        // Bullets alone on the line above each item's text.
        {"We note. In fiscal 2024:\n\u2022\nthe median was $52,000;\n\u2022\nthe ratio was 180 to 1.", "180",
         "In fiscal 2024:"},
        // Numbered and lettered items.
        {"The matters are:\n1. Election of directors;\n2. Ratification of auditors.", "Ratification",
         "The matters are:"},
        {"Terms:\n(a) a term of three years;\n(b) a fee of $10,000.", "fee", "Terms:"},
        // No item, or no colon above the items.
        {"For the year ended December 31, 2025:\nThe ratio was 363 to 1.", "363", "(none)"},
        {"Pay ratio disclosure\n\u2022This represents a ratio of 363 to 1", "363", "(none)"},
        // A figure or year opening a line is no enumeration.
        {"Highlights:\n2025. A record year for us.", "record", "(none)"},
        {"Highlights:\n1.5 million shares were sold.", "shares", "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(lead_in(c.text, c.probe), c.lead_in) << c.text;
}

}  // namespace

// A page with units hidden: their text blanked at the same offsets, line ends
// kept, the tables inside them emptied, the rest as it was.
TEST(Units, WithoutHidesTheGivenUnitsOnly) {
    const text::html::Document doc = text::html::parse(
        "<p>Item 2.02 Results</p><p>Caf\xC3\xA9 revenue rose.</p><p>Item 5.02 Pay</p><p>Bonus</p>"
        "<table><tr><td>Revenue</td><td>$1.2</td></tr></table><p>Item 9.01 Exhibits</p>"
        "<table><tr><td>99.1</td><td>Release</td></tr></table>");
    const std::size_t hide_from = doc.text.find("Item 5.02");
    const std::size_t hide_to = doc.text.find("Item 9.01");
    // A cut inside the two bytes of a letter hides the whole letter.
    const std::size_t accent = doc.text.find("\xC3\xA9");
    const text::units::Span hidden[] = {{hide_from, hide_to}, {accent + 1, accent + 2}};
    const text::html::Document out = text::units::without(doc, hidden);
    ASSERT_EQ(out.text.size(), doc.text.size());
    EXPECT_EQ(out.text.substr(0, accent), doc.text.substr(0, accent));
    EXPECT_EQ(out.text.substr(accent, 2), "  ");
    EXPECT_EQ(out.text.substr(accent + 2, hide_from - accent - 2), doc.text.substr(accent + 2, hide_from - accent - 2));
    EXPECT_EQ(out.text.substr(hide_to), doc.text.substr(hide_to));
    for (std::size_t i = hide_from; i < hide_to; ++i) {
        EXPECT_EQ(out.text[i], doc.text[i] == '\n' ? '\n' : ' ') << i;
        EXPECT_EQ(out.lower[i], out.text[i]) << i;
    }
    ASSERT_EQ(out.tables.size(), 2u);
    EXPECT_TRUE(out.tables[0].rows.empty());
    EXPECT_TRUE(out.tables[0].cells.empty());
    EXPECT_EQ(out.tables[1].rows, doc.tables[1].rows);
}
