// Inclusion chains and the chronology record of a discovery row.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sodir/volume/chronology.hpp"
#include "tests/cpp/sodir_volume/support.hpp"

namespace {

using namespace sodir::volume;

// A redirected id resolves to the end of its chain only when that end is a known id; a loop, an
// unknown end or an empty known set give nothing, a self-redirect gives the id itself, an id with
// no entry comes back unchanged even when unknown, and ids match as strings, so 8 is not the known
// 08.
TEST(ResolveRedirect, Chains) {
    struct Case {
        const char* name;
        RedirectMap redirects;
        IdSet known;
        const char* id;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"chain", {{"A", "B"}, {"B", "C"}}, {"A", "B", "C"}, "A", "C"},
        {"self", {{"A", "A"}}, {"A"}, "A", "A"},
        {"unknown target", {{"A", "X"}}, {"A"}, "A", std::nullopt},
        {"empty known ids", {{"A", "B"}}, {}, "A", std::nullopt},
        {"loop", {{"A", "B"}, {"B", "A"}}, {"A", "B"}, "A", std::nullopt},
        {"loop from its other end", {{"A", "B"}, {"B", "A"}}, {"A", "B"}, "B", std::nullopt},
        {"loop further on", {{"A", "B"}, {"B", "C"}, {"C", "B"}}, {"A", "B", "C"}, "A", std::nullopt},
        {"no entry, unknown id", {{"A", "B"}}, {"A", "B"}, "Q", "Q"},
        {"bytes, not numbers", {{"7", "8"}}, {"7", "08"}, "7", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_redirect(c.id, c.redirects, c.known), c.expected) << c.name;
}

// The date comes from the first usable source: the row's own inclusion date, then the inclusion
// history keyed by field and discovery id, then the designated wellbore's completion, then January
// 1 of the discovery year; with none, the basis is the discovery id and the date is empty.
TEST(DiscoveryChronology, Bases) {
    const std::vector<std::string> header = {"dscNpdidDiscovery", "fldNpdidField", "dscDateFromInclInField",
                                             "wlbNpdidWellbore", "dscDiscoveryYear"};
    // W2 holds epoch milliseconds: 508118400000 ms is 5881 days, 37 days past 1986-01-01, so
    // 1986-02-07; W3 holds no date and falls through to the year.
    const CompletionMap completions = {{"W1", "1985-03-02"}, {"W2", "508118400000"}, {"W3", "unknown"}};
    const InclusionMap inclusions = {{{"F", "4"}, "1999-09-09"}, {{"F", "2"}, "1990-01-01"}};
    struct Case {
        std::vector<std::string> cells;
        std::optional<std::string> date;
        std::string_view basis;
    };
    const std::vector<Case> cases = {
        {{"1", "F", "2001-05-01", "W1", "1980"}, "2001-05-01", BASIS_DISCOVERY_FIELD_INCLUSION},  // beats an earlier completion
        {{"2", "F", "not a date", "W1"}, "1990-01-01", BASIS_FIELD_INCLUSION_HISTORY},
        {{"4", "", "", "W1"}, "1985-03-02", BASIS_DESIGNATED_WELL_COMPLETION},  // no field: history unused
        {{"5", "F", "", "W2"}, "1986-02-07", BASIS_DESIGNATED_WELL_COMPLETION},  // epoch milliseconds
        {{"6", "", "", "W3", "1987"}, "1987-01-01", BASIS_DISCOVERY_YEAR},
        {{"7", "", "", "", "1987 "}, std::nullopt, BASIS_DISCOVERY_ID},
        {{"8", "", "", "", "87"}, std::nullopt, BASIS_DISCOVERY_ID},
        {{"9", "", "", "", "+987"}, std::nullopt, BASIS_DISCOVERY_ID},
        {{"10", "", "2010-2-1"}, "2010-02-01", BASIS_DISCOVERY_FIELD_INCLUSION},
    };
    // Rows shorter than the header leave trailing cells empty; the year counts only as exactly
    // four digits, so 1987 with a trailing space, 87 and +987 give no date, while 2010-2-1 is
    // padded to 2010-02-01.
    for (const auto& c : cases) {
        auto rows = volume_test::make_rows(header, {c.cells});
        const auto r = discovery_chronology(rows[0], {}, {}, completions, inclusions);
        ASSERT_TRUE(r) << c.cells[0];
        EXPECT_EQ(r->chronology_date, c.date) << c.cells[0];
        EXPECT_EQ(r->chronology_basis, c.basis) << c.cells[0];
    }
    // A discovery id of only a space yields no record at all.
    auto blank = volume_test::make_rows(header, {{" ", "F", "2001-01-01"}});
    EXPECT_FALSE(discovery_chronology(blank[0], {}, {}, completions, inclusions));
}

// raw_redirect_id is the id's own map entry, while source_discovery_id is the resolved end, or the
// id itself when resolving fails, as for the P and Q loop; a blank field cell gives no field_id.
TEST(DiscoveryChronology, ReportingAndDirectInclusion) {
    const RedirectMap redirects = {{"A", "B"}, {"B", "C"}, {"P", "Q"}, {"Q", "P"}, {"S", "S"}};
    const IdSet known = {"A", "B", "C", "P", "Q", "S"};
    auto rows = volume_test::make_rows({"dscNpdidDiscovery", "fldNpdidField"}, {{"A", "F"}, {"P"}, {"S"}, {"C", " "}});
    const auto a = discovery_chronology(rows[0], redirects, known, {}, {});
    EXPECT_EQ(a->source_discovery_id, "C");
    EXPECT_EQ(a->raw_redirect_id, "B");
    EXPECT_EQ(a->field_id, "F");
    const auto p = discovery_chronology(rows[1], redirects, known, {}, {});
    EXPECT_EQ(p->source_discovery_id, "P");
    EXPECT_EQ(p->raw_redirect_id, "Q");
    const auto s = discovery_chronology(rows[2], redirects, known, {}, {});
    EXPECT_EQ(s->source_discovery_id, "S");
    EXPECT_EQ(s->raw_redirect_id, "S");
    const auto c = discovery_chronology(rows[3], redirects, known, {}, {});
    EXPECT_EQ(c->source_discovery_id, "C");
    EXPECT_EQ(c->raw_redirect_id, std::nullopt);
    EXPECT_EQ(c->field_id, std::nullopt);
}

}  // namespace
