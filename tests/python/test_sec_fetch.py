"""SEC acquisition from Python without the network: argument errors, the user-agent
check, batch progress events and counts for items that need no request, the
fetch-bucket table, the ticker reader and the SEC graph-folder probes."""
import ast
import os
import signal
import subprocess
import sys
import threading
from pathlib import Path

import pytest

import vormel_datasets
from vormel_datasets import _sec_internal as sec

UA = "Test Co test@example.com"
ACC = "0000320193-24-000123"
FOLDER = Path("raw/filings/320/000032019324000123")


def put(root, rel, body="x"):
    p = Path(root) / rel
    p.parent.mkdir(parents=True, exist_ok=True)
    p.write_text(body)
    return p


def recorder():
    events = []
    return events, events.append


# ---- argument errors -----------------------------------------------------------------

@pytest.mark.parametrize("call, exc, message, note", [
    (lambda w: sec.fetch_form4_batch(w, user_agent=UA, batch="abc"), TypeError,
     "Can't extract `str` to `Vec`", "batch"),
    (lambda w: sec.fetch_form4_batch(w, user_agent=UA, batch=[[320, ACC, "d.xml"]]), TypeError,
     "'list' object is not an instance of 'tuple'", "batch"),
    (lambda w: sec.fetch_13f_batch(w, user_agent=UA, batch=[(320, ACC, "d.xml")]), TypeError,
     "expected tuple of length 2, but got tuple of length 3", "batch"),
    (lambda w: sec.fetch_exhibit21_batch(w, user_agent=UA, batch={1: 2}), TypeError,
     "'dict' object is not an instance of 'Sequence'", "batch"),
    (lambda w: sec.fetch_company_facts_batch(w, user_agent=UA, ciks=[-1]), OverflowError, None, "ciks"),
    (lambda w: sec.fetch_company_submissions_batch(w, user_agent=UA, ciks=[320], force_refetch=1), TypeError,
     "'int' object is not an instance of 'bool'", "force_refetch"),
    (lambda w: sec.fetch_filing_batch(w, user_agent=UA, batch=[], phase=None), TypeError,
     "'None' is not an instance of 'str'", "phase"),
    (lambda w: sec.fetch_form4_batch(Path(w), user_agent=UA, batch=[]), TypeError,
     "'PosixPath' object is not an instance of 'str'", "workdir"),
    (lambda w: sec.fetch_raw(w, user_agent=UA, years=1, current_year=2024, current_quarter=256), OverflowError,
     "number too large to fit in target type", "current_quarter"),
    (lambda w: sec.fetch_raw(w, user_agent=UA, years=-1, current_year=2024, current_quarter=1), OverflowError,
     "number too small to fit in target type", "years"),
    (lambda w: sec.fetch_raw(w, user_agent=UA, years=1, current_year=2024, current_quarter=0), ValueError,
     "current_quarter must be from 1 to 4, not 0", "current_quarter"),
    (lambda w: sec.fetch_raw(w, user_agent=UA, years=0, current_year=2024, current_quarter=7), ValueError,
     "current_quarter must be from 1 to 4, not 7", "current_quarter"),
    (lambda w: sec.fetch_form4_batch(w, user_agent=UA, batch=[], progress="not callable"), TypeError,
     "progress must be callable or None, not 'str'", "progress"),
    (lambda w: sec.fetch_company_facts_batch(w, user_agent=UA, ciks=[], progress=1), TypeError,
     "progress must be callable or None, not 'int'", "progress"),
    (lambda w: sec.fetch_form4_batch(w, batch=[]), TypeError,
     "fetch_form4_batch() missing 1 required keyword argument: 'user_agent'", None),
    (lambda w: sec.graph_dir(w, None), TypeError, "'None' is not an instance of 'str'", "mode"),
    (lambda w: sec.resolve_fetch_buckets_py("8-K"), TypeError, "Can't extract `str` to `Vec`", "form_types"),
    (lambda w: sec.parse_tickers_json_py(b"{}"), TypeError, "'bytes' object is not an instance of 'str'", "json"),
])
def test_argument_errors_touch_nothing(tmp_path, call, exc, message, note):
    work = tmp_path / "w"
    with pytest.raises(exc) as info:
        call(str(work))
    if message is not None:
        assert str(info.value) == message
    if note is not None and hasattr(info.value, "add_note"):
        assert info.value.__notes__ == [f"while processing '{note}'"]
    assert not work.exists()


