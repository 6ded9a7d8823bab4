// A document whose records do not fit in memory fails with the reader's own
// error instead of ending the process. Run in a child process whose address
// space is capped, so the cap touches nothing else.
#include <gtest/gtest.h>

#include <string>

#include "sec/company_facts.hpp"
#include "sec/submission.hpp"
#include "tests/cpp/support/capped_child.hpp"

namespace {

using test_support::in_capped_child;

TEST(OutOfMemory, ReadersFailWithTheirOwnError) {
#if defined(VX_TEST_ASAN)
    GTEST_SKIP() << "the address sanitizer needs more address space than the cap leaves";
#else
    // About 2 million facts of a few hundred bytes each once read: far past the cap.
    std::string facts = R"({"facts":{"us-gaap":{"Assets":{"units":{"USD":[)";
    for (int i = 0; i < 2'000'000; ++i) facts += R"({"val":1,"form":"10-K"},)";
    facts.back() = ']';
    facts += "}}}}}";
    std::string subs = R"({"filings":{"recent":{"form":[)";
    for (int i = 0; i < 2'000'000; ++i) subs += R"("4","10-K",)";
    subs.back() = ']';
    subs += "}}}";
    // Room enough for the JSON parser's own buffers, not for the records.
    const int facts_code = in_capped_child(std::size_t{320} << 20, [&] {
        auto r = sec::parse_company_facts(facts, sec::XBRL_FINANCIAL_CONCEPTS);
        if (!r) std::fprintf(stderr, "%s\n", r.error().c_str());
        return !r && r.error() == "companyfacts JSON: out of memory" ? 0 : 1;
    });
    EXPECT_EQ(facts_code, 0);
    const int subs_code = in_capped_child(std::size_t{160} << 20, [&] {
        auto r = sec::parse_submission(subs);
        if (!r) std::fprintf(stderr, "%s\n", r.error().render().c_str());
        return !r && r.error().render().find("submission JSON: out of memory") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(subs_code, 0);
#endif
}

}  // namespace
