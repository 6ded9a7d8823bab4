// A document whose records do not fit in memory fails with the reader's own
// error instead of ending the process. Run in a child process whose address
// space is capped, so the cap touches nothing else.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "sec/company_facts.hpp"
#include "sec/submission.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ASAN 1
#endif
#endif

// Runs `read` in a child limited to its current size plus `headroom` bytes of
// address space; the child's exit code is read's.
template <class F>
int in_capped_child(std::size_t headroom, F&& read) {
    pid_t child = ::fork();
    if (child == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        rlimit cap{now + headroom, now + headroom};
        ::setrlimit(RLIMIT_AS, &cap);
        ::_exit(read());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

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
