"""Probes of committed on-disk graphs."""

__all__ = [
    "commit_marker",
    "exists",
]

def commit_marker(graph_dir: str) -> str | None: ...
def exists(graph_dir: str) -> bool: ...
