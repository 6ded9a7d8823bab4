"""The installed type stubs agree with the module: same functions, same parameter
names, kinds and defaults as the runtime signatures; docstrings on the package."""
import ast
import inspect
from pathlib import Path

import pytest

import vormel_datasets
from vormel_datasets import _disk_graph, _sec_internal, _sodir_internal, _wikidata_internal

PACKAGE_DIR = Path(vormel_datasets.__file__).parent
SUBMODULES = [_disk_graph, _sec_internal, _sodir_internal, _wikidata_internal]


def stub_functions(module):
    tree = ast.parse((PACKAGE_DIR / f"{module.__name__}.pyi").read_text())
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


def stub_params(fn: ast.FunctionDef):
    """(name, keyword_only, default source text or None) for each parameter."""
    a = fn.args
    assert not a.posonlyargs and a.vararg is None and a.kwarg is None
    positional = a.args
    defaults = [None] * (len(positional) - len(a.defaults)) + [ast.unparse(d) for d in a.defaults]
    out = [(p.arg, False, d) for p, d in zip(positional, defaults)]
    out += [(p.arg, True, None if d is None else ast.unparse(d)) for p, d in zip(a.kwonlyargs, a.kw_defaults)]
    return out


def runtime_params(fn):
    out = []
    for p in inspect.signature(fn).parameters.values():
        default = None if p.default is inspect.Parameter.empty else repr(p.default)
        out.append((p.name, p.kind is inspect.Parameter.KEYWORD_ONLY, default))
    return out


@pytest.mark.parametrize("module", SUBMODULES, ids=lambda m: m.__name__)
def test_stubs_match_the_module(module):
    stubs = stub_functions(module)
    assert sorted(stubs) == sorted(module.__all__)
    for name in module.__all__:
        fn = getattr(module, name)
        assert stub_params(stubs[name]) == runtime_params(fn), name
        assert stubs[name].returns is not None, f"{name} has no return annotation"


def test_stub_files_are_installed():
    assert (PACKAGE_DIR / "py.typed").is_file()
    native = ast.parse((PACKAGE_DIR / "vormel_datasets.pyi").read_text())
    imported = {alias.asname for node in native.body if isinstance(node, ast.ImportFrom) for alias in node.names}
    assert imported == {m.__name__ for m in SUBMODULES}


def test_package_and_submodules_are_documented():
    assert vormel_datasets.__all__ == ["__version__", "_disk_graph", "_sec_internal", "_sodir_internal",
                                       "_wikidata_internal"]
    for name in vormel_datasets.__all__:
        assert hasattr(vormel_datasets, name)
    assert "extract_all_py" in vormel_datasets.__doc__
    for module in SUBMODULES:
        assert module.__doc__, module.__name__
        # The overview names only functions the submodule has.
        for word in module.__doc__.replace("(", " ").replace("`", " ").split():
            if word.endswith("_py") or word.startswith(("fetch_", "ensure_", "decide_")):
                assert word.rstrip(".,;:") in module.__all__ or word.startswith("fetch_*"), word
