// Reserves summaries: latest usable date, duplicates, conflicts and sums.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sodir/volume/reserves.hpp"
#include "sodir/volume/sha256.hpp"
#include "tests/cpp/sodir_volume/support.hpp"

namespace {

using namespace sodir::volume;
using volume_test::make_rows;
using volume_test::refs;

// Case rows give cells in this order and may stop early, leaving the later columns absent. The
// five volume columns land in recoverable[0..4], so in "classes summed" the cells "5" and "1" give
// oil 5 and gas 1.
const std::vector<std::string> DSC = {"dscNpdidDiscovery", "dscReservesRC", "dscDateOffResEstDisplay",
                                      "dscRecoverableOil", "dscRecoverableGas", "dscRecoverableNGL",
                                      "dscRecoverableCondensate", "dscRecoverableOe"};
// Field rows have no class column, and the last volume column is spelled with a capital E, which
// FieldBasis reads into recoverable[4].
const std::vector<std::string> FLD = {"fldNpdidField", "fldDateOffResEstDisplay", "fldRecoverableOil",
                                      "fldRecoverableGas", "fldRecoverableNGL", "fldRecoverableCondensate",
                                      "fldRecoverableOE"};

// What one case expects. When date is empty, the aggregate must return nothing and the other
// members go unchecked.
struct Expect {
    std::optional<std::string> date;  // nothing: no summary
    // Read at indexes 0 to 4 whenever date is set, so such cases must list all five.
    std::vector<std::optional<double>> values = {};
    // JSON array text of the non-blank classes in sorted order, so the B-then-A rows of "classes
    // summed" give A before B.
    std::string classes = "";
    // Rows repeating another row's class, date and parsed values, such as "1.5" beside "1.50";
    // they add nothing to the sums.
    std::uint64_t duplicates = 0;
};

struct GroupCase {
    const char* name;
    bool field_basis;
    std::vector<std::vector<std::string>> rows;
    Expect expect;
};

// An absent sum: no row at the chosen date has a parseable value in that column.
const std::optional<double> NONE;

// Each case traces one rule. At one date, rows of one class whose value sets differ make that date
// unusable, and the next older date is tried. A blank row beside a valued row of its class differs
// in the same way. Different classes add up. Blank, non-numeric, NaN and infinite cells count as
// no value. Dates are compared after normalising, so "2010-2-1" becomes 2010-02-01 and loses to
// 2010-10-01, which it would beat as raw text.
TEST(AggregateReservesGroup, Cases) {
    // More traces: 1262304000000 epoch milliseconds lands on 2010-01-01 and joins the ISO row
    // there, giving 10 + 2 = 12. 20100101 reads as a day newer than 2009-06-30. A row with a blank
    // class still adds its 1 to A's 2, but it adds no class.
    const std::vector<GroupCase> cases = {
        {"conflicting class skips to the older date", false,
         {{"1", "A", "2012-12-31", "10"}, {"1", "A", "2012-12-31", "12"}, {"1", "A", "2011-12-31", "7"}},
         {"2011-12-31", {7.0, NONE, NONE, NONE, NONE}, "[\"A\"]", 0}},
        {"classes summed", false,
         {{"1", "B", "2012-12-31", "5", "1"}, {"1", "A", "2012-12-31", "10"}},
         {"2012-12-31", {15.0, 1.0, NONE, NONE, NONE}, "[\"A\",\"B\"]", 0}},
        {"the same row twice counts once", false,
         {{"1", "A", "2012-12-31", "10"}, {"1", "A", "2012-12-31", "10"}},
         {"2012-12-31", {10.0, NONE, NONE, NONE, NONE}, "[\"A\"]", 1}},
        {"1.5 and 1.50 are duplicates", false,
         {{"1", "A", "2012-12-31", "1.5"}, {"1", "A", "2012-12-31", "1.50"}},
         {"2012-12-31", {1.5, NONE, NONE, NONE, NONE}, "[\"A\"]", 1}},
        {"blank, words and NaN skip the date", false,
         {{"1", "A", "2012-12-31", " ", "x", "nan", "inf"}, {"1", "A", "2010-01-01", "", "4"}},
         {"2010-01-01", {NONE, 4.0, NONE, NONE, NONE}, "[\"A\"]", 0}},
        {"a blank row beside a valued one of its class conflicts", false,
         {{"1", "A", "2012-12-31", "10"}, {"1", "A", "2012-12-31", ""}, {"1", "A", "2001-01-01", "3"}},
         {"2001-01-01", {3.0, NONE, NONE, NONE, NONE}, "[\"A\"]", 0}},
        {"no date at all", false, {{"1", "A", " ", "10"}, {"1", "A", "soon", "10"}}, {std::nullopt}},
        {"epoch milliseconds and ISO meet on one date", false,
         {{"1", "A", "1262304000000", "10"}, {"1", "B", "2010-01-01", "2"}},
         {"2010-01-01", {12.0, NONE, NONE, NONE, NONE}, "[\"A\",\"B\"]", 0}},
        {"a looser date is the same day, and sorts as a date", false,
         {{"1", "A", "2010-10-01", "1"}, {"1", "A", "2010-2-1", "5"}, {"1", "B", "2010-02-01", "2"}},
         {"2010-10-01", {1.0, NONE, NONE, NONE, NONE}, "[\"A\"]", 0}},
        {"YYYYMMDD numbers are dates", false,
         {{"1", "A", "20100101", "1"}, {"1", "A", "2009-06-30", "5"}},
         {"2010-01-01", {1.0, NONE, NONE, NONE, NONE}, "[\"A\"]", 0}},
        {"values present in some rows only", false,
         {{"1", "A", "2012-12-31", "1", "", "3"}, {"1", "B", "2012-12-31", "", "", "4"}},
         {"2012-12-31", {1.0, NONE, 7.0, NONE, NONE}, "[\"A\",\"B\"]", 0}},
        {"a row without class", false,
         {{"1", " ", "2012-12-31", "1"}, {"1", "A", "2012-12-31", "2"}},
         {"2012-12-31", {3.0, NONE, NONE, NONE, NONE}, "[\"A\"]", 0}},
    };
    for (const auto& c : cases) {
        auto rows = make_rows(DSC, c.rows);
        // refs holds pointers into rows, so rows must outlive r.
        auto r = refs(rows);
        // The date column picks which cell dates each row; field_basis is false in every case of
        // this table.
        const auto e = aggregate_reserves_group(r, DISCOVERY_DATE_COLUMN, c.field_basis);
        // ASSERT ends the whole test on a presence mismatch, so later cases are skipped; the
        // message names the case.
        ASSERT_EQ(e.has_value(), c.expect.date.has_value()) << c.name;
        if (!e) continue;
        EXPECT_EQ(e->estimate_date, *c.expect.date) << c.name;
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(e->recoverable[i], c.expect.values[i]) << c.name << " value " << i;
        EXPECT_EQ(e->resource_class, c.expect.classes) << c.name;
        EXPECT_EQ(e->source_duplicate_count, c.expect.duplicates) << c.name;
        // The identity must be the SHA-256 hex of the stored source JSON.
        EXPECT_EQ(e->source_record_identity, sha256_hex(e->source_record_json)) << c.name;
    }
}

// Trace: at 2012-12-31 the value sets (1,2) and (3,4) differ, so that date is dropped. At
// 2011-12-31, "5" and "5.0" parse equal, leaving one value set, one duplicate, and sums of 5 and 6
// rather than 10 and 12.
TEST(AggregateReservesGroup, FieldBasis) {
    // Any two value sets at one date conflict: field rows carry no class.
    auto rows = make_rows(FLD, {{"9", "2012-12-31", "1", "", "", "", "2"},
                                {"9", "2012-12-31", "3", "", "", "", "4"},
                                {"9", "2011-12-31", "5", "", "", "", "6"},
                                {"9", "2011-12-31", "5.0", "", "", "", "6"}});
    auto r = refs(rows);
    // Field basis: dates come from the field date column and no class is read.
    const auto e = aggregate_reserves_group(r, FIELD_DATE_COLUMN, true);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->estimate_date, "2011-12-31");
    EXPECT_EQ(e->recoverable[0], 5.0);
    EXPECT_EQ(e->recoverable[4], 6.0);  // fldRecoverableOE, not ...Oe
    EXPECT_EQ(e->resource_class, "[]");
    EXPECT_EQ(e->source_duplicate_count, 1u);
}

