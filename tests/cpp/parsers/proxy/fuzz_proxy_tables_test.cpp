// Randomized robustness pass over the ownership-table, proxy-governance and
// summary-compensation parsers: arbitrary bytes, soups of the phrases they look
// for, and truncated or mutated proxy text must give well-formed, bounded
// results (run under the sanitizers to catch reads past the end).
#include "sec/parsers/proxy/ownership_table.hpp"
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"
#include "sec/parsers/proxy/summary_compensation.hpp"

#include "proxy_excerpt_fixture.hpp"
#include "tests/cpp/support/fuzz.hpp"
#include "text/html.hpp"
#include "text/unicode.hpp"

#include <gtest/gtest.h>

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

namespace ot = sec::parsers::ownership_table;
namespace pg = sec::parsers::proxy_governance;
namespace sc = sec::parsers::summary_compensation;

bool is_year_text(std::string_view y, int lo, int hi) {
    if (y.size() != 4 || !std::all_of(y.begin(), y.end(), text::is_ascii_digit)) return false;
    const int v = std::stoi(std::string(y));
    return v >= lo && v <= hi;
}

// Phrases that steer each parser into its windows and scanners, markup cut in
// awkward places, and multi-byte characters that land on byte limits.
constexpr auto TOKENS = std::to_array<std::string_view>({
    "Security Ownership of Certain Beneficial Owners", "PRINCIPAL STOCKHOLDERS", "<<PAGE>>", "<hr>", "<HR", "</tr>",
    "</TR", "</td>", "</th", "<td>", "<br/>", "</p>", "</div>", "<p", "<", ">", "&amp;", "&nbsp;", "&#160;", "&quot;",
    "&apos;", "&#8212;", "&", "Item 13.", "Executive Compensation", "Proposal ", "proposal 1", "PROPOSAL TWO:",
    "Proposal #07 \u2014 ", "recommends that you vote against", "recommends a vote for", "stockholder proposal",
    "pay ratio", "ratio", "median employee", "our CEO", "chief executive officer", " to 1", "-to-1", ":1", ": 1",
    "Audit Fees", "Audit-Related Fees", "Tax Fees", "All Other Fees", "other fees", "KPMG", "Ernst & Young",
    "Summary Compensation Table", "Salary", "Total", "$", " $ ", "1,234,567", "2023", "1995", "12023", "(1)", "(123)",
    "5.2%", "%", "*", "\u2014", "\u2013", "\u2020", "Jane Doe, CEO", "All directors as a group", "Capital LLC",
    "Springfield, PA", "99999999999999999999999", ".", ",", "\n", "\r\n", "\t", "  ", "\u00a0", "\u2003",
    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
});

std::string soup(std::mt19937_64& rng, std::size_t pieces, bool allow_bad) {
    std::string out;
    std::uniform_int_distribution<std::size_t> pick(0, TOKENS.size() - 1);
    for (std::size_t i = 0; i < pieces; ++i) {
        switch (rng() % 10) {
            case 0: out.append(std::uniform_int_distribution<std::size_t>(1, 400)(rng), ' '); break;
            case 1:
                if (allow_bad) out.append(BAD_BYTES[rng() % BAD_BYTES.size()]);
                break;
            case 2: out.append("<tr><td>Jane Doe</td><td>2023</td><td>$</td><td>900,000</td><td>1,000,000</td></tr>"); break;
            case 3: out.append("\nHarbor Point Capital LP 1,250,000 7.4%\n"); break;
            default: out.append(TOKENS[pick(rng)]);
        }
    }
    return out;
}

