// The Sodir working directory: its layout (csv/, graph/, sodir_index.json),
// where a dataset's CSV lies, and the probes of the disk graph in graph/.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace sodir {

struct Workdir {
    std::filesystem::path root;

    // csv/ then graph/, with missing parents; the first failure is returned.
    std::error_code ensure_layout() const;
    std::filesystem::path csv_dir() const { return root / "csv"; }
    std::filesystem::path graph_dir() const { return root / "graph"; }
    std::filesystem::path index_path() const { return root / "sodir_index.json"; }
    // root/csv/<stem>.csv; touches nothing. Callers check `is_safe_stem` first
    // when the stem comes from outside.
    std::filesystem::path dataset_csv_path(std::string_view stem) const;
    bool graph_exists() const;
    std::optional<double> disk_graph_age_days() const;
};

// A stem that can only name a file directly inside csv/: no '/' or '\', no
// NUL (the OS would cut the name there), and no "..".
bool is_safe_stem(std::string_view stem);

// Age of the file's last modification in days (not rounded); nothing when the
// metadata cannot be read or the time lies in the future.
std::optional<double> file_age_days(const std::filesystem::path& path);

}  // namespace sodir