// Pins the exact JSON of the source rows and its digest, so any change in row order, escaping or
// column choice shows up here.
TEST(AggregateReservesGroup, PinnedSourceRowsAndDigest) {
    // The note column is not a reserves column, yet it still appears in the JSON with its bytes
    // kept and its newline and quotes escaped.
    auto rows = make_rows({"dscNpdidDiscovery", "dscReservesRC", "dscDateOffResEstDisplay", "dscRecoverableOil", "note"},
                          {{"7", "B", "2012-12-31", "2", "line\nbreak \"q\""},
                           {"7", "A", "2012-12-31", "1.5", "\xC3\xA6"},
                           {"7", "A", "2012-12-31", "1.50", "\xC3\xA6"}});
    auto r = refs(rows);
    const auto e = aggregate_reserves_group(r, DISCOVERY_DATE_COLUMN, false);
    // Keys sort alike up to the oil cell, so "1.5" < "1.50" < "2" orders the rows, and the B row
    // given first comes last.
    ASSERT_TRUE(e);
    // Rows ordered by their object text; duplicates listed.
    const std::string json =
        "[{\"dscDateOffResEstDisplay\":\"2012-12-31\",\"dscNpdidDiscovery\":\"7\",\"dscRecoverableOil\":\"1.5\","
        "\"dscReservesRC\":\"A\",\"note\":\"\xC3\xA6\"},"
        "{\"dscDateOffResEstDisplay\":\"2012-12-31\",\"dscNpdidDiscovery\":\"7\",\"dscRecoverableOil\":\"1.50\","
        "\"dscReservesRC\":\"A\",\"note\":\"\xC3\xA6\"},"
        "{\"dscDateOffResEstDisplay\":\"2012-12-31\",\"dscNpdidDiscovery\":\"7\",\"dscRecoverableOil\":\"2\","
        "\"dscReservesRC\":\"B\",\"note\":\"line\\nbreak \\\"q\\\"\"}]";
    EXPECT_EQ(e->source_record_json, json);
    // A fixed digest of the text above; it changes whenever any byte of that text does.
    EXPECT_EQ(e->source_record_identity, "a04f093ceeba34e75c0e60296c1b6209701478e603115108fc11eb45671f057e");
    // 1.5 and 1.50 are one value set, counted once: 1.5 + 2 = 3.5. Both rows still stay in the
    // JSON, and the duplicate count is 1.
    EXPECT_EQ(e->recoverable[0], 3.5);
    EXPECT_EQ(e->source_duplicate_count, 1u);
}

