// The commit of several files in one folder: what it changes and what it
// leaves, completing a record a kill left, and refusing a record that names
// anything but the folder's own temporaries and tables.
#include "core/folder_commit.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/exchange_leftovers.hpp"
#include "core/fd.hpp"
#include "core/temp_file.hpp"
#include "tests/cpp/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

bool is_csv(std::string_view name) { return name.ends_with(".csv"); }
bool any_name(std::string_view) { return true; }

// Every entry of the folder by name: file bytes, "-> target" for a link, "/"
// for a folder, "|" for a FIFO.
std::map<std::string, std::string> entries(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[name] = "/";
        else if (e.is_fifo()) out[name] = "|";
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

// A record refused: EBADMSG naming the record, and a message that says what
// it is and what to do.
void expect_refused(const std::expected<void, core::CommitError>& settled, const fs::path& folder) {
    ASSERT_FALSE(settled);
    const fs::path record = folder / std::string(core::COMMIT_RECORD);
    EXPECT_EQ(settled.error().code, std::errc::bad_message);
    EXPECT_EQ(settled.error().path, record);
    EXPECT_EQ(settled.error().kind, core::CommitError::Kind::Refused);
    const std::string text = core::explain(settled.error(), "run it again");
    EXPECT_TRUE(text.starts_with("commit record " + record.string() + " refused: " + settled.error().text)) << text;
    EXPECT_NE(text.find("remove it, then run it again"), std::string::npos) << text;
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

// In a folder as a user keeps it (lay_out_user_folder), with temporaries of
// a.csv ({A}), of notes.txt ({N}), of {A} itself ({T}) and of the record
// ({R}), a record of `text` with those names filled in is refused by a
// settle that takes `table` for the tables, and nothing is changed.
void expect_record_refused_untouched(const std::string& text, bool (*table)(std::string_view)) {
    TempDir dir;
    const fs::path folder = dir.path();
    lay_out_user_folder(folder);
    const std::string a = temp_with(folder, "a.csv", "new a\n");
    const std::vector<std::pair<std::string, std::string>> names = {
        {"{A}", a},
        {"{N}", temp_with(folder, "notes.txt", "overwritten\n")},
        {"{T}", temp_with(folder, a, "a temporary's temporary\n")},
        {"{R}", temp_with(folder, ".vxcommit", "vxcommit 1\ndelete notes.txt\nend\n")}};
    std::string record = text;
    for (const auto& [key, value] : names)
        for (std::size_t at; (at = record.find(key)) != std::string::npos;) record.replace(at, key.size(), value);
    write_file(folder / std::string(core::COMMIT_RECORD), record);
    const auto before = entries(folder);
    expect_refused(core::settle_folder(folder, {table}), folder);
    EXPECT_EQ(entries(folder), before);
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
    EXPECT_EQ(want, (std::map<std::string, std::string>{{".vxgeneration", "1\n"},
                                                        {"a.csv", "new a\n"},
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

    auto settled = core::settle_folder(folder, {is_csv});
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
    EXPECT_TRUE(core::settle_folder(folder, {is_csv}));
    EXPECT_TRUE(core::settle_folder(dir.path() / "missing", {is_csv}));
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
        expect_record_refused_untouched(text, is_csv);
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
    auto settled = core::settle_folder(folder, {is_csv});
    expect_refused(settled, folder);
    core::discard_uncommitted(folder, {is_csv});
    EXPECT_TRUE(fs::exists(folder / t));
    EXPECT_TRUE(fs::exists(folder / "a.csv"));
    fs::remove(folder / std::string(core::COMMIT_RECORD));
    core::discard_uncommitted(folder, {is_csv});
    EXPECT_FALSE(fs::exists(folder / t));
}


// What the commit step refuses by the form of a name alone, whatever the
// caller's tables are: each case is refused with nothing changed even when
// every final name counts as a table.
TEST(FolderCommit, SettleRefusesByFormAlone) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"rename onto a temporary name", "vxcommit 1\nwrite {T}\nend\n"},
        {"rename onto the record", "vxcommit 1\nwrite {R}\nend\n"},
        {"deletion of the record", "vxcommit 1\ndelete .vxcommit\nend\n"},
        {"deletion of the generation", "vxcommit 1\ndelete .vxgeneration\nend\n"},
        {"deletion of a temporary", "vxcommit 1\ndelete {A}\nend\n"},
        {"rename of a plain name", "vxcommit 1\nwrite notes.txt\nend\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        expect_record_refused_untouched(text, any_name);
    }
}

// A record over its size limit is refused unread, however well formed; one
// of the same lines under it is carried out.
TEST(FolderCommit, SettleRefusesARecordOverItsSizeLimit) {
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "over" : "under");
        TempDir dir;
        const fs::path folder = dir.path();
        lay_out_user_folder(folder);
        const std::string line = "delete gone.csv\n";
        const std::size_t limit = std::size_t{1} << 20;
        std::string record = "vxcommit 1\n";
        while (record.size() + line.size() + 4 <= limit) record += line;
        if (over) record += line;
        record += "end\n";
        ASSERT_EQ(record.size() > limit, over);
        write_file(folder / std::string(core::COMMIT_RECORD), record);
        auto settled = core::settle_folder(folder, {is_csv});
        if (over) {
            expect_refused(settled, folder);
            EXPECT_NE(settled.error().text.find("larger than"), std::string::npos) << settled.error().text;
            EXPECT_EQ(read_file(folder / "gone.csv"), "old gone\n");
        } else {
            ASSERT_TRUE(settled) << settled.error().text;
            EXPECT_FALSE(fs::exists(folder / "gone.csv"));
            EXPECT_FALSE(core::commit_pending(folder));
        }
    }
}

// Only a regular file of one link is renamed into place: a record naming a
// link, a FIFO, a folder or a file with a second link under a temporary
// name is refused before any of its renames, even those listed first; the
// file outside keeps its bytes.
TEST(FolderCommit, SettleRenamesOnlyRegularFilesOfOneLink) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& outside);
    };
    const std::vector<Case> cases = {
        {"symbolic link", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
        {"dangling link", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.string() + ".none", at); }},
        {"hard link", [](const fs::path& at, const fs::path& outside) { fs::create_hard_link(outside, at); }},
        {"fifo", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& at, const fs::path&) { fs::create_directories(at / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir.path() / "f";
        fs::create_directories(folder);
        lay_out_user_folder(folder);
        const fs::path outside = dir.path() / "outside.txt";
        write_file(outside, "precious\n");
        const std::string a = temp_with(folder, "a.csv", "new a\n");
        const std::string hostile = "holding.csv.0a1b2c3d.vxtmp";
        c.make(folder / hostile, outside);
        write_file(folder / std::string(core::COMMIT_RECORD), "vxcommit 1\nwrite " + a + "\nwrite " + hostile + "\nend\n");
        const auto before = entries(folder);
        auto settled = core::settle_folder(folder, {is_csv});
        expect_refused(settled, folder);
        EXPECT_NE(settled.error().text.find(hostile), std::string::npos) << settled.error().text;
        EXPECT_EQ(entries(folder), before);
        EXPECT_EQ(read_file(outside), "precious\n");
        EXPECT_FALSE(fs::exists(folder / "holding.csv"));
    }
}

