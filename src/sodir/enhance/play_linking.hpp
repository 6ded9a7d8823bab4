// Linking discoveries and fields to geological plays (run by the preprocessing
// when the refresh asks for it). For now a stand-in that reports zeros and
// touches no file.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>

#include "sodir/error.hpp"

namespace sodir::enhance {

struct PlayLinkReport {
    std::uint64_t discovery_play_links = 0;
    std::uint64_t discovery_play_contained = 0;
    std::uint64_t discovery_play_nearest = 0;
    std::uint64_t discovery_play_unmatched = 0;
    std::uint64_t discovery_play_candidates = 0;
    std::uint64_t field_play_links = 0;
};

std::expected<PlayLinkReport, SodirError> link_discoveries_to_plays(const std::filesystem::path& csv_dir);

}  // namespace sodir::enhance
