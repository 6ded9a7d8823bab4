// Placeholders for the Sodir functions until the Sodir side lands.
#include "bindings/bodies.hpp"

namespace bindings::sodir {

// Same names as bindings/sodir.cpp, so only one of the two files can be linked; each passes its
// own name to raise_not_implemented so the caller sees which function it hit.
PyObject* refresh(Args&) { return raise_not_implemented("refresh"); }
PyObject* merge_blueprint(Args&) { return raise_not_implemented("merge_blueprint"); }
PyObject* datasets_for_blueprint(Args&) { return raise_not_implemented("datasets_for_blueprint"); }
PyObject* graph_dir(Args&) { return raise_not_implemented("graph_dir"); }
PyObject* graph_exists(Args&) { return raise_not_implemented("graph_exists"); }
PyObject* disk_graph_age_days(Args&) { return raise_not_implemented("disk_graph_age_days"); }
PyObject* enhancement_version(Args&) { return raise_not_implemented("enhancement_version"); }

}  // namespace bindings::sodir
