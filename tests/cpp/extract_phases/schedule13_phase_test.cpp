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
    // Rows 5 and 12 are left out on purpose, so the parser must find each field by its row number
    // and label, not by position.
    std::string out = "<table>\n";
    // Each numbered row becomes a two-cell row: the number in parentheses, then the label and
    // value in one cell, split by a line break.
    auto row = [&out](std::string_view n, std::string_view cell) {
        out += "<tr><td>(" + std::string(n) + ")</td><td>" + std::string(cell) + "</td></tr>\n";
    };
    row("1", "NAME OF REPORTING PERSON<br>" + std::string(name));
    row("2", "CHECK THE APPROPRIATE BOX IF A MEMBER OF A GROUP (a) [ ] (b) [X]");
    row("3", "SEC USE ONLY");
    row("4", "SOURCE OF FUNDS<br>" + std::string(funds));
    row("6", "CITIZENSHIP OR PLACE OF ORGANIZATION<br>" + std::string(place));
    // The sole value also fills row 9 and the shared value row 10. In these paper covers the
    // voting and dispositive powers are therefore always equal.
    row("7", "SOLE VOTING POWER<br>" + std::string(sole));
    row("8", "SHARED VOTING POWER<br>" + std::string(shared));
    row("9", "SOLE DISPOSITIVE POWER<br>" + std::string(sole));
    row("10", "SHARED DISPOSITIVE POWER<br>" + std::string(shared));
    row("11", "AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON<br>" + std::string(aggregate));
    row("13", "PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (11)<br>" + std::string(percent));
    row("14", "TYPE OF REPORTING PERSON<br>" + std::string(type));
    return out + "</table>\n";
}

// There are three cover pages in one amended 13D: a partnership, a person whose surname starts
// like a legal form, and a non-ASCII name whose figures are all zero. The expected purpose text
// runs from the Item 4 heading up to the Item 5 paragraph.
std::string schedule_13d() {
    return "<html><body><p>SCHEDULE 13D</p><p>(Amendment No. 3)</p><p>Contoso Pharmaceuticals Corp.</p>"
           "<p>(Name of Issuer)</p>\n" +
           cover("Meridian Value Partners, L.P.", "WC", "Delaware", "2,400,000", "0", "2,400,000", "6.25%", "PN") +
           cover("Mary Corpus", "PF", "United States", "15,000", "2,400,000", "2,415,000", "6.3%", "IN") +
           cover("\xe6\x9d\x8e\xe6\x98\x8e", "OO", "China", "0", "0", "0", "0%", "IN") +
           "<p>Item 4. Purpose of Transaction</p><p>The Reporting Persons believe the shares are undervalued and "
           "intend to engage with the board.</p><p>Item 5. Interest in Securities of the Issuer</p></body></html>";
}

// There is one cover page with an empty source of funds and the IA type. It is reused under two
// document names to show that the label follows the file name.
std::string schedule_13g() {
    return "<html><body><p>SCHEDULE 13G</p><p>Contoso Pharmaceuticals Corp.</p>\n" +
           cover("Meridian Value Partners, L.P.", "", "Delaware", "1,000,000", "0", "1,000,000", "5%", "IA") +
           "</body></html>";
}

}  // namespace

// The cases show a person counted as an entity in either of two ways. The first is that every
// comma- or semicolon-separated type code is an entity code. The second is that the name ends in a
// legal-form word in its usual capitalisation, even when the type is IN. An all-caps name or a
// word that only begins like a legal form does not count.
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
        {"IA, PN", "Harbor Point", true},  // several boxes ticked, all an entity's
        {"IA; PN", "Harbor Point", true},
        {"IN, CO", "Harbor Point", false},  // an individual among them
        {"IAX, PN2", "Harbor Point", false},  // whole codes only
        {"I A", "Harbor Point", false},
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
    // The streamed name labels whichever case fails.
    for (const auto& c : cases) EXPECT_EQ(ex::is_entity_filer(c.type, c.name), c.entity) << c.name;
}

