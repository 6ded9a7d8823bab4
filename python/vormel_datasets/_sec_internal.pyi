"""SEC EDGAR: the raw tier, the batch fetchers, the extraction and the dispatch plan."""
from collections.abc import Callable, Sequence
from typing import Any, TypedDict, type_check_only

__all__ = [
    "fetch_raw",
    "fetch_form4_batch",
    "fetch_13f_batch",
    "fetch_filing_batch",
    "fetch_exhibit21_batch",
    "fetch_company_facts_batch",
    "fetch_company_submissions_batch",
    "extract_all_py",
    "predict_graph_size_gb",
    "pick_storage_mode",
    "graph_dir",
    "graph_exists",
    "resolve_fetch_buckets_py",
    "parse_tickers_json_py",
    "all_buckets_py",
    "prepare_dispatch_plan_py",
]

# A batch function's progress callable receives {"kind": "start", "phase", "label",
# "unit", "total"}, {"kind": "update", "phase", "current"} and
# {"kind": "complete", "phase", "elapsed_s"}; its result is ignored, and an
# exception it raises stops the batch and is raised from the call.
ProgressCallback = Callable[[dict[str, Any]], object]

@type_check_only
class BatchCounts(tuple[int, int]):
    """(downloaded, skipped); the items whose fetch failed are only in `failed`."""
    @property
    def downloaded(self) -> int: ...
    @property
    def skipped(self) -> int: ...
    @property
    def failed(self) -> int: ...

@type_check_only
class FetchRawReport(TypedDict):
    master_idx_downloaded: int
    master_idx_cached: int
    submissions_downloaded: bool
    company_tickers_downloaded: bool

@type_check_only
class FormStats(TypedDict):
    files_read: int
    parse_errors: int
    rows_written: int
    duration_ms: int

ExtractSummary = TypedDict(
    "ExtractSummary",
    {
        "extracted_at": str,
        "total_rows": int,
        "submission_parse_errors": int,
        "distinct_sic_codes": int,
        "companies_without_submissions": int,
        "refused_document_names": int,
        "cells_with_control_characters": int,
        "total_ms": int,
        "identity_ms": int,
        "companies": int,
        "people": int,
        "securities": int,
        "managers": int,
        "form3": FormStats,
        "form4": FormStats,
        "form5": FormStats,
        "form144": FormStats,
        "form13f": FormStats,
        "schedule13": FormStats,
        "def14a": FormStats,
        "eightk": FormStats,
        "ten_k": FormStats,
        "ten_q": FormStats,
        "s1": FormStats,
        "s3": FormStats,
        "s4": FormStats,
        "prospectus": FormStats,
        "formd": FormStats,
        "npx": FormStats,
        "xbrl": FormStats,
    },
)

def fetch_raw(
    workdir: str,
    *,
    user_agent: str,
    years: int,
    current_year: int,
    current_quarter: int,
    force_refetch: bool = False,
    staleness_hours: int = 24,
) -> FetchRawReport: ...
def fetch_form4_batch(
    workdir: str,
    *,
    user_agent: str,
    batch: Sequence[tuple[int, str, str]],
    progress: ProgressCallback | None = None,
) -> BatchCounts: ...
def fetch_13f_batch(
    workdir: str,
    *,
    user_agent: str,
    batch: Sequence[tuple[int, str]],
    progress: ProgressCallback | None = None,
) -> BatchCounts: ...
def fetch_filing_batch(
    workdir: str,
    *,
    user_agent: str,
    batch: Sequence[tuple[int, str, str]],
    phase: str = "filings",
    label: str = "Filings",
    progress: ProgressCallback | None = None,
) -> BatchCounts: ...
def fetch_exhibit21_batch(
    workdir: str,
    *,
    user_agent: str,
    batch: Sequence[tuple[int, str]],
    progress: ProgressCallback | None = None,
) -> BatchCounts: ...
def fetch_company_facts_batch(
    workdir: str,
    *,
    user_agent: str,
    ciks: Sequence[int],
    force_refetch: bool = False,
    progress: ProgressCallback | None = None,
) -> BatchCounts: ...
def fetch_company_submissions_batch(
    workdir: str,
    *,
    user_agent: str,
    ciks: Sequence[int],
    force_refetch: bool = False,
    progress: ProgressCallback | None = None,
) -> BatchCounts: ...
def extract_all_py(
    workdir: str,
    *,
    force: bool = False,
    cik_list: Sequence[int] | None = None,
    form_types: Sequence[str] | None = None,
    year_range: tuple[int, int] | None = None,
) -> ExtractSummary: ...
def predict_graph_size_gb(
    years: int,
    detailed: int,
    cik_count: int | None = None,
    include_subsidiaries: bool = True,
    include_xbrl_metrics: bool = True,
    include_8k_events: bool = True,
) -> float: ...
def pick_storage_mode(predicted_gb: float) -> str: ...
def graph_dir(workdir: str, mode: str) -> str: ...
def graph_exists(workdir: str, mode: str) -> bool: ...
def resolve_fetch_buckets_py(form_types: Sequence[str] | None = None) -> tuple[list[str], list[str]]: ...
def parse_tickers_json_py(json: str) -> dict[str, int]: ...
def all_buckets_py() -> list[tuple[str, list[str]]]: ...
def prepare_dispatch_plan_py(
    workdir: str,
    *,
    companies: Sequence[int] | None = None,
    year_lo: int,
    year_hi: int,
) -> dict[str, list[tuple[int, str, str]]]: ...
