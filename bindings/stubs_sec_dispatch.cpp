// Placeholder for the dispatch plan until its body lands.
#include "bindings/bodies.hpp"

namespace bindings::sec {

PyObject* prepare_dispatch_plan_py(Args&) { return raise_not_implemented("prepare_dispatch_plan_py"); }

}  // namespace bindings::sec
