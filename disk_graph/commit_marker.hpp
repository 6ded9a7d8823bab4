// Probe for a committed on-disk graph: which file's mtime dates the commit.
#pragma once

#include <filesystem>
#include <optional>

namespace disk_graph {

// `CURRENT` when it names one generation whose metadata file is present; with no
// regular `CURRENT`, a top-level `disk_graph_meta.json`; otherwise nothing. Never fails.
std::optional<std::filesystem::path> commit_marker(const std::filesystem::path& graph_dir);

}  // namespace disk_graph
