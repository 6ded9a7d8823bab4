// The structured Schedule 13D/13G reader: reporting persons by local name
// whatever the prefixes, absent values kept absent, place names from codes,
// purpose texts, and the documents it refuses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sec/parsers/schedule13/sc13_xml.hpp"

namespace {

using namespace sec::parsers::sc13_xml;

// A 13D amendment as one filer agent writes it: every element prefixed, the
// common namespace under another prefix, a comment inside, elements in an
// order of its own, two fund types and two person types.
constexpr std::string_view PREFIXED_13D = R"(
<?xml version="1.0" encoding="UTF-8"?><!-- written by hand -->
<sch:edgarSubmission xmlns:sch="http://www.sec.gov/edgar/schedule13D" xmlns:common="http://www.sec.gov/edgar/common">
  <sch:headerData><sch:submissionType>SCHEDULE 13D/A</sch:submissionType></sch:headerData>
  <sch:formData>
    <sch:coverPageHeader><sch:amendmentNo>2</sch:amendmentNo>
      <sch:issuerInfo><sch:issuerCIK>0000000077</sch:issuerCIK><sch:address><common:stateOrCountry>NY</common:stateOrCountry></sch:address></sch:issuerInfo>
    </sch:coverPageHeader>
    <sch:reportingPersons>
      <sch:reportingPersonInfo>
        <sch:percentOfClass>6.25</sch:percentOfClass>
        <sch:reportingPersonName>Harbor   Point
          Partners, L.P.</sch:reportingPersonName>
        <sch:fundType>WC</sch:fundType><!-- and borrowed money -->
        <sch:fundType>BK</sch:fundType>
        <sch:citizenshipOrOrganization>E9</sch:citizenshipOrOrganization>
        <sch:soleVotingPower>0.00</sch:soleVotingPower>
        <sch:sharedVotingPower>1,250,000</sch:sharedVotingPower>
        <sch:soleDispositivePower>0</sch:soleDispositivePower>
        <sch:sharedDispositivePower>1250000.5</sch:sharedDispositivePower>
        <sch:aggregateAmountOwned>1250000.50</sch:aggregateAmountOwned>
        <sch:typeOfReportingPerson>PN</sch:typeOfReportingPerson>
        <sch:typeOfReportingPerson> IA </sch:typeOfReportingPerson>
      </sch:reportingPersonInfo>
      <sch:reportingPersonInfo>
        <sch:reportingPersonName>Ann Lee</sch:reportingPersonName>
        <sch:citizenshipOrOrganization>Q9</sch:citizenshipOrOrganization>
        <sch:typeOfReportingPerson>IN</sch:typeOfReportingPerson>
      </sch:reportingPersonInfo>
    </sch:reportingPersons>
    <sch:items1To7>
      <sch:item3><sch:fundsSource>Working capital.</sch:fundsSource></sch:item3>
      <sch:item4><sch:transactionPurpose>The Reporting Persons intend to engage with the board.&#13;
&#13;
They may buy more &amp; sell.</sch:transactionPurpose></sch:item4>
    </sch:items1To7>
  </sch:formData>
</sch:edgarSubmission>
)";

// A first 13G in the default namespace: powers one level down, its own names
// for the aggregate and the percent, signature blocks that name the persons
// again, and Item 4 as several texts.
constexpr std::string_view PLAIN_13G = R"(<?xml version="1.0" encoding="UTF-8"?>
<edgarSubmission xmlns="http://www.sec.gov/edgar/schedule13g" xmlns:com="http://www.sec.gov/edgar/common">
  <headerData><submissionType>SCHEDULE 13G</submissionType></headerData>
  <formData>
    <coverPageHeader><issuerInfo><issuerCik>0000000077</issuerCik></issuerInfo></coverPageHeader>
    <coverPageHeaderReportingPersonDetails>
      <reportingPersonName>Contoso Advisers LLC</reportingPersonName>
      <citizenshipOrOrganization>DE</citizenshipOrOrganization>
      <reportingPersonBeneficiallyOwnedNumberOfShares>
        <soleVotingPower>500000</soleVotingPower>
        <sharedVotingPower>0</sharedVotingPower>
        <soleDispositivePower>500000</soleDispositivePower>
        <sharedDispositivePower>0</sharedDispositivePower>
      </reportingPersonBeneficiallyOwnedNumberOfShares>
      <reportingPersonBeneficiallyOwnedAggregateNumberOfShares>500000</reportingPersonBeneficiallyOwnedAggregateNumberOfShares>
      <classPercent>5.1</classPercent>
      <typeOfReportingPerson>IA</typeOfReportingPerson>
    </coverPageHeaderReportingPersonDetails>
    <items>
      <item4>
        <amountBeneficiallyOwned>See row 9 of the cover page.</amountBeneficiallyOwned>
        <classPercent>5.1%</classPercent>
        <numberOfSharesPersonHas><solePowerOrDirectToVote>See row 5.</solePowerOrDirectToVote></numberOfSharesPersonHas>
      </item4>
    </items>
    <signatureInformation><reportingPersonName>Contoso Advisers LLC</reportingPersonName></signatureInformation>
  </formData>
