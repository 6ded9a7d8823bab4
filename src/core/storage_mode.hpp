// How the engine holds a built graph, and the size estimate that picks one.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class StorageMode : std::uint8_t { Memory, Mapped, Disk };

inline constexpr std::array<std::string_view, 3> STORAGE_MODE_NAMES = {"memory", "mapped", "disk"};

// Rendered "unknown storage mode '{}'; expected memory|mapped|disk".
struct UnknownStorageMode {
    std::string text;
    const std::string& render() const { return text; }
};

std::expected<StorageMode, UnknownStorageMode> parse_storage_mode(std::string_view name);
std::string_view storage_mode_name(StorageMode mode);

struct GraphScope {
    std::uint32_t years = 0;
    std::uint32_t detailed = 0;
    std::optional<std::uint64_t> cik_count;
    bool include_subsidiaries = true;
    bool include_xbrl_metrics = true;
    bool include_8k_events = true;
};

// Estimated resident size in GB; the order of operations is part of the result.
double predict_graph_size_gb(const GraphScope& scope);

// "memory" under 4 GB, "mapped" under 16 GB, else "disk" (NaN included).
StorageMode pick_storage_mode(double predicted_gb);

}  // namespace core