// The label depends only on the document's file name: one containing "13g" in any case is SC 13G,
// and anything else is SC 13D, including a plain "schedule".
TEST(Schedule13Cells, LabelFollowsTheFileName) {
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/sc13g.htm"), "SC 13G");
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/SC13G-A.HTM"), "SC 13G");
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/schedule.htm"), "SC 13D");
    EXPECT_EQ(ex::schedule13_label("raw/filings/1/000000000124000001/d13d.txt"), "SC 13D");
}

TEST(Schedule13Phase, RowsIdentitiesAndGroups) {
    RawTier t;
    // All five filings are from one filer. The 13G contents appear twice under different names,
    // there is a 13G with no cover page, and one file holds bytes that do not decode.
    lay_out(t, {{"0000000077", "000000007724000001", "d13d.htm", schedule_13d(), "SC 13D/A"},
                {"0000000077", "000000007724000002", "sc13g.htm", schedule_13g(), "SC 13G"},
                // A SCHEDULE 13G filing whose document name lacks 13g is labelled SC 13D.
                {"0000000077", "000000007724000003", "holdings.htm", schedule_13g(), "SCHEDULE 13G"},
                {"0000000077", "000000007724000004", "empty.htm", "<p>SCHEDULE 13G</p><p>nothing here</p>", "SC 13G"},
                {"0000000077", "000000007724000005", "bad13g.htm", "\xff\xfe", "SC 13G"}});
    const ex::ExtractSummary s = run_ok(t);
    // The three documents with cover pages are counted as read.
    EXPECT_EQ(s.schedule13.files_read, 3u);
    EXPECT_EQ(s.schedule13.parse_errors, 1u);    // bad13g.htm; empty.htm has no cover page and counts nowhere
    EXPECT_EQ(s.schedule13.rows_written, 12u);   // 3 pages x 2 + 2 links, then 2 + 2 for the two 13G documents
    // The partnership appears in three documents but counts as one manager, because identities are
    // kept once per run.
    EXPECT_EQ(s.managers, 1u);
    // The two persons are the surname that merely starts like a legal form and the non-ASCII name.
    EXPECT_EQ(s.people, 2u);

    const std::string acc = "0000000077-24-000001";
    const std::string purpose =
        "\"Purpose of Transaction\nThe Reporting Persons believe the shares are undervalued and intend to engage "
        "with the board.\"";
    // The table is read as raw text so each expected row can be searched for in full, including
    // its trailing newline, which fixes the row's end.
    const std::string text = t.read("activist_filing");
    // After the ids and names come the class, the aggregate, the percent, the four powers, the
    // type, the place, the purpose, the funds, an empty cell and the amendment flag 1. The lot
    // cell of the provenance is the cover page's index within the document.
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
    // Zeros written on the cover stay 0 in every cell, not empty, and the id is the name digest
    // that the row cells test shows.
    EXPECT_NE(text.find(acc + "-2-act,rp-aa227102842b80e6,person,\xe6\x9d\x8e\xe6\x98\x8e,77,,Common Stock,0,0,0,0,0,"
                              "0,IN,China,"),
              std::string::npos);
    // Each cover page gets one holding with the suffix -h, the aggregate as shares, and its cover
    // index as lot. The copy filed as holdings.htm carries the SC 13D label because of its file
    // name.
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
    // Group links join the first reporting person to each later one on the same document, numbered
    // from 1, with no lot. The single-page 13G documents add no links.
    EXPECT_EQ(rows_with(t, "holder_group"),
              (std::vector<std::string>{
                  acc + "-grp-1,rp-meridian-value-partners-lp,rp-mary-corpus,77," + tail("SC 13D", acc, "77", "d13d.htm"),
                  acc + "-grp-2,rp-meridian-value-partners-lp,rp-aa227102842b80e6,77," +
                      tail("SC 13D", acc, "77", "d13d.htm"),
              }));
    // Identity rows once per run, whatever the number of documents naming them.
    EXPECT_EQ(rows_with(t, "institutional_manager"),
              std::vector<std::string>{"rp-meridian-value-partners-lp,\"Meridian Value Partners, L.P.\""});
    // Person rows are written only for reporting persons judged not to be entities. The entity
    // partnership goes to the manager table instead.
    EXPECT_EQ(rows_with(t, "person"), (std::vector<std::string>{"rp-mary-corpus,Mary Corpus,",
                                                                "rp-aa227102842b80e6,\xe6\x9d\x8e\xe6\x98\x8e,"}));
    // The 13G, not an amendment.
    EXPECT_EQ(rows_with(t, "activist_filing", ",IA,Delaware,").size(), 2u);
    // An amendment flag of 0 followed by the SC 13G label matches only the sc13g.htm row. The
    // holdings.htm copy has the same figures but is labelled SC 13D.
    EXPECT_EQ(rows_with(t, "activist_filing", ",0,,SC 13G,").size(), 1u);
}