// The sweep takes only the temporaries of the caller's tables and of the
// commit files, and the older names it is given; a user's files of the
// same forms stay.
TEST(FolderCommit, SweepTakesOnlyTheRunsOwnTemporaries) {
    TempDir dir;
    const fs::path folder = dir.path();
    const std::vector<std::string> runs = {temp_with(folder, "a.csv", "dead run\n"),
                                           temp_with(folder, ".vxcommit", "dead record\n"),
                                           temp_with(folder, ".vxgeneration", "7\n"), "a.csv.tmp"};
    write_file(folder / "a.csv.tmp", "older release\n");
    const std::vector<std::string> users = {temp_with(folder, "budget.csv", "mine\n"), "budget.csv.tmp",
                                            "notes.txt.0a1b2c3d.vxtmp"};
    write_file(folder / "budget.csv.tmp", "mine\n");
    write_file(folder / "notes.txt.0a1b2c3d.vxtmp", "mine\n");
    const core::RunNames names{[](std::string_view n) { return n == "a.csv"; }};
    EXPECT_TRUE(core::needs_settling(folder, names));
    ASSERT_TRUE(core::settle_folder(folder, names));
    for (const std::string& name : runs) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : users) EXPECT_EQ(read_file(folder / name), "mine\n") << name;
    EXPECT_FALSE(core::needs_settling(folder, names));
}

