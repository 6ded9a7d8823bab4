// The batch loop against loopback hosts: which failures stop a batch (three
// items in a row that find one host unreachable) and which never do (a host
// that answers, even 404 or 500; a success or an answer between the
// failures; failures on different hosts), and the workdir check before it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sec/dispatch/batch.hpp"
#include "sec/dispatch/fetchers.hpp"
#include "tests/cpp/sec/sec_server.hpp"
#include "tests/cpp/support/files.hpp"
#include "tests/cpp/support/mount_point.hpp"

namespace fs = std::filesystem;
namespace sd = sec::dispatch;
using sec_test::SecServer;
using test_support::TempDir;

namespace {

// What the host of one item does.
enum class Host { Ok, Missing, ServerError, Refused, OtherRefused };

struct BatchCase {
    const char* name;
    std::vector<Host> items;
    std::size_t attempted;
    sd::BatchCounts counts;
    const char* error;  // the start of the batch's own failure, or none
};

std::string accession(std::size_t i) { return "0000000320-24-" + std::to_string(100000 + i); }

}  // namespace

TEST(SecBatch, WhichFailuresStopABatch) {
    const int closed = test_support::unused_port();
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed) + "/";
    const std::string other_refused = "http://127.0.0.2:" + std::to_string(closed) + "/";
    const char* const STOPPED = "http error: ";
    using H = Host;
    const std::vector<BatchCase> cases = {
        // The host answers: a filing it does not have, or an error of its own
        // after the retries, is that item's failure; the rest are still fetched.
        {"404s", {H::Missing, H::Missing, H::Missing, H::Missing, H::Missing}, 5, {0, 0, 5}, nullptr},
        {"500s", {H::ServerError, H::ServerError, H::ServerError, H::ServerError, H::ServerError}, 5, {0, 0, 5},
         nullptr},
        {"404s_and_500s", {H::Missing, H::ServerError, H::Missing, H::ServerError}, 4, {0, 0, 4}, nullptr},
        // Nothing answers three times in a row: the rest are not tried.
        {"unreachable", {H::Refused, H::Refused, H::Refused, H::Refused, H::Refused}, 3, {0, 0, 3}, STOPPED},
        // A success, or an answer, between the failures starts the count again.
        {"fail_fail_success_fail", {H::Refused, H::Refused, H::Ok, H::Refused, H::Refused}, 5, {1, 0, 4}, nullptr},
        {"fail_fail_404_fail", {H::Refused, H::Refused, H::Missing, H::Refused, H::Refused}, 5, {0, 0, 5}, nullptr},
        // Each host is unreachable fewer than three times in a row: the batch
        // runs to its end, and fails only because nothing at all answered.
        {"different_hosts",
         {H::Refused, H::OtherRefused, H::Refused, H::OtherRefused, H::Refused, H::OtherRefused},
         6, {0, 0, 6}, STOPPED},
        {"two_unreachable", {H::Refused, H::Refused}, 2, {0, 0, 2}, STOPPED},
    };
    for (const BatchCase& c : cases) {
        SecServer server;
        TempDir dir;
        const sec::SecWorkdir wd{dir.path()};
        // No retries: each failure is the item's first answer.
        const auto client = sec::SecClient::create("Test Co test@example.com", 1000, 0, 1);
        ASSERT_TRUE(client);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const std::string path = "/" + sd::filing_dir_url(320, accession(i), "") + "d.htm";
            if (c.items[i] == H::Ok) server.answer(path, 200, "<html/>");
            if (c.items[i] == H::ServerError) server.answer(path, 500, "busy");
        }
        sd::BatchItems items;
        items.count = c.items.size();
        items.name = [](std::size_t i) { return "item " + std::to_string(i); };
        items.fetch = [&](const sec::SecClient& cl, const sec::SecWorkdir& w, std::size_t i) -> sd::ItemResult {
            const Host h = c.items[i];
            const std::string base = h == H::Refused ? refused : h == H::OtherRefused ? other_refused : server.base();
            auto r = sd::fetch_primary_document(cl, w, 320, accession(i), "d.htm", base);
            if (!r) return std::unexpected(std::move(r.error()));
            return *r ? 1u : 0u;
        };
        const sd::BatchOutcome out = sd::run_batch(*client, wd, "filings", items);
        EXPECT_EQ(out.attempted, c.attempted) << c.name;
        EXPECT_EQ(out.counts.downloaded, c.counts.downloaded) << c.name;
        EXPECT_EQ(out.counts.skipped, c.counts.skipped) << c.name;
        EXPECT_EQ(out.counts.failed, c.counts.failed) << c.name;
        EXPECT_FALSE(out.ended_by_caller) << c.name;
        ASSERT_EQ(out.error.has_value(), c.error != nullptr) << c.name << ": " << (out.error ? out.error->render() : "");
        if (c.error) {
            const std::string text = out.error->render();
            EXPECT_TRUE(text.starts_with(c.error)) << c.name << ": " << text;
            // Only a run of one host stops the batch early.
            const bool stopped = c.attempted < c.items.size();
            EXPECT_EQ(text.find("(batch stopped: 3 items in a row could not reach 127.0.0.1)") != std::string::npos,
                      stopped)
                << c.name << ": " << text;
        }
    }
}

