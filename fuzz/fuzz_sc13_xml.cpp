// The structured Schedule 13D/13G reader through its public function: a
// document it accepts always names at least one reporting person.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/schedule13/sc13_xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto submission = sec::parsers::sc13_xml::parse_schedule13_xml(fuzz::text(data, size));
    if (submission) {
        if (submission->persons.empty()) std::abort();
        for (const auto& person : submission->persons)
            if (person.name.empty()) std::abort();
    }
    (void)sec::parsers::sc13_xml::is_schedule13_root(fuzz::text(data, size));
    return 0;
}
