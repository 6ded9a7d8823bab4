// Looking for a stop request (Ctrl-C) inside the long loops of a preprocessing
// step, and the message that names the step a stop ended.
#pragma once

#include <cstdint>
#include <string_view>

#include "http/cancel.hpp"
#include "sodir/error.hpp"

namespace sodir {

// Rows between two looks: one atomic load per few thousand rows costs nothing
// measurable, and a few thousand rows take far less than a second.
inline constexpr std::uint32_t STOP_POLL_ROWS = 4096;

// Looks on the first call and then on every STOP_POLL_ROWS-th.
class StopPoll {
public:
    bool stopped() noexcept { return count_++ % STOP_POLL_ROWS == 0 && http::stop_requested(); }

private:
    std::uint32_t count_ = 0;
};

// "Sodir preprocessing interrupted during {step}".
SodirError interrupted_during(std::string_view step);

// `e` itself, or the stop it carries told as ending `step`.
SodirError naming_step(SodirError e, std::string_view step);

}  // namespace sodir