// The caller ends a batch after an item (Ctrl-C, its progress callable): that
// item is fetched but not counted, and no later item is fetched.
TEST(SecBatch, CallerEndsTheBatch) {
    TempDir dir;
    const sec::SecWorkdir wd{dir.path()};
    const auto client = sec::SecClient::create("Test Co test@example.com", 1000, 0, 1);
    ASSERT_TRUE(client);
    std::vector<std::size_t> fetched;
    sd::BatchItems items;
    items.count = 5;
    items.name = [](std::size_t i) { return std::to_string(i); };
    items.fetch = [&](const sec::SecClient&, const sec::SecWorkdir&, std::size_t i) -> sd::ItemResult {
        fetched.push_back(i);
        return 0u;
    };
    items.after_item = [](std::size_t i) { return i < 2; };
    const sd::BatchOutcome out = sd::run_batch(*client, wd, "filings", items);
    EXPECT_EQ(fetched, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(out.ended_by_caller);
    EXPECT_EQ(out.counts.skipped, 2u);
    EXPECT_FALSE(out.error);
}

// A workdir no item could write into is refused before any request, naming it;
// one that does not exist yet (the fetchers make it) is not, and is not made.
TEST(SecBatch, WorkdirMustBeAWritableFolder) {
    TempDir dir;
    test_support::write_file(dir.path() / "plain", "a file");
    struct Case {
        const char* name;
        fs::path workdir;
        int error;  // 0: accepted
    };
    const std::vector<Case> cases = {
        {"folder", dir.path(), 0},
        {"missing", dir.path() / "new" / "deeper", 0},
        {"plain_file", dir.path() / "plain", ENOTDIR},
        {"below_a_plain_file", dir.path() / "plain" / "w", ENOTDIR},
    };
    for (const Case& c : cases) {
        auto r = sd::check_batch_workdir(sec::SecWorkdir{c.workdir});
        if (c.error == 0) {
            EXPECT_TRUE(r) << c.name << ": " << r.error().render();
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, sec::SecError::Kind::Io) << c.name;
        EXPECT_EQ(r.error().os_errno, c.error) << c.name;
        EXPECT_EQ(r.error().path, c.workdir.string()) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "new"));
}

