// The company-facts reader, keeping the wanted concepts and keeping all.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/company_facts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sec::parse_company_facts(fuzz::text(data, size), sec::XBRL_FINANCIAL_CONCEPTS);
    (void)sec::parse_company_facts(fuzz::text(data, size), {});
    return 0;
}