// The test is skipped, not failed, when the real documents folder is absent.
TEST(Schedule13Phase, RealSchedules) {
    const auto dir = real_sec() / "sc13";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    RawTier t;
    lay_out(t, {{"1000", "000119312524000001", "sc13g-document.html",
                 test_support::read_file(dir / "sc13g-document.html"), "SC 13G"},
                {"99780", "000108636424000002", "sc13g-with-text.html",
                 test_support::read_file(dir / "sc13g-with-text.html"), "SC 13G/A"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.schedule13.files_read, 2u);
    EXPECT_EQ(s.schedule13.parse_errors, 0u);
    // The first filing has four cover pages, giving two rows each plus three group links. The
    // second filing's single cover page gives its activist and holding rows.
    EXPECT_EQ(s.schedule13.rows_written, 4u * 2 + 3 + 2);
    // A holding company's amendment: sole voting below sole dispositive, which equals the amount
    // beneficially owned, a percent of the class; type HC, an entity by its name.
    EXPECT_EQ(rows_with(t, "activist_filing",
                        "0001086364-24-000002-0-act,rp-blackrock-inc,entity,\"BlackRock, Inc.\",99780,,Common Stock,"
                        "13967335,17.1,13767282,0,13967335,0,HC,Delaware,")
                  .size(),
              1u);
    // The row ends with the quoted purpose, empty funds, an empty cell and the amendment flag 1.
    // That flag comes from the 13G/A form, while the label still follows the file name.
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
    // All three links start from the first reporting person, including the link to the natural
    // person.
    EXPECT_EQ(rows_with(t, "holder_group", "0001193125-24-000001-grp-"),
              (std::vector<std::string>{
                  "0001193125-24-000001-grp-1,rp-ics-opportunities-ltd,rp-millennium-management-llc,1000," +
                      tail("SC 13G", "0001193125-24-000001", "1000", "sc13g-document.html"),
                  "0001193125-24-000001-grp-2,rp-ics-opportunities-ltd,rp-millennium-group-management-llc,1000," +
                      tail("SC 13G", "0001193125-24-000001", "1000", "sc13g-document.html"),
                  "0001193125-24-000001-grp-3,rp-ics-opportunities-ltd,rp-israel-a-englander,1000," +
                      tail("SC 13G", "0001193125-24-000001", "1000", "sc13g-document.html"),
              }));
    // Only the natural person gets a person row. The other three reporting persons are entities.
    EXPECT_EQ(rows_with(t, "person"), std::vector<std::string>{"rp-israel-a-englander,Israel A. Englander,"});
    // The four managers are the three entities of the first filing and the one of the second.
    EXPECT_EQ(s.managers, 4u);
}

namespace {

// A structured submission with the given reporting-person elements (the
// schedule's own wrapping around each) and Item 4.
std::string structured(std::string_view kind, std::string_view submission_type,
                       std::initializer_list<std::string_view> persons, std::string_view item4) {
    // Two layouts are built, 13D or 13G. They differ in the namespace suffix, the element wrapping
    // each reporting person, and the element holding the Item 4 text.
    const bool d = kind == "13D";
    std::string out = "<?xml version=\"1.0\"?>\n<s:edgarSubmission xmlns:s=\"http://www.sec.gov/edgar/schedule" +
                      std::string(d ? "13D" : "13g") + "\"><s:headerData><s:submissionType>" +
                      std::string(submission_type) + "</s:submissionType></s:headerData><s:formData>";
    if (d) out += "<s:reportingPersons>";
    // Each person fragment is wrapped in its schedule's element, and the 13D persons are also put
    // inside a reportingPersons list.
    for (std::string_view p : persons)
        out += d ? "<s:reportingPersonInfo>" + std::string(p) + "</s:reportingPersonInfo>"
                 : "<s:coverPageHeaderReportingPersonDetails>" + std::string(p) +
                       "</s:coverPageHeaderReportingPersonDetails>";
    // The 13D puts the Item 4 text under transactionPurpose, and the 13G under
    // amountBeneficiallyOwned. Both are expected to become the purpose cell.
    if (d) out += "</s:reportingPersons><s:items1To7><s:item4><s:transactionPurpose>";
    else out += "<s:items><s:item4><s:amountBeneficiallyOwned>";
    out += std::string(item4);
    out += d ? "</s:transactionPurpose></s:item4></s:items1To7>" : "</s:amountBeneficiallyOwned></s:item4></s:items>";
    return out + "</s:formData></s:edgarSubmission>\n";
}

// The fragment has repeated fundType and typeOfReportingPerson elements, which the expected row
// joins as "WC, BK" and "PN, IA". The citizenship is given as a code, and the decimals are written
// without trailing zeros, so 1250000.50 becomes 1250000.5 and 0.00 becomes 0.
constexpr std::string_view FUND_13D =
    "<s:reportingPersonName>Harbor Point Partners, L.P.</s:reportingPersonName><s:fundType>WC</s:fundType>"
    "<s:fundType>BK</s:fundType><s:citizenshipOrOrganization>E9</s:citizenshipOrOrganization>"
    "<s:soleVotingPower>0.00</s:soleVotingPower><s:sharedVotingPower>1250000.00</s:sharedVotingPower>"
    "<s:soleDispositivePower>0</s:soleDispositivePower><s:sharedDispositivePower>1250000.5</s:sharedDispositivePower>"
    "<s:aggregateAmountOwned>1250000.50</s:aggregateAmountOwned><s:percentOfClass>6.25</s:percentOfClass>"
    "<s:typeOfReportingPerson>PN</s:typeOfReportingPerson><s:typeOfReportingPerson>IA</s:typeOfReportingPerson>";
// An amendment may leave a person's figures and citizenship out.
constexpr std::string_view PERSON_WITHOUT_FIGURES =
    "<s:reportingPersonName>Ann Lee</s:reportingPersonName><s:typeOfReportingPerson>IN</s:typeOfReportingPerson>";
// In the 13G layout the four powers sit inside a wrapper element, and the aggregate and percent
// use names different from the 13D ones. The expected row still puts them in the same cells.
constexpr std::string_view ADVISER_13G =
    "<s:reportingPersonName>Contoso Advisers LLC</s:reportingPersonName>"
    "<s:citizenshipOrOrganization>DE</s:citizenshipOrOrganization>"
    "<s:reportingPersonBeneficiallyOwnedNumberOfShares><s:soleVotingPower>500000</s:soleVotingPower>"
    "<s:sharedVotingPower>0</s:sharedVotingPower><s:soleDispositivePower>500000</s:soleDispositivePower>"
    "<s:sharedDispositivePower>0</s:sharedDispositivePower></s:reportingPersonBeneficiallyOwnedNumberOfShares>"
    "<s:reportingPersonBeneficiallyOwnedAggregateNumberOfShares>500000"
    "</s:reportingPersonBeneficiallyOwnedAggregateNumberOfShares><s:classPercent>5.1</s:classPercent>"
    "<s:typeOfReportingPerson>IA</s:typeOfReportingPerson>";

}  // namespace

TEST(Schedule13Phase, StructuredSubmissionsGiveTheRowsOfACoverPage) {
    RawTier t;
    // Three filings go in, but other.xml is not a primary document, so only two files are read.
    lay_out(t, {{"0000000077", "000000007725000001", "primary_doc.xml",
                 structured("13D", "SCHEDULE 13D/A", {FUND_13D, PERSON_WITHOUT_FIGURES}, "To engage with the board."),
                 "SCHEDULE 13D/A"},
                {"0000000077", "000000007725000002", "primary_doc.xml",
                 structured("13G", "SCHEDULE 13G", {ADVISER_13G}, "See row 9."), "SCHEDULE 13G"},
                // Only the primary document is read among a filing's XML files.
                {"0000000077", "000000007725000003", "other.xml",
                 structured("13G", "SCHEDULE 13G", {ADVISER_13G}, "See row 9."), "SCHEDULE 13G"}});
    const ex::ExtractSummary s = run_ok(t);
    EXPECT_EQ(s.schedule13.files_read, 2u);
    EXPECT_EQ(s.schedule13.parse_errors, 0u);
    // The 13D gives two persons times two rows plus one group link, and the 13G gives its two
    // rows.
    EXPECT_EQ(s.schedule13.rows_written, 2u * 2 + 1 + 2);
    // The ownership phase reads every XML file; a schedule is none of its own.
    EXPECT_EQ(s.form4.parse_errors, 0u);
    // The two managers are the 13D partnership and the 13G adviser. Ann Lee, typed IN, is the one
    // person.
    EXPECT_EQ(s.managers, 2u);
    EXPECT_EQ(s.people, 1u);

    const std::string d = "0000000077-25-000001";
    const std::string g = "0000000077-25-000002";
    // A figure that is missing becomes an empty cell, while a stated 0.00 becomes 0. The 13G row
    // has an amendment flag of 0 and empty funds.
    EXPECT_EQ(rows_with(t, "activist_filing"),
              (std::vector<std::string>{
                  d + "-0-act,rp-harbor-point-partners-lp,entity,\"Harbor Point Partners, L.P.\",77,,Common Stock,"
                      "1250000.5,6.25,0,1250000,0,1250000.5,\"PN, IA\",Cayman Islands,To engage with the board.,"
                      "\"WC, BK\",,1,," + tail("SC 13D", d, "77", "primary_doc.xml", "0"),
                  // Left out is an empty cell, never 0.
                  d + "-1-act,rp-ann-lee,person,Ann Lee,77,,Common Stock,,,,,,,IN,,To engage with the board.,,,1,," +
                      tail("SC 13D", d, "77", "primary_doc.xml", "1"),
                  g + "-0-act,rp-contoso-advisers-llc,entity,Contoso Advisers LLC,77,,Common Stock,500000,5.1,500000,"
                      "0,500000,0,IA,Delaware,See row 9.,,,0,," + tail("SC 13G", g, "77", "primary_doc.xml", "0"),
              }));
    EXPECT_EQ(rows_with(t, "holding"),
              (std::vector<std::string>{
                  d + "-0-h,rp-harbor-point-partners-lp,77,Common Stock,,1250000.5,6.25,,0," +
                      tail("SC 13D", d, "77", "primary_doc.xml", "0"),
                  d + "-1-h,rp-ann-lee,77,Common Stock,,,,,0," + tail("SC 13D", d, "77", "primary_doc.xml", "1"),
                  g + "-0-h,rp-contoso-advisers-llc,77,Common Stock,,500000,5.1,,0," +
                      tail("SC 13G", g, "77", "primary_doc.xml", "0"),
              }));
    // One link joins the 13D's first person to its second. The single-person 13G adds none.
    EXPECT_EQ(rows_with(t, "holder_group"),
              std::vector<std::string>{d + "-grp-1,rp-harbor-point-partners-lp,rp-ann-lee,77," +
                                       tail("SC 13D", d, "77", "primary_doc.xml")});
    EXPECT_EQ(rows_with(t, "person"), std::vector<std::string>{"rp-ann-lee,Ann Lee,"});
}

// The class a structured cover names is the class of its rows; a paper cover,
// or a structured one that names none, reports common stock.
TEST(Schedule13Phase, StructuredCoverNamesTheClass) {
    // The 12 characters replaced are exactly "<s:formData>". A cover header holding a class title
    // is inserted right after that opening tag.
    std::string titled = structured("13G", "SCHEDULE 13G", {ADVISER_13G}, "See row 9.");
    titled.replace(titled.find("<s:formData>"), 12,
                   "<s:formData><s:coverPageHeader><s:securitiesClassTitle>Subordinate Voting Shares, no par value"
                   "</s:securitiesClassTitle></s:coverPageHeader>");
    RawTier t;
    lay_out(t, {{"0000000077", "000000007725000001", "primary_doc.xml", titled, "SCHEDULE 13G"},
                {"0000000077", "000000007725000002", "primary_doc.xml",
                 structured("13D", "SCHEDULE 13D", {FUND_13D}, "Investment."), "SCHEDULE 13D"}});
    run_ok(t);
    const std::string g = "0000000077-25-000001";
    const std::string d = "0000000077-25-000002";
    // The title is cut at its comma, so only "Subordinate Voting Shares" becomes the class cell.
    EXPECT_EQ(rows_with(t, "activist_filing", g + "-0-act,rp-contoso-advisers-llc,entity,Contoso Advisers LLC,77,,"
                                                  "Subordinate Voting Shares,500000,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "holding", g + "-0-h,rp-contoso-advisers-llc,77,Subordinate Voting Shares,,500000,").size(), 1u);
    // The 13D has no class title, so its rows fall back to common stock.
    EXPECT_EQ(rows_with(t, "activist_filing", ",77,,Common Stock,1250000.5,").size(), 1u);
    EXPECT_EQ(rows_with(t, "holding", d + "-0-h,rp-harbor-point-partners-lp,77,Common Stock,").size(), 1u);
}

// Values a paper cover does not make known are empty cells, never a number:
// an aggregate below a power leaves both empty, an aggregate given only by a
// reference to an item is empty beside its powers, a percent given as a bound
// leaves the percent empty; the holding row's shares follow the aggregate.
TEST(Schedule13Phase, UnknownCoverValuesAreEmptyCells) {
    RawTier t;
    // The document is a single cover page with a bounded percent, "Less than 1%", and a
    // caller-chosen aggregate.
    const auto doc = [](std::string_view aggregate) {
        return "<html><body><p>SCHEDULE 13D</p>\n" +
               cover("Meridian Value Partners, L.P.", "WC", "Delaware", "2,400,000", "0", aggregate, "Less than 1%",
                     "PN") +
               "</body></html>";
    };
    // An aggregate of 5 is below the 2,400,000 sole powers, and "See Item 5" refers elsewhere.
    // These give the two empty-cell cases that the comment above describes.
    lay_out(t, {{"0000000077", "000000007724000009", "sc13d.htm", doc("5"), "SC 13D"},
                {"0000000077", "000000007724000010", "sc13d.htm", doc("See Item 5"), "SC 13D"}});
    run_ok(t);
    const std::string acc = "0000000077-24-000009";
    // The aggregate, percent, sole voting and sole dispositive cells are empty, while the shared
    // powers keep their 0.
    EXPECT_EQ(rows_with(t, "activist_filing",
                        acc + "-0-act,rp-meridian-value-partners-lp,entity,\"Meridian Value Partners, L.P.\",77,,"
                              "Common Stock,,,,0,,0,PN,Delaware,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "holding", acc + "-0-h,rp-meridian-value-partners-lp,77,Common Stock,,,,,0,").size(), 1u);
    const std::string referenced = "0000000077-24-000010";
    // With only a reference as aggregate, the sole powers keep 2400000 but the aggregate and
    // percent stay empty.
    EXPECT_EQ(rows_with(t, "activist_filing",
                        referenced + "-0-act,rp-meridian-value-partners-lp,entity,\"Meridian Value Partners, L.P.\",77,,"
                                     "Common Stock,,,2400000,0,2400000,0,PN,Delaware,")
                  .size(),
              1u);
    EXPECT_EQ(rows_with(t, "holding", referenced + "-0-h,rp-meridian-value-partners-lp,77,Common Stock,,,,,0,").size(),
              1u);
}

TEST(Schedule13Phase, UnusableStructuredDocumentsCountOnceAndLoseNothingElse) {
    const std::string good = structured("13D", "SCHEDULE 13D", {FUND_13D}, "Investment.");
    // This is only the XML declaration and the opening root tag of a 13D submission.
    const std::string root = "<?xml version=\"1.0\"?>\n<s:edgarSubmission xmlns:s=\"http://www.sec.gov/edgar/schedule13D\">";
    std::string mismatched = good;
    // The 13 characters are the first "</s:fundType>", replaced by a closing tag that matches
    // nothing open.
    mismatched.replace(mismatched.find("</s:fundType>"), 13, "</s:fund>");
    RawTier t;
    // The six filings, in order, are valid, mismatched, cut before Item 4, without reporting
    // persons, the bare root that is grown below, and valid again.
    lay_out(t, {{"0000000077", "000000007725000001", "primary_doc.xml", good, "SCHEDULE 13D"},
                {"0000000077", "000000007725000002", "primary_doc.xml", mismatched, "SCHEDULE 13D"},
                {"0000000077", "000000007725000003", "primary_doc.xml", good.substr(0, good.find("<s:items1To7>")), "SCHEDULE 13D"},
                {"0000000077", "000000007725000004", "primary_doc.xml",
                 structured("13D", "SCHEDULE 13D", {}, "Investment."), "SCHEDULE 13D/A"},
                {"0000000077", "000000007725000005", "primary_doc.xml", root, "SCHEDULE 13D"},
                {"0000000077", "000000007725000006", "primary_doc.xml", good, "SCHEDULE 13D"}});
    // Far beyond any reader's cap, without holding it: the file is a hole after its root tag.
    std::filesystem::resize_file(t.raw("filings") / "0000000077" / "000000007725000005" / "primary_doc.xml",
                                 300'000'000);
    const ex::ExtractSummary s = run_ok(t);
    // The four errors are the mismatched, cut, person-less and oversized documents, each counted
    // once.
    EXPECT_EQ(s.schedule13.parse_errors, 4u);
    EXPECT_EQ(s.schedule13.files_read, 2u);
    // Each of the two valid documents gives its activist row and its holding row.
    EXPECT_EQ(s.schedule13.rows_written, 4u);
    // Both valid documents still give their rows, even though the bad ones sit between them.
    EXPECT_EQ(rows_with(t, "activist_filing", "-0-act,rp-harbor-point-partners-lp,").size(), 2u);
    // Malformed, cut, empty and oversized schedules still name their root: the ownership phase leaves them alone.
    EXPECT_EQ(s.form4.parse_errors, 0u);

    // A submission in a namespace of no schedule is no schedule.
    RawTier u;
    // The 11 characters replaced are the namespace's "schedule13D". Apart from the namespace, the
    // first document is identical to the valid one.
    lay_out(u, {{"0000000077", "000000007725000001", "primary_doc.xml",
                 std::string(good).replace(good.find("schedule13D"), 11, "schedule13Z"), "SCHEDULE 13D"},
                {"0000000077", "000000007725000002", "primary_doc.xml", good, "SCHEDULE 13D"}});
    const ex::ExtractSummary su = run_ok(u);
    // The document in the unknown namespace is counted as one schedule parse error, and the valid
    // one is still read with its row written.
    EXPECT_EQ(su.schedule13.parse_errors, 1u);
    EXPECT_EQ(su.schedule13.files_read, 1u);
    EXPECT_EQ(rows_with(u, "activist_filing").size(), 1u);
}