// Below the workdir, raw/ and the folder the batch writes into must take
// files too; each refusal names the path that cannot, before any request.
TEST(SecBatch, RawFoldersMustTakeFiles) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* folder;  // where the batch's files go
        std::vector<std::pair<const char*, const char*>> links;  // name below the workdir -> target
        std::vector<const char*> plain;                          // plain files below the workdir
        const char* refused;  // the path named, below the workdir ("" the workdir itself); nullptr: accepted
        int error;
    };
    const std::vector<Case> cases = {
        {"workdir_dangling_link", "raw/filings", {{"", "nowhere"}}, {}, "", ENOENT},
        {"workdir_link_to_a_folder", "raw/filings", {{"", "elsewhere"}}, {}, nullptr, 0},
        {"raw_plain_file", "raw/filings", {}, {"raw"}, "raw", ENOTDIR},
        {"raw_dangling_link", "raw/filings", {{"raw", "nowhere"}}, {}, "raw", ENOENT},
        {"filings_plain_file", "raw/filings", {}, {"raw/filings"}, "raw/filings", ENOTDIR},
        {"filings_dangling_link", "raw/filings", {{"raw/filings", "nowhere"}}, {}, "raw/filings", ENOENT},
        {"filings_missing", "raw/filings", {}, {"raw/index"}, nullptr, 0},
        {"financials_plain_file", "raw/financials", {}, {"raw/financials"}, "raw/financials", ENOTDIR},
        {"other_folder_plain_file", "raw/financials", {}, {"raw/filings"}, nullptr, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path base = dir.path() / std::to_string(n++);
        fs::create_directories(base / "elsewhere");
        const fs::path workdir = base / "w";
        bool linked_root = false;
        for (const auto& [name, target] : c.links) {
            const fs::path at = std::string(name).empty() ? workdir : workdir / name;
            if (at == workdir) linked_root = true;
            else fs::create_directories(at.parent_path());
            fs::create_symlink(base / target, at);
        }
        if (!linked_root) fs::create_directories(workdir);
        for (const char* name : c.plain) {
            fs::create_directories((workdir / name).parent_path());
            test_support::write_file(workdir / name, "a file");
        }
        auto r = sd::check_batch_workdir(sec::SecWorkdir{workdir}, c.folder);
        if (!c.refused) {
            EXPECT_TRUE(r) << c.name << ": " << r.error().render();
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        const fs::path named = std::string(c.refused).empty() ? workdir : workdir / c.refused;
        EXPECT_EQ(r.error().os_errno, c.error) << c.name;
        EXPECT_EQ(r.error().path, named.string()) << c.name;
        EXPECT_NE(r.error().render().find(named.string()), std::string::npos) << c.name;
        if (c.error == ENOENT) {
            EXPECT_NE(r.error().text.find("dangling symbolic link"), std::string::npos) << c.name;
        }
    }
}

// Root writes through permission bits, not into an immutable folder: that is
// how a read-only raw/filings is made here whoever runs the test.
TEST(SecBatch, ReadOnlyFilingsFolderRefused) {
    TempDir dir;
    const fs::path filings = dir.path() / "raw" / "filings";
    fs::create_directories(filings);
    const int fd = ::open(filings.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a folder immutable here: " << std::strerror(errno);
    }
    auto r = sd::check_batch_workdir(sec::SecWorkdir{dir.path()}, "raw/filings");
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().path, filings.string());
    EXPECT_TRUE(r.error().os_errno == EPERM || r.error().os_errno == EACCES) << r.error().os_errno;
    EXPECT_TRUE(sd::check_batch_workdir(sec::SecWorkdir{dir.path()}, "raw/filings"));
}

// A failure line shows the item's name and the error's paths escaped: a name
// holding ESC [2J does not reach the terminal raw.
TEST(SecBatch, FailureLineEscapesNames) {
    TempDir dir;
    auto client = sec::SecClient::create("Test Co test@example.com", 1000, 3, 1);
    ASSERT_TRUE(client);
    const sec::SecWorkdir wd{dir.path()};
    sd::BatchItems items;
    items.count = 1;
    items.name = [](std::size_t) { return std::string("cik 1 accession 2 document a\x1B[2J\x07.htm"); };
    items.fetch = [](const sec::SecClient&, const sec::SecWorkdir&, std::size_t) -> sd::ItemResult {
        return std::unexpected(sec::SecError::io_at(std::make_error_code(std::errc::permission_denied), "raw/x\x9Bq"));
    };
    ::testing::internal::CaptureStderr();
    const sd::BatchOutcome out = sd::run_batch(*client, wd, "filings", items);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.counts.failed, 1u);
    EXPECT_EQ(err, "vormel-sec: filings: failed cik 1 accession 2 document a\\x1B[2J\\x07.htm: io error: "
                   "Permission denied: raw/x\\x9Bq\n");
}

TEST(SecBatch, ReadOnlyWorkdirRefused) {
    TempDir dir;
    const fs::path mount = dir.path() / "ro";
    auto m = test_support::TmpfsMount::make(mount);
    if (!m) GTEST_SKIP() << m.error();
    fs::create_directories(mount / "work");
    ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    for (const fs::path& workdir : {mount / "work", mount / "new"}) {
        auto r = sd::check_batch_workdir(sec::SecWorkdir{workdir});
        ASSERT_FALSE(r) << workdir;
        EXPECT_EQ(r.error().os_errno, EROFS) << workdir;
        EXPECT_EQ(r.error().path, workdir.string());
    }
}