// Keys are id cells as stored: "7" and " 7 " make two groups, and the blank id makes none. "8"
// drops out because its only date, "never", does not parse.
TEST(GroupReservesByKey, KeysAsStored) {
    auto rows = make_rows(DSC, {{"7", "A", "2012-12-31", "1"},
                                {" 7 ", "A", "2012-12-31", "2"},
                                {"", "A", "2012-12-31", "3"},
                                {"8", "A", "never", "4"}});
    const auto m = group_reserves_by_key(rows, "dscNpdidDiscovery", DISCOVERY_DATE_COLUMN, false);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at("7").recoverable[0], 1.0);
    EXPECT_EQ(m.at(" 7 ").recoverable[0], 2.0);
    EXPECT_TRUE(group_reserves_by_key({}, "dscNpdidDiscovery", DISCOVERY_DATE_COLUMN, false).empty());
}

// A group that holds rows whose id equals its key uses only those rows; otherwise all its rows are
// aggregated together.
TEST(SummarizeReportingGroups, OwnRowsFirst) {
    auto rows = make_rows(DSC, {{"A", "X", "2001-01-01", "1"},
                                {"B", "X", "2012-01-01", "9"},
                                {"C", "X", "2005-01-01", "2"},
                                {"D", "X", "2006-01-01", "3"}});
    RowGroups groups;
    groups["A"] = {&rows[0], &rows[1]};  // A has its own row: B's newer one is ignored
    groups["Z"] = {&rows[2], &rows[3]};  // Z has none: its included discoveries meet
    const auto m = summarize_reporting_groups(groups);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at("A").estimate_date, "2001-01-01");
    EXPECT_EQ(m.at("A").recoverable[0], 1.0);
    // Z's rows meet at their latest date, 2006-01-01, so D's 3 stands alone and C's 2 from 2005 is
    // not added.
    EXPECT_EQ(m.at("Z").estimate_date, "2006-01-01");
    EXPECT_EQ(m.at("Z").recoverable[0], 3.0);
}

}  // namespace
