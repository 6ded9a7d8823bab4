// Python bodies of the SEC raw tier, the fetch-bucket table, the ticker reader
// and the SEC graph-folder probes.
#include <expected>
#include <string>
#include <vector>

#include "bindings/bodies.hpp"
#include "bindings/errors.hpp"
#include "bindings/interrupt.hpp"
#include "core/format.hpp"
#include "core/storage_mode.hpp"
#include "sec/client.hpp"
#include "sec/dispatch/batch.hpp"
#include "sec/dispatch/buckets.hpp"
#include "sec/raw_tier.hpp"
#include "sec/tickers.hpp"
#include "sec/workdir.hpp"

namespace bindings::sec {

namespace {

namespace sd = ::sec::dispatch;

// Converts `workdir` and `mode` (parameters 0 and 1); false with an exception set.
bool workdir_and_mode(Args& a, ::sec::SecWorkdir& workdir, core::StorageMode& mode) {
    // Both strings are read before the mode is parsed; an unknown mode name raises ValueError with
    // the parse error's rendered text, and the caller's workdir and mode are written only after
    // that parse succeeds.
    std::string root, name;
    if (!a.text("workdir", root) || !a.text("mode", name)) return false;
    auto parsed = core::parse_storage_mode(name);
    if (!parsed) {
        raise_value_error(parsed.error().render());
        return false;
    }
    workdir.root = root;
    mode = *parsed;
    return true;
}

}  // namespace

// Runs in a fixed order: check the quarter, make the client, check both raw folders, then download
// the master indexes, the bulk submissions archive and the company tickers; the first failure ends
// the run with its error, and on success a dict of two counts and two flags comes back.
PyObject* fetch_raw(Args& a) {
    std::string workdir, user_agent;
    std::uint16_t years = 0, current_year = 0;
    std::uint8_t current_quarter = 0;
    bool force_refetch = false;
    std::uint64_t staleness_hours = 24;
    if (!a.text("workdir", workdir) || !a.text("user_agent", user_agent) || !a.u16("years", years) || !a.u16("current_year", current_year) ||
        !a.u8("current_quarter", current_quarter) || !a.boolean("force_refetch", force_refetch) || !a.u64("staleness_hours", staleness_hours))
        return nullptr;
    // Another quarter would never match the current one, so the current
    // quarter's index, which grows every day, would never be fetched again.
    if (current_quarter < 1 || current_quarter > 4)
        return a.refuse("current_quarter", core::format("current_quarter must be from 1 to 4, not {}",
                                                          static_cast<unsigned>(current_quarter)));

    // The request rate and retry count are fixed constants, not arguments; a failed client
    // creation is raised before any folder is checked.
    auto client = ::sec::SecClient::create(user_agent, ::sec::SEC_RATE_PER_SEC, ::sec::SEC_MAX_RETRIES);
    if (!client) return sec_error_to_pyerr(std::move(client.error()));
    const ::sec::SecWorkdir wd{workdir};
    // Refused before the first request, naming the folder: the master indexes
    // and the bulk archive would otherwise be asked for and then not stored.
    for (std::string_view folder : {"raw/index", "raw/submissions"})
        if (auto usable = sd::check_can_take_files(wd, folder); !usable)
            return sec_error_to_pyerr(std::move(usable.error()));

    // Only plain C++ values are gathered while the lock is released; the Python dict is built
    // after without_gil has returned.
    struct Fetched {
        ::sec::MasterIndexCounts counts;
        bool submissions = false;
        bool tickers = false;
    };
    // The lock is released for the downloads (the bulk archive is about 1 GB), so
    // other threads run and Ctrl-C ends a transfer or a back-off in flight.
    InterruptScope interrupt;
    // Each step returns its error at once, so a failed master-index fetch means neither the
    // archive nor the tickers are asked for.
    auto fetched = without_gil([&]() -> std::expected<Fetched, ::sec::SecError> {
        Fetched f;
        // With no window, no master index is requested and counts keep their default value.
        if (auto window = ::sec::master_index_window(years, current_year)) {
            auto r = ::sec::fetch_master_indexes(*client, wd, window->first, window->second, current_year,
                                                 current_quarter);
            if (!r) return std::unexpected(std::move(r.error()));
            f.counts = *r;
        }
        // The archive honours both staleness_hours and force_refetch; the tickers below take only
        // force_refetch.
        auto submissions = ::sec::fetch_submissions_bulk(*client, wd, staleness_hours, force_refetch);
        if (!submissions) return std::unexpected(std::move(submissions.error()));
        f.submissions = *submissions;
        auto tickers = ::sec::fetch_company_tickers(*client, wd, force_refetch);
        if (!tickers) return std::unexpected(std::move(tickers.error()));
        f.tickers = *tickers;
        return f;
    });
    // The stop is looked at before the result, so a Ctrl-C raises the interrupt even when the
    // downloads also failed or finished.
    if (interrupt.stopped()) return interrupt.raise();
    if (!fetched) return sec_error_to_pyerr(std::move(fetched.error()));

    DictBuilder d;
    d.set("master_idx_downloaded", py_int(fetched->counts.downloaded))
        .set("master_idx_cached", py_int(fetched->counts.cached))
        .set("submissions_downloaded", py_bool(fetched->submissions))
        .set("company_tickers_downloaded", py_bool(fetched->tickers));
    return d.take();
}

PyObject* graph_dir(Args& a) {
    ::sec::SecWorkdir wd;
    core::StorageMode mode{};
    if (!workdir_and_mode(a, wd, mode)) return nullptr;
    return py_path(wd.graph_dir(mode).native());
}

PyObject* graph_exists(Args& a) {
    ::sec::SecWorkdir wd;
    core::StorageMode mode{};
    if (!workdir_and_mode(a, wd, mode)) return nullptr;
    return py_bool(wd.graph_exists(mode));
}

// Returns a pair: the bucket names the given form types matched, and the form types no bucket
// took; with no form_types argument, forms stays empty and resolve_fetch_buckets is handed no
// list.
PyObject* resolve_fetch_buckets_py(Args& a) {
    std::optional<std::vector<std::string>> form_types;
    if (!extract_form_types(a, "form_types", form_types)) return nullptr;
    std::optional<std::span<const std::string>> forms;
    if (form_types) forms = std::span<const std::string>(*form_types);
    const sd::ResolvedBuckets resolved = sd::resolve_fetch_buckets(forms);

    std::vector<std::string_view> names;
    for (sd::FormKind kind : resolved.matched) names.push_back(sd::bucket_name(kind));
    return py_tuple({py_str_list(names), py_str_list(resolved.unmatched)});
}

// Malformed JSON raises ValueError prefixed with "invalid tickers JSON"; a ticker that appears
// twice keeps the cik set last, since PyDict_SetItem replaces an existing key.
PyObject* parse_tickers_json_py(Args& a) {
    std::string json;
    if (!a.text("json", json)) return nullptr;
    auto tickers = ::sec::parse_tickers_json(json);
    if (!tickers) return raise_value_error(core::format("invalid tickers JSON: {}", tickers.error()));
    PyObject* dict = PyDict_New();
    if (!dict) return nullptr;
    for (const auto& [ticker, cik] : *tickers) {
        PyObject* key = py_str(ticker);
        PyObject* value = key ? py_int(cik) : nullptr;
        // PyDict_SetItem takes no ownership, so both references are released whether or not it
        // worked; Py_XDECREF also covers the null left by a failed conversion.
        const bool ok = value && PyDict_SetItem(dict, key, value) == 0;
        Py_XDECREF(key);
        Py_XDECREF(value);
        if (!ok) { Py_DECREF(dict); return nullptr; }
    }
    return dict;
}

PyObject* all_buckets_py(Args&) {
    const auto buckets = sd::all_buckets();
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(buckets.size()));
    if (!list) return nullptr;
    // PyList_SetItem takes ownership of each pair; on a failure the partly filled list is
    // released, its unset slots still empty.
    for (std::size_t k = 0; k < buckets.size(); ++k) {
        PyObject* pair = py_tuple({py_str(buckets[k].name), py_str_list(buckets[k].forms)});
        if (!pair) { Py_DECREF(list); return nullptr; }
        PyList_SetItem(list, static_cast<Py_ssize_t>(k), pair);
    }
    return list;
}

}  // namespace bindings::sec
