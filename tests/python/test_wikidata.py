"""The Wikidata functions from Python: the cache-freshness decision, argument and
date errors, and the local failure of ensure_dump (nothing here reaches a network)."""
import errno
import json
import os
import time
from pathlib import Path

import pytest

from vormel_datasets import _wikidata_internal as wd

DAY = 86400.0


def write_meta(tmp_path, graph_age_days=None, source=None):
    graph = tmp_path / "graph_meta.json"
    src = tmp_path / "source_meta.json"
    if graph_age_days is not None:
        graph.write_text("{}")
        t = time.time() - graph_age_days * DAY
        os.utime(graph, (t, t))
    if source is not None:
        src.write_text(source if isinstance(source, str) else json.dumps(source))
    return str(graph), str(src)


EMBEDDED = {"remote_last_modified_iso": "2026-09-01T10:15:00+02:00"}


@pytest.mark.parametrize(
    "force, age, source, cooldown, remote, expected",
    [
        (True, None, None, 7, None, ("build", "force_rebuild")),
        (True, 0.1, EMBEDDED, 7, "2030-01-01T00:00:00Z", ("build", "force_rebuild")),
        (False, None, EMBEDDED, 10**6, None, ("build", "no_cache")),
        (False, 1.26, None, 7, None, ("load", "within_cooldown (1.3d < 7d)")),
        (False, 7.0, EMBEDDED, 7, "2026-09-01T08:15:00Z", ("load", "remote_unchanged")),
        (False, 10, None, 7, "2026-09-01T08:15:00Z", ("rebuild", "embedded_mtime_missing")),
        (False, 10, EMBEDDED, 7, "2026-09-01T08:00:00Z", ("load", "remote_unchanged")),
        (
            False, 10, EMBEDDED, 7, "2026-09-01T08:30:00Z",
            ("rebuild", "remote_newer (remote=2026-09-01T08:30:00+00:00 > embedded=2026-09-01T08:15:00+00:00)"),
        ),
        (False, 10, EMBEDDED, 7, None, ("load", "remote_unreachable (cache built from 2026-09-01T08:15:00+00:00)")),
        (False, 10, None, 7, None, ("load", "remote_unreachable (cache built from unknown)")),
        (False, 10, {"source_mtime_iso": "2026-09-01T08:15:00Z"}, 7, "2026-09-01T08:15:00Z", ("load", "remote_unchanged")),
        (
            False, 10, {"remote_last_modified_iso": None, "source_mtime_iso": "2026-09-01T08:15:00Z"}, 7,
            "2026-09-01T08:15:00Z", ("rebuild", "embedded_mtime_missing"),
        ),
        (False, 0.0, None, -1, None, ("load", "remote_unreachable (cache built from unknown)")),
    ],
    ids=[
        "force-no-files", "force-beats-all", "no-cache", "within-cooldown", "age-equals-cooldown",
        "embedded-missing", "embedded-newer", "remote-newer", "unreachable-known", "unreachable-unknown",
        "fallback-key", "null-first-key", "negative-cooldown",
    ],
)
def test_decision_rules(tmp_path, force, age, source, cooldown, remote, expected):
    graph, src = write_meta(tmp_path, age, source)
    got = wd.decide_cache_freshness(
        force_rebuild=force, graph_meta_path=graph, source_meta_path=src,
        cooldown_days=cooldown, remote_mtime_iso=remote,
    )
    assert got == expected
    assert all(type(x) is str for x in got)


def test_remote_offset_is_the_same_instant_in_utc(tmp_path):
    graph, src = write_meta(tmp_path, 10, {"remote_last_modified_iso": "2026-09-01T08:15:00Z"})
    args = dict(force_rebuild=False, graph_meta_path=graph, source_meta_path=src, cooldown_days=7)
    assert wd.decide_cache_freshness(**args, remote_mtime_iso="2026-09-01T10:15:00+02:00") == ("load", "remote_unchanged")
    action, reason = wd.decide_cache_freshness(**args, remote_mtime_iso="2026-09-01T10:15:01+02:00")
    assert action == "rebuild"
    assert reason == "remote_newer (remote=2026-09-01T08:15:01+00:00 > embedded=2026-09-01T08:15:00+00:00)"


@pytest.mark.parametrize("text", ["2024-05-01", "", "yesterday", "2024-05-01T12:00:00", "2024-13-01T00:00:00Z"])
def test_invalid_remote_time_is_a_value_error(tmp_path, text):
    graph, src = write_meta(tmp_path, 10, EMBEDDED)
    with pytest.raises(ValueError) as info:
        wd.decide_cache_freshness(force_rebuild=False, graph_meta_path=graph, source_meta_path=src,
                                  cooldown_days=7, remote_mtime_iso=text)
    assert str(info.value).startswith("invalid remote_mtime_iso: ")
    assert len(str(info.value)) > len("invalid remote_mtime_iso: ")


@pytest.mark.parametrize(
    "kwargs, exc",
    [
        (dict(graph_meta_path="g", source_meta_path="s", cooldown_days=1), TypeError),  # force_rebuild missing
        (dict(force_rebuild=1, graph_meta_path="g", source_meta_path="s", cooldown_days=1), TypeError),
        (dict(force_rebuild=False, graph_meta_path=Path("g"), source_meta_path="s", cooldown_days=1), TypeError),
        (dict(force_rebuild=False, graph_meta_path="g", source_meta_path="s", cooldown_days=2**63), OverflowError),
        (dict(force_rebuild=False, graph_meta_path="g", source_meta_path="s", cooldown_days=1, remote_mtime_iso=5),
         TypeError),
    ],
    ids=["missing", "int-for-bool", "path-object", "overflow", "non-str-remote"],
)
def test_decide_argument_errors(kwargs, exc):
    with pytest.raises(exc):
        wd.decide_cache_freshness(**kwargs)


def test_positional_arguments_are_refused():
    with pytest.raises(TypeError):
        wd.decide_cache_freshness(False, "g", "s", 1)


@pytest.mark.parametrize("below", [False, True], ids=["workdir-is-a-file", "workdir-below-a-file"])
def test_ensure_dump_with_an_uncreatable_workdir_is_an_os_error(tmp_path, below):
    # The errno's own OSError naming the workdir, as on the SEC and Sodir sides.
    blocker = tmp_path / "file"
    blocker.write_text("x")
    workdir = blocker / "sub" if below else blocker
    with pytest.raises(NotADirectoryError) as info:
        wd.ensure_dump(str(workdir), cooldown_days=31, verbose=False)
    assert info.value.errno == errno.ENOTDIR
    assert info.value.filename == str(workdir)
    assert blocker.read_text() == "x"


@pytest.mark.parametrize(
    "args, kwargs, exc",
    [
        ((b"/tmp/x",), {}, TypeError),
        (("/tmp/x",), dict(cooldown_days=2**63), OverflowError),
        (("/tmp/x",), dict(verbose="yes"), TypeError),
        ((), {}, TypeError),
    ],
    ids=["bytes-workdir", "overflow", "str-for-bool", "missing-workdir"],
)
def test_ensure_dump_argument_errors(args, kwargs, exc):
    with pytest.raises(exc):
        wd.ensure_dump(*args, **kwargs)
