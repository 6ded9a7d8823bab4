// The six SEC batch functions and the loop they share: the client is built with
// the interpreter lock held, the lock is released for the whole loop and re-taken
// between items only to look for Ctrl-C and to report progress.
#include <chrono>
#include <cstdio>
#include <exception>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bindings/bodies.hpp"
#include "bindings/errors.hpp"
#include "bindings/interrupt.hpp"
#include "core/format.hpp"
#include "sec/client.hpp"
#include "sec/dispatch/batch.hpp"
#include "sec/dispatch/fetchers.hpp"
#include "sec/workdir.hpp"

namespace bindings::sec {

namespace {

namespace sd = ::sec::dispatch;

// The texts one function's progress events carry.
struct ProgressPhase {
    // Names the phase in every event dict and is also passed to sd::run_batch.
    std::string phase;
    // Display text, sent only in the start event.
    std::string label;
    // What one item counts as ("filing" or "company"), sent in the start event.
    std::string unit;
};

using ::sec::dispatch::BatchCounts;
using ::sec::dispatch::ItemResult;
using ItemFetch = std::function<ItemResult(const ::sec::SecClient&, const ::sec::SecWorkdir&, std::size_t)>;
// How the failure line names item i ("cik 320 accession 0000320193-24-000001").
using ItemName = std::function<std::string(std::size_t)>;

// Turns a fetcher's result into the item's count. A bool maps true to 1 and false to 0, any other
// number is widened to uint64, and an error is passed through unchanged. Example: fetch_form4_xml
// returning true yields 1.
template <class T>
ItemResult as_count(std::expected<T, ::sec::SecError> r) {
    if (!r) return std::unexpected(std::move(r.error()));
    if constexpr (std::is_same_v<T, bool>) return *r ? 1u : 0u;
    else return static_cast<std::uint64_t>(*r);
}

// Calls the callable with one event; whatever it returns is dropped. False
// with its exception set when it raised: that ends the batch.
bool send(PyObject* progress, PyObject* event) {
    // Owns event: the reference is dropped whether or not the call succeeds, so callers never
    // release an event they passed in.
    PyObject* r = PyObject_CallFunctionObjArgs(progress, event, nullptr);
    Py_DECREF(event);
    if (!r) return false;
    Py_DECREF(r);
    return true;
}

// A null result from take() is handled by the caller as a failure.
PyObject* start_event(const ProgressPhase& p, std::size_t total) {
    DictBuilder d;
    d.set("kind", py_str("start"))
        .set("phase", py_str(p.phase))
        .set("label", py_str(p.label))
        .set("unit", py_str(p.unit))
        .set("total", py_int(total));
    return d.take();
}

PyObject* update_event(const ProgressPhase& p, std::size_t current) {
    DictBuilder d;
    d.set("kind", py_str("update")).set("phase", py_str(p.phase)).set("current", py_int(current));
    return d.take();
}

PyObject* complete_event(const ProgressPhase& p, std::chrono::steady_clock::duration elapsed) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // Whole seconds and the nanosecond remainder are converted separately, so large durations keep
    // sub-second precision. Example: 2'500'000'000 ns gives 2 + 0.5 = 2.5.
    const double seconds = static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
    DictBuilder d;
    d.set("kind", py_str("complete")).set("phase", py_str(p.phase)).set("elapsed_s", py_float(seconds));
    return d.take();
}

// Created once by init_batch_counts_type during module exec and shared by every batch call.
PyTypeObject* BATCH_COUNTS = nullptr;

// (downloaded, skipped) as a tuple, so that callers unpack two values; the
// failures ride along as the attribute `failed`.
PyStructSequence_Field BATCH_COUNT_FIELDS[] = {
    {"downloaded", "items fetched now (Exhibit 21: attachment files present)"},
    {"skipped", "items already present, or with nothing to fetch"},
    {"failed", "items whose fetch failed, each named on stderr (an attribute only)"},
    {nullptr, nullptr},
};
// n_in_sequence 2 makes the tuple hold only downloaded and skipped, so len() is 2 and unpacking
// yields two values, while failed is reachable as an attribute only.
PyStructSequence_Desc BATCH_COUNTS_DESC = {
    "vormel_datasets._sec_internal.BatchCounts",
    "Counts of one batch: the tuple (downloaded, skipped), and `failed`.",
    BATCH_COUNT_FIELDS,
    2,
};

// PyStructSequence_SetItem steals v, so only out needs releasing on failure. All three fields are
// set, the attribute-only failed included.
PyObject* batch_counts(const BatchCounts& c) {
    PyObject* out = PyStructSequence_New(BATCH_COUNTS);
    if (!out) return nullptr;
    const std::uint64_t values[] = {c.downloaded, c.skipped, c.failed};
    for (Py_ssize_t i = 0; i < 3; ++i) {
        PyObject* v = py_int(values[i]);
        if (!v) { Py_DECREF(out); return nullptr; }
        PyStructSequence_SetItem(out, i, v);
    }
    return out;
}

// The stop asked by the callable: a KeyboardInterrupt (Ctrl-C while it ran)
// becomes the loop's own; any other exception is raised as it is.
PyObject* callable_stopped(InterruptScope& interrupt) {
    // Any other exception the callable raised stays set, and returning nullptr propagates it.
    if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) return interrupt.raise("fetch interrupted");
    return nullptr;
}

