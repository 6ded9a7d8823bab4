// Python bodies of the graph-size estimate and the storage-mode pick.
#include "bindings/bodies.hpp"
#include "core/storage_mode.hpp"

namespace bindings::sec {

// All six arguments must convert before the scope is used; cik_count may be absent, and the
// estimate comes back as a Python float.
PyObject* predict_graph_size_gb(Args& a) {
    core::GraphScope scope;
    if (!a.u32("years", scope.years) || !a.u32("detailed", scope.detailed) || !a.opt_u64("cik_count", scope.cik_count) ||
        !a.boolean("include_subsidiaries", scope.include_subsidiaries) || !a.boolean("include_xbrl_metrics", scope.include_xbrl_metrics) ||
        !a.boolean("include_8k_events", scope.include_8k_events))
        return nullptr;
    return py_float(core::predict_graph_size_gb(scope));
}

// Maps a predicted size in GB to a storage mode and returns that mode's name as a string, not the
// enum value.
PyObject* pick_storage_mode(Args& a) {
    double predicted_gb = 0.0;
    if (!a.f64("predicted_gb", predicted_gb)) return nullptr;
    return py_str(core::storage_mode_name(core::pick_storage_mode(predicted_gb)));
}

}  // namespace bindings::sec
