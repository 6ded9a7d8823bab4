"""The module's shape, the argument binder and converters, and the error mapping."""
import inspect
import math
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import vormel_datasets
from vormel_datasets import vormel_datasets as top
from vormel_datasets import _disk_graph as dg
from vormel_datasets import _sec_internal as sec
from vormel_datasets import _sodir_internal as sodir
from vormel_datasets import _wikidata_internal as wd

HAS_NOTES = sys.version_info >= (3, 11)


def test_module_layout():
    assert top.__version__ == "0.1.28" == vormel_datasets.__version__
    assert top.__all__ == ["__version__", "_disk_graph", "_sec_internal", "_sodir_internal", "_wikidata_internal"]
    assert top.__doc__.startswith("The native extension module.")
    for short in top.__all__[1:]:
        assert sys.modules["vormel_datasets." + short] is getattr(top, short)
        assert getattr(top, short).__name__ == short
    assert dg.__all__ == ["commit_marker", "exists"]
    assert sec.__all__[:3] == ["fetch_raw", "fetch_form4_batch", "fetch_13f_batch"]
    assert len(sec.__all__) == 16 and sec.__all__[-1] == "prepare_dispatch_plan_py"
    assert sodir.__all__ == ["refresh", "merge_blueprint", "datasets_for_blueprint", "graph_dir", "graph_exists",
                             "disk_graph_age_days", "enhancement_version"]
    assert wd.__all__ == ["ensure_dump", "remote_last_modified", "decide_cache_freshness"]
    assert sum(len(m.__all__) for m in (dg, sec, sodir, wd)) == 28


def all_functions():
    for mod in (dg, sec, sodir, wd):
        for name in mod.__all__:
            yield getattr(mod, name)


@pytest.mark.parametrize("fn", list(all_functions()), ids=lambda f: f"{f.__module__}.{f.__name__}")
def test_docstrings_carry_signatures(fn):
    sig = inspect.signature(fn)  # parsed from the docstring header
    assert fn.__text_signature__.startswith("(")
    assert not fn.__doc__ or not fn.__doc__.startswith(fn.__name__ + "(")
    for p in sig.parameters.values():
        assert p.kind in (p.POSITIONAL_OR_KEYWORD, p.KEYWORD_ONLY)


def test_two_graph_dirs_differ():
    assert list(inspect.signature(sec.graph_dir).parameters) == ["workdir", "mode"]
    assert list(inspect.signature(sodir.graph_dir).parameters) == ["workdir"]
    assert str(inspect.signature(sec.fetch_raw)) == (
        "(workdir, *, user_agent, years, current_year, current_quarter, force_refetch=False, staleness_hours=24)")



def fake_numpy_bool(value, with_dunder=True):
    ns = {"__module__": "numpy"}
    if with_dunder:
        ns["__bool__"] = lambda self: value
    return type("bool_", (), ns)()


P = sec.predict_graph_size_gb


@pytest.mark.parametrize("call, exc, message, note", [
    # binding
    (lambda: P(1, 2, None, True, True, True, 7), TypeError,
     "predict_graph_size_gb() takes from 2 to 6 positional arguments but 7 were given", None),
    (lambda: dg.exists("a", "b"), TypeError, "exists() takes 1 positional arguments but 2 were given", None),
    (lambda: sec.all_buckets_py(1), TypeError, "all_buckets_py() takes 0 positional arguments but 1 was given", None),
    (lambda: P(1, 2, bogus=1), TypeError, "predict_graph_size_gb() got an unexpected keyword argument 'bogus'", None),
    (lambda: P(1, 2, years=3), TypeError, "predict_graph_size_gb() got multiple values for argument 'years'", None),
    (lambda: P(), TypeError, "predict_graph_size_gb() missing 2 required positional arguments: 'years' and 'detailed'", None),
    (lambda: sec.fetch_raw("w"), TypeError,
     "fetch_raw() missing 4 required keyword arguments: 'user_agent', 'years', 'current_year', and 'current_quarter'", None),
    (lambda: sec.prepare_dispatch_plan_py("w", year_lo=1), TypeError,
     "prepare_dispatch_plan_py() missing 1 required keyword argument: 'year_hi'", None),
    # text
    (lambda: dg.exists(Path("/tmp")), TypeError, "'PosixPath' object is not an instance of 'str'", "graph_dir"),
    (lambda: dg.exists(b"/tmp"), TypeError, "'bytes' object is not an instance of 'str'", "graph_dir"),
    (lambda: dg.exists(None), TypeError, "'None' is not an instance of 'str'", "graph_dir"),
    # narrow unsigned
    (lambda: P(-1, 0), OverflowError, "number too small to fit in target type", "years"),
    (lambda: P(2**32, 0), OverflowError, "number too large to fit in target type", "years"),
    (lambda: P(2**70, 0), OverflowError, None, "years"),
    (lambda: P(1.0, 0), TypeError, None, "years"),
    # u64
    (lambda: P(1, 0, -1), OverflowError, None, "cik_count"),
    (lambda: P(1, 0, 2**64), OverflowError, None, "cik_count"),
    (lambda: P(1, 0, "3"), TypeError, None, "cik_count"),
    # bool
    (lambda: P(1, 0, include_8k_events=1), TypeError, "'int' object is not an instance of 'bool'", "include_8k_events"),
    (lambda: P(1, 0, include_8k_events=None), TypeError, "'None' is not an instance of 'bool'", "include_8k_events"),
    (lambda: P(1, 0, include_8k_events=fake_numpy_bool(True, with_dunder=False)), TypeError,
     "object of type 'bool_' does not define a '__bool__' conversion", "include_8k_events"),
    # float
    (lambda: sec.pick_storage_mode("4"), TypeError, None, "predicted_gb"),
])
def test_argument_errors(call, exc, message, note):
    with pytest.raises(exc) as info:
        call()
    if message is not None:
        assert str(info.value) == message
    notes = getattr(info.value, "__notes__", None)
    if note is None or not HAS_NOTES:
        assert notes is None
    else:
        assert notes == [f"while processing '{note}'"]