// The loop behind all six functions (sd::run_batch, with the interpreter lock
// released for the whole loop and re-taken after each item only to look for
// Ctrl-C and to report progress); returns BatchCounts or nullptr with the
// exception set.
PyObject* run_batch(const std::string& workdir, const std::string& user_agent, const ProgressPhase& phase,
                    PyObject* progress, std::size_t n_items, const ItemName& name, const ItemFetch& fetch,
                    std::string_view folder = "raw/filings") {
    // Built while the lock is still held, so that a creation error can become a Python exception
    // at once.
    auto client = ::sec::SecClient::create(user_agent, ::sec::SEC_RATE_PER_SEC, ::sec::SEC_MAX_RETRIES);
    if (!client) return sec_error_to_pyerr(std::move(client.error()));
    const ::sec::SecWorkdir wd{workdir};
    // The destination folder is checked before any progress event, so an unusable workdir raises
    // without a start event.
    if (auto usable = sd::check_batch_workdir(wd, folder); !usable)
        return sec_error_to_pyerr(std::move(usable.error()));
    const auto start = std::chrono::steady_clock::now();

    // A signal pending before the scope exists ends the call here, with no event sent.
    if (PyErr_CheckSignals() != 0) return nullptr;
    // From here on Ctrl-C also ends a transfer or a back-off sleep in flight.
    InterruptScope interrupt;
    if (progress) {
        PyObject* event = start_event(phase, n_items);
        if (!event) return nullptr;
        if (!send(progress, event)) return callable_stopped(interrupt);
    }

    // Written by after_item while it holds the lock and read after the lock is re-taken at the
    // end.
    bool interrupted = false, callable_raised = false;
    // Holds the saved thread state between release and re-take. after_item restores it and saves
    // it again, so the lock is held only inside that lambda's body.
    PyThreadState* thread = nullptr;
    sd::BatchItems items;
    items.count = n_items;
    items.fetch = fetch;
    items.name = name;
    // Polled by the loop while the lock is released.
    items.stopped = [&interrupt] { return interrupt.stopped(); };
    // Called after item i, with i counting from 0, so the update event reports i + 1 items done:
    // after the third item current is 3. Returning false ends the batch.
    items.after_item = [&](std::size_t i) {
        PyEval_RestoreThread(thread);
        interrupted = interrupt.stopped() || PyErr_CheckSignals() != 0;
        if (interrupted) {
            // The signal's exception is cleared because the loop raises its own through
            // interrupt.raise later.
            PyErr_Clear();
        } else if (progress) {
            if (PyObject* event = update_event(phase, i + 1)) {
                callable_raised = !send(progress, event);  // its exception stays set for the return
            } else {
                // A failed event build ends the loop on the interrupted path, so the call raises
                // the interrupt error.
                interrupted = true;
                PyErr_Clear();
            }
        }
        // Saved again before handing control back to the loop, which keeps running without the
        // lock.
        thread = PyEval_SaveThread();
        return !interrupted && !callable_raised;
    };
    // Left empty if sd::run_batch throws, in which case escaped is set instead.
    std::optional<sd::BatchOutcome> outcome;
    std::exception_ptr escaped;
    // The lock is released for the whole batch.
    thread = PyEval_SaveThread();
    try {
        outcome.emplace(sd::run_batch(*client, wd, phase.phase, items));
    } catch (...) {
        // The exception is kept, not rethrown here, so the lock is re-taken before it leaves this
        // function.
        escaped = std::current_exception();
    }
    PyEval_RestoreThread(thread);

    // Checked in this order: a thrown exception, an interrupt, a raising callable, a fetch error,
    // and then the counts.
    if (escaped) std::rethrow_exception(escaped);  // a broken invariant; the binder reports it
    if (interrupted) return interrupt.raise("fetch interrupted");
    if (callable_raised) return callable_stopped(interrupt);
    if (outcome->error) return sec_error_to_pyerr(std::move(*outcome->error));
    // A signal that arrives after the last item discards its exception, skips the complete event
    // and still returns the counts.
    if (PyErr_CheckSignals() != 0) {
        PyErr_Clear();
    } else if (progress) {
        PyObject* event = complete_event(phase, std::chrono::steady_clock::now() - start);
        // A complete event that cannot be built is dropped, and the counts are still returned.
        if (!event) PyErr_Clear();
        else if (!send(progress, event)) return callable_stopped(interrupt);
    }
    return batch_counts(outcome->counts);
}