BLANK_AGENTS = ["", "   ", "\t\u00a0\u3000", "Name a@b.c\r\nX-Injected: 1", "Name\x00a@b.c"]


def every_fetching_call(work, agent, progress):
    return [
        lambda: sec.fetch_raw(work, user_agent=agent, years=1, current_year=2024, current_quarter=1),
        lambda: sec.fetch_form4_batch(work, user_agent=agent, batch=[(320, ACC, "d.xml")], progress=progress),
        lambda: sec.fetch_13f_batch(work, user_agent=agent, batch=[(320, ACC)], progress=progress),
        lambda: sec.fetch_filing_batch(work, user_agent=agent, batch=[(320, ACC, "d.htm")], progress=progress),
        lambda: sec.fetch_exhibit21_batch(work, user_agent=agent, batch=[(320, ACC)], progress=progress),
        lambda: sec.fetch_company_facts_batch(work, user_agent=agent, ciks=[320], progress=progress),
        lambda: sec.fetch_company_submissions_batch(work, user_agent=agent, ciks=[320], progress=progress),
    ]


@pytest.mark.parametrize("agent", BLANK_AGENTS)
def test_missing_user_agent_is_value_error_before_anything(tmp_path, agent):
    work = tmp_path / "w"
    events, progress = recorder()
    for call in every_fetching_call(str(work), agent, progress):
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value).startswith("missing or invalid User-Agent \u2014 SEC requires identification, e.g. ")
    assert events == []
    assert not work.exists()


def test_agent_without_at_sign_warns_and_goes_on(tmp_path, capfd):
    assert sec.fetch_form4_batch(str(tmp_path), user_agent="  Acme Research ", batch=[]) == (0, 0)
    err = capfd.readouterr().err
    assert err == ("vormel-sec: user_agent='Acme Research' has no '@' \u2014 SEC may 403. "
                   "Use 'Name email@domain' format.\n")


# ---- batch loop -------------------------------------------------------------------------

def test_form4_items_already_present(tmp_path):
    put(tmp_path, FOLDER / "form4.xml")
    events, progress = recorder()
    item = (320, ACC, "xslF345X05/d.xml")
    assert sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=[item, item], progress=progress) == (0, 2)
    assert [e["kind"] for e in events] == ["start", "update", "update", "complete"]
    assert events[0] == {"kind": "start", "phase": "ownership", "label": "Form 3/4/5 ownership",
                         "unit": "filing", "total": 2}
    assert list(events[0]) == ["kind", "phase", "label", "unit", "total"]
    assert events[1] == {"kind": "update", "phase": "ownership", "current": 1}
    assert events[2] == {"kind": "update", "phase": "ownership", "current": 2}
    assert list(events[3]) == ["kind", "phase", "elapsed_s"]
    assert events[3]["phase"] == "ownership"
    assert isinstance(events[3]["elapsed_s"], float) and events[3]["elapsed_s"] >= 0.0


