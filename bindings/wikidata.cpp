// Python bodies of the Wikidata functions: the dump download and the remote probe
// run with the interpreter lock released; the freshness decision keeps it.
#include <optional>
#include <string>

#include "bindings/bodies.hpp"
#include "bindings/errors.hpp"
#include "bindings/interrupt.hpp"
#include "wikidata/client.hpp"

namespace bindings::wikidata {

namespace {

// An absent time becomes None; a present one is rendered as RFC 3339 text.
PyObject* optional_time(const std::optional<::wikidata::UtcTime>& t) {
    return t ? py_str(::wikidata::format_rfc3339(*t)) : py_none();
}

}  // namespace

// The download runs with the lock released; a stop is checked before the result, so Ctrl-C raises
// even if ensure_dump returned, and success gives a pair of the dump path and its time or None.
PyObject* ensure_dump(Args& a) {
    std::string workdir;
    std::int64_t cooldown_days = 31;
    bool verbose = true;
    if (!a.text("workdir", workdir) || !a.i64("cooldown_days", cooldown_days) || !a.boolean("verbose", verbose)) return nullptr;
    InterruptScope interrupt;
    auto result = without_gil([&] { return ::wikidata::ensure_dump(workdir, cooldown_days, verbose); });
    if (interrupt.stopped()) return interrupt.raise();
    if (!result) return wikidata_error_to_pyerr(std::move(result.error()));
    return py_tuple({py_path(result->dump_path.native()), optional_time(result->time)});
}

// Takes no arguments and has no error path of its own: only a stop raises, otherwise the remote
// time or None comes back.
PyObject* remote_last_modified(Args&) {
    InterruptScope interrupt;
    auto t = without_gil([] { return ::wikidata::remote_last_modified(); });
    if (interrupt.stopped()) return interrupt.raise();
    return optional_time(t);
}

PyObject* decide_cache_freshness(Args& a) {
    bool force_rebuild = false;
    std::string graph_meta_path, source_meta_path;
    std::int64_t cooldown_days = 0;
    std::optional<std::string> remote_mtime_iso;
    if (!a.boolean("force_rebuild", force_rebuild) || !a.text("graph_meta_path", graph_meta_path) || !a.text("source_meta_path", source_meta_path) ||
        !a.i64("cooldown_days", cooldown_days) || !a.opt_text("remote_mtime_iso", remote_mtime_iso)) {
        return nullptr;
    }
    ::wikidata::CacheQuery query{force_rebuild, graph_meta_path, source_meta_path, cooldown_days, std::nullopt};
    // An absent remote_mtime_iso leaves query.remote empty; a present but unparsable one raises
    // ValueError before any decision is made.
    if (remote_mtime_iso) {
        auto t = ::wikidata::parse_rfc3339(*remote_mtime_iso);
        if (!t) return raise_value_error("invalid remote_mtime_iso: " + t.error());
        query.remote = *t;
    }
    // The decision comes back as a pair of the action's name and its reason text.
    auto decision = ::wikidata::decide_cache_freshness(query);
    return py_tuple({py_str(::wikidata::cache_action_name(decision.action)), py_str(decision.reason)});
}

}  // namespace bindings::wikidata
