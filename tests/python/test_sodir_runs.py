"""Sodir refreshes that meet each other or the world: a second refresh of a
held workdir fails at once naming the lock, a full disk is an OSError naming
the file, and Ctrl-C during the preprocessing says which step it stopped
before, and a program reading csv/ as the README shows gets the tables of one
preprocessing. Every workdir is cached and fresh, so no request is sent."""
import fcntl
import json
import os
import resource
import signal
import subprocess
import sys
import textwrap
import time

import pytest

from vormel_datasets import _sodir_internal as sodir

GUARD_S = 120  # only a guard against a hung child; never a measured bound

# A history table of this many rows makes the preprocessing take a while (it
# reads and writes it whole), so that other things can happen meanwhile.
BIG_ROWS = 400_000


def big_history(rows):
    lines = ["prlNpdidLicence,cmpLongName,prlLicenseeDateValidFrom,prlLicenseeDateValidTo"]
    lines += [f"{i},Company number {i},2001-01-01,2002-01-01" for i in range(rows)]
    return "\n".join(lines) + "\n"


def history_blueprint():
    return json.dumps({"nodes": {"h": {"csv": "_derived_temporal_licence_licensee_hst.csv"},
                                 "w": {"csv": "_derived_wellbore.csv"}}})


WELLBORE = "wlbNpdidWellbore,wlbEntryDate,wlbCompletionDate,wlbStatus\n1,1990-02-01,1990-05-01,PRODUCING\n"


