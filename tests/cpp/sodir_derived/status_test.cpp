// Status periods and the status tables: relabelled completions, appended
// inferred starts, the reclassification slot, same-day order, the cut-off,
// facilities not yet in service, pipelines, the canonical wellbore status list,
// and id-less entities left out of the histories.
#include "sodir/derived/enrich/status_periods.hpp"
#include "sodir/derived/enrich/status_tables.hpp"

#include "tests/cpp/sodir_derived/support.hpp"

namespace {

using namespace derived_test;
using namespace sodir::derived;

// A period as "STATUS from..to basis".
std::vector<std::string> show(const std::vector<StatusPeriod>& periods) {
    // An open period prints nothing after the two dots, so a line such as "X 1990-05-01.. basis"
    // marks the current period.
    std::vector<std::string> out;
    for (const auto& p : periods)
        out.push_back(p.status + " " + sodir::temporal::format_date(p.valid_from) + ".." +
                      (p.valid_to ? sodir::temporal::format_date(*p.valid_to) : "") + " " + std::string(p.basis));
    return out;
}

// Builds an in-memory table without touching disk; the rows replace the created table's rows
// exactly as given.
sodir::SodirTable table(std::vector<std::string> headers, std::vector<std::vector<std::string>> rows) {
    sodir::SodirTable t = sodir::SodirTable::create(std::move(headers));
    t.rows = std::move(rows);
    return t;
}

TEST(StatusPeriods, Wellbores) {
    // Six of these columns each feed one slot: the permit, entry, completion, reclassification and
    // plugging dates, plus the current status.
    const std::vector<std::string> H = {"wlbNpdidWellbore", "wlbDrillPerApprovedPermitDate", "wlbEntryDate",
                                        "wlbCompletionDate", "wlbDateReclass", "wlbPluggedAbandonDate", "wlbStatus"};
    struct Case {
        const char* name;
        std::vector<std::string> row;
        std::vector<std::string> want;
    };
    // A current status that differs from the last dated slot either relabels the completion slot,
    // with basis inferred-start, or is appended after the last date. The outcomes JUNKED and
    // BLOWOUT add nothing. Dates before 1960-01-01 and unreadable dates are dropped.
    const std::vector<Case> cases = {
        {"completion relabelled", {"1", "", "1990-02-01", "1990-05-01", "", "", "PRODUCING"},
         {"DRILLING 1990-02-01..1990-05-01 reported", "PRODUCING 1990-05-01.. inferred-start"}},
        {"status equals the completion", {"1", "", "1990-02-01", "1990-05-01", "", "", "COMPLETED"},
         {"DRILLING 1990-02-01..1990-05-01 reported", "COMPLETED 1990-05-01.. reported"}},
        {"appended after P&A", {"1", "", "", "", "", "2001-03-01", "PLUGGED"},
         {"P&A 2001-03-01..2001-03-01 reported", "PLUGGED 2001-03-01.. inferred-start"}},
        {"reclassification slot dated", {"1", "", "", "1994-01-01", "1995-06-01", "", "RE-CLASS TO DEV"},
         {"COMPLETED 1994-01-01..1995-06-01 reported", "RE-CLASS TO DEV 1995-06-01.. reported"}},
        {"reclassification before the plugging", {"1", "", "", "1994-01-01", "1995-06-01", "2001-03-01", "RE-CLASS TO DEV"},
         {"COMPLETED 1994-01-01..1995-06-01 reported", "RE-CLASS TO DEV 1995-06-01..2001-03-01 reported",
          "P&A 2001-03-01.. reported"}},
        {"reclassification without its date", {"1", "", "", "1994-01-01", "", "", "RE-CLASS TO DEV"},
         {"RE-CLASS TO DEV 1994-01-01.. inferred-start"}},
        {"reclass date ignored for another status", {"1", "", "", "1994-01-01", "1995-06-01", "", "P&A"},
         {"P&A 1994-01-01.. inferred-start"}},
        {"outcomes are no current status", {"1", "", "1990-02-01", "", "", "", "JUNKED"},
         {"DRILLING 1990-02-01.. reported"}},
        {"blowout", {"1", "", "1990-02-01", "", "", "", "BLOWOUT"}, {"DRILLING 1990-02-01.. reported"}},
        {"same day keeps slot order", {"1", "1990-02-01", "1990-02-01", "", "", "", ""},
         {"PERMITTED 1990-02-01..1990-02-01 reported", "DRILLING 1990-02-01.. reported"}},
        {"cut-off drops 1959-12-31, keeps 1960-01-01", {"1", "1959-12-31", "1960-01-01", "", "", "", ""},
         {"DRILLING 1960-01-01.. reported"}},
        {"no usable date: no period whatever the status", {"1", "1959-12-31", "", "x", "", "", "PRODUCING"}, {}},
    };
    for (const auto& c : cases) {
        // Each input row gives one entity even when it has no periods, so the result size stays 1
        // in the last case too.
        auto result = infer_wellbore_phases(table(H, {c.row}));
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].id, "1");
        EXPECT_EQ(show(result[0].periods), c.want) << c.name;
    }
    // A table without wlbStatus: no current status anywhere.
    auto no_status = infer_wellbore_phases(table({"wlbNpdidWellbore", "wlbCompletionDate"}, {{" 9 ", "1990-05-01"}}));
    EXPECT_EQ(no_status[0].id, "9");
    EXPECT_EQ(show(no_status[0].periods), (Col{"COMPLETED 1990-05-01.. reported"}));
}

