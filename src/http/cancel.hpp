// Stopping a blocked call early (Ctrl-C): one process-wide stop request that
// transfers and back-off sleeps look at, and a per-thread probe they call now and
// then to learn of one from outside (the Python layer runs its signal handlers).
#pragma once

#include <chrono>
#include <string_view>

namespace http {

// Asks every transfer and sleep in the process to end as soon as it looks.
void request_stop() noexcept;
// Forgets a stop request, before a new call starts.
void clear_stop() noexcept;
// True once a stop was requested. Also runs this thread's probe, at most every
// PROBE_INTERVAL, and turns a probe's "yes" into a stop request.
bool stop_requested() noexcept;

inline constexpr std::chrono::milliseconds PROBE_INTERVAL{100};

// The transport failure text of a transfer ended by a stop request.
inline constexpr std::string_view STOPPED_TEXT = "interrupted";

// Answers whether the caller wants to stop; runs on the thread that set it.
using StopProbe = bool (*)();

// Installs `probe` for the calling thread while it lives, restoring the one before.
class StopProbeScope {
public:
    explicit StopProbeScope(StopProbe probe) noexcept;
    ~StopProbeScope();
    StopProbeScope(const StopProbeScope&) = delete;
    StopProbeScope& operator=(const StopProbeScope&) = delete;

private:
    StopProbe previous_;
};

// Sleeps for `duration` in short slices; false when a stop was requested first.
bool sleep_unless_stopped(std::chrono::nanoseconds duration);

}  // namespace http
