"""Ctrl-C and unreachable servers, from Python. Each case runs in a child interpreter
whose HTTPS traffic goes through a "proxy" on 127.0.0.1 that this test runs: one that
accepts and never answers (the call hangs until interrupted) or a closed port (every
connection refused). Nothing leaves the machine."""
import contextlib
import json
import os
import signal
import socket
import subprocess
import sys
import textwrap
import threading
import zipfile
from pathlib import Path

import pytest

import vormel_datasets
from vormel_datasets import _sec_internal as sec

from sec_fixtures import submission

UA = "Test Co test@example.com"
ACC = "0000320193-24-000123"
# Generous guards against a hang; a working stop ends in well under a second.
GUARD_S = 90


class SilentProxy:
    """Accepts connections, reads nothing, answers nothing; counts connections."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.accepted = threading.Event()
        self.connections = []
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.connections.append(conn)
            self.accepted.set()

    def close(self):
        self.sock.close()
        for c in self.connections:
            c.close()


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def child_env(proxy_port):
    env = {k: v for k, v in os.environ.items() if k.lower() not in ("no_proxy", "all_proxy")}
    proxy = f"http://127.0.0.1:{proxy_port}"
    for name in ("https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"):
        env[name] = proxy
    env["PYTHONPATH"] = str(Path(vormel_datasets.__file__).resolve().parents[1])
    return env


def start_child(code, proxy_port, cwd):
    # The child handles Ctrl-C the default way even when this run was started
    # with SIGINT ignored (a background job of a non-interactive shell is).
    prelude = textwrap.dedent("""
        import signal, sys, threading, time
        signal.signal(signal.SIGINT, signal.default_int_handler)
        import vormel_datasets as v
        sec = v._sec_internal
        wd_ = v._wikidata_internal
        UA = %r
        def outcome(call):
            try:
                result = call()
            except KeyboardInterrupt as e:
                print("KeyboardInterrupt", repr(str(e)), flush=True)
            except Exception as e:
                print(type(e).__name__, repr(str(e)), flush=True)
            else:
                text = repr(result)
                if hasattr(result, "failed"):  # batch counts: the pair, then the failures
                    text = f"{tuple(result)!r} failed {result.failed}"
                print("returned", text, flush=True)
    """ % UA)
    return subprocess.Popen([sys.executable, "-c", prelude + textwrap.dedent(code)], cwd=cwd,
                            env=child_env(proxy_port), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)


def interrupt_when(child, ready):
    """Sends SIGINT once `ready()` holds; returns (stdout, stderr)."""
    try:
        assert ready(), "the child never reached the point to interrupt"
        child.send_signal(signal.SIGINT)
        return child.communicate(timeout=GUARD_S)
    finally:
        if child.poll() is None:
            child.kill()
            child.communicate()


def files_under(root):
    return sorted(str(p.relative_to(root)) for p in Path(root).rglob("*") if p.is_file())


@pytest.fixture
def silent():
    proxy = SilentProxy()
    yield proxy
    proxy.close()


def test_batch_stuck_on_a_silent_server_stops_on_ctrl_c(tmp_path, silent):
    child = start_child(f"outcome(lambda: sec.fetch_company_facts_batch({str(tmp_path)!r}, user_agent=UA,"
                        " ciks=[320, 321]))", silent.port, tmp_path)
    out, err = interrupt_when(child, lambda: silent.accepted.wait(GUARD_S))
    assert out == "KeyboardInterrupt 'fetch interrupted'\n", err
    assert len(silent.connections) == 1  # not retried, next item not started
    assert "vormel-datasets: http" not in err and "failed" not in err and "skipped" not in err
    assert files_under(tmp_path) == []


def test_batch_sleeping_between_retries_stops_on_ctrl_c(tmp_path):
    child = start_child(f"outcome(lambda: sec.fetch_company_submissions_batch({str(tmp_path)!r}, user_agent=UA,"
                        " ciks=[320]))", closed_port(), tmp_path)
    # The first retry line is written just before the first back-off (1 s, then 2 s, 4 s).
    first_line = []
    out, err = interrupt_when(child, lambda: first_line.append(child.stderr.readline()) or True)
    err = first_line[0] + err
    assert out == "KeyboardInterrupt 'fetch interrupted'\n", err
    assert "(attempt 1/4); backing off 1000ms" in err
    assert "(attempt 2/4)" not in err  # the sleep ended; no second attempt
    assert files_under(tmp_path) == []


def test_fetch_raw_releases_the_lock_and_stops_on_ctrl_c(tmp_path, silent):
    code = f"""
        calling = threading.Event()
        def other():
            calling.wait()
            time.sleep(0.05)
            print("other thread ran", flush=True)  # only possible while the call has let go of the lock
        threading.Thread(target=other, daemon=True).start()
        def call():
            calling.set()
            return sec.fetch_raw({str(tmp_path)!r}, user_agent=UA, years=1, current_year=2024, current_quarter=2)
        outcome(call)
    """
    child = start_child(code, silent.port, tmp_path)
    ready = lambda: silent.accepted.wait(GUARD_S) and child.stdout.readline() == "other thread ran\n"
    out, err = interrupt_when(child, ready)
    assert out.startswith("KeyboardInterrupt "), err
    assert files_under(tmp_path) == []


def test_ensure_dump_stops_on_ctrl_c(tmp_path, silent):
    child = start_child(f"outcome(lambda: wd_.ensure_dump({str(tmp_path)!r}, verbose=False))", silent.port, tmp_path)
    out, err = interrupt_when(child, lambda: silent.accepted.wait(GUARD_S))
    assert out.startswith("KeyboardInterrupt "), err
    assert not (tmp_path / "latest-truthy.nt.bz2").exists()


def run_child(code, proxy_port, cwd):
    child = start_child(code, proxy_port, cwd)
    try:
        return child.communicate(timeout=GUARD_S)
    finally:
        if child.poll() is None:
            child.kill()
            child.communicate()


def test_batch_where_nothing_answers_raises(tmp_path):
    out, err = run_child(f"outcome(lambda: sec.fetch_company_facts_batch({str(tmp_path)!r}, user_agent=UA,"
                         " ciks=[320]))", closed_port(), tmp_path)
    assert out.startswith("RuntimeError ") and "http error: " in out, (out, err)
    assert err.count("vormel-sec: company_facts: failed cik 320: ") == 1, err


def test_batch_stops_once_items_in_a_row_find_the_host_unreachable(tmp_path):
    # Offline, each item would spend its whole back-off (7 s) for nothing: after
    # three items in a row could not connect, the rest are not tried.
    out, err = run_child(f"outcome(lambda: sec.fetch_company_submissions_batch({str(tmp_path)!r}, user_agent=UA,"
                         " ciks=[320, 321, 322, 323, 324, 325]))", closed_port(), tmp_path)
    assert out.startswith("RuntimeError ") and "http error: " in out, (out, err)
    assert "(batch stopped: 3 items in a row could not reach data.sec.gov)" in out, out
    failed = [l for l in err.splitlines() if l.startswith("vormel-sec: submissions: failed cik ")]
    assert [l.split(":")[2] for l in failed] == [" failed cik 320", " failed cik 321", " failed cik 322"], err
    assert files_under(tmp_path) == []


def test_batch_with_some_items_present_returns_counts_and_reports_failures(tmp_path):
    present = tmp_path / "raw/financials/companyfacts_CIK0000000320.json"
    present.parent.mkdir(parents=True)
    present.write_text("{}")
    out, err = run_child(f"outcome(lambda: sec.fetch_company_facts_batch({str(tmp_path)!r}, user_agent=UA,"
                         " ciks=[320, 321]))", closed_port(), tmp_path)
    # One present (skipped), one unreachable (failed, not skipped).
    assert out == "returned (0, 1) failed 1\n", err
    lines = [l for l in err.splitlines() if l.startswith("vormel-sec: ")]
    assert len(lines) == 1 and lines[0].startswith("vormel-sec: company_facts: failed cik 321: http error"), err


@pytest.mark.parametrize("exc, raised, message", [
    (KeyboardInterrupt, KeyboardInterrupt, "fetch interrupted"),  # Ctrl-C while the callable ran
    (SystemExit, SystemExit, ""),
])
@pytest.mark.parametrize("on_kind", ["start", "update"])
def test_progress_callback_stopping_the_batch(tmp_path, exc, raised, message, on_kind):
    p = tmp_path / "raw/filings/320/000032019324000123/form4.xml"
    p.parent.mkdir(parents=True)
    p.write_text("x")
    events = []

    def progress(event):
        events.append(event["kind"])
        if event["kind"] == on_kind:
            raise exc()

    with pytest.raises(raised) as info:
        sec.fetch_form4_batch(str(tmp_path), user_agent=UA, batch=[(320, ACC, "d.xml")] * 3, progress=progress)
    assert str(info.value) == message
    assert events == (["start"] if on_kind == "start" else ["start", "update"])
    assert "complete" not in events


def test_sodir_refresh_stops_on_ctrl_c(tmp_path, silent):
    blueprint = '{"nodes": {"Field": {"csv": "csv/field.csv"}, "Wellbore": {"csv": "csv/wellbore.csv"}}}'
    child = start_child(f"outcome(lambda: v._sodir_internal.refresh({str(tmp_path)!r}, {blueprint!r}))",
                        silent.port, tmp_path)
    out, err = interrupt_when(child, lambda: silent.accepted.wait(GUARD_S))
    assert out.startswith("KeyboardInterrupt "), (out, err)
    assert not (tmp_path / "csv" / "field.csv").exists()


# Ctrl-C at a chosen point, without timing: preloaded into a child, this sends
# the process SIGINT right after the rename that puts the file named by
# VX_SIGINT_AFTER_RENAME_TO into place (a table of the commit).
SIGINT_AFTER_RENAME = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static void after(const char *to, int r) {
    const char *name = getenv("VX_SIGINT_AFTER_RENAME_TO");
    if (r != 0 || !name || !to) return;
    const char *base = strrchr(to, '/');
    if (strcmp(base ? base + 1 : to, name) == 0) raise(SIGINT);
}
int rename(const char *a, const char *b) {
    static int (*f)(const char *, const char *);
    if (!f) f = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    int r = f(a, b);
    after(b, r);
    return r;
}
int renameat(int da, const char *a, int db, const char *b) {
    static int (*f)(int, const char *, int, const char *);
    if (!f) f = (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    int r = f(da, a, db, b);
    after(b, r);
    return r;
}
int renameat2(int da, const char *a, int db, const char *b, unsigned flags) {
    static int (*f)(int, const char *, int, const char *, unsigned);
    if (!f) f = (int (*)(int, const char *, int, const char *, unsigned))dlsym(RTLD_NEXT, "renameat2");
    int r = f(da, a, db, b, flags);
    after(b, r);
    return r;
}
"""


