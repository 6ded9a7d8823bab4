// Bodies of the 28 Python functions, one per table row. Each lives in the file
// of the area it exposes.
#pragma once

#include "bindings/binder.hpp"

namespace bindings {

namespace disk_graph {
PyObject* commit_marker(Args& a);
PyObject* exists(Args& a);
}  // namespace disk_graph

namespace sec {
PyObject* fetch_raw(Args& a);
PyObject* fetch_form4_batch(Args& a);
PyObject* fetch_13f_batch(Args& a);
PyObject* fetch_filing_batch(Args& a);
PyObject* fetch_exhibit21_batch(Args& a);
PyObject* fetch_company_facts_batch(Args& a);
PyObject* fetch_company_submissions_batch(Args& a);
PyObject* extract_all_py(Args& a);
PyObject* predict_graph_size_gb(Args& a);
PyObject* pick_storage_mode(Args& a);
PyObject* graph_dir(Args& a);
PyObject* graph_exists(Args& a);
PyObject* resolve_fetch_buckets_py(Args& a);
PyObject* parse_tickers_json_py(Args& a);
PyObject* all_buckets_py(Args& a);
PyObject* prepare_dispatch_plan_py(Args& a);
// The result type of the six batch functions, made once at module start-up.
bool init_batch_counts_type();
}  // namespace sec

namespace sodir {
PyObject* refresh(Args& a);
PyObject* merge_blueprint(Args& a);
PyObject* datasets_for_blueprint(Args& a);
PyObject* graph_dir(Args& a);
PyObject* graph_exists(Args& a);
PyObject* disk_graph_age_days(Args& a);
PyObject* enhancement_version(Args& a);
}  // namespace sodir

namespace wikidata {
PyObject* ensure_dump(Args& a);
PyObject* remote_last_modified(Args& a);
PyObject* decide_cache_freshness(Args& a);
}  // namespace wikidata

}  // namespace bindings
