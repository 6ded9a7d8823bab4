"""The Sodir functions from Python: the refresh report's shape and order over
workdirs that need no request (empty, user-supplied, all fresh), argument and
set-up errors, blueprint merging and listing, and the graph probes. Nothing here
reaches a network: every catalogue dataset used is fresh in its index."""
import json
import os
import time

import pytest

from vormel_datasets import _sodir_internal as sodir

TOP_KEYS = ["fetched", "unchanged", "user_supplied", "cached", "unfetchable", "errors", "preprocess"]
PREPROCESS_KEYS = [
    "petreg_licence_pk", "seismic_progress_fk", "chrono_parent_fk", "announced_block_fk",
    "discovery_play_links", "discovery_play_contained", "discovery_play_nearest", "discovery_play_unmatched",
    "discovery_play_candidates", "field_play_links", "discovery_volume_discovery",
    "discovery_volume_field_fallback", "discovery_volume_null", "temporal_tables", "temporal_empty_kept",
    "temporal_inverted_dropped",
]


def blueprint(*csvs):
    return json.dumps({"nodes": {f"n{i}": {"csv": c} for i, c in enumerate(csvs)}})


ONE_ROW = "id,name\n1,a\n"  # the body of each cached catalogue dataset


def test_report_shape_for_an_empty_blueprint(tmp_path):
    report = sodir.refresh(str(tmp_path), "{}")
    assert list(report) == TOP_KEYS
    assert all(report[k] == [] for k in TOP_KEYS[:6])
    pre = report["preprocess"]
    assert list(pre)[:16] == PREPROCESS_KEYS
    assert pre["petreg_licence_pk"] is None and pre["temporal_tables"] == 0
    assert all(isinstance(v, int) for k, v in pre.items() if k not in PREPROCESS_KEYS[:4])
    assert (tmp_path / "csv").is_dir() and (tmp_path / "graph").is_dir()
    saved = json.loads((tmp_path / "sodir_index.json").read_text())
    assert list(saved) == ["schema_version", "endpoint", "last_full_check_iso", "datasets"]


def test_refresh_of_a_fresh_cache_sends_nothing(tmp_path, cached_workdir):
    workdir = cached_workdir(dict.fromkeys(["licence_licensee_hst", "company"], ONE_ROW))
    (tmp_path / "csv" / "my_table.csv").write_text("a\n1\n2\n")
    bp = blueprint("data/company.csv", "_derived_temporal_licence_licensee_hst.csv", "my_table.csv",
                   "missing.csv", "../escape.csv", "...csv", "a\u0000b.csv")
    report = sodir.refresh(workdir, bp, concurrency=0)
    assert report["cached"] == ["company", "licence_licensee_hst"]
    assert report["user_supplied"] == ["my_table"]
    # The stem is the last path component; ".." and NUL never reach a file name.
    assert report["unfetchable"] == ["..", "a\x00b", "escape", "missing"]
    assert report["fetched"] == [] and report["errors"] == [] and report["unchanged"] == []
    assert report["preprocess"]["temporal_tables"] >= 0
    index = json.loads((tmp_path / "sodir_index.json").read_text())
    assert index["datasets"]["my_table"]["kind"] == "user_supplied"
    assert index["datasets"]["my_table"]["row_count"] == 2


@pytest.mark.parametrize("enhance, unfetchable", [
    (True, []),
    (False, ["_derived_discovery_volume"]),
])
def test_enhancement_outputs_are_left_out_only_with_the_flag(cached_workdir, enhance, unfetchable):
    workdir = cached_workdir({"wellbore": ONE_ROW})
    report = sodir.refresh(workdir, blueprint("_derived_discovery_volume.csv", "wellbore.csv"),
                           enhance_discovery_play=enhance)
    assert report["unfetchable"] == unfetchable
    assert report["cached"] == ["wellbore"]


@pytest.mark.parametrize("text", ["{} x", "{", "", "[1] [2]"])
def test_refresh_refuses_a_blueprint_that_is_not_one_json_value(tmp_path, text):
    target = tmp_path / "w"
    with pytest.raises(ValueError, match=r"^blueprint: "):
        sodir.refresh(str(target), text)
    assert not target.exists()


