// Runs the test helper (tests/child) as a fresh process: posix_spawn, never a
// fork of a test process that may have started threads.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cpp/support/files.hpp"

extern char** environ;

namespace test_support {

struct ChildResult {
    bool exited = false;  // false: ended by a signal
    int code = -1;        // exit status, or the signal
    std::string err;      // what it wrote to standard error
};

// Starts the helper with `args`, its standard error going to `err_file`.
inline pid_t spawn_child(const std::vector<std::string>& args, const std::filesystem::path& err_file) {
    std::vector<std::string> all = {VX_TEST_CHILD};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline ChildResult wait_child(pid_t pid, const std::filesystem::path& err_file) {
    ChildResult out;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.exited = WIFEXITED(status);
    out.code = out.exited ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    std::error_code ec;
    if (std::filesystem::exists(err_file, ec)) out.err = read_file(err_file);
    std::filesystem::remove(err_file, ec);
    return out;
}

// Runs the helper to its end; `scratch` is a folder for its standard error.
inline ChildResult run_child(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    const std::filesystem::path err = scratch / "child-stderr.txt";
    const pid_t pid = spawn_child(args, err);
    if (pid < 0) return {false, -1, "spawn failed"};
    return wait_child(pid, err);
}

// What a kill-at-each-step loop met.
struct KillTally {
    int killed = 0;   // runs killed
    int mixed = 0;    // of them, killed with a commit record standing and the folder between two sets
    int saw_old = 0;  // of them, whole sets after the next call: the old one
    int saw_new = 0;  // ... the new one
};

// Runs the helper with `args` and "--kill-at N" for N = 1, 2, ... until a run
// ends by itself (or `max_steps`). `prepare()` lays out each run's starting
// state. A run that ends by itself must leave `new_set` (`snapshot()`). After
// a killed run, `snapshot()` gives `old_set` or `new_set`, or a mix only while
// `record_stands()`; then `next_call(n)` makes the next call through the
// module (and checks what else it wants), after which `snapshot()` must give
// the set seen before it, or `new_set` where a record stood (rolled forward).
template <class Prepare, class Snapshot, class Stands, class Set, class NextCall>
KillTally run_killed_at_each_step(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                                  Prepare prepare, Snapshot snapshot, Stands record_stands, const Set& old_set,
                                  const Set& new_set, NextCall next_call, long max_steps = 5000) {
    KillTally tally;
    for (long n = 1; n <= max_steps; ++n) {
        prepare();
        std::vector<std::string> call = args;
        call.insert(call.end(), {"--kill-at", std::to_string(n)});
        const ChildResult r = run_child(call, scratch);
        const Set visible = snapshot();
        if (r.exited) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(visible, new_set);
            EXPECT_FALSE(record_stands());
            break;
        }
        EXPECT_EQ(r.code, SIGKILL);
        ++tally.killed;
        const bool stands = record_stands();
        const bool whole = visible == old_set || visible == new_set;
        EXPECT_TRUE(whole || stands) << "kill at step " << n << ": a mix without a commit record";
        if (!whole) ++tally.mixed;
        next_call(n);
        const Set after = snapshot();
        EXPECT_FALSE(record_stands()) << "kill at step " << n;
        EXPECT_EQ(after, stands ? new_set : visible) << "kill at step " << n;
        (after == old_set ? tally.saw_old : tally.saw_new) += 1;
    }
    return tally;
}

}  // namespace test_support
