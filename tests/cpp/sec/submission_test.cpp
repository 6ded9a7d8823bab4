// The submissions reader: what it accepts and refuses, CIK normalisation,
// former-name rendering, a realistic document and the real sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sec/submission.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

// One "cik" value and what should come of it: a string is the expected normalised CIK, where an
// empty string means the document is accepted with no CIK, and nullopt means the whole document is
// refused.
struct CikCase {
    const char* name;
    std::string json_value;
    std::optional<std::string> cik;  // nothing: the document fails
};

class SubmissionCik : public ::testing::TestWithParam<CikCase> {};

// The value is wrapped in a document that also has a name, so only the cik value can decide
// success. A refused case must be a Decode error whose rendering starts with the submission JSON
// prefix, and an accepted one must match the normalised text exactly.
TEST_P(SubmissionCik, Normalised) {
    const auto& c = GetParam();
    auto r = sec::parse_submission("{\"name\":\"X\",\"cik\":" + c.json_value + "}");
    if (!c.cik) {
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, sec::SecError::Kind::Decode);
        EXPECT_TRUE(r.error().render().starts_with("decode error: submission JSON: ")) << r.error().render();
        return;
    }
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->cik, *c.cik);
}

// String values keep only their ASCII digits, with leading zeros dropped: "CIK0000000320" and
// "00-003 20" both give "320", "0000" gives "0", and a string with no ASCII digit gives "". JSON
// escapes are resolved first, so escaped digits count. Leading zeros never count toward the 64-bit
// limit, but a string worth more than 18446744073709551615 fails the document. Numbers are kept
// only as non-negative integers within 64 bits. Larger, negative, fractional or exponent numbers,
// and any other JSON type, give "" without failing; only malformed JSON inside the value fails.
INSTANTIATE_TEST_SUITE_P(
    Submission, SubmissionCik,
    ::testing::ValuesIn(std::vector<CikCase>{
        {"number", "320", "320"},
        {"zero_padded_string", "\"0000000320\"", "320"},
        {"prefixed_string", "\"CIK0000000320\"", "320"},
        {"punctuated_string", "\"00-003 20\"", "320"},
        {"zeros_only", "\"0000\"", "0"},
        {"number_zero", "0", "0"},
        {"no_digit", "\"CIK\"", ""},
        {"other_script_digits", "\"\xD9\xA3\xD9\xA2\"", ""},
        {"escaped_digits", "\"\\u0033\\u0032\"", "32"},
        {"leading_zeros_never_overflow", "\"00000000000000000000000007\"", "7"},
        {"largest", "\"18446744073709551615\"", "18446744073709551615"},
        {"string_beyond_64_bits_fails", "\"999999999999999999999\"", std::nullopt},
        {"number_beyond_64_bits", "18446744073709551616", ""},
        {"negative", "-5", ""},
        {"fraction", "320.0", ""},
        {"exponent", "3e2", ""},
        {"null", "null", ""},
        {"boolean", "true", ""},
        {"array", "[1,2]", ""},
        {"object", "{\"a\":[1]}", ""},
        {"malformed_array", "[1,tru]", std::nullopt},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// message_part is only checked for refusals, and an empty part matches every message, so those
// cases only require that parsing fails.
struct ShapeCase {
    const char* name;
    std::string json;
    bool accepted;
    std::string message_part;  // accepted: unused; refused: a piece of the message
};

class SubmissionShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SubmissionShape, AcceptedOrRefused) {
    const auto& c = GetParam();
    auto r = sec::parse_submission(c.json);
    if (c.accepted) {
        EXPECT_TRUE(r.has_value()) << r.error().render();
        return;
    }
    ASSERT_FALSE(r.has_value());
    EXPECT_NE(r.error().render().find(c.message_part), std::string::npos) << r.error().render();
}

// Listed keys are matched case-sensitively, must have their declared type, and may appear only
// once, including inside nested records and when spelled with escapes. Unlisted keys take any
// value but are still parsed in full, so a bad escape, a lone surrogate or malformed JSON there
// fails the document. A record may also be given as an array of its fields in declared order, with
// the exact field count enforced: 11 for the top level, 1 for a filing file. Only white space may
// follow the single top-level value.
INSTANTIATE_TEST_SUITE_P(
    Submission, SubmissionShape,
    ::testing::ValuesIn(std::vector<ShapeCase>{
        {"empty_object", "{}", true, ""},
        {"trailing_white_space", "{}\n\t \r\n", true, ""},
        {"only_recent_keys_at_top", "{\"accessionNumber\":[\"a\"],\"form\":[\"4\"]}", true, ""},
        {"unlisted_nested_values", "{\"addresses\":{\"a\":[1,{\"b\":null}]},\"flags\":\"\",\"x\":[[],{}]}", true, ""},
        {"key_in_other_case_is_unlisted", "{\"Name\":null,\"CIK\":{}}", true, ""},
        {"null_name", "{\"name\":null}", false, "expected a string"},
        {"number_name", "{\"name\":5}", false, "expected a string"},
        {"null_ticker", "{\"tickers\":[\"A\",null]}", false, "expected a string"},
        {"tickers_not_a_list", "{\"tickers\":\"A\"}", false, "expected a sequence"},
        {"null_exchanges", "{\"exchanges\":null}", false, "expected a sequence"},
        {"duplicate_key", "{\"name\":\"A\",\"name\":\"A\"}", false, "duplicate field `name`"},
        {"duplicate_cik", "{\"cik\":null,\"cik\":null}", false, "duplicate field `cik`"},
        {"duplicate_in_recent", "{\"filings\":{\"recent\":{\"form\":[],\"form\":[]}}}", false,
         "duplicate field `form`"},
        {"null_filings", "{\"filings\":null}", false, "struct RawFilings"},
        {"null_recent", "{\"filings\":{\"recent\":null}}", false, "struct RawRecent"},
        {"former_name_not_a_record", "{\"formerNames\":[\"A\"]}", false, "struct RawFormerName"},
        {"file_without_name", "{\"filings\":{\"files\":[{\"filingCount\":3}]}}", false, "missing field `name`"},
        {"file_as_empty_array", "{\"filings\":{\"files\":[[]]}}", false,
         "invalid length 0, expected struct RawFilingFile with 1 element"},
        {"file_as_array", "{\"filings\":{\"files\":[[\"f.json\"]]}}", true, ""},
        {"file_array_too_long", "{\"filings\":{\"files\":[[\"f.json\",\"x\"]]}}", false, "invalid length 2"},
        {"unlisted_value_malformed", "{\"x\":[1,2,tru],\"name\":\"A\"}", false, ""},
        {"unlisted_bad_escape", "{\"x\":\"\\q\"}", false, ""},
        {"unlisted_lone_surrogate", R"({"x":"\udc00"})", false, ""},
        {"unlisted_unpaired_surrogate", R"({"x":["\ud83dx"]})", false, ""},
        {"kept_lone_surrogate", R"({"name":"\ud83d"})", false, ""},
        {"surrogate_pairs", R"({"name":"\ud83d\ude00","x":"\ud83d\ude00"})", true, ""},
        {"escaped_key_is_the_listed_key", R"({"na\u006De":"A","name":"B"})", false, "duplicate field `name`"},
        {"escaped_quotes_in_keys_and_values", R"({"x\"y":"\"","name":"q\"\\"})", true, ""},
        {"second_value", "{} {}", false, "trailing characters"},
        {"trailing_text", "{\"name\":\"A\"} x", false, ""},
        {"trailing_brace", "{\"name\":\"A\"}}", false, "trailing characters"},
        {"empty_text", "", false, ""},
        {"scalar_document", "5", false, "struct RawSubmission"},
        {"truncated", "{\"name\":\"A\"", false, ""},
        {"trailing_comma", "{\"name\":\"A\",}", false, ""},
        {"array_form_too_long", "[null,\"\",\"\",\"\",\"\",\"\",[],[],\"\",[],{},\"extra\"]", false,
         "struct RawSubmission with 11 elements"},
        {"array_form_full", "[null,\"\",\"\",\"\",\"\",\"\",[],[],\"\",[],{}]", true, ""},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// In array form the first element is the cik, still normalised, and the second is the name; fields
// past the end of a short array stay empty.
TEST(Submission, ArrayFormsTakeFieldsInDeclaredOrder) {
    auto r = sec::parse_submission("[\"0000320\", \"Apple\"]");
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->cik, "320");
    EXPECT_EQ(r->name, "Apple");
    EXPECT_TRUE(r->sic.empty() && r->tickers.empty() && r->filings.recent.accession_number.empty());

    // Nested records take the array form too: a former name as [name, from, to] and filings as
    // [recent, files], while recent and the file entry are plain objects here.
    r = sec::parse_submission(
        R"({"formerNames":[["Old Co","2001-01-01","2002-02-02"]],"filings":[{"form":["4"]},[{"name":"f.json"}]]})");
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->former_names, "Old Co (from 2001-01-01, until 2002-02-02)");
    EXPECT_EQ(r->filings.recent.form, std::vector<std::string>{"4"});
    ASSERT_EQ(r->filings.files.size(), 1u);
    EXPECT_EQ(r->filings.files[0].name, "f.json");
}

// Former names are joined with "; ", each written as its name followed by " (from X, until Y)",
// with either date left out when it is missing or empty. An entry with neither date is the bare
// name, and an empty entry leaves an empty piece between separators. Dates are copied as text
// without reformatting.
TEST(Submission, FormerNamesRendering) {
    struct Case {
        const char* name;
        std::string former_names_json;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"both_dates", R"([{"name":"A","from":"2001","to":"2005"}])", "A (from 2001, until 2005)"},
        {"only_to", R"([{"name":"A","to":"2005"}])", "A (until 2005)"},
        {"only_from", R"([{"name":"A","from":"2001"}])", "A (from 2001)"},
        {"no_dates", R"([{"name":"A"}])", "A"},
        {"dates_untouched", R"([{"name":"A","from":"2005-02-17T00:00:00.000Z","to":""}])",
         "A (from 2005-02-17T00:00:00.000Z)"},
        {"empty_entry_between", R"([{"name":"A"},{},{"name":"B"}])", "A; ; B"},
        {"none", "[]", ""},
    };
    for (const auto& c : cases) {
        auto r = sec::parse_submission("{\"formerNames\":" + c.former_names_json + "}");
        ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error().render();
        EXPECT_EQ(r->former_names, c.expected) << c.name;
    }
}

// Unlisted keys such as addresses, flags and the size and isXBRL columns are accepted alongside
// the listed ones, and the ten-digit padded cik "0000789019" becomes "789019".
TEST(Submission, RealisticDocument) {
    const std::string doc = R"({
  "cik": "0000789019",
  "entityType": "operating",
  "sic": "7372",
  "sicDescription": "Services-Prepackaged Software",
  "insiderTransactionForOwnerExists": 1,
  "name": "Example Software Corp",
  "tickers": ["EXSW", "EXSWP"],
  "exchanges": ["Nasdaq", ""],
  "ein": "911144442",
  "fiscalYearEnd": "0630",
  "stateOfIncorporation": "WA",
  "addresses": {"mailing": {"street1": "ONE WAY", "zipCode": "98052"}, "business": {"street2": null}},
  "flags": "",
  "formerNames": [{"name": "EXAMPLE SOFT INC", "from": "1993-01-01T00:00:00.000Z", "to": "2001-06-30T00:00:00.000Z"}],
  "filings": {
    "recent": {
      "accessionNumber": ["0001193125-24-000001", "0000789019-24-000002", "0000789019-24-000003"],
      "filingDate": ["2024-01-30", "2024-01-29"],
      "reportDate": ["2023-12-31", "", "2023-12-31", "2023-09-30"],
      "acceptanceDateTime": ["2024-01-30T16:05:00.000Z", "", ""],
      "act": ["34", "", ""],
      "form": ["10-Q", "4", "8-K"],
      "size": [123, 4567, 890],
      "isXBRL": [1, 0, 0],
      "primaryDocument": ["msft-10q.htm", "xslF345X05/wf-form4.xml", "d8k.htm"]
    },
    "files": [{"name": "CIK0000789019-submissions-001.json", "filingCount": 1200, "filingFrom": "1994-01-01"}]
  }
}
)";
    auto r = sec::parse_submission(doc);
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->cik, "789019");
    EXPECT_EQ(r->name, "Example Software Corp");
    EXPECT_EQ(r->sic, "7372");
    EXPECT_EQ(r->sic_description, "Services-Prepackaged Software");
    EXPECT_EQ(r->state_of_incorporation, "WA");
    EXPECT_EQ(r->fiscal_year_end, "0630");
    EXPECT_EQ(r->tickers, (std::vector<std::string>{"EXSW", "EXSWP"}));
    EXPECT_EQ(r->exchanges, (std::vector<std::string>{"Nasdaq", ""}));
    EXPECT_EQ(r->entity_type, "operating");
    EXPECT_EQ(r->former_names, "EXAMPLE SOFT INC (from 1993-01-01T00:00:00.000Z, until 2001-06-30T00:00:00.000Z)");
    const auto& recent = r->filings.recent;
    EXPECT_EQ(recent.accession_number.size(), 3u);
    EXPECT_EQ(recent.filing_date.size(), 2u);  // lengths are taken over as given
    EXPECT_EQ(recent.report_date.size(), 4u);
    EXPECT_EQ(recent.form, (std::vector<std::string>{"10-Q", "4", "8-K"}));
    EXPECT_EQ(recent.primary_document[1], "xslF345X05/wf-form4.xml");
    ASSERT_EQ(r->filings.files.size(), 1u);
    EXPECT_EQ(r->filings.files[0].name, "CIK0000789019-submissions-001.json");
}

