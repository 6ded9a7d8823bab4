// Stand-in until the play linking is built: zeros, no file touched.
#include "sodir/enhance/play_linking.hpp"

namespace sodir::enhance {

std::expected<PlayLinkReport, SodirError> link_discoveries_to_plays(const std::filesystem::path&) {
    return PlayLinkReport{};
}

}  // namespace sodir::enhance
