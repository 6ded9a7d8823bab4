// Python bodies of the disk-graph probe.
#include <string>

#include "bindings/bodies.hpp"
#include "disk_graph/commit_marker.hpp"

namespace bindings::disk_graph {

// Yields the commit marker's path as a str, with invalid UTF-8 bytes replaced by U+FFFD, or None
// when commit_marker finds none; a failed conversion returns nullptr.
PyObject* commit_marker(Args& a) {
    std::string graph_dir;
    if (!a.text("graph_dir", graph_dir)) return nullptr;
    auto marker = ::disk_graph::commit_marker(graph_dir);
    return marker ? py_path(marker->native()) : py_none();
}

// True exactly when commit_marker yields a value, so this and commit_marker always agree on one
// folder.
PyObject* exists(Args& a) {
    std::string graph_dir;
    if (!a.text("graph_dir", graph_dir)) return nullptr;
    return py_bool(::disk_graph::commit_marker(graph_dir).has_value());
}

}  // namespace bindings::disk_graph