@pytest.fixture(scope="module")
def sigint_after_rename(tmp_path_factory):
    folder = tmp_path_factory.mktemp("preload")
    (folder / "sigint.c").write_text(SIGINT_AFTER_RENAME)
    built = subprocess.run(["cc", "-shared", "-fPIC", "-o", str(folder / "sigint.so"), str(folder / "sigint.c"),
                            "-ldl"], capture_output=True, text=True)
    if built.returncode != 0:
        pytest.skip(f"cannot build the preloaded library: {built.stderr.strip()}")
    return folder / "sigint.so"


def ctrl_c_after_rename(library, file_name, call, cwd):
    """Runs `call` in a child that gets SIGINT once `file_name` is renamed into
    place; returns (outcome, message, tables_committed, stderr)."""
    code = textwrap.dedent("""
        import json, signal
        signal.signal(signal.SIGINT, signal.default_int_handler)
        import vormel_datasets as v
        try:
            %s
        except KeyboardInterrupt as e:
            print(json.dumps(["KeyboardInterrupt", str(e), getattr(e, "tables_committed", None)]), flush=True)
        else:
            print(json.dumps(["returned", "", None]), flush=True)
    """) % call
    env = dict(os.environ, LD_PRELOAD=str(library), VX_SIGINT_AFTER_RENAME_TO=file_name,
               PYTHONPATH=str(Path(vormel_datasets.__file__).resolve().parents[1]))
    done = subprocess.run([sys.executable, "-c", code], cwd=cwd, env=env, capture_output=True, text=True,
                          timeout=GUARD_S)
    assert done.stdout.strip(), done.stderr
    return (*json.loads(done.stdout.strip().splitlines()[-1]), done.stderr)


