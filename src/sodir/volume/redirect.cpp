// Following inclusion chains, bounded by the ids visited.
#include "sodir/volume/redirect.hpp"

namespace sodir::volume {

// With A→B and B→B the result is "B". With A→B and B→A it is nothing, because A was already
// visited. The visited views point into id and the map's strings.
std::optional<std::string> resolve_redirect(std::string_view id, const RedirectMap& redirects, const IdSet& known_ids) {
    std::set<std::string_view> visited{id};
    std::string_view current = id;
    while (true) {
        const auto it = redirects.find(current);
        if (it == redirects.end() || it->second == current) return std::string(current);
        const std::string_view next = it->second;
        // Every step's target must be a known discovery, or the whole chain gives nothing.
        if (!known_ids.contains(next)) return std::nullopt;
        if (!visited.insert(next).second) return std::nullopt;  // a loop
        current = next;
    }
}

}  // namespace sodir::volume
