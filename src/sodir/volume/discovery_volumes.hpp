// One volume row per discovery from the reserves snapshots (run by the
// preprocessing when the refresh asks for it). For now a stand-in that reports
// zeros and touches no file.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>

#include "sodir/error.hpp"

namespace sodir::volume {

struct VolumeReport {
    std::uint64_t discovery_volume_discovery = 0;
    std::uint64_t discovery_volume_field_fallback = 0;
    std::uint64_t discovery_volume_null = 0;
};

std::expected<VolumeReport, SodirError> derive_discovery_volumes(const std::filesystem::path& csv_dir);

}  // namespace sodir::volume
