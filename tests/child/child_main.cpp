// A fresh process for the parts of tests that must not run in a forked copy
// of a test process that has started threads: a run under a file size limit,
// a run killed at its n-th file step, a download killed midway.
//
//   extract WORKDIR FORCE(0|1) STAMP [--fsize BYTES] [--kill-at N] [--fail-at N ERRNO] [--as-headroom BYTES]
//           [--no-exchange]
//       on success writes "errors={} companies={}" (submission parse errors,
//       companies) to standard error
//   preprocess CSV_DIR ENHANCE(0|1) TEMPORAL DERIVED [--kill-at N] [--fail-at N ERRNO] [--no-exchange]
//       TEMPORAL and DERIVED are comma-separated lists, "-" for none
//   fetch URL DEST
//
// --kill-at N: SIGKILL at the N-th file step (rename, unlink, fsync, ...);
// --fail-at N ERRNO: that step fails with ERRNO instead of being made.
// --no-exchange: renameat2 with flags fails with EINVAL, link and linkat with
// EPERM, as on a file system without the folder exchange or hard links.
//
// Exit status: 0 success, 1 an I/O failure, 2 another failure, 3 bad usage;
// the failure's text goes to standard error.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "http/dataset_client.hpp"
#include "sec/extract/run.hpp"
#include "sodir/preprocess/preprocess.hpp"

namespace child {
extern long kill_at;
extern long fail_at;
extern int fail_errno;
extern bool refuse_exchange_and_links;
}

namespace {

std::vector<std::string> split_list(std::string_view text) {
    std::vector<std::string> out;
    if (text == "-") return out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        out.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

int extract(const std::vector<std::string_view>& args) {
    sec::SecWorkdir wd{std::string(args[0])};
    auto r = sec::extract::run_all(wd, {}, args[1] == "1", args[2]);
    if (r) {
        std::fprintf(stderr, "errors=%llu companies=%llu\n", static_cast<unsigned long long>(r->submission_parse_errors),
                     static_cast<unsigned long long>(r->companies));
        return 0;
    }
    std::fprintf(stderr, "%s\n", r.error().render().c_str());
    return r.error().kind == sec::SecError::Kind::Io ? 1 : 2;
}

int preprocess(const std::vector<std::string_view>& args) {
    const auto temporal = split_list(args[2]);
    const auto derived = split_list(args[3]);
    auto r = sodir::preprocess::run_preprocess(std::string(args[0]), args[1] == "1", temporal, derived);
    if (r) return 0;
    std::fprintf(stderr, "%s\n", r.error().render().c_str());
    return r.error().kind == sodir::SodirError::Kind::Io ? 1 : 2;
}

int fetch(const std::vector<std::string_view>& args) {
    http::DatasetClientConfig c;
    c.user_agent = "vormel-test/1";
    c.connect_timeout = std::chrono::milliseconds(2000);
    c.timeout = std::chrono::milliseconds(60000);
    http::DatasetClient client(c);
    auto r = client.fetch_to_file(std::string(args[0]), std::string(args[1]), false);
    if (r) return 0;
    std::fprintf(stderr, "%s\n", r.error().render().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--fail-at" && i + 2 < argc) {
            child::fail_at = std::strtol(argv[++i], nullptr, 10);
            child::fail_errno = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
            continue;
        }
        if (a == "--no-exchange") {
            child::refuse_exchange_and_links = true;
            continue;
        }
        if ((a == "--fsize" || a == "--kill-at" || a == "--as-headroom") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (a == "--kill-at") {
                child::kill_at = value;
            } else if (a == "--as-headroom") {
                // The address space capped at the present size plus the headroom, so a
                // reader that allocates what its input claims fails here. One malloc
                // arena: each thread's own would reserve 64 MiB of address space.
                ::mallopt(M_ARENA_MAX, 1);
                long pages = 0;
                if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                    std::fclose(f);
                }
                const auto cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                                 static_cast<rlim_t>(value);
                const rlimit limit{cap, cap};
                ::setrlimit(RLIMIT_AS, &limit);
            } else {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit cap{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
                ::setrlimit(RLIMIT_FSIZE, &cap);
            }
            continue;
        }
        args.push_back(a);
    }
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "extract" && args.size() == 3) return extract(args);
    if (mode == "preprocess" && args.size() == 4) return preprocess(args);
    if (mode == "fetch" && args.size() == 2) return fetch(args);
    std::fprintf(stderr, "usage: see the head of child_main.cpp\n");
    return 3;
}
