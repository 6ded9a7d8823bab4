"""The Wikidata truthy dump and the load/build/rebuild decision of graphs cached from it."""

__all__ = [
    "ensure_dump",
    "remote_last_modified",
    "decide_cache_freshness",
]

def ensure_dump(workdir: str, *, cooldown_days: int = 31, verbose: bool = True) -> tuple[str, str | None]: ...
def remote_last_modified() -> str | None: ...
def decide_cache_freshness(
    *,
    force_rebuild: bool,
    graph_meta_path: str,
    source_meta_path: str,
    cooldown_days: int,
    remote_mtime_iso: str | None = None,
) -> tuple[str, str]: ...
