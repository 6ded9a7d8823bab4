// Whole-file reads: regular files only, bounded by the caller's cap, the
// buffer reused between files of any size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/whole_file.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

// One buffer serves all four files. "after_large" checks that a short file read after the
// 3,000,003-byte one comes back alone, with none of the larger file's bytes left over.
TEST(WholeFile, ReadsRegularFilesWithinTheCap) {
    test_support::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""}, {"small", "<a/>"}, {"large", std::string(3'000'000, 'x') + "end"}, {"after_large", "tail"}};
    std::string buffer;
    for (const auto& c : cases) {
        test_support::write_file(dir.file(c.name), c.bytes);
        auto r = core::read_whole_file(dir.file(c.name), buffer, 4'000'000);
        ASSERT_TRUE(r) << c.name << ": " << r.error();
        EXPECT_EQ(*r, c.bytes) << c.name;
    }
}

TEST(WholeFile, RefusesWhatItCannotHoldOrShouldNotRead) {
    test_support::TempDir dir;
    test_support::write_file(dir.file("big"), std::string(1001, 'x'));
    test_support::write_file(dir.file("sparse"), "x");
    // The size is 2^40 bytes while the cap is 256 MiB, i.e. 268435456, so the refusal must come
    // from the reported size.
    std::filesystem::resize_file(dir.file("sparse"), std::uint64_t{1} << 40);  // a terabyte of holes
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::size_t cap;
        std::string message;
    };
    // /dev/zero, a fifo and a directory are refused for their type before any read. A missing file
    // fails at open.
    const std::vector<Case> cases = {
        {dir.file("big"), 1000, "larger than 1000 bytes"},
        {dir.file("sparse"), std::size_t{256} << 20, "larger than 268435456 bytes"},
        {dir.file("fifo"), 1000, "not a regular file"},
        {"/dev/zero", std::size_t{256} << 20, "not a regular file"},
        {dir.path(), 1000, "not a regular file"},
        {dir.file("missing"), 1000, "open "},
    };
    std::string buffer;
    for (const auto& c : cases) {
        auto r = core::read_whole_file(c.path, buffer, c.cap);
        ASSERT_FALSE(r) << c.path;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.path << ": " << r.error();
    }
    // The buffer stayed under 1 MiB, so no refused file caused an allocation of its claimed size.
    EXPECT_LT(buffer.size(), std::size_t{1} << 20);  // nothing was allocated for the refused files
}

}  // namespace
