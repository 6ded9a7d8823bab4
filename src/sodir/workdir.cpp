// Layout creation and the graph probes of the Sodir workdir.
#include "sodir/workdir.hpp"

#include <chrono>

#include "core/time.hpp"
#include "disk_graph/commit_marker.hpp"

namespace sodir {

namespace fs = std::filesystem;

namespace {

std::error_code make_dir(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) return ec;
    // create_directories succeeds on an existing path only when it is a directory.
    if (!fs::is_directory(p, ec)) return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    return {};
}

}  // namespace

std::error_code Workdir::ensure_layout() const {
    if (auto ec = make_dir(csv_dir())) return ec;
    return make_dir(graph_dir());
}

fs::path Workdir::dataset_csv_path(std::string_view stem) const {
    std::string name(stem);
    name += ".csv";
    return csv_dir() / name;
}

bool Workdir::graph_exists() const { return disk_graph::commit_marker(graph_dir()).has_value(); }

std::optional<double> Workdir::disk_graph_age_days() const {
    auto marker = disk_graph::commit_marker(graph_dir());
    if (!marker) return std::nullopt;
    return file_age_days(*marker);
}

bool is_safe_stem(std::string_view stem) {
    for (char c : stem)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return stem.find("..") == std::string_view::npos;
}

std::optional<double> file_age_days(const fs::path& path) {
    // Unlike core::file_age_days, the fraction of a second counts and a future
    // time gives nothing.
    const auto mtime = core::file_mtime(path);
    if (!mtime) return std::nullopt;
    const auto now = core::now_utc();
    if (*mtime > now) return std::nullopt;
    using namespace std::chrono;
    auto elapsed = now - *mtime;
    auto whole = duration_cast<seconds>(elapsed);
    double secs = static_cast<double>(whole.count()) + static_cast<double>((elapsed - whole).count()) / 1e9;
    return secs / 86400.0;
}

}  // namespace sodir
