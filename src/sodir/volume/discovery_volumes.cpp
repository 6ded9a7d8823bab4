// Stand-in until the discovery volumes are built: zeros, no file touched.
#include "sodir/volume/discovery_volumes.hpp"

namespace sodir::volume {

std::expected<VolumeReport, SodirError> derive_discovery_volumes(const std::filesystem::path&) {
    return VolumeReport{};
}

}  // namespace sodir::volume
