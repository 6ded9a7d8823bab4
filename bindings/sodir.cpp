// Python bodies of the Sodir functions: the refresh runs with the interpreter
// lock released; the blueprint helpers and workdir probes keep it.
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/bodies.hpp"
#include "bindings/errors.hpp"
#include "bindings/interrupt.hpp"
#include "sodir/blueprint.hpp"
#include "sodir/refresh.hpp"
#include "sodir/workdir.hpp"

namespace bindings::sodir {

namespace {

// The tables the discovery-play enhancement writes itself; a refresh that runs
// the enhancement does not treat them as datasets to find.
constexpr std::array<std::string_view, 4> ENHANCEMENT_OUTPUTS = {
    "_derived_field_play", "_derived_discovery_play", "_derived_discovery_volume",
    "_derived_discovery_play_candidate"};

constexpr std::uint64_t ENHANCEMENT_VERSION = 15;

// The stems of the blueprint argument: one JSON value with only white space
// after it, else ValueError "blueprint: ...".
std::optional<std::vector<std::string>> parse_blueprint_arg(const std::string& text) {
    auto stems = ::sodir::blueprint::dataset_stems_of_text(text);
    if (!stems) {
        raise_value_error("blueprint: " + stems.error());
        return std::nullopt;
    }
    return std::move(*stems);
}

PyObject* optional_count(const std::optional<std::int64_t>& v) { return v ? py_int_signed(*v) : py_none(); }

PyObject* pair_list(const std::vector<std::pair<std::string, std::string>>& pairs) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(pairs.size()));
    if (!list) return nullptr;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PyObject* t = py_tuple({py_str(pairs[i].first), py_str(pairs[i].second)});
        if (!t) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SetItem(list, static_cast<Py_ssize_t>(i), t);
    }
    return list;
}

PyObject* report_dict(const ::sodir::RefreshReport& r) {
    DictBuilder pre;
    for (const auto& entry : ::sodir::preprocess::report_entries(r.preprocess))
        pre.set(entry.name.c_str(), optional_count(entry.value));
    DictBuilder d;
    d.set("fetched", py_str_list(std::span<const std::string>(r.fetched)));
    d.set("unchanged", py_str_list(std::span<const std::string>(r.unchanged)));
    d.set("user_supplied", py_str_list(std::span<const std::string>(r.user_supplied)));
    d.set("cached", py_str_list(std::span<const std::string>(r.cached)));
    d.set("unfetchable", py_str_list(std::span<const std::string>(r.unfetchable)));
    d.set("errors", pair_list(r.errors));
    d.set("preprocess", pre.take());
    return d.take();
}

}  // namespace

PyObject* refresh(Args& a) {
    std::string workdir, blueprint_json;
    ::sodir::RefreshSettings settings;
    if (!a.text("workdir", workdir) || !a.text("blueprint_json", blueprint_json) || !a.i64("index_cooldown_days", settings.index_cooldown_days) ||
        !a.i64("dataset_cooldown_days", settings.dataset_cooldown_days) || !a.u64("concurrency", settings.concurrency) ||
        !a.boolean("enhance_discovery_play", settings.enhance_discovery_play))
        return nullptr;
    auto parsed = parse_blueprint_arg(blueprint_json);
    if (!parsed) return nullptr;
    std::vector<std::string> stems = std::move(*parsed);
    if (settings.enhance_discovery_play) {
        std::erase_if(stems, [](const std::string& s) {
            return std::find(ENHANCEMENT_OUTPUTS.begin(), ENHANCEMENT_OUTPUTS.end(), s) != ENHANCEMENT_OUTPUTS.end();
        });
    }
    InterruptScope interrupt;  // Ctrl-C ends the transfers and the run
    auto report = without_gil(
        [&] { return ::sodir::refresh_datasets(::sodir::Workdir{workdir}, stems, settings); });
    if (!report) {
        // Says which part of the run the stop ended; the previous tables stand.
        if (report.error().kind == ::sodir::SodirError::Kind::Interrupted)
            return interrupt.raise(report.error().text.c_str(), false);
        // Any other failure is told as itself, a failed commit included.
        if (interrupt.stopped() && report.error().kind != ::sodir::SodirError::Kind::Io)
            return interrupt.raise("Sodir refresh interrupted", false);
        return sodir_error_to_pyerr(std::move(report.error()));
    }
    // The refresh ended well: the preprocessing looks for a stop just before
    // its commit, so one seen since, or still pending now, came once the
    // commit had begun. Its tables stand, and the user asked to stop.
    const int stopped = interrupt.stopped_or_pending();
    if (stopped < 0) return nullptr;  // a handler's own exception
    if (stopped)
        return interrupt.raise("Sodir refresh interrupted once its tables were committed: csv/ holds the tables of "
                               "this refresh",
                               true);
    return report_dict(*report);
}

PyObject* merge_blueprint(Args& a) {
    std::string base_json;
    std::optional<std::string> complement_json;
    bool complement_overrides = false;
    if (!a.text("base_json", base_json) || !a.opt_text("complement_json", complement_json) || !a.boolean("complement_overrides", complement_overrides))
        return nullptr;
    auto merged = ::sodir::blueprint::merge_blueprint_json(base_json, complement_json, complement_overrides);
    if (!merged) return raise_runtime_error(merged.error());
    return py_str(*merged);
}

PyObject* datasets_for_blueprint(Args& a) {
    std::string blueprint_json;
    if (!a.text("blueprint_json", blueprint_json)) return nullptr;
    auto listed = parse_blueprint_arg(blueprint_json);
    if (!listed) return nullptr;
    std::vector<std::string> stems;
    for (const auto& stem : *listed) stems.push_back(::sodir::source_dataset(stem));
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    return py_str_list(std::span<const std::string>(stems));
}

PyObject* graph_dir(Args& a) {
    std::string workdir;
    if (!a.text("workdir", workdir)) return nullptr;
    return py_path(::sodir::Workdir{workdir}.graph_dir().native());
}

PyObject* graph_exists(Args& a) {
    std::string workdir;
    if (!a.text("workdir", workdir)) return nullptr;
    return py_bool(::sodir::Workdir{workdir}.graph_exists());
}

PyObject* disk_graph_age_days(Args& a) {
    std::string workdir;
    if (!a.text("workdir", workdir)) return nullptr;
    auto age = ::sodir::Workdir{workdir}.disk_graph_age_days();
    return age ? py_float(*age) : py_none();
}

PyObject* enhancement_version(Args&) { return py_int(ENHANCEMENT_VERSION); }

}  // namespace bindings::sodir