def small_raw_tier(root):
    subs = root / "raw" / "submissions"
    subs.mkdir(parents=True)
    with zipfile.ZipFile(subs / "submissions.zip", "w") as z:
        for cik in (1, 2):
            z.writestr(f"CIK{cik:010d}.json", submission(cik, f"Company {cik}", "100",
                                                         [(f"{cik:010d}-21-000001", "8-K", "2021-01-01")]))
    return str(root)


def test_extraction_ctrl_c_once_the_commit_began_says_the_tables_stand(tmp_path, sigint_after_rename):
    """Ctrl-C while the tables are being put into place: the commit runs to its
    end, and the KeyboardInterrupt says that this run's tables stand."""
    workdir = small_raw_tier(tmp_path)
    sec.extract_all_py(workdir)
    holding = tmp_path / "processed" / "holding.csv"
    old = holding.stat().st_ino
    outcome, message, committed, err = ctrl_c_after_rename(
        sigint_after_rename, "holding.csv", f"v._sec_internal.extract_all_py({workdir!r}, force=True)", tmp_path)
    assert (outcome, message, committed) == (
        "KeyboardInterrupt",
        "extraction interrupted once its tables were committed: processed/ holds the tables of this run", True), err
    assert holding.stat().st_ino != old  # the new set stands
    assert not [p for p in (tmp_path / "processed").iterdir() if p.name.endswith((".tmp", ".vxtmp"))]