@pytest.mark.parametrize("fn, kwargs, present, phase, label, unit", [
    (sec.fetch_13f_batch, {"batch": [(320, ACC)]}, FOLDER / "13f-infotable.xml",
     "form13f", "13F info tables", "filing"),
    (sec.fetch_filing_batch, {"batch": [(320, ACC, "sub/d8k.htm")], "phase": "form8k", "label": "8-K"},
     FOLDER / "sub/d8k.htm", "form8k", "8-K", "filing"),
    (sec.fetch_filing_batch, {"batch": [(320, ACC, "d.htm")]}, FOLDER / "d.htm", "filings", "Filings", "filing"),
    (sec.fetch_company_facts_batch, {"ciks": [320]}, "raw/financials/companyfacts_CIK0000000320.json",
     "company_facts", "XBRL company facts", "company"),
    (sec.fetch_company_submissions_batch, {"ciks": [320]}, "raw/submissions/CIK0000000320.json",
     "submissions", "Company submissions", "company"),
])
def test_each_batch_function_skips_present_files(tmp_path, fn, kwargs, present, phase, label, unit):
    put(tmp_path, present, "kept")
    events, progress = recorder()
    assert fn(str(tmp_path), user_agent=UA, progress=progress, **kwargs) == (0, 1)
    assert events[0] == {"kind": "start", "phase": phase, "label": label, "unit": unit, "total": 1}
    assert events[1] == {"kind": "update", "phase": phase, "current": 1}
    assert events[2]["kind"] == "complete" and events[2]["phase"] == phase
    assert (tmp_path / present).read_text() == "kept"


@pytest.mark.parametrize("fn, batch, failed", [
    # no document name: refused, so that it is not counted with the files already there
    (sec.fetch_filing_batch, [(320, ACC, "")], 1),
    (sec.fetch_form4_batch, [(320, ACC, "")], 1),
    # names that would leave the filing folder, or inject into the URL, are refused: failed
    (sec.fetch_filing_batch, [(320, ACC, "../../../../escape.htm")], 1),
    (sec.fetch_filing_batch, [(320, ACC, "/etc/passwd")], 1),
    (sec.fetch_filing_batch, [(320, ACC, "a\\b.htm")], 1),
    (sec.fetch_filing_batch, [(320, ACC, "d.htm\r\nHost: elsewhere")], 1),
    (sec.fetch_form4_batch, [(320, ACC, "../x.xml")], 1),
    (sec.fetch_form4_batch, [(320, "../../..", "d.xml")], 1),
    (sec.fetch_13f_batch, [(320, "0000320193/24")], 1),
    (sec.fetch_exhibit21_batch, [(320, "")], 1),
])
def test_items_with_nothing_to_fetch_are_skipped_and_refused_names_failed(tmp_path, fn, batch, failed):
    work = tmp_path / "w"
    counts = fn(str(work), user_agent=UA, batch=batch)
    assert (counts, counts.failed) == ((0, 1 - failed), failed)
    assert not work.exists()
    assert not (tmp_path / "escape.htm").exists()


NO_REQUEST_BATCHES = [
    (sec.fetch_form4_batch, {"batch": [(320, ACC, "")]}),
    (sec.fetch_filing_batch, {"batch": [(320, ACC, "")]}),
    (sec.fetch_13f_batch, {"batch": []}),
    (sec.fetch_exhibit21_batch, {"batch": []}),
    (sec.fetch_company_facts_batch, {"ciks": []}),
    (sec.fetch_company_submissions_batch, {"ciks": []}),
]


@pytest.mark.parametrize("fn, kwargs", NO_REQUEST_BATCHES)
def test_batch_into_a_workdir_that_is_no_folder_raises_naming_it(tmp_path, fn, kwargs):
    """Every item would fail to be stored: the batch is refused before its first
    request (these items need none, so a batch that went on would return counts)."""
    plain = put(tmp_path, "plain", "a file")
    events, progress = recorder()
    for workdir in (plain, plain / "w"):
        with pytest.raises(NotADirectoryError) as info:
            fn(str(workdir), user_agent=UA, progress=progress, **kwargs)
        assert info.value.filename == str(workdir)
    assert events == []
    assert plain.read_text() == "a file"


@pytest.mark.skipif(os.geteuid() == 0, reason="permissions do not stop root")
def test_batch_into_a_read_only_workdir_raises_naming_it(tmp_path):
    ro = tmp_path / "ro"
    ro.mkdir()
    ro.chmod(0o555)
    try:
        for workdir in (ro, ro / "w"):
            with pytest.raises(PermissionError) as info:
                sec.fetch_filing_batch(str(workdir), user_agent=UA, batch=[(320, ACC, "")])
            assert info.value.filename == str(workdir)
    finally:
        ro.chmod(0o755)


