// Placeholder for the extraction entry point until the extraction run lands.
#include "bindings/bodies.hpp"

namespace bindings::sec {

PyObject* extract_all_py(Args&) { return raise_not_implemented("extract_all_py"); }

}  // namespace bindings::sec
