// The company-facts reader: what it accepts and refuses, the flattening of
// wanted concepts, the later-wins maps with a stable order, and real documents.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sec/company_facts.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

using sec::FlatFact;

// Turns a brace list into a wanted-concept list; the views point at string literals, so they
// outlive the call.
std::vector<std::string_view> names(std::initializer_list<std::string_view> l) { return l; }

// A document with one fact under us-gaap:Assets in USD, the fact's body given.
std::string one_fact(std::string_view fact_json) {
    // Wraps the fact body in the nesting facts, taxonomy, concept, units, unit list, so each case
    // hands exactly one fact to the reader under us-gaap:Assets in USD.
    return R"({"facts":{"us-gaap":{"Assets":{"units":{"USD":[)" + std::string(fact_json) + "]}}}}}";
}

struct FactCase {
    const char* name;
    std::string fact;
    bool accepted;
    FlatFact expected;      // accepted: tag and unit are filled in by the test
    std::string message;    // refused: a piece of the message
};

class CompanyFactFields : public ::testing::TestWithParam<FactCase> {};

// Refused cases need the "companyfacts JSON: " prefix and the case's message piece. An empty piece
// matches any message, which is how cases without fixed wording are written.
TEST_P(CompanyFactFields, ReadOrRefused) {
    const auto& c = GetParam();
    auto r = sec::parse_company_facts(one_fact(c.fact), sec::XBRL_FINANCIAL_CONCEPTS);
    if (!c.accepted) {
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().starts_with("companyfacts JSON: ")) << r.error();
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
        return;
    }
    ASSERT_TRUE(r.has_value()) << r.error();
    ASSERT_EQ(r->size(), 1u);
    const FlatFact& f = (*r)[0];
    // The tag joins taxonomy and concept with a colon, and the unit is the key under units.
    EXPECT_EQ(f.tag, "us-gaap:Assets");
    EXPECT_EQ(f.unit, "USD");
    EXPECT_EQ(f.start, c.expected.start);
    EXPECT_EQ(f.end, c.expected.end);
    EXPECT_EQ(f.fp, c.expected.fp);
    EXPECT_EQ(f.form, c.expected.form);
    EXPECT_EQ(f.accn, c.expected.accn);
    EXPECT_EQ(f.frame, c.expected.frame);
    EXPECT_EQ(f.val, c.expected.val);
    EXPECT_EQ(f.fy, c.expected.fy);
}

// Builds an expected fact in the aggregate's member order: tag, unit, start, end, fp, form, accn,
// frame, val, fy. Tag and unit stay empty because the test checks those against fixed values.
FlatFact fact(std::string start, std::string end, double val, std::int64_t fy, std::string fp, std::string form,
              std::string accn, std::string frame) {
    return FlatFact{"", "", std::move(start), std::move(end), std::move(fp), std::move(form),
                    std::move(accn), std::move(frame), val, fy};
}

