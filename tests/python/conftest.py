"""Shared fixtures for the Python-surface tests (run against the installed module)."""
import os
from pathlib import Path

import pytest

REALDATA = Path(__file__).resolve().parents[2].parent / "shared" / "realdata"


def pytest_configure(config):
    config.addinivalue_line("markers", "realdata: reads ../shared/realdata; skipped when it is absent")


def pytest_collection_modifyitems(config, items):
    if REALDATA.is_dir():
        return
    skip = pytest.mark.skip(reason="../shared/realdata is absent")
    for item in items:
        if "realdata" in item.keywords:
            item.add_marker(skip)


@pytest.fixture
def realdata():
    return REALDATA
