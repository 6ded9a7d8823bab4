// Python body of prepare_dispatch_plan_py: the dispatch plan as a dict from
// bucket name to a list of (cik, accession number, primary document) tuples.
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/bodies.hpp"
#include "bindings/errors.hpp"
#include "core/format.hpp"
#include "sec/dispatch/plan.hpp"
#include "sec/extract/run.hpp"
#include "text/printable.hpp"

namespace bindings::sec {

namespace {

PyObject* entry_list(const std::vector<::sec::dispatch::PlanEntry>& entries) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(entries.size()));
    if (!list) return nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        PyObject* item = py_tuple({py_int(e.cik), py_str(e.accession_number), py_str(e.primary_document)});
        if (!item) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SetItem(list, static_cast<Py_ssize_t>(i), item);  // steals item
    }
    return list;
}

// Filings left out for a primary document name no fetcher takes: each named,
// then counted, so that none goes missing without a word.
void report_refused(const std::vector<::sec::dispatch::PlanEntry>& refused) {
    if (refused.empty()) return;
    std::string lines;
    for (const auto& e : refused)
        lines += core::format("vormel-sec: dispatch plan: cik {} accession {}: primary document name refused (a "
                              "control character, an absolute path or a '..' part); filing left out\n",
                              e.cik, text::printable(e.accession_number));
    lines += core::format("vormel-sec: dispatch plan: {} filing{} left out for a refused primary document name\n",
                          refused.size(), refused.size() == 1 ? "" : "s");
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

PyObject* prepare_dispatch_plan_py(Args& a) {
    std::string workdir;
    std::optional<std::vector<std::uint64_t>> companies;
    std::uint16_t year_lo = 0;
    std::uint16_t year_hi = 0;
    if (!a.text("workdir", workdir) || !a.opt_list_u64("companies", companies) || !a.u16("year_lo", year_lo) || !a.u16("year_hi", year_hi))
        return nullptr;
    // An inverted range keeps no filing: a plan of nothing would read as "all fetched".
    if (year_lo > year_hi)
        return a.refuse("year_hi", core::format("year_lo {} is after year_hi {}", year_lo, year_hi));

    ::sec::dispatch::PlanFilter filter;
    if (companies) filter.companies = std::span<const std::uint64_t>(*companies);
    filter.year_lo = year_lo;
    filter.year_hi = year_hi;
    // An extraction killed while putting its tables into place is completed
    // first, so the plan reads one whole filing index; a killed run's
    // temporaries go too.
    if (auto settled = ::sec::extract::settle_processed_if_free(::sec::SecWorkdir{workdir}); !settled)
        return sec_error_to_pyerr(std::move(settled.error()));
    std::vector<::sec::dispatch::PlanEntry> refused;
    auto plan = ::sec::dispatch::prepare_dispatch_plan(::sec::SecWorkdir{workdir}, filter, &refused);
    if (!plan) return sec_error_to_pyerr(std::move(plan.error()));
    report_refused(refused);

    DictBuilder dict;
    for (const auto& [kind, entries] : *plan) {
        std::string name(::sec::dispatch::bucket_name(kind));
        dict.set(name.c_str(), entry_list(entries));
    }
    return dict.take();
}

}  // namespace bindings::sec
