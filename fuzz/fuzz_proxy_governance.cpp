// The proxy governance parser through its public function.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/proxy/pay_ratio.hpp"
#include "sec/parsers/proxy/proposals.hpp"
#include "sec/parsers/proxy/audit_fees.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same text goes to the pay ratio, proposal and audit fee parsers, which come from three
    // headers. The results are dropped, so only a crash fails a run.
    const auto d = fuzz::text(data, size);
    (void)sec::parsers::proxy_governance::parse_ceo_pay_ratio(d);
    (void)sec::parsers::proxy_governance::parse_proposals(d);
    (void)sec::parsers::proxy_governance::parse_audit_fees(d);
    return 0;
}