// The documented way for a program outside the module to read one whole
// set: read the generation, open every table, find no record, read the same
// generation again. `meanwhile(i)` runs before table i is opened.
std::optional<std::map<std::string, std::string>> read_one_commit(const fs::path& folder,
                                                                  const std::vector<std::string>& tables,
                                                                  const std::function<void(std::size_t)>& meanwhile) {
    const auto generation = [&] { return test_support::read_file_if_present(folder / ".vxgeneration"); };
    const auto before = generation();
    std::vector<std::ifstream> opened;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        meanwhile(i);
        opened.emplace_back(folder / tables[i], std::ios::binary);
        if (!opened.back()) return std::nullopt;
    }
    if (core::commit_pending(folder) || generation() != before) return std::nullopt;
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i < tables.size(); ++i)
        out[tables[i]] = std::string(std::istreambuf_iterator<char>(opened[i]), std::istreambuf_iterator<char>());
    return out;
}

// Every commit moves the generation on by one, its rename coming after every
// change of the set: a reader that opens some tables before a commit and the
// rest after it, or reads while a record stands, finds the generation moved
// or the record and reads again; one between commits gets a whole set.
TEST(FolderCommit, AReaderGetsOneWholeSet) {
    TempDir dir;
    const fs::path folder = dir.path();
    const std::vector<std::string> tables = {"a.csv", "b.csv", "c.csv"};
    auto commit = [&](const std::string& mark) {
        core::FolderChanges changes;
        for (const std::string& t : tables) changes.written.push_back(temp_with(folder, t, mark));
        ASSERT_TRUE(core::commit_folder(folder, changes));
    };
    const auto set_of = [&](const std::string& mark) {
        std::map<std::string, std::string> out;
        for (const std::string& t : tables) out[t] = mark;
        return out;
    };
    commit("1");
    EXPECT_EQ(read_file(folder / ".vxgeneration"), "1\n");
    EXPECT_EQ(read_one_commit(folder, tables, [](std::size_t) {}), set_of("1"));

    // A whole commit between two opens.
    EXPECT_EQ(read_one_commit(folder, tables, [&](std::size_t i) { if (i == 1) commit("2"); }), std::nullopt);
    EXPECT_EQ(read_file(folder / ".vxgeneration"), "2\n");
    EXPECT_EQ(read_one_commit(folder, tables, [](std::size_t) {}), set_of("2"));

    // A commit cut short among its renames: its record stands, and the
    // generation is still the old one until the last rename.
    const std::string a = temp_with(folder, "a.csv", "3");
    const std::string b = temp_with(folder, "b.csv", "3");
    const std::string g = temp_with(folder, ".vxgeneration", "3\n");
    write_file(folder / ".vxcommit", "vxcommit 1\nwrite " + a + "\nwrite " + b + "\nwrite " + g + "\nend\n");
    fs::rename(folder / a, folder / "a.csv");
    EXPECT_EQ(read_one_commit(folder, tables, [](std::size_t) {}), std::nullopt);
    // Completed by the next holder: whole again, the generation moved on.
    ASSERT_TRUE(core::settle_folder(folder, {is_csv}));
    EXPECT_EQ(read_file(folder / ".vxgeneration"), "3\n");
    EXPECT_EQ(read_one_commit(folder, tables, [](std::size_t) {}),
              (std::map<std::string, std::string>{{"a.csv", "3"}, {"b.csv", "3"}, {"c.csv", "2"}}));
}


