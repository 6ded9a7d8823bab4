// The Schedule 13D/13G phase over written schedules and the real 13G
// documents: cover-page rows, identities, group links, labels, counters.
#include <gtest/gtest.h>

#include "sec/extract/schedule13_phase.hpp"
#include "tests/cpp/extract_phases/phase_fixture.hpp"

namespace ex = sec::extract;
using namespace extract_test;
using namespace phases_test;

namespace {

// One cover page as a table of numbered rows.
std::string cover(std::string_view name, std::string_view funds, std::string_view place, std::string_view sole,
                  std::string_view shared, std::string_view aggregate, std::string_view percent,
                  std::string_view type) {
    std::string out = "<table>\n";
    auto row = [&out](std::string_view n, std::string_view cell) {
        out += "<tr><td>(" + std::string(n) + ")</td><td>" + std::string(cell) + "</td></tr>\n";
    };
    row("1", "NAME OF REPORTING PERSON<br>" + std::string(name));
    row("2", "CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP (a) [ ] (b) [X]");
    row("3", "SEC USE ONLY");
    row("4", "SOURCE OF FUNDS<br>" + std::string(funds));
    row("6", "CITIZENSHIP OR PLACE OF ORGANIZATION<br>" + std::string(place));
    row("7", "SOLE VOTING POWER<br>" + std::string(sole));
    row("8", "SHARED VOTING POWER<br>" + std::string(shared));
    row("9", "SOLE DISPOSITIVE POWER<br>" + std::string(sole));
    row("10", "SHARED DISPOSITIVE POWER<br>" + std::string(shared));
    row("11", "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON<br>" + std::string(aggregate));
    row("13", "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)<br>" + std::string(percent));
    row("14", "TYPE OF REPORTING PERSON<br>" + std::string(type));
    return out + "</table>\n";
}

std::string schedule_13d() {
    return "<html><body><p>SCHEDULE 13D</p><p>(Amendment No. 3)</p><p>Contoso Pharmaceuticals Corp.</p>"
           "<p>(Name of Issuer)</p>\n" +
           cover("Meridian Value Partners, L.P.", "WC", "Delaware", "2,400,000", "0", "2,400,000", "6.25%", "PN") +
           cover("Mary Corpus", "PF", "United States", "15,000", "2,400,000", "2,415,000", "6.3%", "IN") +
           cover("\xe6\x9d\x8e\xe6\x98\x8e", "OO", "China", "0", "0", "0", "0%", "IN") +
           "<p>Item 4. Purpose of Transaction</p><p>The Reporting Persons believe the shares are undervalued and "
           "intend to engage with the board.</p><p>Item 5. Interest in Securities of the Issuer</p></body></html>";
}

std::string schedule_13g() {
    return "<html><body><p>SCHEDULE 13G</p><p>Contoso Pharmaceuticals Corp.</p>\n" +
           cover("Meridian Value Partners, L.P.", "", "Delaware", "1,000,000", "0", "1,000,000", "5%", "IA") +
           "</body></html>";
}

}  // namespace

