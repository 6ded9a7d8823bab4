"""Shared fixtures for the Python-surface tests (run against the installed module)."""
import importlib.util
import json
import os
import signal
import time
from datetime import datetime, timezone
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


@pytest.fixture
def read_one_commit():
    """read_one_commit(folder, names, pause) as the README gives it, each table
    opened `pause` seconds after the one before, so that a reading pass spans
    longer than a commit takes."""
    readme = (Path(__file__).resolve().parents[2] / "README.md").read_text()
    code = next(b.split("```")[0] for b in readme.split("```python\n") if "def read_one_commit" in b)
    space = {}
    exec("\n".join(line for line in code.splitlines() if not line.startswith("tables = ")), space)

    class Slowly:
        def __init__(self, names, pause):
            self.names, self.pause = names, pause

        def __iter__(self):
            for name in self.names:
                time.sleep(self.pause)
                yield name

    return lambda folder, names, pause: space["read_one_commit"](folder, Slowly(names, pause))


@pytest.fixture
def cached_workdir(tmp_path):
    """Makes tmp_path a Sodir workdir whose datasets `cache` (stem -> CSV text) are
    cached and fresh, with a full check just done, so a refresh sends no request."""
    def make(cache):
        now = datetime.now(timezone.utc).isoformat()
        (tmp_path / "csv").mkdir(exist_ok=True)
        datasets = {}
        for stem, text in cache.items():
            (tmp_path / "csv" / f"{stem}.csv").write_text(text, encoding="utf-8")
            datasets[stem] = {"kind": "table", "layer_id": 1, "base_url": "http://127.0.0.1:9",
                              "csv_path": f"csv/{stem}.csv", "row_count": text.count("\n") - 1,
                              "fetched_at_iso": now, "count_checked_at_iso": now}
        (tmp_path / "sodir_index.json").write_text(json.dumps(
            {"schema_version": 1, "endpoint": "x", "last_full_check_iso": now, "datasets": datasets}))
        return str(tmp_path)
    return make


@pytest.fixture(scope="session")
def labelled_extraction(tmp_path_factory):
    """The labelled real filings laid out as a raw tier by the real-filing scorer
    (its one home) and extracted once: (scorer module, its filings, workdir)."""
    tool = REALDATA.parent / "tools" / "score_real_filings.py"
    corpus = REALDATA / "sec" / "labeled"
    if not tool.is_file() or not corpus.is_dir():
        pytest.skip("no labelled corpus or scorer")
    spec = importlib.util.spec_from_file_location("score_real_filings", tool)
    scorer = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(scorer)
    filings = scorer.load_corpus(str(corpus))
    work = tmp_path_factory.mktemp("labelled")
    scorer.build_raw_tier(str(work), filings)
    from vormel_datasets import _sec_internal
    _sec_internal.extract_all_py(str(work), force=True)
    return scorer, filings, work
