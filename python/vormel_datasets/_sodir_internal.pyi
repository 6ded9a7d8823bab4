"""The Sodir datasets: blueprints, the cache refresh and its derived tables."""
from typing import TypedDict, type_check_only

__all__ = [
    "refresh",
    "merge_blueprint",
    "datasets_for_blueprint",
    "graph_dir",
    "graph_exists",
    "disk_graph_age_days",
    "enhancement_version",
]

@type_check_only
class RefreshReport(TypedDict):
    fetched: list[str]
    unchanged: list[str]
    user_supplied: list[str]
    cached: list[str]
    unfetchable: list[str]
    errors: list[tuple[str, str]]
    preprocess: dict[str, int | None]

def refresh(
    workdir: str,
    blueprint_json: str,
    *,
    index_cooldown_days: int = 14,
    dataset_cooldown_days: int = 30,
    concurrency: int = 10,
    enhance_discovery_play: bool = False,
) -> RefreshReport: ...
def merge_blueprint(base_json: str, complement_json: str | None = None, complement_overrides: bool = False) -> str: ...
def datasets_for_blueprint(blueprint_json: str) -> list[str]: ...
def graph_dir(workdir: str) -> str: ...
def graph_exists(workdir: str) -> bool: ...
def disk_graph_age_days(workdir: str) -> float | None: ...
def enhancement_version() -> int: ...