// Skipped when the sample file is absent. Otherwise the real data is expected to give recent
// columns of equal length and more than 100 recent filings.
TEST(Submission, RealSample) {
    const std::filesystem::path dir = test_support::realdata_dir() / "sec" / "json";
    auto text = test_support::read_file_if_present(dir / "submissions-sample.json");
    if (!text) GTEST_SKIP() << test_support::REALDATA_ABSENT;
    auto r = sec::parse_submission(*text);
    ASSERT_TRUE(r.has_value()) << r.error().render();
    EXPECT_EQ(r->cik, "1318605");
    EXPECT_FALSE(r->name.empty());
    EXPECT_EQ(r->sic.size(), 4u);
    EXPECT_FALSE(r->tickers.empty());
    EXPECT_NE(r->former_names.find(" (from "), std::string::npos);
    const auto& recent = r->filings.recent;
    ASSERT_GT(recent.accession_number.size(), 100u);
    EXPECT_EQ(recent.form.size(), recent.accession_number.size());
    EXPECT_EQ(recent.filing_date.size(), recent.accession_number.size());
    // Accession numbers have the 20-character form seen above, as in "0001193125-24-000001".
    for (const auto& a : recent.accession_number) EXPECT_EQ(a.size(), 20u) << a;
    EXPECT_FALSE(r->filings.files.empty());
}

}  // namespace