def test_refresh_argument_errors(tmp_path):
    with pytest.raises(TypeError):
        sodir.refresh(5, "{}")
    with pytest.raises(TypeError):
        sodir.refresh(str(tmp_path), "{}", 14)  # the cooldowns are keyword-only
    with pytest.raises((OverflowError, ValueError)):
        sodir.refresh(str(tmp_path), "{}", concurrency=-1)
    with pytest.raises(TypeError):
        sodir.refresh(str(tmp_path), "{}", unknown=1)


def test_refresh_set_up_failures(tmp_path):
    (tmp_path / "csv").write_text("a file")
    # An I/O failure: the errno's own OSError, naming the workdir it could not lay out.
    with pytest.raises(NotADirectoryError) as info:
        sodir.refresh(str(tmp_path), "{}")
    assert info.value.filename == str(tmp_path)
    other = tmp_path / "other"
    other.mkdir()
    (other / "sodir_index.json").write_text('{"schema_version": 1}')
    with pytest.raises(ValueError, match=r"^decode error: sodir_index.json: missing field `endpoint`"):
        sodir.refresh(str(other), "{}")
    assert (other / "sodir_index.json").read_text() == '{"schema_version": 1}'


@pytest.mark.parametrize("base, complement, overrides, expected", [
    ('{"a":1,"b":{"x":1}}', '{"a":2,"b":{"y":2},"c":3}', False, {"a": 1, "b": {"x": 1, "y": 2}, "c": 3}),
    ('{"a":1,"b":{"x":1}}', '{"a":2,"b":{"y":2},"c":3}', True, {"a": 2, "b": {"x": 1, "y": 2}, "c": 3}),
    ('{"k":[1,2]}', '{"k":[3]}', False, {"k": [1, 2]}),
    ('[1]', '{"a":1}', True, [1]),
])
def test_merge_blueprint(base, complement, overrides, expected):
    assert json.loads(sodir.merge_blueprint(base, complement, overrides)) == expected


def test_merge_blueprint_without_complement_and_failures():
    assert sodir.merge_blueprint('{ "b": 1, "a": {"d": 2, "c": 3} }') == '{"a":{"c":3,"d":2},"b":1}'
    assert sodir.merge_blueprint('{"a":1}', None) == '{"a":1}'
    with pytest.raises(RuntimeError, match=r"^parse complement blueprint: "):
        sodir.merge_blueprint("{}", "")
    with pytest.raises(RuntimeError, match=r"^parse base blueprint: "):
        sodir.merge_blueprint("{", None)
    with pytest.raises(RuntimeError, match=r"nesting deeper than"):
        sodir.merge_blueprint("{}", "[" * 100000 + "]" * 100000)


def test_datasets_for_blueprint():
    bp = json.dumps({"nodes": {
        "Licensee": {"csv": "data/_derived_temporal_licence_licensee_hst.csv",
                     "connections": {"junction_edges": {"e": {"csv": "licence_licensee_hst.csv"}}},
                     "sub_nodes": {"s": {"csv": "wellbore.csv"}}},
        "Status": {"csv": "_derived_wellbore_status_hst.csv"},
        "Volume": {"csv": "_derived_discovery_volume.csv"},
        "Odd": {"csv": 7},
    }})
    assert sodir.datasets_for_blueprint(bp) == ["_derived_discovery_volume", "licence_licensee_hst", "wellbore"]
    assert sodir.datasets_for_blueprint('{"edges": {}}') == []
    with pytest.raises(ValueError, match=r"^blueprint: "):
        sodir.datasets_for_blueprint("{} {}")


def test_graph_probes(tmp_path):
    assert sodir.graph_dir(str(tmp_path)) == str(tmp_path / "graph")
    assert sodir.graph_exists(str(tmp_path)) is False
    assert sodir.disk_graph_age_days(str(tmp_path)) is None
    meta = tmp_path / "graph" / "disk_graph_meta.json"
    meta.parent.mkdir()
    meta.write_text("{}")
    t = time.time() - 36 * 3600
    os.utime(meta, (t, t))
    assert sodir.graph_exists(str(tmp_path)) is True
    assert sodir.disk_graph_age_days(str(tmp_path)) == pytest.approx(1.5, abs=0.01)
    t = time.time() + 3600
    os.utime(meta, (t, t))
    assert sodir.disk_graph_age_days(str(tmp_path)) is None


def test_enhancement_version():
    assert sodir.enhancement_version() == 15