def test_counts_are_a_pair_with_the_failures_beside(tmp_path, capfd):
    put(tmp_path, FOLDER / "form4.xml")
    batch = [(320, ACC, "d.xml"), (320, ACC, ""), (320, ACC, "../x.xml"), (320, ACC, "d.xml")]
    counts = sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=batch)
    downloaded, skipped = counts
    assert (downloaded, skipped, counts.failed) == (0, 2, 2)
    assert (counts.downloaded, counts.skipped) == counts == (0, 2)
    err = capfd.readouterr().err
    assert err == f'vormel-sec: ownership: failed cik 320 accession {ACC} document "": ' \
                  "malformed entry: refused document name: empty\n" \
                  f"vormel-sec: ownership: failed cik 320 accession {ACC} document ../x.xml: " \
                  "malformed entry: refused document name\n"


@pytest.mark.parametrize("fn", [sec.fetch_form4_batch, sec.fetch_filing_batch])
def test_failure_lines_escape_control_characters(tmp_path, capfd, fn):
    """A refused name holding ESC [2J (which clears a terminal) or a line break is
    shown escaped, on one line."""
    counts = fn(str(tmp_path), user_agent=UA, batch=[(320, ACC, "a\x1b[2J\nb\x9b.htm")])
    assert counts.failed == 1
    err = capfd.readouterr().err
    assert err == f"vormel-sec: {'ownership' if fn is sec.fetch_form4_batch else 'filings'}: failed cik 320 " \
                  f"accession {ACC} document a\\x1B[2J\\x0Ab\\u009B.htm: malformed entry: refused document name\n"


def test_an_item_that_cannot_be_written_names_the_file(tmp_path, capfd):
    put(tmp_path, "raw/filings/320", "a plain file where the company's folder goes")
    counts = sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=[(320, ACC, "d.xml")])
    assert (counts, counts.failed) == ((0, 0), 1)
    err = capfd.readouterr().err
    assert err.startswith(f"vormel-sec: ownership: failed cik 320 accession {ACC} document d.xml: io error: ")
    assert err.endswith(f": {tmp_path / FOLDER / 'form4.xml'}\n"), err


def six_batches():
    """Each batch function with one item that would need a request."""
    return [
        (sec.fetch_form4_batch, {"batch": [(320, ACC, "d.xml")]}, "raw/filings"),
        (sec.fetch_13f_batch, {"batch": [(320, ACC)]}, "raw/filings"),
        (sec.fetch_filing_batch, {"batch": [(320, ACC, "d.htm")]}, "raw/filings"),
        (sec.fetch_exhibit21_batch, {"batch": [(320, ACC)]}, "raw/filings"),
        (sec.fetch_company_facts_batch, {"ciks": [320]}, "raw/financials"),
        (sec.fetch_company_submissions_batch, {"ciks": [320]}, "raw/submissions"),
    ]


def no_internet(monkeypatch):
    """Should a request be made after all, it goes to a closed port on this machine."""
    import socket
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    for name in ("https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"):
        monkeypatch.setenv(name, f"http://127.0.0.1:{port}")
    for name in ("no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"):
        monkeypatch.delenv(name, raising=False)


def hostile(tmp_path, layout, folder):
    """A workdir whose `layout` cannot take files; returns (workdir, path named)."""
    work = tmp_path / "w"
    if layout == "workdir_dangling_link":
        work.symlink_to(tmp_path / "nowhere")
        return work, work
    work.mkdir()
    target = work / ("raw" if layout.startswith("raw_") else folder)
    target.parent.mkdir(parents=True, exist_ok=True)
    if layout.endswith("plain_file"):
        target.write_text("a file")
    else:
        target.symlink_to(tmp_path / "nowhere")
    return work, target