TEST(StatusPeriods, FacilitiesAndPipelines) {
    const std::vector<std::string> H = {"fclNpdidFacility", "fclPhase", "fclStartupDate", "fclDateShutdown",
                                        "fclDateRemoved"};
    // INSTALLATION yields nothing despite its startup date. SHUT DOWN follows a zero-length
    // in-service period from startup. Row 3 shuts down on its startup day and is reopened as IN
    // SERVICE. Row 4, in FUTURE, gets no in-service period, only its removal and the appended
    // phase.
    auto f = facility_phases(table(H, {{"1", "INSTALLATION", "1985-01-01", "", ""},
                                       {"2", "SHUT DOWN", "1985-01-01", "", ""},
                                       {"3", "IN SERVICE", "1985-01-01", "1985-01-01", ""},
                                       {"4", "FUTURE", "1985-01-01", "", "2000-01-01"}}));
    EXPECT_EQ(show(f[0].periods), Col{});
    EXPECT_EQ(show(f[1].periods),
              (Col{"IN SERVICE 1985-01-01..1985-01-01 reported", "SHUT DOWN 1985-01-01.. inferred-start"}));
    EXPECT_EQ(show(f[2].periods),
              (Col{"IN SERVICE 1985-01-01..1985-01-01 reported", "SHUT DOWN 1985-01-01..1985-01-01 reported",
                   "IN SERVICE 1985-01-01.. inferred-start"}));
    EXPECT_EQ(show(f[3].periods), (Col{"REMOVED 2000-01-01..2000-01-01 reported", "FUTURE 2000-01-01.. inferred-start"}));

    // Each pipeline gives at most one current period. It is dropped when the date is blank, when
    // the phase is blank, or when the date falls before the 1960 cut-off, which leaves only
    // pipeline 1.
    auto p = pipeline_current_phases(table({"pplNpdidPipeline", "pplCurrentPhase", "pplCurrentPhaseFromDate"},
                                           {{"1", "IN SERVICE", "1999-01-01"},
                                            {"2", "IN SERVICE", ""},
                                            {"3", "", "1999-01-01"},
                                            {"4", "IN SERVICE", "1959-12-31"}}));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].first, "1");
    EXPECT_EQ(show({p[0].second}), (Col{"IN SERVICE 1999-01-01.. reported"}));
}

TEST(StatusTables, WellboreHistoryAndList) {
    // A header-only wellbore file still yields the five history columns, with both counters at
    // zero.
    Built header_only = build(build_wellbore_status_hst, {{"wellbore.csv", "wlbNpdidWellbore,wlbStatus\n"}});
    EXPECT_EQ(header_only.table.headers, (Col{"wlbNpdidWellbore", "status", "validFrom", "validTo", "basis"}));
    EXPECT_TRUE(header_only.table.rows.empty());
    EXPECT_EQ(header_only.counter("well_status_periods"), 0);
    EXPECT_EQ(header_only.counter("well_status_wells"), 0);

    // The status list opens with 16 fixed statuses, numbered 1 to 16 in its second column.
    Built list = build(build_well_status, {{"wellbore.csv", "wlbNpdidWellbore,wlbStatus\n"}});
    ASSERT_EQ(list.table.rows.size(), 16u);
    EXPECT_EQ(list.table.rows[0], (Col{"PERMITTED", "1"}));
    EXPECT_EQ(list.table.rows[15], (Col{"WILL NEVER BE DRILLED", "16"}));

    // The rows probe the list: the canonical names DRILLING and P&A, a status whose well has no
    // usable date, and a last row with no id.
    const std::string wells =
        "wlbNpdidWellbore,wlbEntryDate,wlbStatus\n"
        "1,1990-01-01,Producing\n"
        "2,1990-01-01,DRILLINGX\n"
        "3,1990-01-01,DRILLING\n"
        "4,1990-01-01,CLOSED-X\n"
        "5,1990-01-01,D\n"
        "6,,NO DATE\n"
        "7,1990-01-01,P&A\n"
        ",1990-01-01,ORPHAN\n";
    Built l = build(build_well_status, {{"wellbore.csv", wells}});
    // The list has 16 fixed rows plus 5 extras. NO DATE is not listed, since its well has no
    // usable date, while the id-less ORPHAN is.
    ASSERT_EQ(l.table.rows.size(), 16u + 5u);
    std::vector<std::string> extra;
    for (std::size_t i = 16; i < l.table.rows.size(); ++i) {
        extra.push_back(l.table.rows[i][0]);
        EXPECT_EQ(l.table.rows[i][1], "");
    }
    // Bytewise: upper case before lower case, a prefix before its extensions;
    // the id-less wellbore's status is still listed.
    EXPECT_EQ(extra, (Col{"CLOSED-X", "D", "DRILLINGX", "ORPHAN", "Producing"}));

    Built h = build(build_wellbore_status_hst, {{"wellbore.csv", wells}});
    // Well 3 has one period because its status is the DRILLING phase it is already in. Well 6 has
    // no date and the id-less row has no history, which gives 11 periods over 6 wells.
    EXPECT_EQ(h.col("wlbNpdidWellbore"), (Col{"1", "1", "2", "2", "3", "4", "4", "5", "5", "7", "7"}));
    EXPECT_EQ(h.table.rows[0], (Col{"1", "DRILLING", "1990-01-01", "1990-01-01", "reported"}));
    // The mixed-case "Producing" is kept exactly as written as the inferred current status.
    EXPECT_EQ(h.table.rows[1], (Col{"1", "Producing", "1990-01-01", "", "inferred-start"}));
    EXPECT_EQ(h.counter("well_status_periods"), 11);
    EXPECT_EQ(h.counter("well_status_wells"), 6);
}

