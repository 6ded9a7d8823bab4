// What an earlier version left beside a folder when it was killed right after
// exchanging the folder with a staging folder of its own: a folder
// "{name}.{8 letters or digits}.vxtmp" holding the old set of tables and the
// user's entries it had not moved back yet. They are put back, never deleted.
#pragma once

#include <filesystem>
#include <string_view>

namespace core {

// For a caller that holds `folder` exclusively: moves every entry of such
// folders beside it (beside the name `folder` as given, never beside where a
// link leads; such a folder that is itself a link is not followed) back into
// `folder` where no entry of that name stands
// there, leaving the earlier run's own files (names passing `table`,
// temporaries, commit files: putting those back would revert the set). A
// folder emptied so is removed; every move, and every entry left, is named
// in a line on stderr. A folder still locked by a live run is left alone.
// Errors leave the entry where it is.
void return_exchange_leftovers(const std::filesystem::path& folder, bool (*table)(std::string_view final_name));

}  // namespace core
