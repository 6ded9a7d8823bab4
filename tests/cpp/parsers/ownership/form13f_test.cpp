// 13F information tables: the field operation, and the reader serving a
// streaming loop over a file the way the extraction reads these tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "sec/parsers/ownership/form13f.hpp"
#include "sec/parsers/xml.hpp"
#include "sec/parsers/xml_reader.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using namespace sec::parsers;
using form13f::InfoTableEntry;
using xml_reader::EventKind;

// Pushes names outermost first, so the last name is the element itself and the earlier ones are
// its ancestors. This is the shape read_table passes, because it pushes an element on Start and
// pops it only after handling that element's End.
xml::ElementPath path_of(std::initializer_list<std::string_view> names) {
    xml::ElementPath p;
    for (auto n : names) p.push(n);
    return p;
}

// Calls the field operation directly with each leaf's local name and a path ending in that name,
// so only the name and the path's ancestors decide where the text goes.
TEST(Form13fField, StoresByLocalName) {
    InfoTableEntry e;
    auto leaf = [&](std::string_view name, std::string_view text) {
        form13f::apply_info_table_field(e, name, path_of({"informationTable", "infoTable", name}), text);
    };
    leaf("nameOfIssuer", "AT&T INC");
    leaf("titleOfClass", "COM");
    leaf("cusip", "00206R102");
    leaf("cusip", "00206R999");  // a second cusip replaces the first
    leaf("figi", "BBG000BSJK37");
    // Separators are stripped before parsing: "1,234,567" becomes 1234567 and "79,296" becomes
    // 79296.
    leaf("value", "1,234,567");
    leaf("sshPrnamt", "79,296");
    leaf("sshPrnamtType", "SH");
    leaf("putCall", "");  // empty: nothing
    leaf("investmentDiscretion", "DFND");
    leaf("Sole", "5");  // outside votingAuthority: not a vote
    leaf("otherManager", "9");  // outside otherManagers: ignored
    leaf("unknownElement", "x");
    EXPECT_EQ(e.name_of_issuer, "AT&T INC");
    EXPECT_EQ(e.title_of_class, "COM");
    EXPECT_EQ(e.cusip, "00206R999");
    EXPECT_EQ(e.figi, "BBG000BSJK37");
    EXPECT_EQ(e.value, 1234567);
    EXPECT_EQ(e.shares, 79296);
    EXPECT_EQ(e.shares_type, "SH");
    EXPECT_EQ(e.put_call, "");
    EXPECT_EQ(e.investment_discretion, "DFND");
    // Sole and otherManager were sent with paths that lack votingAuthority and otherManagers, so
    // the vote and manager fields keep their defaults; the unknown element changed nothing either.
    EXPECT_EQ(e.voting_sole, 0);
    EXPECT_EQ(e.other_managers, "");

    // Inside votingAuthority, the name argument chooses the field. All three calls pass a path
    // whose last element is Sole, yet Shared and None still land on their own fields.
    auto voting = path_of({"informationTable", "infoTable", "votingAuthority", "Sole"});
    form13f::apply_info_table_field(e, "Sole", voting, "100");
    form13f::apply_info_table_field(e, "Shared", voting, "2,000");
    // "n/a" is no number and reads 0, as parse_number does for any text it cannot read.
    form13f::apply_info_table_field(e, "None", voting, "n/a");
    EXPECT_EQ(e.voting_sole, 100);
    EXPECT_EQ(e.voting_shared, 2000);
    EXPECT_EQ(e.voting_none, 0);

    // This path lacks the informationTable root, so otherManagers is only needed as an ancestor,
    // not at a fixed depth.
    auto managers = path_of({"infoTable", "otherManagers", "otherManager"});
    form13f::apply_info_table_field(e, "otherManager", managers, "1");
    form13f::apply_info_table_field(e, "otherManager", managers, "3");
    // Repeated managers are joined with a comma in arrival order: "1" then "3" give "1,3".
    EXPECT_EQ(e.other_managers, "1,3");
}

// parse_number strips commas wherever they stand ("1,2,3" gives 123), trims surrounding spaces and
// keeps a sign and decimals. It returns 0 for empty text and for text with a trailing suffix such
// as "12.5K".
TEST(Form13fField, Numbers) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1,234,567", 1234567}, {"12.5K", 0}, {" 12.50 ", 12.5}, {"0.25", 0.25}, {"", 0}, {"-3", -3}, {"1,2,3", 123},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(form13f::parse_number(text), expected) << text;
    // votingAuthority anywhere among the ancestors counts, here two levels above the leaf. The
    // match is case sensitive, so "votingauthority" does not count.
    EXPECT_TRUE(form13f::in_voting_authority(path_of({"a", "votingAuthority", "b", "c"})));
    EXPECT_FALSE(form13f::in_voting_authority(path_of({"a", "votingauthority"})));
}

