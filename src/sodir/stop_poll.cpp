// The message of a stop inside a preprocessing step.
#include "sodir/stop_poll.hpp"

#include "core/format.hpp"

namespace sodir {

SodirError interrupted_during(std::string_view step) {
    return SodirError::interrupted(core::format("Sodir preprocessing interrupted during {}", step));
}

SodirError naming_step(SodirError e, std::string_view step) {
    if (e.kind != SodirError::Kind::Interrupted) return e;
    return interrupted_during(step);
}

}  // namespace sodir