// Names of the items in the failure lines.
std::string cik_name(std::uint64_t cik) { return core::format("cik {}", cik); }
// Used for the batch functions whose items are (cik, accession) pairs.
std::string filing_name(std::uint64_t cik, const std::string& accession) {
    return core::format("cik {} accession {}", cik, accession);
}
std::string document_name(std::uint64_t cik, const std::string& accession, const std::string& document) {
    // An empty name is shown as such, so that the line does not read as cut off.
    return core::format("cik {} accession {} document {}", cik, accession, document.empty() ? "\"\"" : document);
}

// Shared by the four per-filing functions: workdir, user_agent, batch, then the rest.
bool common_args(Args& a, std::string& workdir, std::string& user_agent) {
    // Short-circuits: user_agent is not read once workdir fails.
    return a.text("workdir", workdir) && a.text("user_agent", user_agent);
}

}  // namespace

// Arguments are read in signature order. The lambdas capture items by reference, which holds
// because run_batch returns before items goes out of scope.
PyObject* fetch_form4_batch(Args& a) {
    std::string workdir, user_agent;
    std::vector<std::tuple<std::uint64_t, std::string, std::string>> items;
    PyObject* progress = nullptr;
    if (!common_args(a, workdir, user_agent) || !extract_batch_triples(a, "batch", items) ||
        !a.callable("progress", progress))
        return nullptr;
    // The phase texts are fixed for this function, unlike fetch_filing_batch.
    const ProgressPhase phase{"ownership", "Form 3/4/5 ownership", "filing"};
    return run_batch(workdir, user_agent, phase, progress, items.size(),
                     [&](std::size_t i) { return std::apply(document_name, items[i]); },
                     [&](const ::sec::SecClient& c, const ::sec::SecWorkdir& wd, std::size_t i) {
                         // Unpacks the same triple that the name lambda hands to document_name
                         // through std::apply.
                         const auto& [cik, accession, document] = items[i];
                         return as_count(sd::fetch_form4_xml(c, wd, cik, accession, document));
                     });
}

PyObject* fetch_13f_batch(Args& a) {
    std::string workdir, user_agent;
    std::vector<std::pair<std::uint64_t, std::string>> items;
    PyObject* progress = nullptr;
    if (!common_args(a, workdir, user_agent) || !extract_batch_pairs(a, "batch", items) ||
        !a.callable("progress", progress))
        return nullptr;
    // Items are pairs, so failure lines use filing_name.
    const ProgressPhase phase{"form13f", "13F info tables", "filing"};
    return run_batch(workdir, user_agent, phase, progress, items.size(),
                     [&](std::size_t i) { return filing_name(items[i].first, items[i].second); },
                     [&](const ::sec::SecClient& c, const ::sec::SecWorkdir& wd, std::size_t i) {
                         return as_count(sd::fetch_13f_info_table(c, wd, items[i].first, items[i].second));
                     });
}