</edgarSubmission>)";

// Builds a minimal 13D: the default schedule13D namespace, no header and so no submission type,
// one reportingPersonInfo holding `person_elements` pasted verbatim, and an Item 4
// transactionPurpose holding `purpose`. With the default empty `purpose`, the transactionPurpose
// element is still present but empty. The pieces are not escaped, so a caller can hand in
// malformed XML, as RefusedDocuments does.
std::string one_person_13d(std::string_view person_elements, std::string_view purpose = "") {
    return std::string(R"(<edgarSubmission xmlns="http://www.sec.gov/edgar/schedule13D"><formData><reportingPersons>)"
                       "<reportingPersonInfo>") +
           std::string(person_elements) +
           "</reportingPersonInfo></reportingPersons><items1To7><item4><transactionPurpose>" + std::string(purpose) +
           "</transactionPurpose></item4></items1To7></formData></edgarSubmission>";
}

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    // When `from` is missing, find returns npos, and std::string::replace throws std::out_of_range
    // for a position past the end. A case whose search text is absent therefore fails loudly
    // instead of quietly testing the unchanged document.
    return text.replace(text.find(from), from.size(), to);
}

TEST(Schedule13Xml, PrefixedAmendmentOfTwoPersons) {
    // Every element carries the sch: prefix and stateOrCountry carries common:, so this passes
    // only if the reader matches elements by local name.
    auto r = parse_schedule13_xml(PREFIXED_13D);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->kind, ScheduleKind::D);
    // Both signs of an amendment are present here: the "/A" submission type and amendmentNo 2.
    EXPECT_TRUE(r->is_amendment);
    ReportingPerson fund;
    // The name is written with a run of blanks and a line break; the reader collapses each run of
    // white space to one blank.
    fund.name = "Harbor Point Partners, L.P.";
    // The code "E9" is turned into its place name by the reader's table.
    fund.citizenship = "Cayman Islands";
    // Figures are read as numbers, not text: "0.00" gives 0, "1,250,000" loses its thousands
    // commas, and "1250000.50" keeps its fraction as 1250000.5.
    fund.sole_voting_power = 0;
    fund.shared_voting_power = 1250000;
    fund.sole_dispositive_power = 0;
    fund.shared_dispositive_power = 1250000.5;
    fund.aggregate_amount = 1250000.5;
    fund.percent_of_class = 6.25;
    // Repeated typeOfReportingPerson elements are joined with ", " in document order, and " IA "
    // is trimmed first.
    fund.type_of_reporting_person = "PN, IA";
    // The two fundType elements are joined the same way, and the XML comment between them adds
    // nothing.
    fund.source_of_funds = "WC, BK";
    // The amendment leaves the second person's figures out: absent, not zero;
    // a code the table does not hold stays as written.
    ReportingPerson person;
    person.name = "Ann Lee";
    person.citizenship = "Q9";
    person.type_of_reporting_person = "IN";
    // Whole-struct equality below means every field not set above must keep its default. For the
    // second person, the powers, aggregate and percent must stay absent.
    ASSERT_EQ(r->persons.size(), 2u);
    EXPECT_EQ(r->persons[0], fund);
    EXPECT_EQ(r->persons[1], person);
    // Each "&#13;" plus literal line break becomes one "\n" in the expected text, and "&amp;" is
    // decoded to "&".
    EXPECT_EQ(r->purpose_text,
              "The Reporting Persons intend to engage with the board.\n\nThey may buy more & sell.");
}