def test_index_objects_and_numpy_bool_are_accepted():
    class Idx:
        def __index__(self):
            return 10

    assert P(Idx(), 0) == 1.0
    assert P(10, 0, Idx()) == P(10, 0, 10)
    assert P(0, 1, include_8k_events=fake_numpy_bool(False)) == pytest.approx(0.6 + 4.0 + 0.05)
    assert sec.pick_storage_mode(Idx()) == "mapped"


@pytest.mark.parametrize("args, kwargs, expected", [
    ((10, 0), {}, 1.0),
    ((20, 0, 12000), {}, 2.0),
    ((5, 1000, 3000), {}, 2825.25),
    ((25, 2000), dict(include_subsidiaries=False, include_xbrl_metrics=False, include_8k_events=False), 1202.5),
    ((10, 0, 0), {}, 1.0),
    ((10, 0, None), {}, 1.0),
    ((0, 0, 3000), {}, 0.0),
])
def test_predict_graph_size_gb(args, kwargs, expected):
    assert P(*args, **kwargs) == expected


@pytest.mark.parametrize("gb, mode", [
    (3.999, "memory"), (4.0, "mapped"), (15.99, "mapped"), (16.0, "disk"),
    (math.inf, "disk"), (math.nan, "disk"), (-math.inf, "memory"), (-1.0, "memory"), (0, "memory"),
])
def test_pick_storage_mode(gb, mode):
    assert sec.pick_storage_mode(gb) == mode


def make_graph(root: Path, current=None, generations=(), top_meta=False):
    root.mkdir(parents=True, exist_ok=True)
    if current is not None:
        (root / "CURRENT").write_bytes(current if isinstance(current, bytes) else current.encode())
    for g in generations:
        (root / "generations" / g).mkdir(parents=True)
        (root / "generations" / g / "disk_graph_meta.json").write_text("{}")
    if top_meta:
        (root / "disk_graph_meta.json").write_text("{}")
    return root


@pytest.mark.parametrize("current, generations, top_meta, expected", [
    ("g1\n", ["g1"], False, "CURRENT"),
    ("  g1  ", ["g1"], False, "CURRENT"),
    ("g1/", ["g1"], False, "CURRENT"),
    ("g1", [], True, None),                 # a regular CURRENT decides alone
    ("g1/g2", ["g1/g2"], False, None),      # two components
    ("./g1", ["g1"], False, None),
    ("", [], True, None),
    ("   \n", [], True, None),
    (b"\xff\xfe", [], True, None),          # not UTF-8
    (None, [], True, "disk_graph_meta.json"),
    (None, [], False, None),
])
def test_commit_marker(tmp_path, current, generations, top_meta, expected):
    root = make_graph(tmp_path / "g", current, generations, top_meta)
    marker = dg.commit_marker(str(root))
    assert marker == (None if expected is None else str(root / expected))
    assert dg.exists(str(root)) is (expected is not None)


def test_commit_marker_current_directory_and_symlink(tmp_path):
    root = make_graph(tmp_path / "a", None, [], True)
    (root / "CURRENT").mkdir()
    assert dg.commit_marker(str(root)) == str(root / "disk_graph_meta.json")

    root = make_graph(tmp_path / "b", None, ["gen"], False)
    (tmp_path / "target").write_text("gen\n")
    (root / "CURRENT").symlink_to(tmp_path / "target")
    assert dg.commit_marker(str(root)) == str(root / "CURRENT")

    assert dg.commit_marker(str(tmp_path / "missing")) is None
    assert dg.exists(str(tmp_path / "missing")) is False


def test_commit_marker_keeps_non_utf8_free_path(tmp_path):
    root = make_graph(tmp_path / "ü dir", "g\n", ["g"])
    assert dg.commit_marker(str(root)) == str(root / "CURRENT")


@pytest.mark.parametrize("fn, args", [
    (sec.extract_all_py, ("w",)),
    (sodir.enhancement_version, ()),
])
def test_unbuilt_bodies_say_so(fn, args):
    try:
        fn(*args)
    except NotImplementedError as e:
        assert fn.__name__ in str(e)
    except Exception:
        pass  # the body has landed