@pytest.mark.parametrize("layout, error", [
    ("workdir_dangling_link", FileNotFoundError),
    ("raw_plain_file", NotADirectoryError),
    ("raw_dangling_link", FileNotFoundError),
    ("folder_plain_file", NotADirectoryError),
    ("folder_dangling_link", FileNotFoundError),
])
@pytest.mark.parametrize("fn, kwargs, folder", six_batches())
def test_batch_into_folders_that_cannot_take_files_raises_before_any_request(tmp_path, monkeypatch, layout, error,
                                                                              fn, kwargs, folder):
    no_internet(monkeypatch)
    work, named = hostile(tmp_path, layout, folder)
    events, progress = recorder()
    with pytest.raises(error) as info:
        fn(str(work), user_agent=UA, progress=progress, **kwargs)
    assert info.value.filename == str(named)
    if error is FileNotFoundError:
        assert "dangling symbolic link" in str(info.value)
    assert events == []  # refused before the first event, so before any request


def immutable(folder):
    """Makes `folder` take no files, for root too; a context manager, or a skip."""
    if subprocess.run(["chattr", "+i", str(folder)], capture_output=True).returncode != 0:
        pytest.skip("cannot make a folder immutable here (chattr +i)")

    class Undo:
        def __enter__(self):
            return folder

        def __exit__(self, *exc):
            subprocess.run(["chattr", "-i", str(folder)], check=True)

    return Undo()


@pytest.mark.parametrize("where", ["workdir", "raw", "folder"])
@pytest.mark.parametrize("fn, kwargs, folder", six_batches())
def test_batch_into_a_read_only_folder_raises_naming_it(tmp_path, monkeypatch, fn, kwargs, folder, where):
    no_internet(monkeypatch)
    (tmp_path / folder).mkdir(parents=True)
    target = {"workdir": tmp_path, "raw": tmp_path / "raw", "folder": tmp_path / folder}[where]
    events, progress = recorder()
    with immutable(target):
        with pytest.raises(PermissionError) as info:
            fn(str(tmp_path), user_agent=UA, progress=progress, **kwargs)
    assert info.value.filename == str(target)
    assert events == []


def test_empty_batch_sends_start_and_complete(tmp_path):
    events, progress = recorder()
    assert sec.fetch_exhibit21_batch(str(tmp_path), user_agent=UA, batch=(), progress=progress) == (0, 0)
    assert [e["kind"] for e in events] == ["start", "complete"]
    assert events[0]["total"] == 0
    assert isinstance(events[1]["elapsed_s"], float)


class Stop(Exception):
    pass


@pytest.mark.parametrize("on_kind, seen", [
    ("start", ["start"]),
    ("update", ["start", "update"]),
    ("complete", ["start", "update", "update", "update", "complete"]),
])
def test_progress_callable_that_raises_stops_the_batch_with_its_exception(tmp_path, on_kind, seen):
    put(tmp_path, FOLDER / "form4.xml")
    events = []

    def progress(event):
        events.append(event["kind"])
        if event["kind"] == on_kind:
            raise Stop(on_kind)

    with pytest.raises(Stop, match=on_kind):
        sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=[(320, ACC, "d.xml")] * 3, progress=progress)
    assert events == seen


def test_progress_result_is_ignored(tmp_path):
    put(tmp_path, FOLDER / "form4.xml")
    item = (320, ACC, "d.xml")
    assert sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=[item] * 3, progress=lambda e: False) == (0, 3)


def test_progress_none_is_absent(tmp_path):
    assert sec.fetch_company_facts_batch(str(tmp_path / "w"), user_agent=UA, ciks=[], progress=None) == (0, 0)


