// Randomized robustness pass over the Schedule 13D/13G, offering and Exhibit 21
// parsers: arbitrary bytes, soups of the markers they look for, and truncated
// documents must give well-formed, bounded results (run under the sanitizers
// to catch reads past the end).
#include "sec/parsers/annual_report/exhibit21.hpp"
#include "sec/parsers/offering/offering.hpp"
#include "sec/parsers/schedule13/sc13d.hpp"

#include "tests/cpp/support/fuzz.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace {

using test_support::BAD_BYTES;
using test_support::random_bytes;
using test_support::valid_utf8;

namespace ex = sec::parsers::exhibit21;
namespace of = sec::parsers::offering;
namespace sc = sec::parsers::sc13d;

// Pieces that steer the parsers into their windows, splitters and readers,
// multi-byte characters placed to land on byte limits, and broken markup.
constexpr auto TOKENS = std::to_array<std::string_view>({
    "(1) NAMES OF REPORTING PERSON", "(1) NAME OF REPORTING PERSON", "1. NAMES OF REPORTING PERSONS",
    "NAMES OF REPORTING PERSONS", "S", "(2)", "(3)", "(4)", "(6)", "(7)", "(8)", "(9)", "(10)", "(11)", "(13)",
    "(14)", "Amendment No. ", "Item 4", "ITEM ", "\nSIGNATURE", "<", ">", "</", "</tr", "</td>", "</th", "<tr>",
    "<td>", "<br>", "<p ", "&nbsp;", "&#160;", "&#xa0;", "&amp;", "&", "$", " $ ", "1,234", "99999999999999999999999",
    ".", "%", " billion", " million", "Prospectus", "we are offering ", " shares", "per share", "offering price",
    "gross proceeds", "selling stockholder", "Underwriting", "use of proceeds", "Goldman Sachs", "Acme Holdings, Inc.",
    "Delaware", "\n", "\r\n", "\t", "  ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
});

// Builds a document from draws of 0 to 9. A 0 adds a run of 1 to 700 spaces, a 1 adds a bad byte
// sequence when allow_bad is set, a 2 a fixed row with a name, percentage and count, and a 3 a
// fixed offering sentence; any other draw adds a token. With allow_bad off, a 1 falls through to a
// token.
std::string soup(std::mt19937_64& rng, std::size_t pieces, bool allow_bad) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, TOKENS.size() - 1);
    std::uniform_int_distribution<int> filler(0, 9);
    for (std::size_t i = 0; i < pieces; ++i) {
        const int f = filler(rng);
        if (f == 0) out.append(std::string(std::uniform_int_distribution<std::size_t>(1, 700)(rng), ' '));
        else if (f == 1 && allow_bad) out.append(BAD_BYTES[rng() % BAD_BYTES.size()]);
        else if (f == 2) out.append("Harbor Point Capital LP 7.4% 1,250,000 ");
        else if (f == 3) out.append("we are offering 2,000,000 shares; net proceeds of $9.5 million ");
        else out.append(TOKENS[pick(rng)]);
    }
    return out;
}

// Cover-page results are bounded: purpose text up to 1001 characters, each filer name at least 3
// bytes on one line, and the three short fields up to 120 characters. UTF-8 validity is checked
// only when the caller says the input was valid UTF-8.
void check_sc13d(std::string_view doc, bool utf8) {
    const auto result = sc::parse_cover_pages(doc);
    EXPECT_LE(text::count_chars(result.purpose_text), 1001u);
    for (const auto& page : result.cover_pages) {
        EXPECT_GE(page.filer_name.size(), 3u);
        EXPECT_EQ(page.filer_name.find('\n'), std::string::npos);
        EXPECT_LE(text::count_chars(page.type_of_reporting_person), 120u);
        EXPECT_LE(text::count_chars(page.citizenship), 120u);
        EXPECT_LE(text::count_chars(page.source_of_funds), 120u);
        if (utf8) {
            EXPECT_TRUE(valid_utf8(page.filer_name));
            EXPECT_TRUE(valid_utf8(page.citizenship));
        }
    }
    if (utf8) {
        EXPECT_TRUE(valid_utf8(result.purpose_text));
    }
}

