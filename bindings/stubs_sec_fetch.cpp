// Placeholders for the SEC acquisition functions until their bodies land.
#include "bindings/bodies.hpp"

namespace bindings::sec {

// Defines the same names as bindings/sec_fetch.cpp, so a build can link one of the two files,
// never both; each entry passes its own name to raise_not_implemented and returns what that gives,
// so the caller learns which function it reached.
PyObject* fetch_raw(Args&) { return raise_not_implemented("fetch_raw"); }
// The batch fetchers leave their Args unread, so no argument is checked before the error is
// raised.
PyObject* fetch_form4_batch(Args&) { return raise_not_implemented("fetch_form4_batch"); }
PyObject* fetch_13f_batch(Args&) { return raise_not_implemented("fetch_13f_batch"); }
PyObject* fetch_filing_batch(Args&) { return raise_not_implemented("fetch_filing_batch"); }
PyObject* fetch_exhibit21_batch(Args&) { return raise_not_implemented("fetch_exhibit21_batch"); }
PyObject* fetch_company_facts_batch(Args&) { return raise_not_implemented("fetch_company_facts_batch"); }
PyObject* fetch_company_submissions_batch(Args&) { return raise_not_implemented("fetch_company_submissions_batch"); }
PyObject* graph_dir(Args&) { return raise_not_implemented("graph_dir"); }
PyObject* graph_exists(Args&) { return raise_not_implemented("graph_exists"); }
PyObject* resolve_fetch_buckets_py(Args&) { return raise_not_implemented("resolve_fetch_buckets_py"); }
PyObject* parse_tickers_json_py(Args&) { return raise_not_implemented("parse_tickers_json_py"); }
PyObject* all_buckets_py(Args&) { return raise_not_implemented("all_buckets_py"); }

}  // namespace bindings::sec
