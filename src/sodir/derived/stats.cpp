// Named counters of the derived builders.
#include "sodir/derived/stats.hpp"

namespace sodir::derived {

void DerivedStats::add(std::string_view name, std::int64_t amount) {
    auto it = counters.find(name);
    if (it == counters.end()) it = counters.emplace(std::string(name), 0).first;
    it->second += amount;
}

}  // namespace sodir::derived
