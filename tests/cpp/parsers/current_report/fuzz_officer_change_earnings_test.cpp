// Randomized robustness pass over the officer-change and earnings-release
// parsers: arbitrary bytes, soups of the markers they look for, truncated
// documents and inputs built to provoke rescans must give bounded, well-formed
// results quickly (run under the sanitizers to catch reads past the end).
#include "sec/parsers/current_report/earnings_release.hpp"
#include "sec/parsers/current_report/officer_change.hpp"

#include "tests/cpp/support/fuzz.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

namespace {

using test_support::BAD_BYTES;
using test_support::random_bytes;
using test_support::valid_utf8;

namespace er = sec::parsers::earnings_release;
namespace oc = sec::parsers::officer_change;

// Pieces that steer both parsers into their windows and number readers,
// multi-byte characters to land on byte limits, and broken markup.
constexpr auto TOKENS = std::to_array<std::string_view>({
    "Item 5.02", "item 5.02", "Mr.", "Ms.", "Mrs.", "Dr.", " Smith", " John", "'s", "\u2019s", " A.", ",", "resign",
    "appointed", "named", "elect", "effective", "Chief Financial Officer", "President", "Director", "January",
    "March", "September", "December", " 30, ", "2024", "1989", "12345", "th", ".", "revenue", "Total revenue",
    "net sales", "net income", "net loss", "per share", "per diluted share", "basic earnings per share", "ended",
    "fourth quarter", "$", "$ ", "(", ")", "1,234", "0.45", "1.2.3", "99999999999999999999999999999999", " million",
    " billion", "<", ">", "</p>", "<td>", "&nbsp;", "&#160;", "&amp;", "&#8217;", "&", "\n", "\t", "  ",
    "\u00a0", "\u2003", "\u00e9", "\u20ac", "\U0001F600", "\u3000",
    ", or ", " cents a share", " a share", "earned ", "profit of ", "lost ", " by ",
});

std::string soup(std::mt19937_64& rng, std::size_t pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces; ++i) {
        switch (rng() % 12) {
            case 0: out.append(std::size_t(rng() % 400), ' '); break;
            case 1: out.append(BAD_BYTES[rng() % BAD_BYTES.size()]); break;
            default: out.append(TOKENS[rng() % TOKENS.size()]);
        }
    }
    return out;
}

// Returns the number of records, so a pass can tell it reached the record-building code.
std::size_t check_officer_changes(std::string_view document) {
    const auto changes = oc::parse_officer_changes(document);
    EXPECT_LE(changes.size(), 25u);
    const bool utf8 = valid_utf8(document);
    for (const auto& c : changes) {
        EXPECT_GE(c.person_name.size(), 2u);
        EXPECT_FALSE(c.change_type.empty());
        EXPECT_LE(text::count_chars(c.reason_summary), 241u);
        // Cuts fall on character boundaries, so well-formed input gives well-formed fields.
        if (utf8) {
            EXPECT_TRUE(valid_utf8(c.person_name) && valid_utf8(c.effective_date) && valid_utf8(c.reason_summary));
        }
    }
    return changes.size();
}

std::size_t check_earnings(std::string_view document) {
    const auto release = er::parse_earnings_release(document);
    if (!release) return 0;
    EXPECT_TRUE(release->revenue || release->net_income || release->eps_diluted);
    for (const auto& v : {release->revenue, release->net_income, release->eps_basic, release->eps_diluted}) {
        if (v) {
            EXPECT_TRUE(std::isfinite(*v));
        }
    }
    if (release->eps_basic) {
        EXPECT_LT(std::abs(*release->eps_basic), 1000.0);
    }
    if (release->eps_diluted) {
        EXPECT_LT(std::abs(*release->eps_diluted), 1000.0);
    }
    EXPECT_LE(text::count_chars(release->period_end_date), 18u);
    return 1;
}

TEST(FuzzOfficerChangeEarnings, ArbitraryBytesAndMarkerSoups) {
    std::mt19937_64 rng(20240607);
    std::size_t changes = 0;
    std::size_t releases = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string bytes = random_bytes(rng, rng() % 2048);
        const std::string mix = soup(rng, 1 + rng() % 300);
        check_officer_changes(bytes);
        check_earnings(bytes);
        changes += check_officer_changes(mix);
        releases += check_earnings(mix);
    }
    // The soups must reach the record-building code, not only the gates.
    EXPECT_GT(changes, 100u);
    EXPECT_GT(releases, 100u);
}

// Documents cut at every byte: end tags, entities, numbers and characters split.
TEST(FuzzOfficerChangeEarnings, TruncatedDocuments) {
    const std::string doc =
        "<html><p>Item&nbsp;5.02 Departure</p><p>On March&nbsp;1, 2024, Mr.&nbsp;John A. Smith resigned as Chief "
        "Financial Officer, effective September&nbsp;30, 2024. Ms. L\u00e9a Dupont\u2019s appointment</p>"
        "<table><tr><td>Total revenue</td><td>$</td><td>1,234.5</td><td>million</td></tr>"
        "<tr><td>Net loss per diluted share</td><td>$(0.12)</td></tr></table>"
        "<p>for the fourth quarter ended December&nbsp;31, 2024 \u2014 net income $5.0 billion</p></html";
    for (std::size_t cut = 0; cut <= doc.size(); ++cut) {
        const std::string_view part(doc.data(), cut);
        check_officer_changes(part);
        check_earnings(part);
    }
}

// Inputs that would make a careless scanner reread the rest of the document for
// every candidate: they must finish (the test has no timer; a rescan would hang it).
TEST(FuzzOfficerChangeEarnings, RepetitiveInputsFinish) {
    std::string honorifics = "item 5.02 resigned ";
    while (honorifics.size() < 400'000) honorifics += "Mr.";
    check_officer_changes(honorifics);

    std::string names = "item 5.02 resigned ";
    while (names.size() < 400'000) names += "Mr. Smith ";
    EXPECT_EQ(oc::parse_officer_changes(names).size(), 1u);

    std::string dollars = "revenue net income per diluted share ";
    while (dollars.size() < 400'000) dollars += "$(";
    dollars += std::string(400'000, '1');
    check_earnings(dollars);

    std::string months = "revenue of $1 net income ended";
    while (months.size() < 400'000) months += "December December ";
    const auto release = er::parse_earnings_release(months);
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->period_end_date, "");
}

}  // namespace