// Where a table goes, nothing or a regular file (through a link too) may
// stand; anything else is told by what it is, with errno EISDIR for a folder
// and EEXIST for the rest, and a message that names it and says what to do.
TEST(FolderCommit, TablePlaceRefusesAnythingButARegularFile) {
    TempDir dir;
    const fs::path f = dir.path();
    write_file(f / "regular.csv", "x\n");
    fs::create_symlink("regular.csv", f / "link.csv");
    fs::create_directories(f / "folder.csv");
    ASSERT_EQ(::mkfifo((f / "fifo.csv").c_str(), 0600), 0);
    fs::create_symlink("nowhere", f / "dangling.csv");
    fs::create_symlink("folder.csv", f / "to_folder.csv");
    fs::create_symlink("/dev/null", f / "device.csv");
    fs::create_symlink("loop.csv", f / "loop.csv");
    for (const char* ok : {"absent.csv", "regular.csv", "link.csv"})
        EXPECT_TRUE(core::check_table_place(f / ok)) << ok;
    const std::vector<std::tuple<const char*, std::string, int>> refused = {
        {"folder.csv", "a folder", EISDIR},
        {"fifo.csv", "a FIFO", EEXIST},
        {"dangling.csv", "a symbolic link that leads nowhere", EEXIST},
        {"loop.csv", "a symbolic link that leads nowhere", EEXIST},
        {"to_folder.csv", "a symbolic link to a folder", EISDIR},
        {"device.csv", "a symbolic link to a character device", EEXIST},
    };
    for (const auto& [name, what, code] : refused) {
        SCOPED_TRACE(name);
        auto r = core::check_table_place(f / name);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, core::CommitError::Kind::Blocked);
        EXPECT_EQ(r.error().code.value(), code);
        EXPECT_EQ(r.error().path, f / name);
        EXPECT_EQ(core::explain(r.error(), "run it again"),
                  (f / name).string() + " is " + what +
                      ", where this run puts one of its tables: nothing was done and no table was changed. Move or "
                      "remove it, then run it again");
    }
}

// A folder where one of the run's tables goes stops the commit before its
// record: the folder's set stays whole (no table renamed, no generation).
TEST(FolderCommit, AFolderWhereATableGoesStopsTheCommitBeforeItsRecord) {
    TempDir dir;
    const fs::path folder = dir.path();
    write_file(folder / "a.csv", "old a\n");
    write_file(folder / "c.csv", "old c\n");
    fs::create_directories(folder / "b.csv");
    core::FolderChanges changes;
    changes.written = {temp_with(folder, "a.csv", "new a\n"), temp_with(folder, "b.csv", "new b\n"),
                       temp_with(folder, "c.csv", "new c\n")};
    auto r = core::commit_folder(folder, changes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, core::CommitError::Kind::Blocked);
    EXPECT_EQ(r.error().path, folder / "b.csv");
    EXPECT_FALSE(core::commit_pending(folder));
    EXPECT_EQ(read_file(folder / "a.csv"), "old a\n");
    EXPECT_EQ(read_file(folder / "c.csv"), "old c\n");
    EXPECT_FALSE(fs::exists(folder / std::string(core::GENERATION_FILE)));
}

// An older version's exchange leftovers: "{folder}.{8}.vxtmp" beside the
// folder. Returns the folder's path.
fs::path leftover_of(const fs::path& folder) { return folder.parent_path() / (folder.filename().string() + ".0a1b2c3d.vxtmp"); }

// The leftovers' own tables, temporaries and commit files stay where they
// are even where the folder lacks that name (putting them back would revert
// the set); the user's entries go back, and what stays is named.
TEST(ExchangeLeftovers, AnOlderRunsTablesStayEvenWhereTheFolderLacksThem) {
    TempDir dir;
    const fs::path folder = dir.path() / "processed";
    fs::create_directories(folder);
    const fs::path left = leftover_of(folder);
    write_file(left / "holding.csv", "an old table\n");
    write_file(left / "holding.csv.0a1b2c3d.vxtmp", "an old temporary\n");
    write_file(left / ".vxgeneration", "7\n");
    write_file(left / "mine.txt", "my file\n");
    ::testing::internal::CaptureStderr();
    core::return_exchange_leftovers(folder, is_csv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries(folder), (std::map<std::string, std::string>{{"mine.txt", "my file\n"}}));
    EXPECT_EQ(entries(left), (std::map<std::string, std::string>{{".vxgeneration", "7\n"},
                                                                 {"holding.csv", "an old table\n"},
                                                                 {"holding.csv.0a1b2c3d.vxtmp", "an old temporary\n"}}));
    EXPECT_NE(err.find("moved mine.txt back into " + folder.string()), std::string::npos) << err;
    const std::size_t kept = err.find(left.string() + " was left by an earlier version");
    ASSERT_NE(kept, std::string::npos) << err;
    const std::size_t from = err.find("still holds ", kept), to = err.find(" (an entry", kept);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << err;
    std::vector<std::string> named;
    std::string list = err.substr(from + 12, to - from - 12);
    for (std::size_t at; (at = list.find(", ")) != std::string::npos; list.erase(0, at + 2)) named.push_back(list.substr(0, at));
    named.push_back(list);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{".vxgeneration", "holding.csv", "holding.csv.0a1b2c3d.vxtmp"}));
}

