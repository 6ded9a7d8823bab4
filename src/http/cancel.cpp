// The stop request: an atomic flag, plus a probe per thread rate-limited by the
// monotonic clock so a transfer's frequent progress calls stay cheap.
#include "http/cancel.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

namespace http {

namespace {

std::atomic<bool> g_stop{false};

thread_local StopProbe t_probe = nullptr;
thread_local std::chrono::steady_clock::time_point t_last_probe{};

// Short enough that a stop is seen well within a second.
constexpr std::chrono::milliseconds SLEEP_SLICE{50};

}  // namespace

void request_stop() noexcept { g_stop.store(true, std::memory_order_relaxed); }

void clear_stop() noexcept { g_stop.store(false, std::memory_order_relaxed); }

bool stop_requested() noexcept {
    if (g_stop.load(std::memory_order_relaxed)) return true;
    if (!t_probe) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - t_last_probe < PROBE_INTERVAL) return false;
    t_last_probe = now;
    if (!t_probe()) return false;
    request_stop();
    return true;
}

StopProbeScope::StopProbeScope(StopProbe probe) noexcept : previous_(t_probe) {
    t_probe = probe;
    t_last_probe = {};
}

StopProbeScope::~StopProbeScope() { t_probe = previous_; }

bool sleep_unless_stopped(std::chrono::nanoseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
        if (stop_requested()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return true;
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(end - now, SLEEP_SLICE));
    }
}

}  // namespace http