TEST(Schedule13Xml, FirstThirteenGInTheDefaultNamespace) {
    // The default namespace is schedule13g, and the declared com: prefix is never used. The powers
    // sit one level deeper than in the 13D, inside reportingPersonBeneficiallyOwnedNumberOfShares.
    auto r = parse_schedule13_xml(PLAIN_13G);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->kind, ScheduleKind::G);
    EXPECT_FALSE(r->is_amendment);
    // signatureInformation also holds a reportingPersonName, but only the cover's person block
    // produces a person.
    ASSERT_EQ(r->persons.size(), 1u);  // the signature block names no further person
    const ReportingPerson& p = r->persons[0];
    EXPECT_EQ(p.name, "Contoso Advisers LLC");
    // The place code "DE" is mapped to its name, as "E9" is in the 13D.
    EXPECT_EQ(p.citizenship, "Delaware");
    EXPECT_EQ(p.sole_voting_power, 500000);
    EXPECT_EQ(p.shared_voting_power, 0);
    EXPECT_EQ(p.sole_dispositive_power, 500000);
    EXPECT_EQ(p.shared_dispositive_power, 0);
    // The aggregate comes from reportingPersonBeneficiallyOwnedAggregateNumberOfShares, and the
    // percent from the person block's classPercent. The item4 classPercent "5.1%" is purpose text,
    // not a figure.
    EXPECT_EQ(p.aggregate_amount, 500000);
    // The exact double comparison holds only if the reader turns "5.1" into the same double as the
    // literal.
    EXPECT_EQ(p.percent_of_class, 5.1);
    EXPECT_EQ(p.type_of_reporting_person, "IA");
    // No fundType element gives an empty string, not an absent value.
    EXPECT_EQ(p.source_of_funds, "");
    // Item 4 has no transactionPurpose here, so the texts of its descendants are joined with "\n"
    // in document order. The nested solePowerOrDirectToVote text is included.
    EXPECT_EQ(r->purpose_text, "See row 9 of the cover page.\n5.1%\nSee row 5.");
}

// The class the cover reports, as filer agents title it, without its par value clause.
TEST(Schedule13Xml, ClassTitleWithoutItsParValue) {
    const struct {
        std::string_view title, security_class;
    } cases[] = {
        {"Subordinate Voting Shares, no par value", "Subordinate Voting Shares"},
        {"Subordinate Voting Shares, without par value", "Subordinate Voting Shares"},
        {"Class A common stock, par value $0.0001 per share", "Class A common stock"},
        {"Common Stock, Par Value $0.01 Per Share", "Common Stock"},
        {"Common Stock, $0.0001 par value", "Common Stock"},
        {"Common Stock $0.001 par value", "Common Stock"},
        {"Ordinary Shares no par value", "Ordinary Shares"},
        {"COMMON STOCK", "COMMON STOCK"},
        {"  American Depositary\n  Shares  ", "American Depositary Shares"},
        {"Par value $0.01", ""},
        {"", ""},
    };
    // The par-value clause is cut whether or not a comma precedes it and whatever its letter case,
    // including the "no"/"without par value" forms. White space is collapsed and trimmed. A title
    // made only of the clause gives "". Streaming c.title names the failing case.
    for (const auto& c : cases) EXPECT_EQ(class_without_par_value(c.title), c.security_class) << c.title;

    // Read from the cover's header, whatever the prefix; none gives an empty class.
    auto titled = parse_schedule13_xml(replaced(std::string(PREFIXED_13D), "<sch:amendmentNo>2</sch:amendmentNo>",
                                                "<sch:amendmentNo>2</sch:amendmentNo><sch:securitiesClassTitle>"
                                                "Subordinate Voting Shares, no par value</sch:securitiesClassTitle>"));
    // The title element is spliced into coverPageHeader with the sch: prefix, so it too is found
    // by local name.
    ASSERT_TRUE(titled.has_value()) << titled.error();
    EXPECT_EQ(titled->security_class, "Subordinate Voting Shares");
    auto untitled = parse_schedule13_xml(PLAIN_13G);
    ASSERT_TRUE(untitled.has_value());
    // PLAIN_13G has no securitiesClassTitle, and the missing element yields an empty class rather
    // than an error.
    EXPECT_EQ(untitled->security_class, "");
}

