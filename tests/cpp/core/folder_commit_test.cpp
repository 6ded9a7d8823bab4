// The commit of several files in one folder: what it changes and what it
// leaves, completing a record a kill left, and refusing a record that names
// anything but the folder's own temporaries and tables.
#include "core/folder_commit.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/temp_file.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

bool is_csv(std::string_view name) { return name.ends_with(".csv"); }

// Every entry of the folder by name: file bytes, "-> target" for a link, "/" for a folder.
std::map<std::string, std::string> entries(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[name] = "/";
        else out[name] = read_file(e.path());
    }
    return out;
}

// A closed temporary beside `folder/name` holding `bytes`; its name.
std::string temp_with(const fs::path& folder, const std::string& name, std::string_view bytes) {
    auto made = core::create_temp_beside(folder / name);
    EXPECT_TRUE(made);
    EXPECT_EQ(::write(made->fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(made->fd);
    return made->path.filename().string();
}

// The folder as a user keeps it: tables of an earlier run, their own file, a
// link into a subfolder, the subfolder.
void lay_out_user_folder(const fs::path& folder) {
    write_file(folder / "a.csv", "old a\n");
    write_file(folder / "gone.csv", "old gone\n");
    write_file(folder / "notes.txt", "mine\n");
    write_file(folder / "raw" / "source.csv", "source\n");
    fs::create_symlink("raw/source.csv", folder / "source.csv");
}

TEST(FolderCommit, FinalNameOfTemporaryNames) {
    EXPECT_EQ(core::final_name_of("a.csv.0a1b2c3d.vxtmp"), "a.csv");
    EXPECT_EQ(core::final_name_of(".vxcommit.0a1b2c3d.vxtmp"), ".vxcommit");
    EXPECT_EQ(core::final_name_of("a.csv"), std::nullopt);
    EXPECT_EQ(core::final_name_of("a.csv.0A1B2C3D.vxtmp"), std::nullopt);
    EXPECT_EQ(core::final_name_of("a.csv.tmp"), std::nullopt);
}

// The written files take their names, the deleted go, the record is gone;
// every other entry and the folder's own mode stay as they were.
TEST(FolderCommit, PutsOnlyTheRunsFilesIntoPlace) {
    TempDir dir;
    const fs::path folder = dir.path() / "f";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 02750);
    lay_out_user_folder(folder);
    core::FolderChanges changes;
    changes.written = {temp_with(folder, "a.csv", "new a\n"), temp_with(folder, "b.csv", "new b\n")};
    changes.deleted = {"gone.csv", "never_there.csv"};
    ASSERT_TRUE(core::commit_folder(folder, changes));

    auto want = entries(folder);
    EXPECT_EQ(want, (std::map<std::string, std::string>{{"a.csv", "new a\n"},
                                                        {"b.csv", "new b\n"},
                                                        {"notes.txt", "mine\n"},
                                                        {"raw", "/"},
                                                        {"source.csv", "-> raw/source.csv"}}));
    EXPECT_EQ(read_file(folder / "raw" / "source.csv"), "source\n");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02750u);
    EXPECT_FALSE(core::commit_pending(folder));
}

// A record a kill left, with some of its renames done and some not, is
// completed by the next settle; the temporaries of a run that never got to
// its record go, held ones and the user's files stay.
TEST(FolderCommit, SettleCompletesARecordAndSweeps) {
    TempDir dir;
    const fs::path folder = dir.path();
    lay_out_user_folder(folder);
    const std::string a = temp_with(folder, "a.csv", "new a\n");
    const std::string b = temp_with(folder, "b.csv", "new b\n");
    write_file(folder / "b.csv", "new b\n");  // b's rename was done before the kill
    fs::remove(folder / b);
    write_file(folder / std::string(core::COMMIT_RECORD),
               "vxcommit 1\nwrite " + a + "\nwrite " + b + "\ndelete gone.csv\nend\n");
    const std::string dead = temp_with(folder, "c.csv", "of a run killed before its record\n");
    auto held = core::create_temp_beside(folder / "d.csv");
    ASSERT_TRUE(held);

    auto settled = core::settle_folder(folder, is_csv);
    ASSERT_TRUE(settled) << settled.error().code.message();
    auto got = entries(folder);
    got.erase(held->path.filename().string());
    EXPECT_EQ(got, (std::map<std::string, std::string>{{"a.csv", "new a\n"},
                                                       {"b.csv", "new b\n"},
                                                       {"notes.txt", "mine\n"},
                                                       {"raw", "/"},
                                                       {"source.csv", "-> raw/source.csv"}}));
    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_TRUE(fs::exists(held->path));
    ::close(held->fd);

    // Settled again: nothing left to do.
    EXPECT_TRUE(core::settle_folder(folder, is_csv));
    EXPECT_TRUE(core::settle_folder(dir.path() / "missing", is_csv));
}