TEST(Schedule13Cells, EntityTest) {
    const struct {
        std::string_view type, name;
        bool entity;
    } cases[] = {
        {"IA", "Vanguard Group", true},
        {"IN", "Jane Doe", false},
        {"IN", "Acme Holdings Inc.", true},
        {"", "Acme Holdings Inc", true},
        {"", "ACME HOLDINGS INC", false},  // case counts
        {"IA, PN", "Harbor Point", false},  // a list of codes is no code
        {"", "Harbor Point GP LLC", true},
        {"", "Harbor Point, L.P.", true},
        {"", "Acme Corporation", true},
        {"", "Acme Incorporated", true},
        {"", "Acme Corp.", true},
        // Whole words only: surnames that begin like a legal form are persons.
        {"IN", "Mary Corpus", false},
        {"IN", "John Incandela", false},
        {"IN", "Anne Corpora-Smith", false},
        {"IN", "Ravi Incorporatedly", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ex::is_entity_filer(c.type, c.name), c.entity) << c.name;
}

TEST(Schedule13Cells, LabelFollowsTheFileName) {
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/sc13g.htm"), "SC 13G");
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/SC13G-A.HTM"), "SC 13G");
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/schedule.htm"), "SC 13D");
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/d13d.txt"), "SC 13D");
}

TEST(Schedule13Phase, RowsIdentitiesAndGroups) {
    RawTier t;
    lay_out(t, {{"0000000077", "000000007724000001", "d13d.htm", schedule_13d(), "SC 13D/A"},
                {"0000000077", "000000007724000002", "sc13g.htm", schedule_13g(), "SC 13G"},
                // A SCHEDULE 13G filing whose document name lacks 13g is labelled SC 13D.
                {"0000000077", "000000007724000003", "holdings.htm", schedule_13g(), "SCHEDULE 13G"},
                {"0000000077", "000000007724000004", "empty.htm", "<p>SCHEDULE 13G</p><p>nothing here</p>", "SC 13G"},
                {"0000000077", "000000007724000005", "bad13g.htm", "\xff\xfe", "SC 13G"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.schedule13.files_read, 3u);
    EXPECT_EQ(s.schedule13.parse_errors, 1u);    // bad13g.htm; empty.htm has no cover page and counts nowhere
    EXPECT_EQ(s.schedule13.rows_written, 12u);   // 3 pages x 2 + 2 links, then 2 + 2 for the two 13G documents
    EXPECT_EQ(s.managers, 1u);
    EXPECT_EQ(s.people, 2u);

    const std::string acc = "0000000077-24-000001";
    const std::string purpose =
        "\"Purpose of Transaction\nThe Reporting Persons believe the shares are undervalued and intend to engage "
        "with the board.\"";
    const std::string text = t.read("activist_filing");
    EXPECT_NE(text.find(acc + "-0-act,rp-meridian-value-partners-lp,entity,\"Meridian Value Partners, L.P.\",77,,"
                              "Common Stock,2400000,6.25,2400000,0,2400000,0,PN,Delaware," + purpose + ",WC,,1,," +
                              tail("SC 13D", acc, "77", "d13d.htm", "0") + "\n"),
              std::string::npos)
        << text;
    // A surname beginning like a legal form is a person; so is a name without ASCII letters, whose id is a digest.
    EXPECT_NE(text.find(acc + "-1-act,rp-mary-corpus,person,Mary Corpus,77,,Common Stock,2415000,6.3,15000,2400000,"
                              "15000,2400000,IN,United States," + purpose + ",PF,,1,," +
                              tail("SC 13D", acc, "77", "d13d.htm", "1") + "\n"),
              std::string::npos);
    EXPECT_NE(text.find(acc + "-2-act,rp-aa227102842b80e6,person,\xe6\x9d\x8e\xe6\x98\x8e,77,,Common Stock,0,0,0,0,0,"
                              "0,IN,China,"),
              std::string::npos);
    EXPECT_EQ(rows_with(t, "holding"),
              (std::vector<std::string>{
                  acc + "-0-h,rp-meridian-value-partners-lp,77,Common Stock,,2400000,6.25,,0," +
                      tail("SC 13D", acc, "77", "d13d.htm", "0"),
                  acc + "-1-h,rp-mary-corpus,77,Common Stock,,2415000,6.3,,0," +
                      tail("SC 13D", acc, "77", "d13d.htm", "1"),
                  acc + "-2-h,rp-aa227102842b80e6,77,Common Stock,,0,0,,0," +
                      tail("SC 13D", acc, "77", "d13d.htm", "2"),
                  "0000000077-24-000002-0-h,rp-meridian-value-partners-lp,77,Common Stock,,1000000,5,,0," +
                      tail("SC 13G", "0000000077-24-000002", "77", "sc13g.htm", "0"),
                  "0000000077-24-000003-0-h,rp-meridian-value-partners-lp,77,Common Stock,,1000000,5,,0," +
                      tail("SC 13D", "0000000077-24-000003", "77", "holdings.htm", "0"),
              }));
    EXPECT_EQ(rows_with(t, "holder_group"),
              (std::vector<std::string>{
                  acc + "-grp-1,rp-meridian-value-partners-lp,rp-mary-corpus,77," + tail("SC 13D", acc, "77", "d13d.htm"),
                  acc + "-grp-2,rp-meridian-value-partners-lp,rp-aa227102842b80e6,77," +
                      tail("SC 13D", acc, "77", "d13d.htm"),
              }));
    // Identity rows once per run, whatever the number of documents naming them.
    EXPECT_EQ(rows_with(t, "institutional_manager"),
              std::vector<std::string>{"rp-meridian-value-partners-lp,\"Meridian Value Partners, L.P.\""});
    EXPECT_EQ(rows_with(t, "person"), (std::vector<std::string>{"rp-mary-corpus,Mary Corpus,",
                                                                "rp-aa227102842b80e6,\xe6\x9d\x8e\xe6\x98\x8e,"}));
    // The 13G, not an amendment.
    EXPECT_EQ(rows_with(t, "activist_filing", ",IA,Delaware,").size(), 2u);
    EXPECT_EQ(rows_with(t, "activist_filing", ",0,,SC 13G,").size(), 1u);
}

TEST(Schedule13Phase, RealSchedules) {
    const auto dir = real_sec() / "sc13";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real documents";
    RawTier t;
    lay_out(t, {{"1000", "000119312524000001", "sc13g-document.html",
                 test_support::read_file(dir / "sc13g-document.html"), "SC 13G"},
                {"99780", "000108636424000002", "sc13g-with-text.html",
                 test_support::read_file(dir / "sc13g-with-text.html"), "SC 13G/A"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.schedule13.files_read, 2u);
    EXPECT_EQ(s.schedule13.parse_errors, 0u);
    EXPECT_EQ(s.schedule13.rows_written, 4u * 2 + 3 + 2);
    // BlackRock's amendment No. 3 on Trinity Industries: 13,767,282 sole voting, 13,967,335 sole dispositive and
    // beneficially owned, 17.1% of the class; type HC, an entity by its name.
    EXPECT_EQ(rows_with(t, "activist_filing",
                        "0001086364-24-000002-0-act,rp-blackrock-inc,entity,\"BlackRock, Inc.\",99780,,Common Stock,"
                        "13967335,17.1,13767282,0,13967335,0,HC,Delaware,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "activist_filing", "\",,,1,," + tail("SC 13G", "0001086364-24-000002", "99780",
                                                            "sc13g-with-text.html", "0")).size(),
              1u);
    // Millennium's exit filing: four reporting persons holding nothing, the natural person among them a person.
    EXPECT_EQ(rows_with(t, "activist_filing",
                        "0001193125-24-000001-0-act,rp-ics-opportunities-ltd,entity,\"ICS Opportunities, Ltd.\",1000,,"
                        "Common Stock,0,0,0,0,0,0,CO,Cayman Islands,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "activist_filing",
                        "0001193125-24-000001-3-act,rp-israel-a-englander,person,Israel A. Englander,1000,,Common "
                        "Stock,0,0,0,0,0,0,IN,United States,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "holder_group", "0001193125-24-000001-grp-"),
              (std::vector<std::string>{
                  "0001193125-24-000001-grp-1,rp-ics-opportunities-ltd,rp-millennium-management-llc,1000," +
                      tail("SC 13G", "0001193125-24-000001", "1000", "sc13g-document.html"),
                  "0001193125-24-000001-grp-2,rp-ics-opportunities-ltd,rp-millennium-group-management-llc,1000," +
                      tail("SC 13G", "0001193125-24-000001", "1000", "sc13g-document.html"),
                  "0001193125-24-000001-grp-3,rp-ics-opportunities-ltd,rp-israel-a-englander,1000," +
                      tail("SC 13G", "0001193125-24-000001", "1000", "sc13g-document.html"),
              }));
    EXPECT_EQ(rows_with(t, "person"), std::vector<std::string>{"rp-israel-a-englander,Israel A. Englander,"});
    EXPECT_EQ(s.managers, 4u);
}
