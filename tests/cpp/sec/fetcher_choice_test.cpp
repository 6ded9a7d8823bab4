// Pure parts of the per-filing fetchers: refused names, accession numbers, and
// which files a filing listing (index.json) yields for 13F and Exhibit 21.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sec/dispatch/fetchers.hpp"
#include "tests/cpp/support/files.hpp"

namespace sd = sec::dispatch;

namespace {

// A listing whose items are (name, type) pairs; an empty type is left out.
std::string listing(const std::vector<std::pair<std::string, std::string>>& items) {
    // The root always carries directory.name and directory.item, so every built listing reaches
    // the item scan; names and types are pasted in without JSON escaping, so items must hold no
    // quotes or backslashes.
    std::string out = R"({"directory":{"name":"/Archives/x","item":[)";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A comma goes before each item but the first, so an empty vector gives "item":[].
        if (i) out += ",";
        out += R"({"name":")" + items[i].first + "\"";
        // An empty type leaves the "type" key out entirely, which lets cases test matching on the
        // name alone.
        if (!items[i].second.empty()) out += R"(,"type":")" + items[i].second + "\"";
        out += "}";
    }
    return out + "]}}";
}

}  // namespace

// ".." is refused only as a whole path component ("..", "../x.htm", "a/.."), while "..htm" and
// "a..b.xml" pass; "." is accepted mid-path ("a/./b.htm") but not as the last component, and a
// leading slash, a backslash, NUL, newline, CR, tab or DEL anywhere refuse the name.
TEST(FetcherNames, SafeDocumentName) {
    struct Case { std::string name; bool safe; };
    const std::vector<Case> cases = {
        {"d123.htm", true},
        {"xslF345X05/wk-form4.xml", true},
        {"a/./b.htm", true},
        {"..htm", true},
        {"a..b.xml", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x.htm", false},
        {"a/../../x.htm", false},
        {"a/..", false},
        {"a\\b.htm", false},
        {std::string("a\0b.htm", 7), false},
        {"a\nb.htm", false},
        {"a\rb.htm", false},
        {"a\tb.htm", false},
        {"a\x7f.htm", false},
        {"sub/", false},  // no file name: the request would be the folder listing
        {".", false},
        {"sub/.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sd::is_safe_document_name(c.name), c.safe) << c.name;
}

// Accessions pass with or without their dashes, and filing_dir_url drops the dashes and puts the
// CIK as given (320, not padded) before that folder; with no base argument the public SEC archive
// host is used.
TEST(FetcherNames, Accession) {
    EXPECT_TRUE(sd::is_valid_accession("0000320193-24-000123"));
    EXPECT_TRUE(sd::is_valid_accession("000032019324000123"));
    // Empty input, dashes alone, a letter, a slash, a dot or a space each make the accession
    // invalid.
    for (const char* bad : {"", "---", "0000320193-24-00012a", "../0000320193", "0000320193/24", "12 34"})
        EXPECT_FALSE(sd::is_valid_accession(bad)) << bad;
    EXPECT_EQ(sd::filing_dir_url(320, "0000320193-24-000123", "http://h/"),
              "http://h/Archives/edgar/data/320/000032019324000123/");
    EXPECT_EQ(sd::filing_dir_url(320, "0000320193-24-000123"),
              "https://www.sec.gov/Archives/edgar/data/320/000032019324000123/");
}

// The cases show the order of choice: an item typed "information table" with a .xml name beats a
// later name match; a name holding "infotable" or "info_table" in any case beats an earlier
// fallback; otherwise the first .xml other than primary_doc.xml is taken, and the .xml suffix must
// be lower case.
TEST(FetcherChoice, InfoTable) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> items;
        std::string want;  // empty: no candidate
    };
    const std::vector<Case> cases = {
        {"name contains infotable", {{"primary_doc.xml", ""}, {"Form13fInfoTable.xml", ""}}, "Form13fInfoTable.xml"},
        {"name contains info_table", {{"primary_doc.xml", ""}, {"my_INFO_TABLE.xml", ""}}, "my_INFO_TABLE.xml"},
        {"fallback: another .xml", {{"primary_doc.xml", ""}, {"holdings.xml", ""}}, "holdings.xml"},
        {"first fallback kept", {{"a.xml", ""}, {"b.xml", ""}}, "a.xml"},
        {"type wins over a later name", {{"x.xml", "information table"}, {"infotable.xml", ""}}, "x.xml"},
        {"later name beats an earlier fallback", {{"a.xml", ""}, {"infotable.xml", ""}}, "infotable.xml"},
        {"upper-case suffix is not .xml", {{"primary_doc.xml", ""}, {"INFOTABLE.XML", ""}, {"t.htm", ""}}, ""},
        {"only primary_doc.xml", {{"primary_doc.xml", ""}}, ""},
        {"type on a non-xml name is ignored", {{"table.htm", "INFORMATION TABLE"}}, ""},
        {"shortest xml name", {{".xml", ""}}, ".xml"},
    };
    for (const Case& c : cases) {
        // The accession is not looked up; it appears only in the no-candidate error text checked
        // below.
        auto r = sd::choose_info_table(listing(c.items), "0001-23-4");
        if (c.want.empty()) {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().render(), "decode error: no info-table XML in 0001-23-4") << c.what;
        } else {
            // gtest builds the streamed message only when the assertion fails, so r.error() is
            // read only when r holds an error.
            ASSERT_TRUE(r) << c.what << ": " << r.error().render();
            EXPECT_EQ(*r, c.want) << c.what;
        }
    }
}