// A record is outside input: one that is not whole, or names anything but
// temporaries and tables of this folder, is refused, naming the record, and
// nothing is renamed, removed or swept.
TEST(FolderCommit, SettleRefusesARecordNamingOtherFiles) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no end", "vxcommit 1\nwrite {A}\n"},
        {"no header", "write {A}\nend\n"},
        {"other version", "vxcommit 2\nwrite {A}\nend\n"},
        {"after end", "vxcommit 1\nend\nwrite {A}\n"},
        {"path in a rename", "vxcommit 1\nwrite raw/{A}\nend\n"},
        {"parent in a rename", "vxcommit 1\nwrite ../{A}\nend\n"},
        {"rename of a plain name", "vxcommit 1\nwrite notes.txt\nend\n"},
        {"rename to a name not allowed", "vxcommit 1\nwrite {N}\nend\n"},
        {"deletion with a path", "vxcommit 1\ndelete raw/source.csv\nend\n"},
        {"deletion of the parent", "vxcommit 1\ndelete ..\nend\n"},
        {"deletion not allowed", "vxcommit 1\ndelete notes.txt\nend\n"},
        {"deletion of a temporary", "vxcommit 1\ndelete {A}\nend\n"},
        {"unknown line", "vxcommit 1\nmove {A}\nend\n"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path folder = dir.path();
        lay_out_user_folder(folder);
        const std::string a = temp_with(folder, "a.csv", "new a\n");
        const std::string n = temp_with(folder, "notes.txt", "overwritten\n");
        std::string record = text;
        for (const auto& [key, value] : {std::pair{"{A}", a}, std::pair{"{N}", n}})
            for (std::size_t at; (at = record.find(key)) != std::string::npos;) record.replace(at, 3, value);
        write_file(folder / std::string(core::COMMIT_RECORD), record);
        const auto before = entries(folder);
        auto settled = core::settle_folder(folder, is_csv);
        ASSERT_FALSE(settled);
        EXPECT_EQ(settled.error().code, std::errc::bad_message);
        EXPECT_EQ(settled.error().path, folder / std::string(core::COMMIT_RECORD));
        EXPECT_EQ(entries(folder), before);
    }
}

// A link at the record's name is not followed, and a failed run's
// temporaries stay while a record stands.
TEST(FolderCommit, RecordLinkRefusedAndTemporariesKeptWhileARecordStands) {
    TempDir dir;
    const fs::path folder = dir.path() / "f";
    fs::create_directories(folder);
    write_file(dir.path() / "elsewhere", "vxcommit 1\ndelete a.csv\nend\n");
    write_file(folder / "a.csv", "a\n");
    fs::create_symlink(dir.path() / "elsewhere", folder / std::string(core::COMMIT_RECORD));
    const std::string t = temp_with(folder, "b.csv", "b\n");
    auto settled = core::settle_folder(folder, is_csv);
    ASSERT_FALSE(settled);
    EXPECT_EQ(settled.error().code, std::errc::bad_message);
    core::discard_uncommitted(folder);
    EXPECT_TRUE(fs::exists(folder / t));
    EXPECT_TRUE(fs::exists(folder / "a.csv"));
    fs::remove(folder / std::string(core::COMMIT_RECORD));
    core::discard_uncommitted(folder);
    EXPECT_FALSE(fs::exists(folder / t));
}

}  // namespace