// The extraction's reading loop in miniature: local names, the text since the
// last tag, an entry from each infoTable start to its end.
struct TableRead {
    // Entries completed so far, in document order; they stay here when a later failure stops the
    // read.
    std::vector<InfoTableEntry> entries;
    // Holds the message that stopped the read; empty when the loop reached the end of input.
    std::optional<std::string> failure;
};

// Drops everything up to and including the first colon: "ns1:infoTable" gives "infoTable", and a
// name without a colon comes back unchanged. A prefixed document therefore builds the same path
// and field names as a plain one.
std::string_view local_name(std::string_view name) {
    std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Pulls events until Eof or the first error. Text collects between tags, each infoTable start
// opens an entry, every End while an entry is open applies the ended element's trimmed text, and
// the infoTable end moves the entry to the output.
TableRead read_table(xml_reader::Reader reader) {
    TableRead out;
    xml::ElementPath path;
    std::string text;
    std::optional<InfoTableEntry> current;
    for (;;) {
        auto event = reader.next();
        if (!event) {
            // A reader error, such as a mismatched end tag, ends the read with this prefix;
            // entries already pushed stay in out.
            out.failure = "13F XML parse: " + event.error();
            return out;
        }
        switch (event->kind) {
        case EventKind::Start:
            path.push(local_name(event->name));
            // Text before a child's start belongs to no field, so a parent element only ever sees
            // the text after its last child.
            text.clear();
            // A new infoTable start replaces any entry still open. An outer entry that holds a
            // nested infoTable is therefore discarded, and only the inner one is kept.
            if (local_name(event->name) == "infoTable") current = InfoTableEntry{};
            break;
        case EventKind::End:
            // Pop comes after this, so the path still ends with the ended element and the field
            // operation sees the element and its ancestors. This also runs for the infoTable end,
            // whose name fills no field.
            if (current) form13f::apply_info_table_field(*current, local_name(event->name), path, xml::trim(text));
            // An entry is stored only at its own end tag, so an entry cut off by the end of input
            // is never pushed.
            if (local_name(event->name) == "infoTable" && current) {
                out.entries.push_back(std::move(*current));
                current.reset();
            }
            path.pop();
            // Cleared after each end, so text that follows a child does not join the next
            // sibling's text.
            text.clear();
            break;
        case EventKind::Text:
            // The event's text is added to what is already collected. Because text is cleared only
            // at tags, "12", a comment and "34" join to "1234".
            if (auto r = xml::text_of(text, *event, "13F text"); !r) {
                out.failure = r.error().text;
                return out;
            }
            break;
        case EventKind::Reference:
            // A reference adds its resolved text; an unknown one such as nbsp fails the whole read
            // with the message resolve_entity builds.
            if (auto r = xml::resolve_entity(text, *event, "13F text"); !r) {
                out.failure = r.error().text;
                return out;
            }
            break;
        // A self-closing element gives neither Start nor End here, so an empty infoTable opens no
        // entry and an empty putCall sets no field.
        case EventKind::Empty: break;
        // End of input before the closing tags is no failure here; any entry still open is
        // dropped.
        case EventKind::Eof: return out;
        }
    }
}

// Owns a temporary XML file for one test: it is written on construction and removed on
// destruction. A read must finish while the object lives, as TableFile(...).read() does within one
// expression.
class TableFile {
public:
    explicit TableFile(const std::string& content) {
        static int counter = 0;
        // The process id and a per-process counter make each name unique, both within one run and
        // between test processes that share the temporary directory.
        path_ = std::filesystem::temp_directory_path() /
                ("form13f_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".xml");
        // Binary mode writes the bytes with no newline translation. The unnamed stream closes at
        // the end of this statement, before any read.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TableFile() { std::filesystem::remove(path_); }
    TableRead read() const {
        auto reader = xml_reader::Reader::open(path_);
        // A file that cannot be opened gives no entries and the reader's error as the failure.
        if (!reader) return {{}, reader.error()};
        return read_table(std::move(*reader));
    }

private:
    std::filesystem::path path_;
};

// Builds one infoTable: issuer name "ISSUER " plus the cusip, the cusip, the value text, and a
// Sole vote of 10 inside votingAuthority. The prefix goes before every element name, in open and
// close tags alike.
std::string entry(std::string_view cusip, std::string_view value = "100", std::string_view prefix = "") {
    std::string p(prefix);
    return "<" + p + "infoTable><" + p + "nameOfIssuer>ISSUER " + std::string(cusip) + "</" + p + "nameOfIssuer><" +
           p + "cusip>" + std::string(cusip) + "</" + p + "cusip><" + p + "value>" + std::string(value) + "</" + p +
           "value><" + p + "votingAuthority><" + p + "Sole>10</" + p + "Sole></" + p + "votingAuthority></" + p +
           "infoTable>\n";
}

// Wraps the entries in an XML declaration and an informationTable root that declares the ns1
// prefix; the prefix argument applies only to the root's own tags.
std::string table(const std::string& entries, std::string_view prefix = "") {
    std::string p(prefix);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + p +
           "informationTable xmlns:ns1=\"http://www.sec.gov/edgar/document/thirteenf/informationtable\">\n" + entries +
           "</" + p + "informationTable>\n";
}

TEST(Form13fLoop, PrefixedTableReadsLikeThePlainOne) {
    auto plain = TableFile(table(entry("AAA") + entry("BBB", "2,500"))).read();
    auto prefixed = TableFile(table(entry("AAA", "100", "ns1:") + entry("BBB", "2,500", "ns1:"), "ns1:")).read();
    for (const auto* r : {&plain, &prefixed}) {
        ASSERT_FALSE(r->failure) << *r->failure;
        ASSERT_EQ(r->entries.size(), 2u);
        EXPECT_EQ(r->entries[0].cusip, "AAA");
        EXPECT_EQ(r->entries[0].name_of_issuer, "ISSUER AAA");
        EXPECT_EQ(r->entries[0].voting_sole, 10);
        // "2,500" must read 2500 in both documents.
        EXPECT_EQ(r->entries[1].value, 2500);
    }
}

// Each case is a document a streaming read could mishandle. Cases with a failure check only the
// start of the message; the others check the cusips read and the first entry's issuer name.
TEST(Form13fLoop, Traps) {
    struct Case {
        const char* label;
        std::string document;
        std::vector<std::string> cusips;  // of the entries read
        std::string first_name;           // name_of_issuer of the first entry
        std::string failure;              // empty: none; else the start of the failure text
    };
    const std::vector<Case> cases = {
        {"value split by a comment", table("<infoTable><cusip>A</cusip><value>12<!-- x -->34</value></infoTable>"),
         {"A"}, "", ""},
        {"CDATA name reads empty", table("<infoTable><nameOfIssuer><![CDATA[ACME]]></nameOfIssuer><cusip>A</cusip></infoTable>"),
         {"A"}, "", ""},
        {"ampersand reference joins words", table("<infoTable><nameOfIssuer>AT&amp;T</nameOfIssuer><cusip>A</cusip></infoTable>"),
         {"A"}, "AT&T", ""},
        {"undefined entity fails the document", table(entry("A") + "<infoTable><nameOfIssuer>A&nbsp;B</nameOfIssuer></infoTable>"),
         {"A"}, "", "13F text: unrecognized entity `nbsp`"},
        {"mismatched end tag after complete entries", table(entry("A") + entry("B") + "<x></y>"), {"A", "B"}, "",
         "13F XML parse: "},
        {"input ends inside the third entry",
         "<informationTable>" + entry("A") + entry("B") + "<infoTable><cusip>C</cusip>",
         {"A", "B"}, "ISSUER A", ""},
        {"empty-element infoTable starts no entry", table("<infoTable/>"), {}, "", ""},
        {"an infoTable opened inside another discards the outer",
         table("<infoTable><cusip>OUTER</cusip><infoTable><cusip>INNER</cusip></infoTable></infoTable>"), {"INNER"}, "",
         ""},
        {"putCall as an empty element", table("<infoTable><cusip>A</cusip><putCall/></infoTable>"), {"A"}, "", ""},
        {"no entry at all", "<edgarSubmission><coverPage>13F</coverPage></edgarSubmission>", {}, "", ""},
    };
    for (const auto& c : cases) {
        auto r = TableFile(c.document).read();
        std::vector<std::string> cusips;
        for (const auto& e : r.entries) cusips.push_back(e.cusip);
        if (c.failure.empty()) {
            EXPECT_FALSE(r.failure) << c.label << ": " << r.failure.value_or("");
            EXPECT_EQ(cusips, c.cusips) << c.label;
            if (!r.entries.empty()) {
                EXPECT_EQ(r.entries[0].name_of_issuer, c.first_name) << c.label;
            }
        } else {
            ASSERT_TRUE(r.failure) << c.label;
            EXPECT_TRUE(r.failure->starts_with(c.failure)) << c.label << ": " << *r.failure;
        }
    }
    // Checks the joined value of the split case, which the table's fields do not cover.
    auto split = TableFile(table("<infoTable><cusip>A</cusip><value>12<!-- x -->34</value></infoTable>")).read();
    ASSERT_EQ(split.entries.size(), 1u);
    EXPECT_EQ(split.entries[0].value, 1234);
}

TEST(Form13fLoop, LargeTableStreamsThroughTheBuffer) {
    std::string entries;
    // Each value is the index with ",000" appended, so entry 2999 holds "2999,000" and must read
    // 2999000.
    for (int i = 0; i < 3000; ++i) entries += entry("C" + std::to_string(i), std::to_string(i) + ",000");
    auto r = TableFile(table(entries, "")).read();
    ASSERT_FALSE(r.failure);
    ASSERT_EQ(r.entries.size(), 3000u);
    EXPECT_EQ(r.entries[2999].cusip, "C2999");
    EXPECT_EQ(r.entries[2999].value, 2999000);
}

// Every real information table reads completely: one entry per infoTable element.
TEST(Form13fRealData, InformationTables) {
    const std::filesystem::path dir = test_support::realdata_dir() / "sec" / "13f";
    // Without the data directory the test is skipped, not failed.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (f.path().extension() != ".xml") continue;
        ++files;
        const std::string bytes = test_support::read_file(f.path());
        std::size_t closed = 0;  // end tags of infoTable, prefixed or not
        // Each "infoTable>" match ends a start or end tag, prefixed or not, and the nearest '<'
        // before it decides which. "</ns1:infoTable>" has '/' after its '<' and counts;
        // "<ns1:infoTable>" does not. "informationTable>" never matches.
        for (std::size_t at = bytes.find("infoTable>"); at != std::string::npos; at = bytes.find("infoTable>", at + 1)) {
            std::size_t lt = bytes.rfind('<', at);
            if (lt != std::string::npos && bytes[lt + 1] == '/') ++closed;
        }

        auto reader = xml_reader::Reader::open(f.path());
        ASSERT_TRUE(reader);
        auto r = read_table(std::move(*reader));
        ASSERT_FALSE(r.failure) << f.path() << ": " << *r.failure;
        EXPECT_GT(r.entries.size(), 10u) << f.path();
        // One entry per closing tag shows that no entry was lost or split across the reader's
        // reads.
        EXPECT_EQ(r.entries.size(), closed) << f.path();
        for (const auto& e : r.entries) {
            EXPECT_EQ(e.cusip.size(), 9u) << f.path();
            EXPECT_FALSE(e.name_of_issuer.empty()) << f.path();
            EXPECT_FALSE(e.investment_discretion.empty()) << f.path();
            EXPECT_GE(e.value, 0) << f.path();
            EXPECT_GT(e.shares, 0) << f.path() << " " << e.cusip;
        }
    }
    EXPECT_GE(files, 1);
}

// The first and last positions of each real table, as a reader of it sees them.
TEST(Form13fRealData, ExactPositions) {
    const std::filesystem::path dir = test_support::realdata_dir() / "sec" / "13f";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    // Expected fields of one entry; value, shares and voting_none are compared as doubles.
    struct Position {
        const char* name;
        const char* title;
        const char* cusip;
        const char* figi;
        double value;
        double shares;
        double voting_none;
    };
    struct Case {
        const char* file;
        std::size_t count;
        Position first;
        Position last;
    };
    const std::vector<Case> cases = {
        {"infotable-1.xml", 255, {"3M CO", "COM", "88579Y101", "", 409469, 2334, 2334},
         {"ZOOM VIDEO COMMUNICATIONS IN", "CL A", "98980L101", "", 215476, 824, 824}},
        {"infotable-sample.xml", 169, {"AT&T INC", "COM", "02079K107", "02079K107743", 7454547777, 79296, 79296},
         {"CARLYLE GROUP L P LP", "COM UTS LTD PTN", "14309L102", "", 723, 22543, 22543}},
    };
    for (const auto& c : cases) {
        auto reader = xml_reader::Reader::open(dir / c.file);
        ASSERT_TRUE(reader) << c.file;
        auto r = read_table(std::move(*reader));
        ASSERT_FALSE(r.failure) << c.file;
        ASSERT_EQ(r.entries.size(), c.count) << c.file;
        // Only the first and last entries are compared. Shares type, discretion and the zero sole
        // and shared votes are expected to be the same for all four.
        for (const auto& [got, want] : {std::pair{r.entries.front(), c.first}, std::pair{r.entries.back(), c.last}}) {
            EXPECT_EQ(got.name_of_issuer, want.name) << c.file;
            EXPECT_EQ(got.title_of_class, want.title) << c.file;
            EXPECT_EQ(got.cusip, want.cusip) << c.file;
            EXPECT_EQ(got.figi, want.figi) << c.file;
            EXPECT_EQ(got.value, want.value) << c.file;
            EXPECT_EQ(got.shares, want.shares) << c.file;
            EXPECT_EQ(got.shares_type, "SH") << c.file;
            EXPECT_EQ(got.investment_discretion, "SOLE") << c.file;
            EXPECT_EQ(got.voting_sole, 0) << c.file;
            EXPECT_EQ(got.voting_shared, 0) << c.file;
            EXPECT_EQ(got.voting_none, want.voting_none) << c.file;
        }
    }
}

}  // namespace