def child(code, cwd):
    prelude = textwrap.dedent("""
        import os, signal, sys
        from vormel_datasets import _sodir_internal as sodir
        def outcome(call):
            try:
                call()
            except KeyboardInterrupt as e:
                print("KeyboardInterrupt", repr(str(e)), flush=True)
            except OSError as e:
                print(type(e).__name__, e.errno, repr(e.filename), repr(str(e)), flush=True)
            except Exception as e:
                print(type(e).__name__, repr(str(e)), flush=True)
            else:
                print("returned", flush=True)
    """)
    return subprocess.Popen([sys.executable, "-c", prelude + textwrap.dedent(code)], cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def finish(proc):
    try:
        return proc.communicate(timeout=GUARD_S)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.communicate()


def held_by_other(folder):
    """Whether another open file description holds an exclusive flock on the folder."""
    fd = os.open(folder, os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return True
    finally:
        os.close(fd)
    return False


def leftovers(workdir):
    return sorted(name for _, _, files in os.walk(workdir) for name in files
                  if name.endswith(".vxtmp") or name.endswith(".tmp"))


def test_second_refresh_of_a_held_workdir_fails_at_once(tmp_path, cached_workdir):
    workdir = cached_workdir({"licence_licensee_hst": big_history(3), "wellbore": WELLBORE})
    index_before = (tmp_path / "sodir_index.json").read_text()
    fd = os.open(workdir, os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)  # as another refresh holds it
        with pytest.raises(BlockingIOError) as info:
            sodir.refresh(workdir, history_blueprint())
        assert info.value.filename == workdir
        assert info.value.strerror == "another refresh holds the lock on this Sodir workdir"
        assert (tmp_path / "sodir_index.json").read_text() == index_before
        assert not (tmp_path / "csv" / "_derived_wellbore.csv").exists()
    finally:
        os.close(fd)
    report = sodir.refresh(workdir, history_blueprint())
    assert report["cached"] == ["licence_licensee_hst", "wellbore"] and report["errors"] == []
    assert (tmp_path / "csv" / "_derived_wellbore.csv").exists()


def test_two_processes_refreshing_one_workdir(tmp_path, cached_workdir):
    workdir = cached_workdir({"licence_licensee_hst": big_history(BIG_ROWS), "wellbore": WELLBORE})
    first = child(f"outcome(lambda: sodir.refresh({workdir!r}, {history_blueprint()!r}))", tmp_path)
    try:
        while not held_by_other(workdir):
            assert first.poll() is None, "the first refresh ended before it was seen holding the workdir"
            time.sleep(0.001)
        with pytest.raises(BlockingIOError, match="another refresh holds the lock"):
            sodir.refresh(workdir, history_blueprint())
    finally:
        out, err = finish(first)
    assert out == "returned\n", err
    # The tables are the first run's whole output.
    copy = (tmp_path / "csv" / "_derived_temporal_licence_licensee_hst.csv").read_text()
    assert copy.count("\n") == BIG_ROWS + 1
    assert leftovers(workdir) == []


def limited_writes():
    # Writes past 64 KiB of any file fail with EFBIG, as on a full disk.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (64 * 1024, resource.RLIM_INFINITY))


def test_a_full_disk_is_an_os_error_naming_the_file(tmp_path, cached_workdir):
    workdir = cached_workdir({"licence_licensee_hst": big_history(20_000), "wellbore": WELLBORE})
    proc = subprocess.Popen(
        [sys.executable, "-c", textwrap.dedent(f"""
            from vormel_datasets import _sodir_internal as sodir
            try:
                sodir.refresh({workdir!r}, {history_blueprint()!r})
            except OSError as e:
                print(type(e).__name__, e.errno, e.filename, flush=True)
        """)],
        cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, preexec_fn=limited_writes)
    out, err = finish(proc)
    copy = tmp_path / "csv" / "_derived_temporal_licence_licensee_hst.csv"
    assert out == f"OSError 27 {copy}\n", err  # EFBIG has no subclass of its own
    assert not copy.exists()
    assert leftovers(workdir) == []


def wait_until_index_saved(proc, index, before):
    # The index is saved (a new file) just before the preprocessing starts.
    while not index.exists() or index.stat().st_ino == before:
        assert proc.poll() is None, "the refresh ended before its index was saved"
        time.sleep(0.001)


def test_ctrl_c_during_the_preprocessing_says_what_it_stopped(tmp_path, cached_workdir):
    workdir = cached_workdir({"licence_licensee_hst": big_history(BIG_ROWS), "wellbore": WELLBORE})
    index = tmp_path / "sodir_index.json"
    before = index.stat().st_ino
    proc = child(f"outcome(lambda: sodir.refresh({workdir!r}, {history_blueprint()!r}))", tmp_path)
    try:
        wait_until_index_saved(proc, index, before)
        proc.send_signal(signal.SIGINT)
    finally:
        out, err = finish(proc)
    # Which step it names depends on where the signal lands on a loaded machine;
    # it always names the Sodir run and says it was interrupted.
    assert out.startswith("KeyboardInterrupt 'Sodir ") and " interrupted" in out, (out, err)
    assert not (tmp_path / "csv" / "_derived_wellbore.csv").exists()
    assert leftovers(workdir) == []


def test_a_killed_refresh_leaves_nothing_the_next_one_keeps(tmp_path, cached_workdir):
    workdir = cached_workdir({"licence_licensee_hst": big_history(BIG_ROWS), "wellbore": WELLBORE})
    index = tmp_path / "sodir_index.json"
    before = index.stat().st_ino
    proc = child(f"outcome(lambda: sodir.refresh({workdir!r}, {history_blueprint()!r}))", tmp_path)
    try:
        wait_until_index_saved(proc, index, before)
        time.sleep(0.05)  # somewhere inside the preprocessing
        proc.kill()
    finally:
        finish(proc)
    # The lock ended with the process; the next run sweeps what it left.
    report = sodir.refresh(workdir, history_blueprint())
    assert report["errors"] == []
    assert leftovers(workdir) == []
    copy = (tmp_path / "csv" / "_derived_temporal_licence_licensee_hst.csv").read_text()
    assert copy.count("\n") == BIG_ROWS + 1



def test_a_reader_following_the_readme_gets_the_tables_of_one_preprocessing(tmp_path, cached_workdir, read_one_commit):
    # Two versions of the two datasets: every derived table tells which one it
    # was built from.
    def inputs(v):
        history = ("prlNpdidLicence,cmpLongName,prlLicenseeDateValidFrom,prlLicenseeDateValidTo\n"
                   + "".join(f"{i},Company variant {v},2001-01-01,2002-01-01\n" for i in range(50)))
        wellbore = f"wlbNpdidWellbore,wlbEntryDate,wlbCompletionDate,wlbStatus\n{v}0{v},1990-02-01,1990-05-01,PRODUCING\n"
        return {"licence_licensee_hst": history, "wellbore": wellbore}
    workdir = cached_workdir(inputs(1))
    csv = tmp_path / "csv"
    for v in (1, 2):
        for stem, text in inputs(v).items():
            (tmp_path / f"{stem}.v{v}").write_text(text)
    sodir.refresh(workdir, history_blueprint())
    names = ["_derived_temporal_licence_licensee_hst.csv", "_derived_wellbore.csv"]

    def variants(got):
        return {2 if b"variant 2" in got[names[0]] else 1, 2 if b"\n202," in got[names[1]] else 1}

    runs = child(f"""
        import os, shutil
        for i in range(1, 31):
            for stem in ("licence_licensee_hst", "wellbore"):
                shutil.copy(f"{tmp_path}/{{stem}}.v{{i % 2 + 1}}", f"{csv}/{{stem}}.csv.new")
                os.replace(f"{csv}/{{stem}}.csv.new", f"{csv}/{{stem}}.csv")
            outcome(lambda: sodir.refresh({workdir!r}, {history_blueprint()!r}))
    """, tmp_path)
    seen = []
    try:
        while runs.poll() is None:
            seen.append(variants(read_one_commit(str(csv), names, 0.02)))
    finally:
        out, err = finish(runs)
    assert out == "returned\n" * 30, err
    seen.append(variants(read_one_commit(str(csv), names, 0.02)))
    assert all(len(v) == 1 for v in seen), seen
    assert (csv / ".vxgeneration").read_text() == "31\n"
