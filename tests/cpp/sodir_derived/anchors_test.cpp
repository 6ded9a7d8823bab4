// Existence windows per builder: wellbores, licences (plus one day, raised to
// the grant), seismic acquisitions, discoveries, fields (history start, year
// fallback, reserves snapshot, produced oil equivalents), the loaders, and the
// fixes for rows without an id; a broken row late in an input fails its builder.
#include "sodir/derived/anchors/discovery.hpp"
#include "sodir/derived/anchors/field.hpp"
#include "sodir/derived/anchors/licence.hpp"
#include "sodir/derived/anchors/loaders.hpp"
#include "sodir/derived/anchors/wellbore.hpp"
#include "sodir/derived/enrich/status_tables.hpp"

#include <limits>

#include "tests/cpp/sodir_derived/support.hpp"

namespace {

using namespace derived_test;
using namespace sodir::derived;
using namespace sodir::derived::anchors;

// Input columns keep their order: the existing existsFrom is filled in place, and wlbOutcome and
// existsTo are appended. wlbOutcome keeps the trimmed status only for outcomes it recognises, so "
// JUNKED " gives JUNKED, while lower-case "blowout" and "BLOWOUT2" give nothing. Rows 1 and 5
// start at their entry date and stay open.
TEST(WellboreTable, OutcomesAndWindows) {
    Built b = build(build_wellbore,
                    {{"wellbore.csv",
                      "existsFrom,wlbNpdidWellbore,wlbStatus,wlbEntryDate,wlbDateUpdated,wlbMainArea\n"
                      "x,1,BLOWOUT,1990-01-01,,north sea\n"
                      "x,2, JUNKED ,1950-01-01,1955-03-01,\n"
                      "x,3,blowout,,,\n"
                      "x,4,BLOWOUT2,,bad,\n"
                      "x,5,P&A,1991-02-03,,\n"}});
    EXPECT_EQ(b.table.headers,
              (Col{"existsFrom", "wlbNpdidWellbore", "wlbStatus", "wlbEntryDate", "wlbDateUpdated", "wlbMainArea",
                   "wlbOutcome", "existsTo"}));
    EXPECT_EQ(b.col("wlbOutcome"), (Col{"BLOWOUT", "JUNKED", "", "", ""}));
    // Before the cut-off the update date still gives the never-active window.
    EXPECT_EQ(b.col("existsFrom"), (Col{"1990-01-01", "1955-03-01", "2000-01-01", "2000-01-01", "1991-02-03"}));
    // Rows 2 to 4 count as never active. Row 2, entered before the cut-off, opens and closes on
    // its update date. Rows 3 and 4 have no usable entry or update date and get 2000-01-01 for
    // both ends.
    EXPECT_EQ(b.col("existsTo"), (Col{"", "1955-03-01", "2000-01-01", "2000-01-01", ""}));
    EXPECT_EQ(b.col("wlbMainArea")[0], "north sea");  // not upper-cased for this table
    EXPECT_EQ(b.counter("wellbore_outcomes"), 2);
    EXPECT_EQ(b.counter("wellbore_never_active"), 3);

    // With only a header, the three columns are appended in the order wlbOutcome, existsFrom,
    // existsTo, and both counters are still reported, as zero.
    Built empty = build(build_wellbore, {{"wellbore.csv", "wlbNpdidWellbore\n"}});
    EXPECT_EQ(empty.table.headers, (Col{"wlbNpdidWellbore", "wlbOutcome", "existsFrom", "existsTo"}));
    EXPECT_EQ(empty.counter("wellbore_outcomes"), 0);
    EXPECT_EQ(empty.counter("wellbore_never_active"), 0);
}

// existsTo is the valid-to date plus one day, across month ends, year ends and leap days:
// 2030-12-31 gives 2031-01-01, 2024-02-28 gives 2024-02-29, and 9999-12-31 gives the five-digit
// 10000-01-01. An end before the grant is raised to it, so 2010-04-15 plus one day is 2010-04-16,
// lifted to 2010-05-01. existsFrom is the grant date, empty when there is none. The 1959-12-31 row
// falls before the cut-off, so both its ends are emptied and licence_windows_emptied counts it.
TEST(LicenceTable, Windows) {
    Built b = build(build_licence, {{"licence.csv",
                                     "prlDateGranted,prlDateValidTo,prlMainArea\n"
                                     "1965-08-18,2030-12-31,north sea\n"
                                     ",2023-02-28,\n"
                                     ",2024-02-28,\n"
                                     "2010-05-01,2010-04-15,\n"
                                     "2010-05-01,2010-04-30,\n"
                                     ",2001-01-31,\n"
                                     "1959-12-31,1959-12-31,\n"
                                     "2000-01-01,9999-12-31,\n"}});
    EXPECT_EQ(b.col("existsFrom"), (Col{"1965-08-18", "", "", "2010-05-01", "2010-05-01", "", "", "2000-01-01"}));
    EXPECT_EQ(b.col("existsTo"), (Col{"2031-01-01", "2023-03-01", "2024-02-29", "2010-05-01", "2010-05-01",
                                      "2001-02-01", "", "10000-01-01"}));
    // Unlike the wellbore table, this table upper-cases its main area.
    EXPECT_EQ(b.col("prlMainArea")[0], "NORTH SEA");
    EXPECT_EQ(b.counter("licence_windows_emptied"), 1);

    // With only a header, existsFrom and existsTo are appended and the counter is reported as
    // zero.
    Built empty = build(build_licence, {{"licence.csv", "prlName\n"}});
    EXPECT_EQ(empty.table.headers, (Col{"prlName", "existsFrom", "existsTo"}));
    EXPECT_EQ(empty.counter("licence_windows_emptied"), 0);
}

// existsFrom is the earlier of the start and plan dates, among those that parse and are not before
// the cut-off. Row 2 drops 1955-07-01 and keeps 1998-05-15, and row 4 has no usable date. existsTo
// stays empty and no counter is kept.
TEST(SeismicAndPlainTables, Windows) {
    Built s = build(build_seismic_acquisition, {{"seismic_acquisition.csv",
                                                 "seaDateStarting,seaPlanFromDate\n"
                                                 "1998-06-01,1998-05-15\n"
                                                 "1955-07-01,1998-05-15\n"
                                                 "1998-06-01,\n"
                                                 ",x\n"}});
    EXPECT_EQ(s.col("existsFrom"), (Col{"1998-05-15", "1998-05-15", "1998-06-01", ""}));
    EXPECT_EQ(s.col("existsTo"), (Col{"", "", "", ""}));
    EXPECT_TRUE(s.stats.counters.empty());

    // These plain tables only upper-case the main area, without trimming it, and non-ASCII letters
    // change too, so "nordsjøen" becomes "NORDSJØEN".
    Built t = build(build_licence_task, {{"licence_task.csv", "prlName,prlMainArea\n001,nordsjøen\n"}});
    EXPECT_EQ(t.table.rows, (std::vector<Col>{{"001", "NORDSJØEN"}}));
    Built k = build(build_block, {{"block.csv", "blcName,blcMainArea\n1/2, barents \n"}});
    EXPECT_EQ(k.table.rows, (std::vector<Col>{{"1/2", " BARENTS "}}));
}

// Keys are trimmed, empty keys are skipped, and the earliest remaining start per key is kept. Row
// a ends the day before it starts and still counts, while b ends two days before and is dropped. c
// starts before the cut-off and is dropped. d keeps 2003-01-01 over 2005-01-01, and " e " becomes
// "e".
TEST(Loaders, EarliestStartAndOptionalTables) {
    test_support::TempDir dir;
    test_support::write_file(dir.file("h.csv"),
                             "k,f,t\n"
                             "a,2001-05-10,2001-05-09\n"  // counts: ends the day before it starts
                             "b,2001-05-10,2001-05-08\n"  // inverted: dropped
                             "c,1959-12-31,\n"            // before the cut-off
                             "d,2005-01-01,\n"
                             "d,2003-01-01,2004-01-01\n"
                             ",1999-01-01,\n"
                             " e ,2010-01-01,\n");
    auto m = earliest_start_by_key(dir.path(), "h", "k", "f", "t");
    ASSERT_TRUE(m.has_value());
    std::map<std::string, std::string> got;
    for (const auto& [k, d] : *m) got[k] = sodir::temporal::format_date(d);
    EXPECT_EQ(got, (std::map<std::string, std::string>{{"a", "2001-05-10"}, {"d", "2003-01-01"}, {"e", "2010-01-01"}}));

    // A folder named like the table counts as no table: the call succeeds with an empty optional.
    // A missing file gives an empty map, and a CSV with an unterminated quote fails the whole
    // call.
    std::filesystem::create_directory(dir.file("folder.csv"));
    auto none = load_optional_table(dir.path(), "folder");
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    auto absent = earliest_start_by_key(dir.path(), "absent", "k", "f", "t");
    ASSERT_TRUE(absent.has_value());
    EXPECT_TRUE(absent->empty());
    test_support::write_file(dir.file("bad.csv"), "k\n\"x\n");
    EXPECT_FALSE(earliest_start_by_key(dir.path(), "bad", "k", "f", "t").has_value());
}

// Discovery 1 takes the 1987-06-14 completion of wellbore 10, which falls inside its discovery
// year. Discovery 2's wellbore completes in 1988, so it keeps 1987-01-01, and 3 has no year and
// stays empty despite its wellbore. Discovery 4 takes its 1991-11-01 operator start, earlier than
// both 1992 and the 1995 inclusion. Discovery 5's year 1958 is before the cut-off, which leaves
// the 1974-03-01 inclusion. "1987.0" reads as 1987. Discovery 7's year and completion both fall in
// 1958, so nothing remains, and 8 ignores that 1958 completion and keeps 1987-01-01.
TEST(DiscoveryTable, Windows) {
    const std::string wellbore =
        "wlbNpdidWellbore,wlbCompletionDate\n10,1987-06-14\n11,1988-02-01\n12,1990-05-05\n13,1958-03-01\n";
    const std::string discovery =
        "dscNpdidDiscovery,dscDiscoveryYear,wlbNpdidWellbore,nmaName\n"
        "1,1987,10,north sea\n"
        "2,1987,11,\n"
        "3,,12,\n"
        "4,1992,,\n"
        "5,1958,,\n"
        "6,1987.0,,\n"
        "7,1958,13,\n"
        "8,1987,13,\n";
    const std::string operators = "dscNpdidDiscovery,dscOperatorFrom,dscOperatorTo\n4,1991-11-01,\n";
    const std::string inclusions =
        "dscNpdidDiscovery,fldDiscoveryInclFromDate,fldDiscoveryInclToDate\n4,1995-01-01,\n5,1974-03-01,\n";
    Built b = build(build_discovery, {{"discovery.csv", discovery},
                                      {"wellbore.csv", wellbore},
                                      {"discovery_operator_hst.csv", operators},
                                      {"field_discoveries_incl_hst.csv", inclusions}});
    EXPECT_EQ(b.col("existsFrom"), (Col{"1987-06-14", "1987-01-01", "", "1991-11-01", "1974-03-01", "1987-01-01", "",
                                        "1987-01-01"}));
    // Discoveries never get an end.
    EXPECT_EQ(b.col("existsTo"), Col(8, ""));
    EXPECT_EQ(b.col("nmaName")[0], "NORTH SEA");
    EXPECT_TRUE(b.stats.counters.empty());
}

TEST(DiscoveryTable, EmptyWellboreIdMatchesNothing) {
    // An id-less discovery took the completion day of an unrelated id-less wellbore (1987-06-14).
    Built b = build(build_discovery, {{"discovery.csv", "dscNpdidDiscovery,dscDiscoveryYear,wlbNpdidWellbore\n1,1987,\n"},
                                      {"wellbore.csv", "wlbNpdidWellbore,wlbCompletionDate\n,1987-06-14\n"}});
    // The empty wellbore id finds no wellbore, so only the year start 1987-01-01 remains.
    EXPECT_EQ(b.col("existsFrom"), (Col{"1987-01-01"}));
}

TEST(FieldTable, ProducedOeFormatting) {
    struct Case {
        double sum;
        std::optional<std::string> want;
    };
    const std::vector<Case> cases = {
        {3.75, "3.75"}, {3.0, "3"}, {1.0000006, "1.000001"}, {0.0000004, "0"}, {0.0000005, "0.000001"},
        {0.0, std::nullopt}, {-2.0, std::nullopt}, {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e303, std::nullopt},  // scaling to micro-units leaves the double range
        {123456.1234564, "123456.123456"}, {2.5e-6, "0.000003"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_produced_oe(c.sum), c.want) << c.sum;
}

TEST(FieldTable, Columns) {
    const std::string field =
        "fldNpdidField,fldDiscoveryYear,fldMainArea,fldRemainingOE\n"
        "1,1971,north sea,old\n"
        "2,1955,,old\n"
        "3,1971.6,,old\n"
        "4,1960,,old\n"
        "5,nan,,old\n";
    const std::string licensees = "fldNpdidField,fldLicenseeFrom,fldLicenseeTo\n4,1984-07-15,\n";
    const std::string operators = "fldNpdidField,fldOperatorFrom,fldOperatorTo\n4,1985-03-01,\n";
    const std::string reserves =
        "fldNpdidField,fldDateOffResEstDisplay,fldVersion,fldRecoverableOil,fldRemainingOE\n"
        "1,2020-12-31,2,a,r2\n"
        "1,2020-12-31,10,b,r10\n"
        "1,2020-12-31,10,c,r10b\n"
        "2,1955-06-30, 3 ,d,\n"
        "3,,1,e,\n";
    const std::string profiles =
        "prfPeriod,prfInformationCarrierKind,prfNpdidInformationCarrier,prfPrdOeNetMillSm3\n"
        "month,FIELD,1,1.25\n"
        "month, FIELD ,1,2.5\n"
        "year,FIELD,1,100\n"
        "month,field,1,100\n"
        "month,FIELD,2,2\n"
        "month,FIELD,2,1\n"
        "month,FIELD,3,1\n"
        "month,FIELD,3,-1\n"
        "month,FIELD,4,x\n";
    Built b = build(build_field, {{"field.csv", field},
                                  {"field_licensee_hst.csv", licensees},
                                  {"field_operator_hst.csv", operators},
                                  {"field_reserves.csv", reserves},
                                  {"profiles.csv", profiles}});
    EXPECT_EQ(b.col("fldMainArea")[0], "NORTH SEA");
    // A field's earliest licensee or operator start is used when it has one, so field 4 takes
    // 1984-07-15 over its 1960 year. Otherwise the field gets 1 January of its discovery year:
    // field 1 gets 1971-01-01 and "1971.6" reads as 1971. Field 2's 1955 is before the cut-off and
    // "nan" does not parse, so both stay empty.
    EXPECT_EQ(b.col("existsFrom"), (Col{"1971-01-01", "", "1971-01-01", "1984-07-15", ""}));
    EXPECT_EQ(b.col("existsTo"), Col(5, ""));
    // Each field takes the reserves row with the highest version compared as a number (10 beats 2,
    // and " 3 " is trimmed), the first such row on ties (b over c). A row without a date is not
    // taken, so field 3 gets nothing. fldRemainingOE is replaced for every field, so the "old"
    // values go even where no snapshot applies. Columns the reserves file lacks, such as
    // fldInplaceFreeGas, are added empty.
    EXPECT_EQ(b.col("fldRecoverableOil"), (Col{"b", "d", "", "", ""}));
    EXPECT_EQ(b.col("fldRemainingOE"), (Col{"r10", "", "", "", ""}));  // in place
    EXPECT_EQ(b.col("fldReservesDate"), (Col{"2020-12-31", "1955-06-30", "", "", ""}));
    EXPECT_EQ(b.col("fldReservesVersion"), (Col{"10", "3", "", "", ""}));
    EXPECT_EQ(b.col("fldInplaceFreeGas"), Col(5, ""));
    // Monthly rows of carrier kind FIELD are summed per carrier id. The kind is trimmed but
    // compared case-sensitively, so "field" is skipped, and so is the yearly row. Field 1 gets
    // 1.25 + 2.5 = 3.75 and field 2 gets 3. Field 3 sums to 0 and field 4's only value does not
    // parse, so both stay empty and the counter is 2.
    EXPECT_EQ(b.col("fldProducedOE"), (Col{"3.75", "3", "", "", ""}));
    EXPECT_EQ(b.counter("field_reserves_snapshots"), 2);
    EXPECT_EQ(b.counter("field_produced_oe"), 2);
    // The four input columns plus eighteen added ones.
    EXPECT_EQ(b.table.headers.size(), 4u + 13u + 5u);

    // With field.csv alone, the added columns exist but stay empty, and both counters are reported
    // as zero.
    Built alone = build(build_field, {{"field.csv", "fldNpdidField\n1\n"}});
    EXPECT_EQ(alone.col("fldRecoverableOil"), Col{""});
    EXPECT_EQ(alone.col("fldProducedOE"), Col{""});
    EXPECT_EQ(alone.counter("field_reserves_snapshots"), 0);
    EXPECT_EQ(alone.counter("field_produced_oe"), 0);
}

TEST(FieldTable, EmptyIdsMatchNothing) {
    // A field without an id took the snapshot and the production of rows without a key.
    Built b = build(build_field,
                    {{"field.csv", "fldNpdidField,fldDiscoveryYear\n,1980\n"},
                     {"field_reserves.csv", "fldNpdidField,fldDateOffResEstDisplay,fldRecoverableOil\n,2020-01-01,9\n"},
                     {"profiles.csv", "prfPeriod,prfInformationCarrierKind,prfPrdOeNetMillSm3\nmonth,FIELD,5\n"}});
    // Both cells stay empty and neither counter moves.
    EXPECT_EQ(b.col("fldRecoverableOil"), Col{""});
    EXPECT_EQ(b.col("fldProducedOE"), Col{""});
    EXPECT_EQ(b.counter("field_reserves_snapshots"), 0);
    EXPECT_EQ(b.counter("field_produced_oe"), 0);
}

TEST(FieldTable, NonFiniteProductionPassedOver) {
    // One "NaN" month turned the field's whole sum into NaN and emptied its cell.
    Built b = build(build_field, {{"field.csv", "fldNpdidField\n1\n"},
                                  {"profiles.csv",
                                   "prfPeriod,prfInformationCarrierKind,prfNpdidInformationCarrier,prfPrdOeNetMillSm3\n"
                                   "month,FIELD,1,2\nmonth,FIELD,1,NaN\nmonth,FIELD,1,inf\n"}});
    // The NaN and inf rows are skipped, so the sum is the finite 2 and the field is counted once.
    EXPECT_EQ(b.col("fldProducedOE"), Col{"2"});
    EXPECT_EQ(b.counter("field_produced_oe"), 1);
}

TEST(Builders, BrokenRowLateInAnInputFails) {
    // Inputs read a row at a time: a bad row after good ones still fails the
    // builder with the reader's error, as a whole-file read did.
    const std::string wellbore = "wlbNpdidWellbore,wlbEntryDate,wlbCompletionDate,wlbStatus,wlbDateUpdated\n"
                                 "1,1990-01-01,1990-02-01,P&A,2001-01-01\n2,1991-01-01,,\xFF,2001-01-01\n";
    const std::string profiles = "prfPeriod,prfInformationCarrierKind,prfNpdidInformationCarrier,prfPrdOeNetMillSm3\n"
                                 "month,FIELD,1,2\nmonth,FIELD,\"1,3\n";
    // broken is the file whose path must appear in the error, which need not be the builder's main
    // input.
    struct Case {
        const char* name;
        Builder builder;
        Files files;
        std::string broken;  // the file the error names
    };
    // The second wellbore row holds a 0xFF byte, which never occurs in UTF-8, and the second
    // profiles row opens a quote it never closes. The discovery builder fails on wellbore.csv even
    // though its own discovery file is sound.
    const std::vector<Case> cases = {
        {"wellbore", build_wellbore, {{"wellbore.csv", wellbore}}, "wellbore.csv"},
        {"wellbore history", build_wellbore_status_hst, {{"wellbore.csv", wellbore}}, "wellbore.csv"},
        {"well status list", build_well_status, {{"wellbore.csv", wellbore}}, "wellbore.csv"},
        {"discovery", build_discovery,
         {{"discovery.csv", "dscNpdidDiscovery,dscDiscoveryYear,wlbNpdidWellbore\n9,1990,1\n"},
          {"wellbore.csv", wellbore}},
         "wellbore.csv"},
        {"field", build_field, {{"field.csv", "fldNpdidField,fldDiscoveryYear\n1,1980\n"}, {"profiles.csv", profiles}},
         "profiles.csv"},
    };
    // Each case gets its own directory, and the error must render as a csv error whose row message
    // names the full path of the broken file.
    for (const auto& c : cases) {
        test_support::TempDir dir;
        for (const auto& [name, bytes] : c.files) test_support::write_file(dir.file(name), bytes);
        DerivedStats stats;
        auto t = c.builder(dir.path(), stats);
        ASSERT_FALSE(t.has_value()) << c.name;
        EXPECT_TRUE(t.error().render().starts_with("csv error: row " + dir.file(c.broken).string() + ": "))
            << c.name << ": " << t.error().render();
    }
}

}  // namespace