void check_offering(std::string_view doc, bool utf8) {
    // Terms come back only when at least one field was found, and a share count below 1000 is
    // never reported.
    if (const auto terms = of::parse_offering_terms(doc)) {
        EXPECT_TRUE(terms->shares_offered || terms->gross_proceeds || terms->net_proceeds || !terms->offering_type.empty());
        if (terms->shares_offered) {
            EXPECT_GE(*terms->shares_offered, 1000.0);
        }
    }
    // Inserting into the set fails on a repeat, so each underwriter name may appear once.
    std::set<std::string> banks;
    for (const auto& e : of::parse_underwriters(doc)) {
        // A bank of the list, or a firm's name as the text writes it: never empty, one line.
        EXPECT_FALSE(e.underwriter_name.empty());
        EXPECT_EQ(e.underwriter_name.find('\n'), std::string::npos);
        if (utf8) {
            EXPECT_TRUE(valid_utf8(e.underwriter_name));
        }
        EXPECT_TRUE(banks.insert(e.underwriter_name).second);
    }
    if (const auto item = of::parse_use_of_proceeds(doc)) {
        // The narrative is at least 20 bytes and at most 401 characters.
        EXPECT_GE(item->narrative.size(), 20u);
        EXPECT_LE(text::count_chars(item->narrative), 401u);
        if (utf8) {
            EXPECT_TRUE(valid_utf8(item->narrative));
        }
    }
    const auto rows = of::parse_selling_stockholders(doc);
    // At most 60 rows. The ASSERT returns before the dereferences below if either share count is
    // missing, and both counts must be at least 100.
    EXPECT_LE(rows.size(), 60u);
    for (const auto& r : rows) {
        EXPECT_FALSE(r.holder_name.empty());
        EXPECT_LE(r.holder_name.size(), 70u);
        ASSERT_TRUE(r.shares_before && r.shares_offered);
        EXPECT_GE(*r.shares_before, 100.0);
        EXPECT_GE(*r.shares_offered, 100.0);
    }
    (void)of::parse_scaled_amount(doc);
}

// Subsidiary names must be non-empty, at most 300 bytes and unique ignoring case through to_upper.
// The list must be sorted by name, then jurisdiction.
void check_exhibit21(std::string_view doc, bool utf8) {
    const auto entries = ex::parse_subsidiaries(doc);
    std::set<std::string> upper;
    for (const auto& e : entries) {
        EXPECT_FALSE(e.name.empty());
        EXPECT_LE(e.name.size(), 300u);
        EXPECT_TRUE(upper.insert(text::to_upper(e.name)).second);
        if (utf8) {
            EXPECT_TRUE(valid_utf8(e.name) && valid_utf8(e.jurisdiction));
        }
    }
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::tie(a.name, a.jurisdiction) < std::tie(b.name, b.jurisdiction);
    }));
}

// All three parser families see the same input and the same utf8 flag.
void check_all(std::string_view doc, bool utf8) {
    check_sc13d(doc, utf8);
    check_offering(doc, utf8);
    check_exhibit21(doc, utf8);
}

