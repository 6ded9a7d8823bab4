"""The installed type stubs agree with the module: same functions, same parameter
names, kinds and defaults as the runtime signatures; docstrings on the package
and every function, naming only what exists."""
import ast
import fnmatch
import importlib.util
import inspect
import re
import zipfile
from pathlib import Path

import pytest

import vormel_datasets
from vormel_datasets import _disk_graph, _sec_internal, _sodir_internal, _wikidata_internal
from vormel_datasets import vormel_datasets as native

from sec_fixtures import submission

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


def stub_all(name):
    """The names a stub file's `__all__` lists (None when it only declares it)."""
    tree = ast.parse((PACKAGE_DIR / f"{name}.pyi").read_text())
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(isinstance(t, ast.Name) and t.id == "__all__" for t in node.targets):
            return ast.literal_eval(node.value)
    return None


@pytest.mark.parametrize("module", SUBMODULES + [native], ids=lambda m: m.__name__)
def test_stub_all_lists_the_runtime_names(module):
    assert stub_all(module.__name__.rpartition(".")[2]) == module.__all__


# One use of each submodule's functions after a star import of it alone (two of
# them share the names graph_dir and graph_exists with other signatures).
STAR_IMPORT_USES = {
    "_disk_graph": ["present: bool = exists('g')", "marker: str | None = commit_marker('g')"],
    "_sec_internal": ["mode: str = pick_storage_mode(predict_graph_size_gb(10, 0))",
                      "plan = prepare_dispatch_plan_py('w', year_lo=2020, year_hi=2021)",
                      "built: bool = graph_exists('w', 'disk')"],
    "_sodir_internal": ["version: int = enhancement_version()", "built: bool = graph_exists('w')"],
    "_wikidata_internal": ["action, reason = decide_cache_freshness(force_rebuild=False, graph_meta_path='a',"
                           " source_meta_path='b', cooldown_days=7)",
                           "when: str | None = remote_last_modified()"],
}


def test_star_imports_type_check_strictly(tmp_path):
    """A star import of the package or of a submodule defines its names for a type checker too."""
    import mypy.api as mypy  # a test requirement (scripts/install-deps.sh installs it)
    programs = [tmp_path / "package.py"]
    programs[0].write_text("from vormel_datasets import *\nprint(__version__, _sec_internal.__name__)\n")
    for name, uses in STAR_IMPORT_USES.items():
        program = tmp_path / f"uses{name}.py"
        program.write_text("\n".join([f"from vormel_datasets.{name} import *"] + uses) + "\n")
        programs.append(program)
    for program in programs:
        out, err, status = mypy.run(["--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                                     str(program)])
        assert status == 0, program.name + ": " + out + err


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


# ---- help names only what exists ------------------------------------------------------------

# Native routines the help may name although Python cannot reach them.
NATIVE_NAMES: set[str] = set()


def functions():
    return [(m, getattr(m, name)) for m in SUBMODULES for name in m.__all__]


def help_texts():
    yield "package", vormel_datasets.__doc__
    yield "native module", native.__doc__
    for m in SUBMODULES:
        yield m.__name__, m.__doc__
    for m, fn in functions():
        yield f"{m.__name__}.{fn.__name__}", fn.__doc__


def test_every_function_has_a_description():
    # __doc__ is what follows the signature header.
    missing = [f"{m.__name__}.{fn.__name__}" for m, fn in functions() if not (fn.__doc__ or "").strip()]
    assert missing == []


@pytest.fixture(scope="module")
def sec_names(tmp_path_factory):
    """The tables an extraction run writes and the keys of its result dict and the
    fields of a batch result."""
    root = tmp_path_factory.mktemp("help")
    (root / "raw" / "submissions").mkdir(parents=True)
    with zipfile.ZipFile(root / "raw" / "submissions" / "submissions.zip", "w") as z:
        z.writestr("CIK0000000002.json", submission(2, "Beta", "1000", [("0000000002-20-000001", "8-K", "2020-05-05")]))
    result = _sec_internal.extract_all_py(str(root))
    keys = set(result) | {k for v in result.values() if isinstance(v, dict) for k in v}
    counts = _sec_internal.fetch_form4_batch(str(root), user_agent="Test Co test@example.com", batch=[])
    keys |= {a for a in dir(counts) if not a.startswith("_")} - set(dir(tuple))
    return {p.stem for p in (root / "processed").glob("*.csv")}, keys


def test_help_names_only_what_exists(sec_names):
    tables, result_keys = sec_names
    attributes = {"vormel_datasets"} | set(dir(vormel_datasets)) | {a for m in SUBMODULES for a in dir(m)}
    parameters = {p for _, fn in functions() for p in inspect.signature(fn).parameters}
    known = attributes | parameters | NATIVE_NAMES | tables | result_keys
    wrong = []
    for where, text in help_texts():
        text = text or ""
        shapes = " ".join(re.findall(r"`\(([^`]*)\)`", text))  # `(action, reason)`: names of result parts
        for token in re.findall(r"`([^`]+)`", text):
            name, _, args = token.partition("(")
            if name.startswith("vormel_datasets."):
                if importlib.util.find_spec(name) is None:
                    wrong.append((where, token))
                continue
            if re.fullmatch(r"[A-Z][a-z0-9]+(?:[A-Z][a-z0-9]+)+", name):
                if name not in known:  # a class of the native code, which Python never sees
                    wrong.append((where, token))
                continue
            if not re.fullmatch(r"_[A-Za-z0-9_*<>]*|[a-z][a-z0-9_*]*", name):
                continue  # paths, file names, other texts
            if "*" in name or "<" in name:
                if not (name.startswith("_derived_") or fnmatch.filter(attributes, name)):
                    wrong.append((where, token))
            elif name not in known and not re.search(rf"\b{name}\b", shapes):
                wrong.append((where, token))
            elif args:  # a call: its keywords are parameters of that function
                fn = next((f for _, f in functions() if f.__name__ == name), None)
                for keyword in re.findall(r"(\w+)=", args):
                    if fn is None or keyword not in inspect.signature(fn).parameters:
                        wrong.append((where, token))
        # Bare snake_case words name functions, parameters, tables or result keys too.
        for word in re.findall(r"(?<![\w./`<-])([a-z][a-z0-9]*(?:_[a-z0-9]+)+)(?![\w/`>-]|\.\w)", text):
            if word not in known and not re.search(rf"\b{word}\b", shapes):
                wrong.append((where, word))
    assert wrong == []


def test_extraction_help_lists_only_tables_and_keys_a_run_has(sec_names):
    tables, result_keys = sec_names
    listed = []
    for group in re.findall(r"\(([^()]*)\)", _sec_internal.extract_all_py.__doc__):
        words = [w.strip() for w in group.replace("\n", " ").split(",")]
        if len(words) >= 3 and all(re.fullmatch(r"[a-z_]+|\.\.\.", w) for w in words):
            listed += [w for w in words if w != "..."]
    assert listed and [w for w in listed if w not in tables | result_keys] == []


def test_package_help_counts_the_tables_a_run_writes(sec_names):
    tables, _ = sec_names
    count = int(re.search(r"the (\d+) tables", vormel_datasets.__doc__).group(1))
    assert count == len(tables - {"filing_index", "sic"}) and {"filing_index", "sic"} <= tables