// Both parsers share the listing checks: text that is not one whole JSON value, trailing text
// included, gives the "filing index.json: " prefix, while valid JSON without an object directory
// holding an array item gives "missing directory.item".
TEST(FetcherChoice, ListingShapeFailures) {
    struct Case { const char* json; const char* prefix; };
    const std::vector<Case> cases = {
        {"not json", "decode error: filing index.json: "},
        {R"({"directory":{"item":[]}} x)", "decode error: filing index.json: "},
        {R"([])", "decode error: filing index: missing directory.item"},
        {R"({"dir":{}})", "decode error: filing index: missing directory.item"},
        {R"({"directory":[]})", "decode error: filing index: missing directory.item"},
        {R"({"directory":{"item":{}}})", "decode error: filing index: missing directory.item"},
    };
    for (const Case& c : cases) {
        auto a = sd::choose_info_table(c.json, "1-2-3");
        ASSERT_FALSE(a) << c.json;
        // Only the prefix is compared; the parser detail after it is not pinned.
        EXPECT_TRUE(a.error().render().starts_with(c.prefix)) << a.error().render();
        auto b = sd::exhibit21_names(c.json);
        ASSERT_FALSE(b) << c.json;
        EXPECT_TRUE(b.error().render().starts_with(c.prefix)) << b.error().render();
    }
}

TEST(FetcherChoice, Exhibit21Names) {
    auto r = sd::exhibit21_names(listing({{"EX21.HTM", ""},
                                          {"ex-21_1.txt", ""},
                                          {"exhibit21.pdf", ""},
                                          {"d10k.htm", ""},
                                          {"a-Exhibit-21.html", ""},
                                          {"exhibit21", ""},
                                          {"ex2.htm", ""}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (std::vector<std::string>{"EX21.HTM", "ex-21_1.txt", "a-Exhibit-21.html"}));
    // Items that are not objects, whose name is not a string, or that have no name are skipped
    // without failing the listing.
    auto mixed = sd::exhibit21_names(R"({"directory":{"item":[1,{"name":7},{"type":"x"},{"name":"ex21.htm"}]}})");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, std::vector<std::string>{"ex21.htm"});
}

// Runs on a stored real index.json when the real-data folder holds one and is skipped otherwise.
TEST(FetcherChoice, RealFilingListing) {
    const auto listing = test_support::read_file_if_present(test_support::realdata_dir() / "sec" / "json" /
                                                            "filing-index-sample.json");
    if (!listing) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    // An 8-K folder: no Exhibit 21, and for 13F only the fallback (first .xml).
    auto ex21 = sd::exhibit21_names(*listing);
    ASSERT_TRUE(ex21) << ex21.error().render();
    EXPECT_TRUE(ex21->empty());
    auto info = sd::choose_info_table(*listing, "0001213900-24-004875");
    ASSERT_TRUE(info) << info.error().render();
    EXPECT_EQ(*info, "dats-20240116_def.xml");
}