// Every result must keep the bounds the parsers promise, whatever the input.
void check_all(std::string_view doc) {
    const bool utf8 = valid_utf8(doc);

    std::set<std::pair<std::string, std::uint64_t>> seen;
    for (const auto& r : ot::parse_ownership_table(doc)) {
        EXPECT_GE(r.holder_name.size(), ot::SHORTEST_NAME);
        EXPECT_LE(r.holder_name.size(),
                  r.holder_kind == ot::HOLDER_GROUP_TOTAL ? ot::LONGEST_GROUP_NAME : ot::LONGEST_NAME);
        ASSERT_TRUE(r.shares.has_value());
        // Rows read by columns keep small holdings; a count is never zero.
        EXPECT_GE(*r.shares, 1u);
        EXPECT_TRUE(r.holder_kind == ot::HOLDER_GROUP_TOTAL || r.holder_kind == ot::HOLDER_5PCT ||
                    r.holder_kind == ot::HOLDER_DIRECTOR_OFFICER);
        EXPECT_GE(r.page, 1u);
        EXPECT_GE(r.line_offset, 1u);
        EXPECT_LE(r.line_offset, ot::LINES_AFTER_HEADING);
        EXPECT_TRUE(seen.emplace(r.holder_name, *r.shares).second) << "duplicate " << r.holder_name;
        if (utf8) {
            EXPECT_TRUE(valid_utf8(r.holder_name));
        }
    }

    if (const auto ratio = pg::parse_ceo_pay_ratio(doc)) {
        EXPECT_TRUE(ratio->ratio || ratio->median_employee_comp);
        if (ratio->ratio) {
            EXPECT_GE(*ratio->ratio, 2.0);
            EXPECT_LE(*ratio->ratio, 100000.0);
            EXPECT_FALSE(*ratio->ratio >= 1900 && *ratio->ratio <= 2100);
        }
        EXPECT_TRUE(ratio->fiscal_year.empty() || is_year_text(ratio->fiscal_year, 2010, 2099));
    }

    const auto proposals = pg::parse_proposals(doc);
    EXPECT_LE(proposals.size(), pg::MAX_PROPOSALS);
    std::set<std::string> numbers;
    for (const auto& p : proposals) {
        EXPECT_TRUE(numbers.insert(p.proposal_number).second);
        const int n = std::stoi(p.proposal_number);
        EXPECT_TRUE(n >= 1 && n <= 20 && std::to_string(n) == p.proposal_number);
        EXPECT_GT(p.description.size(), 3u);
        EXPECT_LE(p.description.size(), 113u);  // 110 bytes plus the rest of a character begun before them
        EXPECT_TRUE(p.board_recommendation.empty() || p.board_recommendation == "FOR" ||
                    p.board_recommendation == "AGAINST");
        EXPECT_TRUE(p.proposal_type == "company" || p.proposal_type == "shareholder");
        if (utf8) {
            EXPECT_TRUE(valid_utf8(p.description));
        }
    }

    if (const auto fees = pg::parse_audit_fees(doc)) {
        EXPECT_GE(fees->audit_fees, pg::MIN_AUDIT_FEES);
        EXPECT_TRUE(fees->auditor_name.empty() ||
                    std::find(pg::AUDIT_FIRMS.begin(), pg::AUDIT_FIRMS.end(), fees->auditor_name) !=
                        pg::AUDIT_FIRMS.end());
        EXPECT_TRUE(fees->fiscal_year.empty() || is_year_text(fees->fiscal_year, 2010, 2099));
    }

    for (const auto& r : sc::parse_summary_compensation(doc)) {
        EXPECT_FALSE(r.person_name.empty());
        EXPECT_TRUE(is_year_text(r.fiscal_year, 1995, 2099));
        // The figures between them are there as the table's columns are.
        EXPECT_TRUE(r.salary && r.total);
        if (utf8) {
            EXPECT_TRUE(valid_utf8(r.person_name) && valid_utf8(r.position_title));
        }
    }

    // The visible text the parsers read: no doubled blank or empty line, and
    // no blank at either end of the text.
    const std::string visible = text::html::visible_text(doc);
    EXPECT_EQ(visible.find("  "), std::string::npos);
    EXPECT_EQ(visible.find("\n\n"), std::string::npos);
    if (!visible.empty()) {
        EXPECT_NE(visible.front(), ' ');
        EXPECT_NE(visible.back(), ' ');
    }
}

TEST(FuzzProxyTables, RandomBytes) {
    std::mt19937_64 rng(0x7e47'3b17);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        check_all(random_bytes(rng, std::uniform_int_distribution<std::size_t>(0, 3000)(rng)));
    }
}

TEST(FuzzProxyTables, PhraseSoups) {
    std::mt19937_64 rng(0x5eed'0003);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        check_all(soup(rng, std::uniform_int_distribution<std::size_t>(1, 300)(rng), i % 2 == 0));
    }
}

// Cut anywhere, the proxy text still parses: inside tags, entities, multi-byte
// characters and table rows.
TEST(FuzzProxyTables, TruncatedProxy) {
    const std::string_view doc = test_fixtures::PROXY_EXCERPT;
    for (std::size_t len = 0; len <= doc.size(); len += 3) {
        SCOPED_TRACE(len);
        // A copy of exactly the prefix, so the sanitizer sees any read past it.
        const std::string prefix(doc.substr(0, len));
        check_all(prefix);
    }
}

TEST(FuzzProxyTables, MutatedProxy) {
    std::mt19937_64 rng(0xabad'cafe);
    const std::string base(test_fixtures::PROXY_EXCERPT);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        std::string doc = base;
        const int edits = std::uniform_int_distribution<int>(1, 20)(rng);
        for (int e = 0; e < edits && !doc.empty(); ++e) {
            const std::size_t at = rng() % doc.size();
            switch (rng() % 3) {
                case 0: doc.erase(at, rng() % 40); break;
                case 1: doc.insert(at, TOKENS[rng() % TOKENS.size()]); break;
                default: doc[at] = char(rng()); break;
            }
        }
        check_all(doc);
    }
}

}  // namespace
