"""Turns SEC EDGAR filings and the Sodir datasets into the CSV input tables of a
knowledge-graph engine, and keeps the Wikidata truthy dump downloaded and fresh
(the dump itself is not read here).

The work is done by the native module `vormel_datasets.vormel_datasets`; this package
re-exports its four submodules:

- `_sec_internal`: SEC EDGAR. A run goes: `fetch_company_submissions_batch` (each
  company's submissions into `raw/submissions/`; or `fetch_raw` for the bulk archive
  of them all with the quarterly indexes and the ticker list), `extract_all_py` (writes the
  filing index and the company tables into `processed/`), `prepare_dispatch_plan_py`
  (which filings of the index to fetch, per bucket), the `fetch_*_batch` functions
  (the filing documents into `raw/filings/`), then `extract_all_py(force=True)` to
  read them into the 33 tables of `processed/` (beside `filing_index.csv` and
  `sic.csv`).
- `_sodir_internal`: the Sodir datasets. `datasets_for_blueprint` lists what a
  blueprint needs; `refresh` downloads what is stale into `csv/` and derives the
  foreign-key columns, valid-time copies and `_derived_*` tables.
- `_wikidata_internal`: the truthy dump. `ensure_dump` downloads or resumes it;
  `remote_last_modified` and `decide_cache_freshness` tell whether a graph cached
  from it is to be loaded, built or rebuilt.
- `_disk_graph`: probes whether a directory holds a committed on-disk graph.

Every function blocks the calling thread; long network work releases the GIL.
"""
from .vormel_datasets import *  # noqa: F401,F403  (the native module's __all__: the version and the submodules)

__all__ = ["__version__", "_disk_graph", "_sec_internal", "_sodir_internal", "_wikidata_internal"]
