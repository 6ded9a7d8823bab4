// The extension module: multi-phase initialisation, four submodules and the
// table of their functions. Each function is declared once here (name,
// parameters with their converter kinds and defaults, description); its
// docstring's signature line is made from the parameters, and bindings::call
// binds it.
#include <array>
#include <span>
#include <string>

#include "bindings/bodies.hpp"

namespace bindings {

namespace {

// A positional or keyword-only parameter read by the converter of `kind`; a
// default (as the signature line shows it) makes it optional.
constexpr Param P(std::string_view name, Kind kind, std::string_view default_text = {}) {
    // P and K build the same Param and differ only in the keyword-only flag, so a list can mix
    // positional and keyword-only parameters. The signature line follows array order. An empty
    // default_text leaves the parameter required.
    return {name, kind, default_text, false};
}
// Keyword-only counterpart of P. With no default it is still required, so it can stand before
// optional parameters or after them.
constexpr Param K(std::string_view name, Kind kind, std::string_view default_text = {}) {
    return {name, kind, default_text, true};
}
// A working folder (positional) and another path (positional or keyword-only).
constexpr Param W(std::string_view name) { return {name, Kind::Text, {}, false, PathRole::Workdir}; }
// W, PATH and KPATH all read text, take no default and are therefore required. They differ from
// P(name, Kind::Text) only in the PathRole they carry, which is the sole mark on a Param that the
// text names a filesystem path.
constexpr Param PATH(std::string_view name) { return {name, Kind::Text, {}, false, PathRole::Path}; }
// Keyword-only path, used only by DECIDE_PARAMS, whose parameters are all keyword-only.
constexpr Param KPATH(std::string_view name) { return {name, Kind::Text, {}, true, PathRole::Path}; }

// ---- parameter lists, in signature order --------------------------------------------

constexpr std::array GRAPH_DIR_PARAMS = {PATH("graph_dir")};
// workdir is the only positional parameter. user_agent, years, current_year and current_quarter
// are keyword-only without defaults, so a call must name all four, e.g. fetch_raw(wd,
// user_agent=ua, years=2, current_year=2024, current_quarter=3); force_refetch and staleness_hours
// fall back to False and 24.
constexpr std::array FETCH_RAW_PARAMS = {W("workdir"), K("user_agent", Kind::Text), K("years", Kind::U16),
                                         K("current_year", Kind::U16), K("current_quarter", Kind::U8),
                                         K("force_refetch", Kind::Boolean, "False"),
                                         K("staleness_hours", Kind::U64, "24")};
// Batches of (cik, accession, primary document) and of (cik, accession).
constexpr std::array TRIPLE_BATCH_PARAMS = {W("workdir"), K("user_agent", Kind::Text),
                                            K("batch", Kind::TriplesU64TextText), K("progress", Kind::Object, "None")};
// Same shape as TRIPLE_BATCH_PARAMS except that each batch item is a (cik, accession) pair rather
// than a triple.
constexpr std::array PAIR_BATCH_PARAMS = {W("workdir"), K("user_agent", Kind::Text), K("batch", Kind::PairsU64Text),
                                          K("progress", Kind::Object, "None")};
// The defaults are written as Python string literals, quotes included, because default_text is
// shown in the signature line as it stands. They equal the initial ProgressPhase texts that
// fetch_filing_batch starts from.
constexpr std::array FILING_BATCH_PARAMS = {W("workdir"), K("user_agent", Kind::Text),
                                            K("batch", Kind::TriplesU64TextText), K("phase", Kind::Text, "\"filings\""),
                                            K("label", Kind::Text, "\"Filings\""), K("progress", Kind::Object, "None")};
// Per-company batches take a flat list of CIKs instead of tuples, plus force_refetch, which the
// per-item fetchers receive.
constexpr std::array CIK_BATCH_PARAMS = {W("workdir"), K("user_agent", Kind::Text), K("ciks", Kind::ListU64),
                                         K("force_refetch", Kind::Boolean, "False"),
                                         K("progress", Kind::Object, "None")};
// Everything after workdir is optional. The Opt kinds let None stand for "no filter" on companies,
// form types and years.
constexpr std::array EXTRACT_PARAMS = {W("workdir"), K("force", Kind::Boolean, "False"),
                                       K("cik_list", Kind::OptListU64, "None"),
                                       K("form_types", Kind::OptListText, "None"),
                                       K("year_range", Kind::OptPairU16, "None")};
// All six are positional, so a caller may pass them in order. years and detailed must always be
// given; the rest default to None or True.
constexpr std::array PREDICT_PARAMS = {P("years", Kind::U32), P("detailed", Kind::U32),
                                       P("cik_count", Kind::OptU64, "None"),
                                       P("include_subsidiaries", Kind::Boolean, "True"),
                                       P("include_xbrl_metrics", Kind::Boolean, "True"),
                                       P("include_8k_events", Kind::Boolean, "True")};
// Single-parameter lists, each shared by every function whose row names it.
constexpr std::array PICK_PARAMS = {P("predicted_gb", Kind::F64)};
constexpr std::array WORKDIR_MODE_PARAMS = {W("workdir"), P("mode", Kind::Text)};
constexpr std::array FORM_TYPES_PARAMS = {P("form_types", Kind::OptListText, "None")};
constexpr std::array JSON_PARAMS = {P("json", Kind::Text)};
// year_lo and year_hi are required even though they follow the optional companies. Among
// keyword-only parameters a defaulted one may precede required ones, so this order stays a valid
// Python signature.
constexpr std::array PLAN_PARAMS = {W("workdir"), K("companies", Kind::OptListU64, "None"), K("year_lo", Kind::U16),
                                    K("year_hi", Kind::U16)};
// blueprint_json is positional after workdir, while the cooldowns (in days), concurrency and the
// enhancement switch are keyword-only with defaults.
constexpr std::array REFRESH_PARAMS = {W("workdir"), P("blueprint_json", Kind::Text),
                                       K("index_cooldown_days", Kind::I64, "14"),
                                       K("dataset_cooldown_days", Kind::I64, "30"), K("concurrency", Kind::U64, "10"),
                                       K("enhance_discovery_play", Kind::Boolean, "False")};
// complement_json may be None, which merges nothing into the base.
constexpr std::array MERGE_PARAMS = {P("base_json", Kind::Text), P("complement_json", Kind::OptText, "None"),
                                     P("complement_overrides", Kind::Boolean, "False")};
constexpr std::array BLUEPRINT_PARAMS = {P("blueprint_json", Kind::Text)};
constexpr std::array WORKDIR_PARAMS = {W("workdir")};
constexpr std::array ENSURE_DUMP_PARAMS = {W("workdir"), K("cooldown_days", Kind::I64, "31"),
                                           K("verbose", Kind::Boolean, "True")};
// No workdir here: the decision works from two metadata paths, a cooldown and an optional remote
// timestamp. force_rebuild has no default, so a caller must always state it.
constexpr std::array DECIDE_PARAMS = {K("force_rebuild", Kind::Boolean), KPATH("graph_meta_path"),
                                      KPATH("source_meta_path"), K("cooldown_days", Kind::I64),
                                      K("remote_mtime_iso", Kind::OptText, "None")};
// An empty span shared by the rows whose functions declare no parameters.
constexpr std::span<const Param> NO_PARAMS{};

// ---- the function table, by submodule in registration order ------------------------------

// Ends the description of each batch function after its "Returns (downloaded, skipped)".
#define BATCH_COUNTS_NOTE                                                     \
    ".\n"                                                                     \
    "\n"                                                                      \
    "Items whose fetch failed are counted in the result's `failed`\n"         \
    "attribute, not in the tuple, and each is named on stderr. `progress`\n"  \
    "is None or a callable given each event dict; an exception it raises\n"  \
    "stops the batch and is raised from the call. A batch whose every item\n" \
    "fails on the network raises RuntimeError, and so does one whose items\n" \
    "find their host unreachable (name not resolved, connection refused)\n"  \
    "three times in a row: the items after those are not tried."

// Each row holds a Python-visible name, its parameter list, its description and the body that call
// runs. Row order becomes the order of the submodule's methods and of its __all__ entries.
const FunctionDef DISK_GRAPH_FUNCTIONS[] = {
    {"commit_marker", GRAPH_DIR_PARAMS,
     "The file whose mtime dates the committed graph in `graph_dir`, or `None`\n"
     "if the directory holds no committed graph.",
     disk_graph::commit_marker},
    {"exists", GRAPH_DIR_PARAMS,
     "True if `graph_dir` holds a committed vormel disk graph. A probe, not a\n"
     "validation \xe2\x80\x94 the caller must still degrade to a rebuild if the load fails.",
     disk_graph::exists},
};

// BATCH_COUNTS_NOTE is spliced in by adjacent-literal concatenation, so each batch description
// reads "Returns (downloaded, skipped)" followed directly by the note. graph_dir and graph_exists
// also appear in SODIR_FUNCTIONS; each table becomes its own submodule, so the names do not
// collide.
const FunctionDef SEC_FUNCTIONS[] = {
    {"fetch_raw", FETCH_RAW_PARAMS,
     "Fetch the `raw/` tier \xe2\x80\x94 quarterly master.idx files for the shallow\n"
     "window plus the nightly bulk submissions.zip and company_tickers.json.\n"
     "`current_quarter` (1 to 4) names the quarter of `current_year` whose\n"
     "index is still growing and is fetched anew on every call.",
     sec::fetch_raw},
    {"fetch_form4_batch", TRIPLE_BATCH_PARAMS,
     "Batch-fetch Form 3/4/5 ownership XMLs. Returns (downloaded, skipped)" BATCH_COUNTS_NOTE,
     sec::fetch_form4_batch},
    {"fetch_13f_batch", PAIR_BATCH_PARAMS,
     "Batch-fetch 13F info tables. Returns (downloaded, skipped)" BATCH_COUNTS_NOTE,
     sec::fetch_13f_batch},
    {"fetch_filing_batch", FILING_BATCH_PARAMS,
     "Batch-fetch any filing's primary document. `phase`/`label` name\n"
     "the progress bar \xe2\x80\x94 the same fetcher backs 8-K, SC 13D/G, DEF 14A,\n"
     "Form 144, S-1, 424B and Form D. A form filed as XML, listed under its\n"
     "stylesheet path (`xsl.../primary_doc.xml`), is stored as its XML in\n"
     "`primary_doc.xml`. Returns (downloaded, skipped)" BATCH_COUNTS_NOTE,
     sec::fetch_filing_batch},
    {"fetch_exhibit21_batch", PAIR_BATCH_PARAMS,
     "Batch-fetch Exhibit 21 attachments. Returns (downloaded, skipped) \xe2\x80\x94\n"
     "`downloaded` counts attachment files, not 10-K filings" BATCH_COUNTS_NOTE,
     sec::fetch_exhibit21_batch},
    {"fetch_company_facts_batch", CIK_BATCH_PARAMS,
     "Batch-fetch XBRL company-facts JSON. Takes a list of CIKs; the\n"
     "company-facts API returns every tagged financial fact a company\n"
     "has reported in one JSON document. Returns (downloaded, skipped)" BATCH_COUNTS_NOTE,
     sec::fetch_company_facts_batch},
    {"fetch_company_submissions_batch", CIK_BATCH_PARAMS,
     "Batch-fetch per-company submission JSON. For sliced runs this\n"
     "avoids the ~1 GB bulk submissions.zip download + the 528K-entry\n"
     "central-directory parse at extract time. Returns (downloaded,\n"
     "skipped)" BATCH_COUNTS_NOTE,
     sec::fetch_company_submissions_batch},
    {"extract_all_py", EXTRACT_PARAMS,
     "Single feature-extraction entry point. Runs every form-specific\n"
     "extractor in turn and writes the info-row CSVs in `processed/`\n"
     "(insider_transaction, holding, role, corporate_event, subsidiary,\n"
     "...). Identity tables (company, person, security,\n"
     "institutional_manager) populate as a side-effect.\n"
     "\n"
     "Returns a dict: total_rows, the submissions counts\n"
     "(submission_parse_errors, companies_without_submissions,\n"
     "refused_document_names; each such document or company is also named\n"
     "on stderr), cells_with_control_characters (cells written with U+FFFD\n"
     "in place of a control character, each named on stderr), the identity\n"
     "counts (companies, people, securities,\n"
     "managers), timings, and under each form kind's key a nested dict of\n"
     "files_read, parse_errors, rows_written and duration_ms.\n"
     "\n"
     "`form_types` are EDGAR form types compared exactly; one that no step\n"
     "reads, or a `year_range` whose first year is after its second, raises\n"
     "ValueError instead of leaving empty tables.",
     sec::extract_all_py},
    {"predict_graph_size_gb", PREDICT_PARAMS,
     "Estimate the built graph's resident size in GB for the given scope.",
     sec::predict_graph_size_gb},
    {"pick_storage_mode", PICK_PARAMS,
     "Pick a storage backend for an estimated graph size.",
     sec::pick_storage_mode},
    {"graph_dir", WORKDIR_MODE_PARAMS,
     "Path to the workdir's expected blueprint output folder for `mode`,\n"
     "returned as a string.",
     sec::graph_dir},
    {"graph_exists", WORKDIR_MODE_PARAMS,
     "True if a built graph for `mode` already exists in `workdir/graph/{mode}/`.",
     sec::graph_exists},
    {"resolve_fetch_buckets_py", FORM_TYPES_PARAMS,
     "Resolve a Python `form_types` list to per-filing fetch bucket names\n"
     "+ the list of form strings with no matching bucket. No list gives\n"
     "the default buckets form3, form4, form5 and form8k. The bucket table\n"
     "lives in the native core (see `all_buckets_py`), so callers need no\n"
     "copy of it.",
     sec::resolve_fetch_buckets_py},
    {"parse_tickers_json_py", JSON_PARAMS,
     "Parse SEC's `company_tickers.json` payload (`raw/company_tickers.json`\n"
     "after `fetch_raw`) into a `TICKER \xe2\x86\x92 CIK` dict, so a caller can turn\n"
     "tickers into the CIKs the other functions take.",
     sec::parse_tickers_json_py},
    {"all_buckets_py", NO_PARAMS,
     "Snapshot the full bucket-name \xe2\x86\x92 matching-form-strings table.\n"
     "Take it once so a dispatch loop can iterate the table without a\n"
     "native call per filing \xe2\x80\x94 but the source of truth stays here,\n"
     "in the native core library.",
     sec::all_buckets_py},
    {"prepare_dispatch_plan_py", PLAN_PARAMS,
     "Which filings of `processed/filing_index.csv` to fetch, per fetch\n"
     "bucket: a dict from bucket name to a list of (cik, accession,\n"
     "primary document) triples, as the `fetch_*_batch` functions take\n"
     "them, in file order. Keeps the filings of `companies` (None or empty:\n"
     "all) filed from `year_lo` to `year_hi`, both included. Buckets\n"
     "without a filing are left out; without the index the dict is empty.\n"
     "Nothing is fetched and what is already downloaded is not looked at.",
     sec::prepare_dispatch_plan_py},
};

// Sodir functions; their bodies live in the sodir namespace that the table names.
const FunctionDef SODIR_FUNCTIONS[] = {
    {"refresh", REFRESH_PARAMS,
     "Refresh the CSV cache for every dataset the blueprint references,\n"
     "then run the FK preprocessing. `blueprint_json` is the already-\n"
     "merged blueprint. Returns a flat report dict.",
     sodir::refresh},
    {"merge_blueprint", MERGE_PARAMS,
     "Deep-merge a base blueprint with an optional complement, returning\n"
     "the merged blueprint as a JSON string. Base wins on leaf collisions\n"
     "unless `complement_overrides`.",
     sodir::merge_blueprint},
    {"datasets_for_blueprint", BLUEPRINT_PARAMS,
     "The dataset stems a blueprint references (CSV filename stems), with a\n"
     "valid-time copy (`_derived_temporal_<stem>`) or a derived table reported\n"
     "as the source it is built from.",
     sodir::datasets_for_blueprint},
    {"graph_dir", WORKDIR_PARAMS,
     "Path to the workdir's `graph/` directory.",
     sodir::graph_dir},
    {"graph_exists", WORKDIR_PARAMS,
     "True if a disk-mode graph already exists in the workdir.",
     sodir::graph_exists},
    {"disk_graph_age_days", WORKDIR_PARAMS,
     "Age in days of the disk-mode graph metadata, or `None` if no graph\n"
     "has been built.",
     sodir::disk_graph_age_days},
    {"enhancement_version", NO_PARAMS,
     "Version number of the discovery-play enhancement that\n"
     "`refresh(..., enhance_discovery_play=True)` runs (discovery and field\n"
     "play links, discovery volumes). Keep it with a graph built from those\n"
     "tables: another number means a refresh would now derive them anew.",
     sodir::enhancement_version},
};

// Wikidata functions; the GIL handling their descriptions state happens in those bodies, not in
// this table.
const FunctionDef WIKIDATA_FUNCTIONS[] = {
    {"ensure_dump", ENSURE_DUMP_PARAMS,
     "Ensure the local Wikidata dump exists, downloading or resuming as\n"
     "needed. Returns `(dump_path, remote_last_modified_iso)`.\n"
     "\n"
     "The fetch blocks the calling thread, on which it runs through the\n"
     "module's one HTTP client; the GIL is released for the entire download,\n"
     "so other Python threads keep running while it blocks. The progress\n"
     "lines on stderr need no GIL and keep appearing; the Python exception\n"
     "is built only after the GIL is re-taken.",
     wikidata::ensure_dump},
    {"remote_last_modified", NO_PARAMS,
     "The remote dump's `Last-Modified` as an ISO string, or `None` if\n"
     "the dump server is unreachable. A live HEAD against the dump server;\n"
     "the GIL is released for the round-trip (same rationale as\n"
     "`ensure_dump`).",
     wikidata::remote_last_modified},
    {"decide_cache_freshness", DECIDE_PARAMS,
     "Run the cache-freshness decision tree. Returns `(action, reason)` with\n"
     "`action` one of \"build\", \"load\" or \"rebuild\". The tree lives here so\n"
     "every caller shares the same comparisons.",
     wikidata::decide_cache_freshness},
};

// One vectorcall trampoline per table row, so each function knows its description.
template <const FunctionDef* Table, std::size_t I>
PyObject* trampoline(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return call(Table[I], args, nargs, kwnames);
}
using Fastcall = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

// Expands one PyMethodDef per index. The vectorcall pointer is cast through void (*)() to
// PyCFunction because its signature differs. METH_FASTCALL | METH_KEYWORDS tells CPython to call
// it with (self, args, nargs, kwnames). ml_doc stays null here and is filled in by methods().
template <const FunctionDef* Table, std::size_t... I>
constexpr auto make_methods(std::index_sequence<I...>) {
    return std::array<PyMethodDef, sizeof...(I)>{PyMethodDef{
        Table[I].name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(static_cast<Fastcall>(&trampoline<Table, I>))),
        METH_FASTCALL | METH_KEYWORDS, nullptr}...};
}

// The method table of `Table`, each docstring made once from its row (the
// strings live as long as the process, as the interpreter expects).
template <const FunctionDef* Table, std::size_t N>
std::array<PyMethodDef, N>& methods() {
    // Built on the first call for each Table. The strings are static because every ml_doc keeps a
    // raw pointer into them.
    static std::array<std::string, N> docs = [] {
        std::array<std::string, N> out;
        for (std::size_t i = 0; i < N; ++i) out[i] = docstring(Table[i]);
        return out;
    }();
    // Also static: PyCFunction_NewEx keeps a pointer to its PyMethodDef, so the array must outlive
    // every function object. A second module_exec reuses this array instead of rebuilding it.
    static std::array<PyMethodDef, N> defs = [] {
        auto out = make_methods<Table>(std::make_index_sequence<N>{});
        // docs was initialised before this initialiser ran, since statics in a function are
        // initialised in declaration order, so each c_str() points at a finished string.
        for (std::size_t i = 0; i < N; ++i) out[i].ml_doc = docs[i].c_str();
        return out;
    }();
    return defs;
}

// One submodule to create: its unqualified name, its help text and a view of its static method
// array.
struct Submodule {
    const char* name;
    const char* doc;
    // A non-owning span over the static array returned by methods(). This is why the loop in
    // module_exec may take mutable references to its defs.
    std::span<PyMethodDef> methods;
};

// What `help()` shows for each submodule: what it is for and the order of a run.
constexpr const char* DISK_GRAPH_DOC =
    "Probes of committed on-disk graphs: `exists(graph_dir)` tells whether a\n"
    "directory holds a committed graph (a `CURRENT` marker naming a generation\n"
    "with its `disk_graph_meta.json`), `commit_marker(graph_dir)` names the file\n"
    "whose modification time dates it.";
// The help text for _sec_internal, set verbatim with PyModule_SetDocString.
constexpr const char* SEC_DOC =
    "SEC EDGAR into the tables of `processed/` in a workdir.\n"
    "\n"
    "A run, every step taking the same workdir:\n"
    "1. `fetch_company_submissions_batch` downloads each company's submissions\n"
    "   into `raw/submissions/`; for many companies `fetch_raw` downloads the\n"
    "   bulk archive of them all, the quarterly master indexes and the ticker list.\n"
    "2. `extract_all_py` writes `processed/filing_index.csv`, the company and\n"
    "   SIC tables (and the tables of any documents already in `raw/filings/`).\n"
    "3. `prepare_dispatch_plan_py` lists, per fetch bucket, the filings of the\n"
    "   index to download; `all_buckets_py` and `resolve_fetch_buckets_py`\n"
    "   name the buckets.\n"
    "4. The `fetch_*_batch` functions download those documents into\n"
    "   `raw/filings/` (10 requests per second, a user agent with an e-mail\n"
    "   address is required by the SEC).\n"
    "5. `extract_all_py(workdir, force=True)` reads them into the tables; without\n"
    "   `force` a workdir whose `processed/holding.csv` exists is left as it is.\n"
    "\n"
    "`predict_graph_size_gb`, `pick_storage_mode`, `graph_dir` and `graph_exists`\n"
    "answer questions about the graph built from the tables.";
constexpr const char* SODIR_DOC =
    "The Sodir datasets into CSV files in a workdir's `csv/` folder.\n"
    "\n"
    "`merge_blueprint` merges a base blueprint with a complement,\n"
    "`datasets_for_blueprint` lists the dataset stems it needs, and `refresh`\n"
    "downloads the stale ones (cooldowns kept in `sodir_index.json`), then\n"
    "derives the foreign-key columns, the valid-time copies and the `_derived_*`\n"
    "tables the blueprint names; it returns a report dict. `graph_dir`,\n"
    "`graph_exists` and `disk_graph_age_days` report on the graph built from them.";
constexpr const char* WIKIDATA_DOC =
    "The Wikidata truthy dump and graphs cached from it.\n"
    "\n"
    "`ensure_dump` downloads the dump into the workdir (resuming a partial\n"
    "download, skipping it within the cooldown) and returns its path and the\n"
    "server's Last-Modified; `decide_cache_freshness` then tells whether a graph\n"
    "cached from it is to be loaded, built or rebuilt. `remote_last_modified`\n"
    "asks the server alone.";

// Appends `name` to `module.__all__` (creating it) and then sets the attribute.
int add_exported(PyObject* module, const char* name, PyObject* value) {
    // Takes ownership of value. A null value means its creation already failed with the exception
    // set, so the function just returns -1. Every later path releases value, and callers never
    // decref it themselves.
    if (!value) return -1;
    // A missing __all__ raises AttributeError, which is cleared so that the first exported name
    // creates the list. Any other lookup error is cleared the same way.
    PyObject* all = PyObject_GetAttrString(module, "__all__");
    if (!all) {
        PyErr_Clear();
        all = PyList_New(0);
        // If the set fails, all is released, and so is the owned value, before returning -1.
        if (!all || PyObject_SetAttrString(module, "__all__", all) < 0) { Py_XDECREF(all); Py_DECREF(value); return -1; }
    }
    PyObject* text = PyUnicode_FromString(name);
    int rc = text ? PyList_Append(all, text) : -1;
    Py_XDECREF(text);
    Py_DECREF(all);
    // The name is appended to __all__ before the attribute is set. A failed append skips the set.
    if (rc == 0) rc = PyObject_SetAttrString(module, name, value);
    // The module now holds its own reference from SetAttr, so the one passed in is dropped on
    // success and on failure alike.
    Py_DECREF(value);
    return rc;
}

// Runs from the Py_mod_exec slot on the module the interpreter created. It returns 0, or -1 with a
// Python exception set.
int module_exec(PyObject* module) {
    // Creates the exception and result types before any function can be called.
    // init_batch_counts_type creates its type only once, so a repeated exec reuses it.
    if (!init_broken_invariant_type() || !sec::init_batch_counts_type()) return -1;
    // Added first, so __version__ heads the top-level __all__, ahead of the four submodule names.
    if (add_exported(module, "__version__", PyUnicode_FromString("0.1.28")) < 0) return -1;

    // Array order is the order in which the submodules are added to __all__ and to sys.modules.
    const Submodule submodules[] = {
        {"_disk_graph", DISK_GRAPH_DOC, methods<DISK_GRAPH_FUNCTIONS, std::size(DISK_GRAPH_FUNCTIONS)>()},
        {"_sec_internal", SEC_DOC, methods<SEC_FUNCTIONS, std::size(SEC_FUNCTIONS)>()},
        {"_sodir_internal", SODIR_DOC, methods<SODIR_FUNCTIONS, std::size(SODIR_FUNCTIONS)>()},
        {"_wikidata_internal", WIKIDATA_DOC, methods<WIKIDATA_FUNCTIONS, std::size(WIKIDATA_FUNCTIONS)>()},
    };
    for (const Submodule& sub : submodules) {
        // The child's __name__ is the bare name (e.g. "_sec_internal"), while its sys.modules key
        // below is the dotted one.
        PyObject* child = PyModule_New(sub.name);
        if (!child) return -1;
        if (PyModule_SetDocString(child, sub.doc) < 0) { Py_DECREF(child); return -1; }
        // Passed as the module argument of each function, which sets that function's __module__ to
        // the child's name.
        PyObject* child_name = PyUnicode_FromString(sub.name);
        if (!child_name) { Py_DECREF(child); return -1; }
        for (PyMethodDef& def : sub.methods) {
            // child becomes the self that the trampoline receives and ignores. fn is handed to
            // add_exported, which owns it from then on, and short-circuiting keeps a null fn from
            // reaching it.
            PyObject* fn = PyCFunction_NewEx(&def, child, child_name);
            if (!fn || add_exported(child, def.ml_name, fn) < 0) {
                Py_DECREF(child_name);
                Py_DECREF(child);
                return -1;
            }
        }
        Py_DECREF(child_name);
        // add_exported consumes one reference, and child is still needed for sys.modules, so an
        // extra one is taken here and dropped at the end of the iteration.
        Py_INCREF(child);
        if (add_exported(module, sub.name, child) < 0) { Py_DECREF(child); return -1; }
        // Registering "vormel_datasets.<name>" in sys.modules lets "import
        // vormel_datasets._sec_internal" find the submodule, although no file backs it.
        PyObject* sys = PyImport_ImportModule("sys");
        PyObject* modules = sys ? PyObject_GetAttrString(sys, "modules") : nullptr;
        Py_XDECREF(sys);
        std::string dotted = std::string("vormel_datasets.") + sub.name;
        PyObject* key = PyUnicode_FromString(dotted.c_str());
        // A failed import of sys, the attribute lookup or the key creation leaves its exception
        // set, and rc is -1 so exec fails with it.
        int rc = modules && key ? PyObject_SetItem(modules, key, child) : -1;
        Py_XDECREF(key);
        Py_XDECREF(modules);
        Py_DECREF(child);
        if (rc < 0) return -1;
    }
    return 0;
}

// Multi-phase initialisation with a single exec slot. The {0, nullptr} entry ends the slot array.
PyModuleDef_Slot MODULE_SLOTS[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {0, nullptr},
};

// m_size 0 means no per-module state: the method arrays, the type objects and BATCH_COUNTS are
// process-wide statics. The remaining members are unused hooks.
PyModuleDef MODULE_DEF = {
    PyModuleDef_HEAD_INIT,
    "vormel_datasets",
    "The native extension module. The package build places it at\n"
    "`vormel_datasets.vormel_datasets`, and the package's `__init__.py` does\n"
    "\"from .vormel_datasets import *\".",
    0,
    nullptr,
    MODULE_SLOTS,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

}  // namespace bindings

// The exported symbol must be PyInit_ followed by the module's name for the interpreter to find
// it. PyModuleDef_Init returns the definition rather than a module, which selects multi-phase
// initialisation.
extern "C" PyMODINIT_FUNC PyInit_vormel_datasets(void) { return PyModuleDef_Init(&bindings::MODULE_DEF); }