// An amendment is known by its submission type ("/A"), else, when the header
// names no type, by an amendment number on the cover.
TEST(Schedule13Xml, AmendmentByTypeElseByNumber) {
    // Copied once, so each case below is this document with one or two substitutions.
    const std::string with_type = std::string(PREFIXED_13D);
    const struct {
        std::string_view what;
        std::string document;
        bool amendment;
    } cases[] = {
        {"type and number", with_type, true},
        {"number without a type", replaced(with_type, "<sch:submissionType>SCHEDULE 13D/A</sch:submissionType>", ""), true},
        {"number beside an empty type",
         replaced(with_type, "<sch:submissionType>SCHEDULE 13D/A</sch:submissionType>", "<sch:submissionType/>"), true},
        {"first filing's type beside a number",
         replaced(with_type, "SCHEDULE 13D/A", "SCHEDULE 13D"), false},
        {"type without a number", replaced(with_type, "<sch:amendmentNo>2</sch:amendmentNo>", ""), true},
        {"neither", replaced(replaced(with_type, "<sch:amendmentNo>2</sch:amendmentNo>", ""),
                             "<sch:submissionType>SCHEDULE 13D/A</sch:submissionType>", ""), false},
        {"blank number without a type",
         replaced(replaced(with_type, "<sch:amendmentNo>2</sch:amendmentNo>", "<sch:amendmentNo> </sch:amendmentNo>"),
                  "<sch:submissionType>SCHEDULE 13D/A</sch:submissionType>", ""), false},
        {"13G number without a type",
         replaced(replaced(std::string(PLAIN_13G), "<headerData><submissionType>SCHEDULE 13G</submissionType></headerData>",
                           ""),
                  "<coverPageHeader>", "<coverPageHeader><amendmentNo>1</amendmentNo>"),
         true},
    };
    // The cases show the precedence. A non-empty submission type decides alone: "SCHEDULE 13D"
    // beside amendmentNo 2 is still a first filing. Only an absent or empty type falls back to the
    // number, and a blank number counts as none.
    for (const auto& c : cases) {
        auto r = parse_schedule13_xml(c.document);
        // ASSERT stops the whole test at the first document that fails to parse, since the later
        // EXPECT would read an empty result.
        ASSERT_TRUE(r.has_value()) << c.what << ": " << r.error();
        EXPECT_EQ(r->is_amendment, c.amendment) << c.what;
    }
}

TEST(Schedule13Xml, ValuesOfOnePerson) {
    const struct {
        std::string_view elements;
        // Aggregate and percent are optional, so "absent" and "zero" stay distinct in these cases.
        std::optional<double> aggregate;
        std::optional<double> percent;
        std::string_view citizenship;
    } cases[] = {
        {"<reportingPersonName>A B C</reportingPersonName>", std::nullopt, std::nullopt, ""},
        {"<reportingPersonName>A B C</reportingPersonName><aggregateAmountOwned/><percentOfClass> </percentOfClass>",
         std::nullopt, std::nullopt, ""},
        {"<reportingPersonName>A B C</reportingPersonName><aggregateAmountOwned>n/a</aggregateAmountOwned>"
         "<percentOfClass>less than 1</percentOfClass>",
         std::nullopt, std::nullopt, ""},
        {"<reportingPersonName>A B C</reportingPersonName><aggregateAmountOwned>0.00</aggregateAmountOwned>"
         "<percentOfClass>0.0</percentOfClass><citizenshipOrOrganization>X1</citizenshipOrOrganization>",
         0.0, 0.0, "United States"},
        {"<reportingPersonName>A B C</reportingPersonName><percentOfClass>9.9%</percentOfClass>"
         "<citizenshipOrOrganization>A1</citizenshipOrOrganization>",
         std::nullopt, 9.9, "British Columbia, Canada"},
        // A place written out is kept as written.
        {"<reportingPersonName>A B C</reportingPersonName><citizenshipOrOrganization>State of  Delaware"
         "</citizenshipOrOrganization>",
         std::nullopt, std::nullopt, "State of Delaware"},
    };
    // The cases run from absent to empty to blank to non-numeric ("n/a", "less than 1"); all of
    // these leave the value absent. Only "0.00" and "0.0" give 0. A trailing "%" is accepted,
    // giving 9.9. Mapped codes become names, and a written-out place keeps its words with its
    // double blank collapsed.
    for (const auto& c : cases) {
        // The purpose argument is left empty; this test looks only at the person.
        auto r = parse_schedule13_xml(one_person_13d(c.elements));
        ASSERT_TRUE(r.has_value()) << c.elements << ": " << r.error();
        ASSERT_EQ(r->persons.size(), 1u);
        EXPECT_EQ(r->persons[0].aggregate_amount, c.aggregate) << c.elements;
        EXPECT_EQ(r->persons[0].percent_of_class, c.percent) << c.elements;
        EXPECT_EQ(r->persons[0].citizenship, c.citizenship) << c.elements;
    }
}

TEST(Schedule13Xml, PurposeIsCutLikeAPaperCover) {
    const std::string name = "<reportingPersonName>A B C</reportingPersonName>";
    // With single-byte 'x' characters, bytes and characters coincide. Exactly 1000 is kept whole,
    // and 1001 is cut to 1000 followed by the UTF-8 horizontal ellipsis.
    auto whole = parse_schedule13_xml(one_person_13d(name, std::string(1000, 'x')));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->purpose_text, std::string(1000, 'x'));
    auto cut = parse_schedule13_xml(one_person_13d(name, std::string(1001, 'x')));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->purpose_text, std::string(1000, 'x') + "\xe2\x80\xa6");
}