def test_sodir_refresh_ctrl_c_once_the_commit_began_says_the_tables_stand(tmp_path, cached_workdir,
                                                                          sigint_after_rename):
    workdir = cached_workdir({"licence_licensee_hst": "prlNpdidLicence,cmpLongName,prlLicenseeDateValidFrom,"
                                                      "prlLicenseeDateValidTo\n1,A,2001-01-01,2002-01-01\n",
                              "wellbore": "wlbNpdidWellbore,wlbEntryDate,wlbCompletionDate,wlbStatus\n"
                                          "1,1990-02-01,1990-05-01,PRODUCING\n"})
    blueprint = json.dumps({"nodes": {"h": {"csv": "_derived_temporal_licence_licensee_hst.csv"},
                                      "w": {"csv": "_derived_wellbore.csv"}}})
    outcome, message, committed, err = ctrl_c_after_rename(
        sigint_after_rename, "_derived_wellbore.csv", f"v._sodir_internal.refresh({workdir!r}, {blueprint!r})",
        tmp_path)
    assert (outcome, message, committed) == (
        "KeyboardInterrupt",
        "Sodir refresh interrupted once its tables were committed: csv/ holds the tables of this refresh", True), err
    assert (tmp_path / "csv" / "_derived_wellbore.csv").exists()
    assert not (tmp_path / "csv" / ".vxcommit").exists()
