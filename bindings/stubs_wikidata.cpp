// Placeholders for the Wikidata functions until their bodies land.
#include "bindings/bodies.hpp"

namespace bindings::wikidata {

PyObject* ensure_dump(Args&) { return raise_not_implemented("ensure_dump"); }
PyObject* remote_last_modified(Args&) { return raise_not_implemented("remote_last_modified"); }
PyObject* decide_cache_freshness(Args&) { return raise_not_implemented("decide_cache_freshness"); }

}  // namespace bindings::wikidata
