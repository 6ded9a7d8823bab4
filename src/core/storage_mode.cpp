// Storage-mode names and the graph-size estimate.
#include "core/storage_mode.hpp"

#include "core/format.hpp"

namespace core {

// The index of the name in STORAGE_MODE_NAMES is the enum value; the match is exact and
// case-sensitive, so "Memory" or an empty name is refused.
std::expected<StorageMode, UnknownStorageMode> parse_storage_mode(std::string_view name) {
    for (std::size_t i = 0; i < STORAGE_MODE_NAMES.size(); ++i)
        if (name == STORAGE_MODE_NAMES[i]) return static_cast<StorageMode>(i);
    return std::unexpected(UnknownStorageMode{
        core::format("unknown storage mode '{}'; expected memory|mapped|disk", name)});
}

std::string_view storage_mode_name(StorageMode mode) {
    return STORAGE_MODE_NAMES[static_cast<std::size_t>(mode)];
}

// The factor f is cik_count / 6000, capped at 1, and is 1 when the count is absent or zero. For
// example, years 10, detailed 2, cik_count 3000 and all flags on gives f 0.5 and 0.5 + 0.6 + 4 + 1
// + 0.05 = 6.15 GB.
double predict_graph_size_gb(const GraphScope& s) {
    double f = 1.0;
    if (s.cik_count && *s.cik_count != 0) {
        double scaled = static_cast<double>(*s.cik_count) / 6000.0;
        f = scaled < 1.0 ? scaled : 1.0;
    }
    double gb = (static_cast<double>(s.years) * 0.1) * f;
    if (s.detailed != 0) {
        const double d = static_cast<double>(s.detailed);
        gb += (0.6 * d) * f;
        if (s.include_xbrl_metrics) gb += (4.0 * d) * f;
        if (s.include_8k_events) gb += f * d;
        if (s.include_subsidiaries) gb += (d * 0.05) * f;
    }
    return gb;
}

StorageMode pick_storage_mode(double x) {
    // Each bound goes to the larger mode, so exactly 4.0 gives Mapped and exactly 16.0 gives Disk.
    if (x < 4.0) return StorageMode::Memory;
    if (x < 16.0) return StorageMode::Mapped;
    return StorageMode::Disk;
}

}  // namespace core