// A name in a leftover folder is the user's: shown escaped, so a control
// sequence in it does not reach the terminal.
TEST(ExchangeLeftovers, NamesShownEscaped) {
    TempDir dir;
    const fs::path folder = dir.path() / "processed";
    fs::create_directories(folder);
    const fs::path left = leftover_of(folder);
    write_file(left / "clear\x1b[2J.txt", "mine\n");
    write_file(folder / "clear\x1b[2J.txt", "already here\n");
    ::testing::internal::CaptureStderr();
    core::return_exchange_leftovers(folder, is_csv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_NE(err.find("still holds clear\\x1B[2J.txt"), std::string::npos) << err;
    EXPECT_EQ(read_file(left / "clear\x1b[2J.txt"), "mine\n");
}

// A leftover folder that an older version's run still holds (its lock) is
// left whole: nothing is moved out of it under that run.
TEST(ExchangeLeftovers, AFolderStillLockedIsLeftAlone) {
    TempDir dir;
    const fs::path folder = dir.path() / "csv";
    fs::create_directories(folder);
    const fs::path left = leftover_of(folder);
    write_file(left / "mine.txt", "my file\n");
    core::Fd held(::open(left.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(held.fd, 0);
    ASSERT_EQ(::flock(held.fd, LOCK_EX | LOCK_NB), 0);
    ::testing::internal::CaptureStderr();
    core::return_exchange_leftovers(folder, is_csv);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(entries(left), (std::map<std::string, std::string>{{"mine.txt", "my file\n"}}));
    EXPECT_TRUE(entries(folder).empty());

    ::flock(held.fd, LOCK_UN);
    ::testing::internal::CaptureStderr();
    core::return_exchange_leftovers(folder, is_csv);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries(folder), (std::map<std::string, std::string>{{"mine.txt", "my file\n"}}));
    EXPECT_FALSE(fs::exists(left));
}

// With the folder a link out of the workdir, the leftovers are looked for in
// the workdir beside the link's name: one there goes back (into the folder the
// link leads to), while a folder of that form beside the link's target, and
// one that is itself a link, are neither emptied nor removed.
TEST(ExchangeLeftovers, LookedForBesideTheFolderAsTheWorkdirNamesIt) {
    TempDir work, elsewhere;
    const fs::path target = elsewhere.path() / "data";
    fs::create_directories(target);
    const fs::path folder = work.path() / "csv";
    fs::create_symlink(target, folder);
    const fs::path outside_left = leftover_of(target);
    write_file(outside_left / "theirs.txt", "not the workdir's\n");
    const fs::path linked_dir = elsewhere.path() / "other";
    write_file(linked_dir / "other.txt", "also not\n");
    const fs::path inside_left = leftover_of(folder);
    write_file(inside_left / "mine.txt", "my file\n");
    fs::create_symlink(linked_dir, work.path() / "csv.9z8y7x6w.vxtmp");
    ::testing::internal::CaptureStderr();
    core::return_exchange_leftovers(folder, is_csv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(target / "mine.txt"), "my file\n");
    EXPECT_FALSE(fs::exists(inside_left));
    EXPECT_EQ(entries(outside_left), (std::map<std::string, std::string>{{"theirs.txt", "not the workdir's\n"}}));
    EXPECT_EQ(entries(linked_dir), (std::map<std::string, std::string>{{"other.txt", "also not\n"}}));
    EXPECT_TRUE(fs::is_symlink(work.path() / "csv.9z8y7x6w.vxtmp"));
    EXPECT_FALSE(fs::exists(target / "theirs.txt"));
    EXPECT_FALSE(fs::exists(target / "other.txt"));
    EXPECT_NE(err.find("moved mine.txt back into " + folder.string() + " from " + inside_left.string()),
              std::string::npos)
        << err;
}

}  // namespace