TEST(StatusTables, IdLessEntitiesLeftOutOfHistories) {
    // Written with an empty key, these periods would all meet on one node.
    Built w = build(build_wellbore_status_hst,
                    {{"wellbore.csv", "wlbNpdidWellbore,wlbEntryDate\n,1990-01-01\n  ,1991-01-01\n8,1992-01-01\n"}});
    // Only wellbore 8 remains, because a blank id and an all-space id are both treated as missing.
    EXPECT_EQ(w.col("wlbNpdidWellbore"), (Col{"8"}));
    EXPECT_EQ(w.counter("well_status_periods"), 1);
    EXPECT_EQ(w.counter("well_status_wells"), 1);

    Built f = build(build_facility_status_hst,
                    {{"facility.csv", "fclNpdidFacility,fclStartupDate\n,1990-01-01\n3,1991-01-01\n"}});
    EXPECT_EQ(f.col("fclNpdidFacility"), (Col{"3"}));
    EXPECT_EQ(f.counter("facility_status_periods"), 1);

    Built p = build(build_pipeline_status_hst,
                    {{"pipeline.csv", "pplNpdidPipeline,pplCurrentPhase,pplCurrentPhaseFromDate\n,IN SERVICE,1990-01-01\n"
                                      "4,IN SERVICE,1990-01-01\n"}});
    // The id-less pipeline is dropped, and pipeline 4's period opens on its phase date with no
    // end.
    EXPECT_EQ(p.table.rows, (std::vector<Col>{{"4", "IN SERVICE", "1990-01-01", "", "reported"}}));
    EXPECT_EQ(p.counter("pipeline_status_periods"), 1);
}

TEST(StatusTables, FacilityStatusList) {
    const std::string facility =
        "fclNpdidFacility,fclPhase,fclStartupDate,fclDateRemoved\n1,IN SERVICE,1990-01-01,\n2,REMOVED,1990-01-01,2000-01-01\n"
        "3,INSTALLATION,1990-01-01,\n";
    const std::string pipeline =
        "pplNpdidPipeline,pplCurrentPhase,pplCurrentPhaseFromDate\n1,IN SERVICE,1999-01-01\n2,ABANDONED,1958-01-01\n"
        ",DECOMMISSIONED,2001-01-01\n";
    // Names are pooled from both files, sorted and deduplicated. IN SERVICE appears in both,
    // INSTALLATION yields no period and ABANDONED falls before the cut-off. The id-less pipeline's
    // DECOMMISSIONED is still listed.
    Built both = build(build_facility_status, {{"facility.csv", facility}, {"pipeline.csv", pipeline}});
    EXPECT_EQ(both.table.headers, (Col{"name"}));
    EXPECT_EQ(both.col("name"), (Col{"DECOMMISSIONED", "IN SERVICE", "REMOVED"}));
    // This table records no counters.
    EXPECT_TRUE(both.stats.counters.empty());

    // Without pipeline.csv, the list is built from facilities alone instead of failing.
    Built facility_only = build(build_facility_status, {{"facility.csv", facility}});
    EXPECT_EQ(facility_only.col("name"), (Col{"IN SERVICE", "REMOVED"}));
}

}  // namespace
