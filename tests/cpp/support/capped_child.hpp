// Running a piece of a test in a child process whose address space is capped,
// so that a reader which allocates what its input claims fails there and
// touches nothing else.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ASAN 1
#endif
#endif

namespace test_support {

// The number of threads of this process (/proc/self/status), 0 when unknown.
inline long thread_count() {
    long threads = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Threads: %ld", &threads) == 1) break;
        std::fclose(f);
    }
    return threads;
}

// Runs `read` in a child limited to its current size plus `headroom` bytes of
// address space; the child's exit code is read's (99 when read throws, 100 +
// the signal when the child was killed). Only for a process that has run no
// thread: a fork copies other threads' locks held, and the child can hang on
// them; with threads about, nothing is forked and the answer is 98 (tests
// that run threads use a fresh process, see child_process.hpp).
template <class F>
int in_capped_child(std::size_t headroom, F&& read) {
    if (thread_count() != 1) return 98;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // Each thread that meets contention in malloc would reserve an arena of
        // 64 MiB of address space; with a worker pool that alone can pass the
        // cap, and whether it does depends on the machine's load. One arena
        // keeps the cap about what the reader allocates.
        ::mallopt(M_ARENA_MAX, 1);
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        rlimit cap{now + headroom, now + headroom};
        ::setrlimit(RLIMIT_AS, &cap);
        int code = 99;  // an exception, such as running out of memory outside the reader's care
        try {
            code = read();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace test_support
