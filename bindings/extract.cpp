// Python body of extract_all_py: the run's filter and timestamp from the
// arguments, run_all with the interpreter lock released (re-taken now and
// then only to look for Ctrl-C), and the summary as a flat dict with one
// nested dict per form kind.
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings/bodies.hpp"
#include "bindings/errors.hpp"
#include "bindings/interrupt.hpp"
#include "core/format.hpp"
#include "sec/extract/filter.hpp"
#include "sec/extract/run.hpp"
#include "sec/extract/summary.hpp"

namespace bindings::sec {

namespace {

namespace ex = ::sec::extract;

constexpr const char* INTERRUPTED = "extraction interrupted";
constexpr const char* INTERRUPTED_AFTER_COMMIT =
    "extraction interrupted once its tables were committed: processed/ holds the tables of this run";

PyObject* stats_dict(const ex::FormStats& s) {
    DictBuilder d;
    d.set("files_read", py_int(s.files_read))
        .set("parse_errors", py_int(s.parse_errors))
        .set("rows_written", py_int(s.rows_written))
        .set("duration_ms", py_int128(s.duration_ms));
    return d.take();
}

PyObject* summary_dict(const ex::ExtractSummary& s) {
    std::uint64_t total_rows = 0;
    for (const ex::FormEntry& e : ex::FORM_ENTRIES) total_rows += (s.*e.stats).rows_written;
    DictBuilder d;
    d.set("extracted_at", py_str(s.extracted_at))
        .set("total_rows", py_int(total_rows))
        .set("submission_parse_errors", py_int(s.submission_parse_errors))
        .set("distinct_sic_codes", py_int(s.distinct_sic_codes))
        .set("companies_without_submissions", py_int(s.companies_without_submissions))
        .set("refused_document_names", py_int(s.refused_document_names))
        .set("cells_with_control_characters", py_int(s.cells_with_control_characters))
        .set("total_ms", py_int128(s.total_ms))
        .set("identity_ms", py_int128(s.identity_ms))
        .set("companies", py_int(s.companies))
        .set("people", py_int(s.people))
        .set("securities", py_int(s.securities))
        .set("managers", py_int(s.managers));
    for (const ex::FormEntry& e : ex::FORM_ENTRIES) d.set(e.key, stats_dict(s.*e.stats));
    return d.take();
}

}  // namespace

PyObject* extract_all_py(Args& a) {
    std::string workdir;
    bool force = false;
    std::optional<std::vector<std::uint64_t>> cik_list;
    std::optional<std::vector<std::string>> form_types;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> year_range;
    if (!a.text("workdir", workdir) || !a.boolean("force", force) || !a.opt_list_u64("cik_list", cik_list) ||
        !extract_form_types(a, "form_types", form_types) || !a.opt_pair_u16("year_range", year_range))
        return nullptr;
    // Both can only be mistakes: a form type no step reads adds no filing and an
    // inverted range keeps none, and the run would then put empty tables where
    // the previous ones stood. Checked in signature order.
    if (form_types) {
        for (const std::string& form : *form_types)
            if (!ex::is_extracted_form_type(form))
                return a.refuse("form_types", core::format("form_types: no filing of form type '{}' is read (form "
                                                           "types are EDGAR's own, compared exactly: '4', '8-K', "
                                                           "'SC 13D', '424B4' ...)",
                                                           form));
    }
    if (year_range && year_range->first > year_range->second)
        return a.refuse("year_range", core::format("year_range runs backwards: {} is after {}", year_range->first,
                                                   year_range->second));

    const ex::ExtractFilter filter = ex::ExtractFilter::from_python_args(cik_list, form_types, year_range);
    const std::string extracted_at = ex::now_rfc3339();
    if (PyErr_CheckSignals() != 0) return nullptr;

    // The run touches nothing of Python. It asks for a stop before every
    // document; the probe takes the lock back to look for a pending Ctrl-C at
    // most every http::PROBE_INTERVAL, so the asking costs a clock read.
    InterruptScope interrupt;
    const ex::StopCheck stop = [&interrupt] { return interrupt.stopped(); };
    std::optional<std::expected<ex::ExtractSummary, ::sec::SecError>> result;
    std::exception_ptr escaped;
    PyThreadState* thread = PyEval_SaveThread();
    try {
        result.emplace(ex::run_all(::sec::SecWorkdir{workdir}, filter, force, extracted_at, &stop));
    } catch (...) {
        escaped = std::current_exception();
    }
    PyEval_RestoreThread(thread);

    if (escaped) std::rethrow_exception(escaped);  // a broken invariant; the binder reports it
    // A stop seen by the run ends it before its commit: the previous tables
    // stand. Any other failure is told as itself, a failed commit included.
    if (!*result) {
        const ::sec::SecError& e = result->error();
        if (ex::is_interrupted_error(e) || (interrupt.stopped() && e.kind != ::sec::SecError::Kind::Io))
            return interrupt.raise(INTERRUPTED, false);
        return sec_error_to_pyerr(std::move(result->error()));
    }
    // The run ended well. A Ctrl-C seen since its last look before the commit,
    // or still pending now, came once the commit had begun: the tables of this
    // run stand, and the user asked to stop, so both are said.
    const int stopped = interrupt.stopped_or_pending();
    if (stopped < 0) return nullptr;  // a handler's own exception
    if (stopped)
        return (*result)->tables_committed ? interrupt.raise(INTERRUPTED_AFTER_COMMIT, true)
                                           : interrupt.raise(INTERRUPTED, false);  // skipped: nothing was changed
    return summary_dict(**result);
}

}  // namespace bindings::sec
