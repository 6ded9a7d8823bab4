"""Shared fixtures for the Python-surface tests (run against the installed module)."""
import os
import signal
from pathlib import Path

import pytest

REALDATA = Path(__file__).resolve().parents[2].parent / "shared" / "realdata"


def pytest_configure(config):
    config.addinivalue_line("markers", "realdata: reads ../shared/realdata; skipped when it is absent")
    # A run started as a background job of a non-interactive shell inherits SIGINT
    # ignored; the Ctrl-C tests (and the children they start) need the default.
    if signal.getsignal(signal.SIGINT) is signal.SIG_IGN:
        signal.signal(signal.SIGINT, signal.default_int_handler)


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