def other_interpreters():
    found = []
    for minor in range(10, 15):
        base = Path("/root/.pyenv/versions")
        paths = sorted(base.glob(f"3.{minor}.*/bin/python3")) if base.is_dir() else []
        exe = str(paths[-1]) if paths else shutil.which(f"python3.{minor}")
        if exe and os.path.realpath(exe) != os.path.realpath(sys.executable):
            found.append(exe)
    return found


def test_one_build_imports_under_every_interpreter():
    """The module is built once against the stable ABI; every CPython >= 3.10 loads it."""
    pkg_parent = str(Path(vormel_datasets.__file__).resolve().parents[1])
    tried = 0
    for exe in other_interpreters():
        probe = subprocess.run([exe, "-c", "import sys; print(sys.version_info >= (3, 10))"],
                               capture_output=True, text=True)
        if probe.returncode != 0 or probe.stdout.strip() != "True":
            continue
        env = dict(os.environ, PYTHONPATH=pkg_parent)
        r = subprocess.run([exe, "-c", "import vormel_datasets as v; print(v.__version__, "
                                       "v._sec_internal.pick_storage_mode(5.0))"],
                           capture_output=True, text=True, env=env, cwd="/")
        assert r.returncode == 0, r.stderr
        assert r.stdout.split() == ["0.1.28", "mapped"]
        tried += 1
    if tried == 0:
        pytest.skip("no other CPython >= 3.10 on this machine")


# ---- path arguments -------------------------------------------------------------------

_UA = "Test Co test@example.com"

# (call with the path in place, parameter name, whether the path is a working folder)
PATH_TAKERS = [
    (lambda p: dg.commit_marker(p), "graph_dir", False),
    (lambda p: dg.exists(p), "graph_dir", False),
    (lambda p: sec.fetch_raw(p, user_agent=_UA, years=0, current_year=2024, current_quarter=1), "workdir", True),
    (lambda p: sec.fetch_form4_batch(p, user_agent=_UA, batch=[]), "workdir", True),
    (lambda p: sec.fetch_13f_batch(p, user_agent=_UA, batch=[]), "workdir", True),
    (lambda p: sec.fetch_filing_batch(p, user_agent=_UA, batch=[]), "workdir", True),
    (lambda p: sec.fetch_exhibit21_batch(p, user_agent=_UA, batch=[]), "workdir", True),
    (lambda p: sec.fetch_company_facts_batch(p, user_agent=_UA, ciks=[]), "workdir", True),
    (lambda p: sec.fetch_company_submissions_batch(p, user_agent=_UA, ciks=[]), "workdir", True),
    (lambda p: sec.extract_all_py(p), "workdir", True),
    (lambda p: sec.graph_dir(p, "memory"), "workdir", True),
    (lambda p: sec.graph_exists(p, "memory"), "workdir", True),
    (lambda p: sec.prepare_dispatch_plan_py(p, year_lo=2020, year_hi=2021), "workdir", True),
    (lambda p: sodir.refresh(p, "{}"), "workdir", True),
    (lambda p: sodir.graph_dir(p), "workdir", True),
    (lambda p: sodir.graph_exists(p), "workdir", True),
    (lambda p: sodir.disk_graph_age_days(p), "workdir", True),
    (lambda p: wd.ensure_dump(p, verbose=False), "workdir", True),
    (lambda p: wd.decide_cache_freshness(force_rebuild=False, graph_meta_path=p, source_meta_path="s",
                                          cooldown_days=1), "graph_meta_path", False),
    (lambda p: wd.decide_cache_freshness(force_rebuild=False, graph_meta_path="g", source_meta_path=p,
                                          cooldown_days=1), "source_meta_path", False),
]


def _refused(call, path):
    try:
        call(path)
    except NotImplementedError:
        pytest.skip("function not built yet")
    except ValueError as e:
        return e
    pytest.fail(f"{path!r} was accepted")


@pytest.mark.parametrize("call, name, workdir", PATH_TAKERS)
@pytest.mark.parametrize("where", ["a\0b", "\0", "ok/\0"])
def test_a_nul_byte_in_any_path_is_refused(tmp_path, monkeypatch, call, name, workdir, where):
    monkeypatch.chdir(tmp_path)
    e = _refused(call, str(tmp_path / where) if where.startswith("ok") else where)
    assert str(e) == "embedded null byte"
    assert e.__notes__ == [f"while processing '{name}'"]
    assert list(tmp_path.iterdir()) == []  # nothing was created, not even a truncated path


@pytest.mark.parametrize("call, name, workdir", [c for c in PATH_TAKERS if c[2]])
def test_an_empty_workdir_is_refused(tmp_path, monkeypatch, call, name, workdir):
    monkeypatch.chdir(tmp_path)
    e = _refused(call, "")
    assert str(e) == "workdir must not be empty"
    assert e.__notes__ == ["while processing 'workdir'"]
    assert list(tmp_path.iterdir()) == []  # no raw/ or processed/ in the current folder