TEST(Schedule13Xml, RefusedDocuments) {
    const std::string good = one_person_13d("<reportingPersonName>A B C</reportingPersonName>");
    const struct {
        std::string_view what;
        std::string document;
    } cases[] = {
        {"empty", ""},
        {"not XML", "SCHEDULE 13D\nNAME OF REPORTING PERSON\nA B C\n"},
        {"mismatched end tag", replaced(good, "</reportingPersonName>", "</reportingPerson>")},
        {"cut at a tag boundary", good.substr(0, good.find("</reportingPersonInfo>"))},
        {"cut after its reporting persons", good.substr(0, good.find("<items1To7>"))},
        {"cut inside a tag", good.substr(0, good.find("</reportingPersonInfo>") + 5)},
        {"no reporting person",
         R"(<edgarSubmission xmlns="http://www.sec.gov/edgar/schedule13D"><formData><reportingPersons/></formData></edgarSubmission>)"},
        {"a person without a name", one_person_13d("<aggregateAmountOwned>5</aggregateAmountOwned>")},
        {"unknown namespace", replaced(good, "schedule13D", "schedule13X")},
        {"no namespace", replaced(good, R"(xmlns="http://www.sec.gov/edgar/schedule13D")", R"(version="1")")},
        {"another form's root", R"(<ownershipDocument><reportingPersonInfo><reportingPersonName>A B C</reportingPersonName></reportingPersonInfo></ownershipDocument>)"},
        {"bytes that are not UTF-8", replaced(good, "A B C", "A \xff C")},
        {"an entity no DTD declares", replaced(good, "A B C", "A &bogus; C")},
    };
    // Because the base parses, each refusal below is caused by its one change.
    ASSERT_TRUE(parse_schedule13_xml(good).has_value());
    // Only has_value is checked, not the error text. The three truncations show the whole document
    // must be well formed, even after the persons. A missing person, a nameless person, a foreign
    // namespace or root, invalid UTF-8 and an undeclared entity are each refused.
    for (const auto& c : cases) EXPECT_FALSE(parse_schedule13_xml(c.document).has_value()) << c.what;
}

// is_schedule13_root is given only the root's start tag as text, not a whole document.
TEST(Schedule13Xml, RootTags) {
    const struct {
        std::string_view tag;
        bool schedule;
    } cases[] = {
        {R"(<edgarSubmission xmlns="http://www.sec.gov/edgar/schedule13D">)", true},
        {R"(<edgarSubmission xmlns:com="http://www.sec.gov/edgar/common" xmlns="http://www.sec.gov/edgar/schedule13g">)", true},
        {R"(<sch:edgarSubmission xmlns:sch="http://www.sec.gov/edgar/schedule13D">)", true},
        {R"(<edgarSubmission xmlns='http://www.sec.gov/edgar/SCHEDULE13G'>)", true},
        // The prefix of the root must be the one the schedule namespace is declared for.
        {R"(<ns1:edgarSubmission xmlns:sch="http://www.sec.gov/edgar/schedule13D" xmlns:ns1="urn:x">)", false},
        {R"(<edgarSubmission xmlns="http://www.sec.gov/edgar/ownership">)", false},
        {R"(<edgarSubmission>)", false},
        {R"(<informationTable xmlns="http://www.sec.gov/edgar/schedule13D">)", false},
        {"", false},
    };
    // Accepted roots use the 13D or 13G namespace, by default or through the root's own prefix, in
    // single or double quotes, and in any letter case of "schedule13d/g". The root name must be
    // edgarSubmission, and an empty tag is rejected.
    for (const auto& c : cases) EXPECT_EQ(is_schedule13_root(c.tag), c.schedule) << c.tag;
}

TEST(Schedule13Xml, PlaceNames) {
    // Known codes map to names, whether a state ("DE") or a place outside the United States ("X0",
    // "V8").
    EXPECT_EQ(place_name("DE"), "Delaware");
    EXPECT_EQ(place_name("X0"), "United Kingdom");
    EXPECT_EQ(place_name("V8"), "Switzerland");
    EXPECT_EQ(place_name("de"), "de");  // codes are upper case
    // Input that is not a code is returned unchanged, so a written-out name passes through and ""
    // stays "".
    EXPECT_EQ(place_name("Delaware"), "Delaware");
    EXPECT_EQ(place_name(""), "");
}

}  // namespace
