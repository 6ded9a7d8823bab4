// Reserves snapshot windows: order by date then version, same-day versions,
// identical rows, undated rows, epoch-millisecond dates, trimmed keys, window
// columns overwritten in place, and rows with a blank key kept out of groups.
#include "sodir/derived/reserves/validity.hpp"

#include "tests/cpp/sodir_derived/support.hpp"

namespace {

using namespace derived_test;
using namespace sodir::derived;
using namespace sodir::derived::reserves;

// One table case holds the builder to run, its input csv, the expected window columns in input row
// order, and the expected same-day superseded count.
struct Case {
    const char* name;
    Builder builder;
    std::string csv;
    Col from, to;
    std::int64_t superseded;
};

TEST(ReservesValidity, Windows) {
    // Versions compare as numbers, and a row whose version cannot be read comes first. In the
    // third case the rows chain as x, 2, 10 on one day, which leaves only version 10 open and
    // counts 2. Undated rows get empty windows and are skipped by the chain, so 2010-01-01 still
    // ends at 2011-01-01.
    const std::vector<Case> cases = {
        {"out of order dates", build_discovery_reserves,
         "dscNpdidDiscovery,dscDateOffResEstDisplay\n7,2010-01-01\n7,2015-06-30\n7,2012-03-01\n",
         {"2010-01-01", "2015-06-30", "2012-03-01"}, {"2012-03-01", "", "2015-06-30"}, 0},
        {"versions 1 and 2 on one day, a later date", build_field_reserves,
         "fldNpdidField,fldDateOffResEstDisplay,fldVersion\n1,2020-12-31,2\n1,2020-12-31,1\n1,2021-12-31,\n",
         {"2020-12-31", "2020-12-31", "2021-12-31"}, {"2021-12-31", "2020-12-31", ""}, 1},
        {"version 10 after version 2, absent version first", build_field_reserves,
         "fldNpdidField,fldDateOffResEstDisplay,fldVersion\n1,2020-12-31,10\n1,2020-12-31,2\n1,2020-12-31,x\n",
         {"2020-12-31", "2020-12-31", "2020-12-31"}, {"", "2020-12-31", "2020-12-31"}, 2},
        {"identical rows share one snapshot", build_discovery_reserves,
         "dscNpdidDiscovery,dscDateOffResEstDisplay\n7,2010-01-01\n7,2010-01-01\n",
         {"2010-01-01", "2010-01-01"}, {"", ""}, 0},
        {"undated row breaks nothing", build_discovery_reserves,
         "dscNpdidDiscovery,dscDateOffResEstDisplay\n7,2010-01-01\n7,soon\n7,2011-01-01\n",
         {"2010-01-01", "", "2011-01-01"}, {"2011-01-01", "", ""}, 0},
        {"epoch milliseconds read, cell kept", build_discovery_reserves,
         "dscNpdidDiscovery,dscDateOffResEstDisplay\n7,1600000000000\n7,2021-01-01\n",
         {"2020-09-13", "2021-01-01"}, {"2021-01-01", ""}, 0},
        {"keys differing by blanks are one group", build_field_reserves_company,
         "fldNpdidField,cmpDateOffResEstDisplay\n 5,2001-01-01\n5 ,2002-01-01\n",
         {"2001-01-01", "2002-01-01"}, {"2002-01-01", ""}, 0},
        {"NaN and inf versions read as numbers", build_field_reserves,
         "fldNpdidField,fldDateOffResEstDisplay,fldVersion\n1,2020-12-31,inf\n1,2020-12-31,NaN\n1,2020-12-31,-1\n",
         {"2020-12-31", "2020-12-31", "2020-12-31"}, {"", "2020-12-31", "2020-12-31"}, 2},
        // Without their key the rows name no discovery: chaining them would end
        // one unrelated estimate at the next.
        {"blank keys join no group", build_discovery_reserves,
         "dscNpdidDiscovery,dscDateOffResEstDisplay\n,2010-01-01\n ,2010-01-01\n,2012-01-01\n",
         {"2010-01-01", "2010-01-01", "2012-01-01"}, {"", "", ""}, 0},
        {"table without its key column", build_field_reserves,
         "fldDateOffResEstDisplay,fldVersion\n2010-01-01,1\n2010-01-01,2\n", {"2010-01-01", "2010-01-01"}, {"", ""}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder decides the stem, which names both the input file and the counter. Any
        // builder other than the two named here reads field_reserves_company.csv.
        std::string stem = c.builder == build_field_reserves       ? "field_reserves"
                           : c.builder == build_discovery_reserves ? "discovery_reserves"
                                                                   : "field_reserves_company";
        Built b = build(c.builder, {{stem + ".csv", c.csv}});
        // Windows are checked in input row order, not in sorted order. In the first case the
        // sorted dates 2010, 2012 and 2015 each end at the next one, so the rows as written get
        // 2012-03-01, "" and 2015-06-30.
        EXPECT_EQ(b.col("existsFrom"), c.from);
        EXPECT_EQ(b.col("existsTo"), c.to);
        // In the second case, versions 1 and 2 share 2020-12-31, so version 1 ends on its own
        // start day and counts once. The row with a blank version comes last at 2021-12-31 and
        // stays open.
        EXPECT_EQ(b.counter(stem + "_superseded_same_day"), c.superseded);
        // Each builder records exactly one counter, even when its value is zero.
        EXPECT_EQ(b.stats.counters.size(), 1u);
    }
}

TEST(ReservesValidity, ColumnsInPlaceAndHeaderOnly) {
    // Existing existsTo and existsFrom columns keep their positions, and their stale "old" cells
    // are overwritten. The single snapshot stays open.
    Built b = build(build_discovery_reserves,
                    {{"discovery_reserves.csv",
                      "existsTo,dscNpdidDiscovery,dscDateOffResEstDisplay,existsFrom,x\nold,7,2010-01-01,old,a\n"}});
    EXPECT_EQ(b.table.headers, (Col{"existsTo", "dscNpdidDiscovery", "dscDateOffResEstDisplay", "existsFrom", "x"}));
    EXPECT_EQ(b.table.rows[0], (Col{"", "7", "2010-01-01", "2010-01-01", "a"}));

    // With only a header, the two window columns are appended at the end and the counter is still
    // recorded as zero.
    Built empty = build(build_field_reserves, {{"field_reserves.csv", "fldNpdidField\n"}});
    EXPECT_EQ(empty.table.headers, (Col{"fldNpdidField", "existsFrom", "existsTo"}));
    EXPECT_TRUE(empty.table.rows.empty());
    EXPECT_EQ(empty.counter("field_reserves_superseded_same_day"), 0);
}

}  // namespace