def test_ctrl_c_between_items_raises_keyboard_interrupt(tmp_path):
    """A SIGINT that arrives while the loop runs stops it at the next item."""
    put(tmp_path, FOLDER / "form4.xml")
    batch = [(320, ACC, "d.xml")] * 1000
    sent = threading.Event()
    updates = []

    def progress(event):
        # The signal is sent from another thread while the loop is known to be
        # running, and the loop waits for it: no race with the loop's end.
        if event["kind"] == "update":
            updates.append(event["current"])
            if not sent.is_set():
                threading.Thread(target=lambda: (os.kill(os.getpid(), signal.SIGINT), sent.set())).start()
                sent.wait(60)

    previous = signal.getsignal(signal.SIGINT)
    signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        with pytest.raises(KeyboardInterrupt) as info:
            sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=batch, progress=progress)
        assert str(info.value) == "fetch interrupted"
        assert len(updates) < len(batch)
    finally:
        signal.signal(signal.SIGINT, previous)


# ---- fetch_raw without requests -------------------------------------------------------------

def test_fetch_raw_with_everything_fresh_makes_no_request(tmp_path):
    put(tmp_path, "raw/submissions/submissions.zip", "zip")
    put(tmp_path, "raw/company_tickers.json", "{}")
    report = sec.fetch_raw(str(tmp_path), user_agent=UA, years=0, current_year=2024, current_quarter=2)
    assert report == {"master_idx_downloaded": 0, "master_idx_cached": 0,
                      "submissions_downloaded": False, "company_tickers_downloaded": False}
    assert list(report) == ["master_idx_downloaded", "master_idx_cached", "submissions_downloaded",
                            "company_tickers_downloaded"]
    for folder in ["raw/index", "raw/insider", "raw/form13f", "raw/financials", "raw/filings", "processed"]:
        assert (tmp_path / folder).is_dir()


@pytest.mark.parametrize("layout, error, folder", [
    ("raw_plain_file", NotADirectoryError, "raw"),
    ("workdir_dangling_link", FileNotFoundError, "raw/index"),
    ("raw_dangling_link", FileNotFoundError, "raw/index"),
    ("folder_plain_file", NotADirectoryError, "raw/index"),
    ("folder_dangling_link", FileNotFoundError, "raw/submissions"),
])
def test_fetch_raw_into_folders_that_cannot_take_files_raises_naming_them(tmp_path, monkeypatch, layout, error,
                                                                          folder):
    no_internet(monkeypatch)
    work, named = hostile(tmp_path, layout, folder)
    with pytest.raises(error) as info:
        sec.fetch_raw(str(work), user_agent=UA, years=1, current_year=2024, current_quarter=2)
    assert info.value.filename == str(named)
    assert str(named) in str(info.value)


@pytest.mark.parametrize("folder", ["raw/index", "raw/submissions"])
def test_fetch_raw_into_a_read_only_folder_raises_naming_it(tmp_path, monkeypatch, folder):
    no_internet(monkeypatch)
    target = tmp_path / folder
    target.mkdir(parents=True)
    with immutable(target):
        with pytest.raises(PermissionError) as info:
            sec.fetch_raw(str(tmp_path), user_agent=UA, years=1, current_year=2024, current_quarter=2)
    assert info.value.filename == str(target)
    assert not (tmp_path / "raw" / "company_tickers.json").exists()


# ---- buckets, tickers, graph folders -------------------------------------------------------------

def test_all_buckets():
    # In a child interpreter: should the zero-argument call path crash, this test
    # fails with the signal instead of ending the whole session.
    code = "import vormel_datasets as v; print(repr(v._sec_internal.all_buckets_py()))"
    pkg_parent = str(Path(vormel_datasets.__file__).resolve().parents[1])
    r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd="/",
                       env=dict(os.environ, PYTHONPATH=pkg_parent))
    assert r.returncode == 0, f"exit {r.returncode}: {r.stderr[-500:]}"
    buckets = ast.literal_eval(r.stdout.strip())
    assert isinstance(buckets, list) and len(buckets) == 10
    assert all(isinstance(b, tuple) and isinstance(b[1], list) for b in buckets)
    assert buckets[0] == ("form3", ["3", "3/A"])
    assert buckets[-1] == ("form10k", ["10-K", "10-K/A"])
    assert sum(len(forms) for _, forms in buckets) == 25
    assert dict(buckets)["sc13d"] == ["SC 13D", "SC 13D/A", "SCHEDULE 13D", "SCHEDULE 13D/A"]