// Absent fields default to empty text and zero, and an integer val widens to a double even beyond
// 64 bits. fy must be a plain integer literal within i64, so 2010.0, 2e3 and "2010" fail. A null
// fy or fp counts as absent, while a null val, end or frame is refused. A fact may also be a
// positional array in the order start, end, val, fy, fp, form, accn, frame, shorter than eight but
// not longer. Repeated keys fail, and keys outside the record such as "filed" are still parsed, so
// malformed JSON there fails too.
INSTANTIATE_TEST_SUITE_P(
    CompanyFacts, CompanyFactFields,
    ::testing::ValuesIn(std::vector<FactCase>{
        {"all_fields",
         R"({"start":"2023-01-01","end":"2023-12-31","val":1.5,"fy":2023,"fp":"FY","form":"10-K","accn":"0000320193-24-000001","frame":"CY2023","filed":"2024-02-01"})",
         true, fact("2023-01-01", "2023-12-31", 1.5, 2023, "FY", "10-K", "0000320193-24-000001", "CY2023"), ""},
        {"empty_fact", "{}", true, fact("", "", 0.0, 0, "", "", "", ""), ""},
        {"integer_val_widened", R"({"val":497618869})", true, fact("", "", 497618869.0, 0, "", "", "", ""), ""},
        {"huge_integer_val", R"({"val":18446744073709551616})", true,
         fact("", "", 18446744073709551616.0, 0, "", "", "", ""), ""},
        {"negative_fy", R"({"fy":-1})", true, fact("", "", 0.0, -1, "", "", "", ""), ""},
        {"null_fy_and_fp", R"({"fy":null,"fp":null})", true, fact("", "", 0.0, 0, "", "", "", ""), ""},
        {"array_form", R"(["2020-01-01","2020-12-31",5,2020,"FY","10-K","acc","CY2020"])", true,
         fact("2020-01-01", "2020-12-31", 5.0, 2020, "FY", "10-K", "acc", "CY2020"), ""},
        {"short_array_form", R"(["s","e"])", true, fact("s", "e", 0.0, 0, "", "", "", ""), ""},
        {"array_form_too_long", R"(["s","e",1,2,"FY","f","a","fr","x"])", false, {}, "struct RawFact with 8 elements"},
        {"fy_with_point", R"({"fy":2010.0})", false, {}, "expected i64"},
        {"fy_with_exponent", R"({"fy":2e3})", false, {}, "expected i64"},
        {"fy_string", R"({"fy":"2010"})", false, {}, "expected i64"},
        {"fy_above_i64", R"({"fy":9223372036854775808})", false, {}, "expected i64"},
        {"val_null", R"({"val":null})", false, {}, "expected f64"},
        {"val_string", R"({"val":"1"})", false, {}, "expected f64"},
        {"val_out_of_range", R"({"val":1e400})", false, {}, ""},
        {"frame_null", R"({"frame":null})", false, {}, "expected a string"},
        {"end_null", R"({"end":null})", false, {}, "expected a string"},
        {"fp_number", R"({"fp":4})", false, {}, "expected a string"},
        {"duplicate_val", R"({"val":1,"val":1})", false, {}, "duplicate field `val`"},
        {"fact_not_a_record", R"("x")", false, {}, "struct RawFact"},
        {"unlisted_key_malformed", R"({"filed":[1,}})", false, {}, ""},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// One document-level case: facts holds the expected count, or is empty when the document must be
// refused with message as a piece of the error.
struct DocCase {
    const char* name;
    std::string json;
    std::optional<std::size_t> facts;  // nothing: refused
    std::string message;
};

class CompanyFactsDocument : public ::testing::TestWithParam<DocCase> {};

TEST_P(CompanyFactsDocument, Shape) {
    const auto& c = GetParam();
    auto r = sec::parse_company_facts(c.json, sec::XBRL_FINANCIAL_CONCEPTS);
    if (!c.facts) {
        ASSERT_FALSE(r.has_value());
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
        return;
    }
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->size(), *c.facts);
}

// A document without facts, or with only empty or unwanted content, gives zero facts rather than
// an error, and concept names match case-sensitively. The array form nests positionally, so
// [{"us-gaap":{"Assets":[{"USD":[{}]}]}}] yields one fact: the outer first element is facts and a
// concept's first element is units. Unwanted concepts are still type-checked, a null facts is
// refused rather than read as absent, and text after the document fails.
INSTANTIATE_TEST_SUITE_P(
    CompanyFacts, CompanyFactsDocument,
    ::testing::ValuesIn(std::vector<DocCase>{
        {"empty_object", "{}", 0, ""},
        {"no_facts_key", R"({"cik":320,"entityName":"X"})", 0, ""},
        {"empty_facts", R"({"facts":{}})", 0, ""},
        {"concept_without_units", R"({"facts":{"us-gaap":{"Assets":{"label":"A"}}}})", 0, ""},
        {"empty_unit_list", R"({"facts":{"us-gaap":{"Assets":{"units":{"USD":[]}}}}})", 0, ""},
        {"only_unwanted_concepts", R"({"facts":{"us-gaap":{"Goodwill":{"units":{"USD":[{"val":1}]}}}}})", 0, ""},
        {"letter_case_differs", R"({"facts":{"us-gaap":{"assets":{"units":{"USD":[{"val":1}]}}}}})", 0, ""},
        {"array_form_document", R"([{"us-gaap":{"Assets":[{"USD":[{}]}]}}])", 1, ""},
        {"unwanted_concept_still_checked",
         R"({"facts":{"us-gaap":{"Goodwill":{"units":{"USD":[{"val":"1"}]}}}}})", std::nullopt, "expected f64"},
        {"facts_not_a_map", R"({"facts":[]})", std::nullopt, "expected a map"},
        {"taxonomy_not_a_map", R"({"facts":{"us-gaap":[]}})", std::nullopt, "expected a map"},
        {"units_not_a_map", R"({"facts":{"us-gaap":{"Assets":{"units":[]}}}})", std::nullopt, "expected a map"},
        {"unit_not_a_sequence", R"({"facts":{"us-gaap":{"Assets":{"units":{"USD":{}}}}}})", std::nullopt,
         "expected a sequence"},
        {"concept_not_a_record", R"({"facts":{"us-gaap":{"Assets":"x"}}})", std::nullopt, "struct Concept"},
        {"document_not_a_record", R"("facts")", std::nullopt, "struct CompanyFacts"},
        {"duplicate_facts", R"({"facts":{},"facts":{}})", std::nullopt, "duplicate field `facts`"},
        {"duplicate_units", R"({"facts":{"us-gaap":{"Assets":{"units":{},"units":{}}}}})", std::nullopt,
         "duplicate field `units`"},
        {"trailing_text", R"({"facts":{}} [])", std::nullopt, "trailing characters"},
        {"null_facts", R"({"facts":null})", std::nullopt, "expected a map"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Tags, units and values of a result, for order checks.
std::vector<std::string> summary(const std::vector<FlatFact>& facts) {
    // Each fact reduces to tag/unit/value, with the value cut to a whole number, so order checks
    // stay short.
    std::vector<std::string> out;
    for (const auto& f : facts) out.push_back(f.tag + "/" + f.unit + "/" + std::to_string(static_cast<long>(f.val)));
    return out;
}

TEST(CompanyFacts, FlatteningOrderAndLaterKeysWin) {
    const std::string doc = R"({
      "cik": 320, "entityName": "Example",
      "facts": {
        "dei": {"EntityCommonStockSharesOutstanding": {"units": {"shares": [{"val": 9}]}}},
        "us-gaap": {
          "Assets": {"label": "Assets", "units": {"USD": [{"val": 1}, {"val": 2}], "EUR": [{"val": 3}]}},
          "NetIncomeLoss": {"units": {"USD": [{"val": 4}]}},
          "Assets": {"units": {"USD": [{"val": 5}], "USD": [{"val": 6}, {"val": 7}]}}
        },
        "ifrs-full": {"Assets": {"units": {"USD": [{"val": 8}]}}},
        "dei": {"Revenues": {"units": {"USD": [{"val": 10}]}}}
      }
    })";
    // The EUR list goes with the replaced Assets, and the shares fact goes with the replaced dei.
    // dei:Revenues stays, because wanted names match the concept alone, in any taxonomy.
    auto r = sec::parse_company_facts(doc, sec::XBRL_FINANCIAL_CONCEPTS);
    ASSERT_TRUE(r.has_value()) << r.error();
    // The repeated Assets replaces the first and stands where the repeat stands;
    // its repeated USD keeps only the later list; the later dei replaces the first.
    EXPECT_EQ(summary(*r), (std::vector<std::string>{"us-gaap:NetIncomeLoss/USD/4", "us-gaap:Assets/USD/6",
                                                     "us-gaap:Assets/USD/7", "ifrs-full:Assets/USD/8",
                                                     "dei:Revenues/USD/10"}));
    // A second parse must give the same sequence, so the order does not vary from one parse to the
    // next.
    auto again = sec::parse_company_facts(doc, sec::XBRL_FINANCIAL_CONCEPTS);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(summary(*again), summary(*r));

    // No wanted list: every concept of every taxonomy.
    auto all = sec::parse_company_facts(doc, {});
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(summary(*all).size(), 5u);
    EXPECT_EQ(summary(*all)[0], "us-gaap:NetIncomeLoss/USD/4");

    // A custom list of one name picks Assets from both us-gaap and ifrs-full, in document order.
    auto some = sec::parse_company_facts(doc, names({"Assets"}));
    ASSERT_TRUE(some.has_value());
    EXPECT_EQ(summary(*some), (std::vector<std::string>{"us-gaap:Assets/USD/6", "us-gaap:Assets/USD/7",
                                                        "ifrs-full:Assets/USD/8"}));
}

TEST(CompanyFacts, FactsOfOneUnitKeepDocumentOrder) {
    std::string facts;
    // Fifty facts with values 0 to 49 share one unit list, and the reader must return them in
    // exactly that order.
    for (int i = 0; i < 50; ++i) facts += (i ? "," : "") + std::string(R"({"val":)") + std::to_string(i) + "}";
    auto r = sec::parse_company_facts(one_fact(facts), sec::XBRL_FINANCIAL_CONCEPTS);
    ASSERT_TRUE(r.has_value()) << r.error();
    ASSERT_EQ(r->size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ((*r)[i].val, i);
}

TEST(CompanyFacts, TextEndingNextToAnUnmappedPage) {
    // The reader may look past the end of the text only where that cannot fault:
    // texts that end 0 to 70 bytes before a page that is not readable.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Two pages are mapped and the second is made unreadable, so any read past the end of a text
    // placed against it faults.
    void* mem = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    char* base = static_cast<char*>(mem);
    ASSERT_EQ(::mprotect(base + page, page, PROT_NONE), 0);
    const std::string doc = one_fact(R"({"val":12,"fy":2020,"accn":"a"})");
    for (std::size_t gap = 0; gap <= 70; ++gap) {
        // The text ends gap bytes before the guarded page. With gap 0 its last byte is the last
        // readable byte; with gap 70 there are 70 readable bytes after it.
        char* start = base + page - gap - doc.size();
        std::memcpy(start, doc.data(), doc.size());
        auto r = sec::parse_company_facts(std::string_view(start, doc.size()), sec::XBRL_FINANCIAL_CONCEPTS);
        ASSERT_TRUE(r.has_value()) << r.error();
        ASSERT_EQ(r->size(), 1u);
        EXPECT_EQ((*r)[0].fy, 2020);
    }
    ::munmap(mem, 2 * page);
}

TEST(CompanyFacts, RealDocuments) {
    // Real documents are optional. The test skips when one is absent, and the skip ends the test
    // at the first missing file.
    const std::filesystem::path dir = test_support::realdata_dir() / "sec" / "json";
    for (const char* file : {"companyfacts-lpa.json", "companyfacts-snow.json"}) {
        auto text = test_support::read_file_if_present(dir / file);
        if (!text) GTEST_SKIP() << test_support::REALDATA_ABSENT;
        auto r = sec::parse_company_facts(*text, sec::XBRL_FINANCIAL_CONCEPTS);
        ASSERT_TRUE(r.has_value()) << file << ": " << r.error();
        EXPECT_GT(r->size(), 10u) << file;
        bool assets = false;
        for (const auto& f : *r) {
            // Every fact of a real filing must carry a taxonomy-qualified tag, a unit, a
            // ten-character end date, a twenty-character accession number, a fiscal year from 2000
            // on and a form.
            EXPECT_NE(f.tag.find(':'), std::string::npos);
            EXPECT_FALSE(f.unit.empty());
            EXPECT_EQ(f.end.size(), 10u) << f.end;
            EXPECT_EQ(f.accn.size(), 20u) << f.accn;
            EXPECT_GE(f.fy, 2000) << file;
            EXPECT_FALSE(f.form.empty());
            // At least one Assets fact in USD above a million shows that a real Assets figure came
            // through.
            if (f.tag.ends_with(":Assets") && f.unit == "USD" && f.val > 1e6) assets = true;
        }
        EXPECT_TRUE(assets) << file;
        auto all = sec::parse_company_facts(*text, {});
        ASSERT_TRUE(all.has_value());
        // Dropping the wanted list must yield strictly more facts, so the financial list really
        // filters these documents.
        EXPECT_GT(all->size(), r->size());
    }
}

}  // namespace
