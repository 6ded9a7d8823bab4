// Blueprint texts: the stems they name, and the input merged with itself as
// base and as complement. The input is split at its first NUL byte into a
// base and a complement.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_util.hpp"
#include "sodir/blueprint.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all = fuzz::text(data, size);
    const std::size_t cut = all.find('\0');
    const std::string_view base = all.substr(0, cut);
    const std::optional<std::string> complement =
        cut == std::string_view::npos ? std::nullopt : std::optional<std::string>(all.substr(cut + 1));
    (void)sodir::blueprint::dataset_stems_of_text(base);
    for (bool overrides : {false, true}) {
        auto merged = sodir::blueprint::merge_blueprint_json(base, complement, overrides);
        // A merged blueprint is itself one.
        if (merged && !sodir::blueprint::parse_json(*merged)) __builtin_trap();
    }
    return 0;
}