@pytest.mark.parametrize("args, expected", [
    ((), (["form3", "form4", "form5", "form8k"], [])),
    ((None,), (["form3", "form4", "form5", "form8k"], [])),
    (([],), ([], [])),
    ((["8-K", "4", "8-K/A", "10-Q", "4"],), (["form4", "form8k"], ["10-Q"])),
    ((("X", "X"),), ([], ["X", "X"])),
    ((["SCHEDULE 13G/A", "3", "8-k"],), (["form3", "sc13g"], ["8-k"])),
])
def test_resolve_fetch_buckets(args, expected):
    assert sec.resolve_fetch_buckets_py(*args) == expected


@pytest.mark.parametrize("text, expected", [
    ('{"0":{"cik_str":320,"ticker":"aapl","title":"Apple"}}', {"AAPL": 320}),
    ('{"0":{"cik_str":"320","ticker":"A"},"1":{"cik_str":-1,"ticker":"B"},"2":{"cik_str":1.5,"ticker":"C"}}', {}),
    ('{"2":{"cik_str":2,"ticker":"abc"},"10":{"cik_str":10,"ticker":"ABC"}}', {"ABC": 2}),
    ("[1, 2]", {}),
    ("{}", {}),
])
def test_parse_tickers(text, expected):
    assert sec.parse_tickers_json_py(text) == expected


@pytest.mark.parametrize("text", ["not json", '{"0":{}} trailing', ""])
def test_parse_tickers_refuses_non_json(text):
    with pytest.raises(ValueError) as info:
        sec.parse_tickers_json_py(text)
    assert str(info.value).startswith("invalid tickers JSON: ")


@pytest.mark.realdata
def test_parse_real_ticker_list(realdata):
    tickers = sec.parse_tickers_json_py((realdata / "sec/json/company_tickers.json").read_text())
    assert tickers["AAPL"] == 320193
    assert len(tickers) > 5000


def test_graph_dir_and_exists(tmp_path):
    w = str(tmp_path)
    assert sec.graph_dir(w, "disk") == os.path.join(w, "graph", "disk")
    assert sec.graph_dir("rel", "memory") == "rel/graph/memory"
    assert not (tmp_path / "graph").exists()  # nothing is created
    assert sec.graph_exists(w, "memory") is False
    (tmp_path / "graph/memory").mkdir(parents=True)
    assert sec.graph_exists(w, "memory") is False
    put(tmp_path, "graph/memory/sec.vml")
    assert sec.graph_exists(w, "memory") is True
    assert sec.graph_exists(w, "mapped") is False
    assert sec.graph_exists(w, "disk") is False
    put(tmp_path, "graph/disk/disk_graph_meta.json", "{}")
    assert sec.graph_exists(w, "disk") is True


@pytest.mark.parametrize("mode", ["DISK", "Memory", " disk", ""])
def test_unknown_storage_mode(tmp_path, mode):
    for fn in (sec.graph_dir, sec.graph_exists):
        with pytest.raises(ValueError) as info:
            fn(str(tmp_path), mode)
        assert str(info.value) == f"unknown storage mode '{mode}'; expected memory|mapped|disk"


class _Boastful:
    """A sequence whose __len__ claims far more items than it yields."""

    def __init__(self, items, claimed):
        self.items, self.claimed = items, claimed

    def __len__(self):
        return self.claimed

    def __getitem__(self, i):
        return self.items[i]

    def __iter__(self):
        return iter(self.items)


@pytest.mark.parametrize("claimed", [0, 10**9, 2**62])
def test_a_sequence_length_is_only_a_hint(tmp_path, claimed):
    put(tmp_path, FOLDER / "form4.xml")
    batch = _Boastful([(320, ACC, "d.xml")] * 2, claimed)
    assert sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=batch) == (0, 2)
    assert sec.fetch_company_facts_batch(str(tmp_path / "w"), user_agent=UA,
                                         ciks=_Boastful([], claimed)) == (0, 0)
