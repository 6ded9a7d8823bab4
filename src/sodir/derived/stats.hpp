// Counters of the derived builders of one preprocessing run, by name; the
// refresh report shows them after its fixed preprocessing keys.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sodir::derived {

struct DerivedStats {
    // Ordered by name, bytewise.
    std::map<std::string, std::int64_t, std::less<>> counters;

    // Creates the counter at 0 when new, then adds `amount`.
    void add(std::string_view name, std::int64_t amount);
};

}  // namespace sodir::derived
