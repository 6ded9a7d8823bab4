// Discoveries whose resources are reported under another discovery: following
// the chain of inclusions to the discovery that reports them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sodir::volume {

// Discovery id -> id of the discovery its resources are included in.
using RedirectMap = std::map<std::string, std::string, std::less<>>;
using IdSet = std::set<std::string, std::less<>>;

// The id at the end of `id`'s chain of inclusions (`id` itself without an
// entry, or when its entry names itself); nothing when the chain reaches an id
// outside `known_ids` or comes back to one already visited. Exact byte matches.
std::optional<std::string> resolve_redirect(std::string_view id, const RedirectMap& redirects, const IdSet& known_ids);

}  // namespace sodir::volume