TEST(FuzzSc13dOfferingExhibit21, ArbitraryBytes) {
    std::mt19937_64 rng(0x5eed'0004);
    for (int i = 0; i < 400; ++i) {
        // Random inputs of 0 to 3000 bytes may be invalid UTF-8, so the UTF-8 checks are off.
        const std::string doc = random_bytes(rng, std::uniform_int_distribution<std::size_t>(0, 3000)(rng));
        check_all(doc, false);
        // EXPECT failures let the loop run on; this stops at the first failing input and reports
        // its index.
        if (HasFailure()) FAIL() << "input " << i;
    }
}

TEST(FuzzSc13dOfferingExhibit21, MarkerSoupsValidAndBroken) {
    std::mt19937_64 rng(0x5eed'0005);
    // How often the soups reach records, so the pass is known to go deep.
    std::size_t pages = 0, terms = 0, banks = 0, proceeds = 0, entries = 0;
    for (int i = 0; i < 600; ++i) {
        // Even rounds build soups without bad bytes and check UTF-8 validity; odd rounds mix in
        // bad bytes and skip those checks.
        const bool utf8 = i % 2 == 0;
        const std::string doc = soup(rng, std::uniform_int_distribution<std::size_t>(1, 200)(rng), !utf8);
        check_all(doc, utf8);
        if (HasFailure()) FAIL() << "input " << i;
        // Each parser runs again to count inputs that yield at least one record; the bools add as
        // 0 or 1.
        pages += !sc::parse_cover_pages(doc).cover_pages.empty();
        terms += of::parse_offering_terms(doc).has_value();
        banks += !of::parse_underwriters(doc).empty();
        proceeds += of::parse_use_of_proceeds(doc).has_value();
        entries += !ex::parse_subsidiaries(doc).empty();
    }
    // More than 50 of the 600 soups must reach records for each parser, so the checks above are
    // known to see real results.
    EXPECT_GT(pages, 50u);
    EXPECT_GT(terms, 50u);
    EXPECT_GT(banks, 50u);
    EXPECT_GT(proceeds, 50u);
    EXPECT_GT(entries, 50u);
    // Prints the counts so a run shows how far above the floor they are.
    std::cout << "soups with records: pages " << pages << ", terms " << terms << ", banks " << banks << ", proceeds "
              << proceeds << ", subsidiaries " << entries << "\n";
}

// One document that reaches every parser's deeper paths, cut at every byte:
// truncated tags, entities and multi-byte characters at the end.
constexpr std::string_view TRUNCATED = R"(<p>PROSPECTUS (Amendment No. 2)</p><table>
<tr><td>(1) NAMES OF REPORTING PERSONS</td><td>&nbsp;Caf&eacute; Cr&egrave;me S.A.</td></tr>
<tr><td>(2)</td></tr><tr><td>(7)</td><td>1,250,000</td></tr><tr><td>(13)</td><td>7.4%</td></tr>
</table><p>Item 4. Purpose — investment ✓</p><p>We are offering 6,000,000 shares at $17.00 per share; gross proceeds $102.0 million.</p>
<h2>USE OF PROCEEDS</h2><p>We intend to use the net proceeds for growth ☺ and working capital.</p>
<h2>SELLING STOCKHOLDERS</h2><table><tr><th>Name</th></tr><tr><td>Elena R. Marsh</td><td>650,000</td><td>500,000</td></tr></table>
<h2>UNDERWRITING</h2><p>Goldman Sachs &amp; Co. LLC, Piper Sandler</p>
<p>Acme Holdings, Inc.&nbsp;&nbsp;Delaware</p><div>Caf&#xe9; Stra&szlig;e GmbH</div>)";

TEST(FuzzSc13dOfferingExhibit21, EveryPrefixOfADocument) {
    // Cuts at every byte from empty to whole. utf8 is false because cuts split multi-byte
    // characters such as the check mark.
    for (std::size_t cut = 0; cut <= TRUNCATED.size(); ++cut) {
        const std::string doc(TRUNCATED.substr(0, cut));
        check_all(doc, false);
        if (HasFailure()) FAIL() << "cut at " << cut;
    }
    // The whole document still yields records of every kind.
    EXPECT_EQ(sc::parse_cover_pages(TRUNCATED).cover_pages.size(), 1u);
    EXPECT_TRUE(of::parse_offering_terms(TRUNCATED).has_value());
    // The table's one data row gives one record; its header row yields none.
    EXPECT_EQ(of::parse_selling_stockholders(TRUNCATED).size(), 1u);
    EXPECT_FALSE(ex::parse_subsidiaries(TRUNCATED).empty());
}

}  // namespace