// The initial phase and label equal the defaults declared in FILING_BATCH_PARAMS. a.text then
// reads the caller's values into them.
PyObject* fetch_filing_batch(Args& a) {
    std::string workdir, user_agent;
    std::vector<std::tuple<std::uint64_t, std::string, std::string>> items;
    ProgressPhase phase{"filings", "Filings", "filing"};
    PyObject* progress = nullptr;
    if (!common_args(a, workdir, user_agent) || !extract_batch_triples(a, "batch", items) || !a.text("phase", phase.phase) ||
        !a.text("label", phase.label) || !a.callable("progress", progress))
        return nullptr;
    return run_batch(workdir, user_agent, phase, progress, items.size(),
                     [&](std::size_t i) { return std::apply(document_name, items[i]); },
                     [&](const ::sec::SecClient& c, const ::sec::SecWorkdir& wd, std::size_t i) {
                         const auto& [cik, accession, document] = items[i];
                         return as_count(sd::fetch_primary_document(c, wd, cik, accession, document));
                     });
}

// The count comes from fetch_exhibit21 through as_count; the docstring says it counts attachment
// files, not filings.
PyObject* fetch_exhibit21_batch(Args& a) {
    std::string workdir, user_agent;
    std::vector<std::pair<std::uint64_t, std::string>> items;
    PyObject* progress = nullptr;
    if (!common_args(a, workdir, user_agent) || !extract_batch_pairs(a, "batch", items) ||
        !a.callable("progress", progress))
        return nullptr;
    const ProgressPhase phase{"exhibit21", "Exhibit 21", "filing"};
    return run_batch(workdir, user_agent, phase, progress, items.size(),
                     [&](std::size_t i) { return filing_name(items[i].first, items[i].second); },
                     [&](const ::sec::SecClient& c, const ::sec::SecWorkdir& wd, std::size_t i) {
                         return as_count(sd::fetch_exhibit21(c, wd, items[i].first, items[i].second));
                     });
}

// Companies rather than filings. force_refetch is captured by reference and passed to each fetch,
// and the folder check is on raw/financials.
PyObject* fetch_company_facts_batch(Args& a) {
    std::string workdir, user_agent;
    std::vector<std::uint64_t> ciks;
    bool force_refetch = false;
    PyObject* progress = nullptr;
    if (!common_args(a, workdir, user_agent) || !a.list_u64("ciks", ciks) || !a.boolean("force_refetch", force_refetch) ||
        !a.callable("progress", progress))
        return nullptr;
    const ProgressPhase phase{"company_facts", "XBRL company facts", "company"};
    return run_batch(workdir, user_agent, phase, progress, ciks.size(),
                     [&](std::size_t i) { return cik_name(ciks[i]); },
                     [&](const ::sec::SecClient& c, const ::sec::SecWorkdir& wd, std::size_t i) {
                         return as_count(sd::fetch_company_facts(c, wd, ciks[i], force_refetch));
                     },
                     "raw/financials");
}

// Same as the company-facts batch, except that the fetcher and the checked folder raw/submissions
// differ.
PyObject* fetch_company_submissions_batch(Args& a) {
    std::string workdir, user_agent;
    std::vector<std::uint64_t> ciks;
    bool force_refetch = false;
    PyObject* progress = nullptr;
    if (!common_args(a, workdir, user_agent) || !a.list_u64("ciks", ciks) || !a.boolean("force_refetch", force_refetch) ||
        !a.callable("progress", progress))
        return nullptr;
    const ProgressPhase phase{"submissions", "Company submissions", "company"};
    return run_batch(workdir, user_agent, phase, progress, ciks.size(),
                     [&](std::size_t i) { return cik_name(ciks[i]); },
                     [&](const ::sec::SecClient& c, const ::sec::SecWorkdir& wd, std::size_t i) {
                         return as_count(sd::fetch_company_submissions(c, wd, ciks[i], force_refetch));
                     },
                     "raw/submissions");
}

// Creates the type only if it does not exist yet, so repeated calls reuse it. Returns false with
// the exception set when creation fails.
bool init_batch_counts_type() {
    if (!BATCH_COUNTS) BATCH_COUNTS = PyStructSequence_NewType(&BATCH_COUNTS_DESC);
    return BATCH_COUNTS != nullptr;
}

}  // namespace bindings::sec
