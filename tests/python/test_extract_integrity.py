"""One workdir, several runs: a run holds processed/ for its whole length, a
second one fails at once, a killed run's temporaries go at the next start, I/O
failures are OSError naming the file, no two rows of a table share an id, and
a program reading processed/ as the README shows gets the tables of one run."""
import csv
import errno
import fcntl
import json
import os
import signal
import subprocess
import sys
import textwrap
import zipfile
from pathlib import Path

import pytest

import vormel_datasets
from vormel_datasets import _sec_internal as sec

from sec_fixtures import submission

GUARD_S = 120  # a wedged child fails the test instead of hanging it


def raw_tier(root, companies=3, document=True):
    """`companies` in the submissions archive; with `document`, one 8-K document of
    company 1 (then the raw tier names the companies to index: company 1 only)."""
    subs = root / "raw" / "submissions"
    subs.mkdir(parents=True)
    with zipfile.ZipFile(subs / "submissions.zip", "w", zipfile.ZIP_DEFLATED) as z:
        for cik in range(1, companies + 1):
            z.writestr(f"CIK{cik:010d}.json", submission(cik, f"Company {cik}", str(cik % 50),
                                                         [(f"{cik:010d}-21-000001", "8-K", "2021-01-01"),
                                                          (f"{cik:010d}-21-000002", "4", "2021-02-01")],
                                                         sic_description="desc"))
    if not document:
        return str(root)
    doc = root / "raw" / "filings" / "1" / "000000000121000001"
    doc.mkdir(parents=True)
    (doc / "d.htm").write_text("<p>FORM 8-K</p><p><b>Item 8.01 Other Events.</b></p><p>Nothing else.</p>")
    return str(root)


def tables(processed):
    return {p.name: p.read_bytes() for p in sorted(processed.iterdir()) if p.is_file()}


def temporaries(processed):
    return sorted(p.name for p in processed.iterdir() if p.name.endswith(".vxtmp") or p.name.endswith(".tmp"))


def run_child(code, cwd):
    env = dict(os.environ, PYTHONPATH=str(Path(vormel_datasets.__file__).resolve().parents[1]))
    prelude = textwrap.dedent("""
        import json, sys
        from vormel_datasets import _sec_internal as sec
        def outcome(call):
            try:
                call()
            except OSError as e:
                print(json.dumps([type(e).__name__, e.errno, e.filename, str(e)]), flush=True)
            except Exception as e:
                print(json.dumps([type(e).__name__, None, None, str(e)]), flush=True)
            else:
                print(json.dumps(["returned", None, None, ""]), flush=True)
    """)
    return subprocess.Popen([sys.executable, "-c", prelude + textwrap.dedent(code)], cwd=cwd, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def outcome_of(child):
    out, err = child.communicate(timeout=GUARD_S)
    assert out.strip(), err
    return json.loads(out.strip().splitlines()[-1])


def stamps_blanked(files):
    """The tables with the run's extracted-at stamp (the only cell two runs differ in) blanked."""
    out = {}
    for name, data in files.items():
        rows = list(csv.reader(data.decode().splitlines()))
        if rows and rows[0] and rows[0][-1] == "source_extracted_at":
            rows = [rows[0]] + [r[:-1] + [""] for r in rows[1:]]
        out[name] = rows
    return out


def test_a_second_run_fails_at_once_while_processed_is_held(tmp_path):
    workdir = raw_tier(tmp_path)
    sec.extract_all_py(workdir)
    processed = tmp_path / "processed"
    before = tables(processed)
    fd = os.open(processed, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX)  # as a running extraction holds it
        for force in (True, False):
            with pytest.raises(BlockingIOError) as caught:
                sec.extract_all_py(workdir, force=force)
            assert caught.value.errno == errno.EWOULDBLOCK
            assert caught.value.filename == str(processed)
            assert "another extraction holds the lock" in str(caught.value)
        assert tables(processed) == before
    finally:
        os.close(fd)
    sec.extract_all_py(workdir, force=True)  # the holder is gone


def test_two_processes_extracting_into_one_workdir(tmp_path):
    workdir = raw_tier(tmp_path / "w", companies=3000, document=False)
    reference = raw_tier(tmp_path / "ref", companies=3000, document=False)
    sec.extract_all_py(reference)
    go = tmp_path / "go"
    code = f"""
        import os, time
        open({str(tmp_path)!r} + "/ready-" + str(os.getpid()), "w").close()
        while not os.path.exists({str(go)!r}):
            time.sleep(0.001)
        outcome(lambda: sec.extract_all_py({workdir!r}, force=True))
    """
    children = [run_child(code, tmp_path) for _ in range(2)]
    try:
        while len(list(tmp_path.glob("ready-*"))) < 2:
            assert all(c.poll() is None for c in children), children[0].stderr.read()
        go.touch()
        outcomes = [outcome_of(c) for c in children]
    finally:
        for c in children:
            if c.poll() is None:
                c.kill()
                c.communicate()
    # Each ran whole or failed cleanly on the lock; at least one ran.
    assert ["returned", None, None, ""] in outcomes, outcomes
    for name, number, filename, text in outcomes:
        if name != "returned":
            assert (name, number, filename) == ("BlockingIOError", errno.EWOULDBLOCK,
                                                str(tmp_path / "w" / "processed")), text
    processed = tmp_path / "w" / "processed"
    assert temporaries(processed) == []
    # The generation counts the runs that committed: one or two here, one there.
    written, reference = tables(processed), tables(tmp_path / "ref" / "processed")
    assert written.pop(".vxgeneration") in (b"1\n", b"2\n") and reference.pop(".vxgeneration") == b"1\n"
    assert stamps_blanked(written) == stamps_blanked(reference)


def killed_run(workdir, cwd):
    """An extraction that dies of a signal mid-run: its first write past 1 KiB
    (the filing index, after every table was opened) raises SIGXFSZ, whose
    default action ends the process like a kill."""
    child = run_child(textwrap.dedent(f"""
        import resource, signal
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1024, resource.RLIM_INFINITY))
        outcome(lambda: sec.extract_all_py({workdir!r}, force=True))
    """), cwd)
    out, err = child.communicate(timeout=GUARD_S)
    assert child.returncode == -signal.SIGXFSZ, (out, err)


@pytest.mark.parametrize("next_call", ["skipped extraction", "dispatch plan"])
def test_killed_run_then_the_next_call_sweeps(tmp_path, next_call):
    workdir = raw_tier(tmp_path, companies=300, document=False)
    sec.extract_all_py(workdir)
    processed = tmp_path / "processed"
    before = tables(processed)
    killed_run(workdir, tmp_path)
    left = temporaries(processed)
    assert len(left) == 34 and all(name.endswith(".vxtmp") for name in left), left  # 33 tables, the index
    (processed / "budget.csv.tmp").write_text("mine")  # the user's, of the old temporary form
    if next_call == "skipped extraction":
        skipped = sec.extract_all_py(workdir, force=False)
        assert skipped["total_ms"] == 0
    else:
        sec.prepare_dispatch_plan_py(workdir, year_lo=2021, year_hi=2021)
    assert temporaries(processed) == ["budget.csv.tmp"]
    assert tables(processed) == {**before, "budget.csv.tmp": b"mine"}


def mount_tmpfs(folder, size):
    folder.mkdir(parents=True)
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(folder)],
                          capture_output=True)
    return done.returncode == 0


def test_a_write_failure_is_an_oserror_naming_the_file(tmp_path):
    workdir = raw_tier(tmp_path, companies=300, document=False)
    processed = tmp_path / "processed"
    if mount_tmpfs(processed, "64k"):
        # A full disk: the tables do not fit.
        try:
            child = run_child(f"outcome(lambda: sec.extract_all_py({workdir!r}))", tmp_path)
            name, number, filename, text = outcome_of(child)
            assert number == errno.ENOSPC, text
            assert temporaries(processed) == []
        finally:
            subprocess.run(["umount", str(processed)], check=True)
    else:
        # No mount here: a file size limit makes every write past 1 KiB fail.
        child = run_child(textwrap.dedent(f"""
            import resource, signal
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, resource.RLIM_INFINITY))
            outcome(lambda: sec.extract_all_py({workdir!r}))
        """), tmp_path)
        name, number, filename, text = outcome_of(child)
        assert number == errno.EFBIG, text
    assert name == "OSError", text
    assert Path(filename).parent == processed and filename.endswith(".vxtmp"), text
    assert "malformed" not in text
    assert not (processed / "holding.csv").exists()


@pytest.mark.parametrize("layout", ["processed_is_a_file", "processed_is_a_dangling_link", "workdir_below_a_file"])
def test_layout_failures_are_the_errnos_own_oserror_naming_the_folder(tmp_path, layout):
    raw_tier(tmp_path)
    workdir, named = tmp_path, tmp_path / "processed"
    if layout == "processed_is_a_file":
        (tmp_path / "processed").write_text("not a folder")
    elif layout == "processed_is_a_dangling_link":
        (tmp_path / "processed").symlink_to(tmp_path / "nowhere")
    else:
        (tmp_path / "file").write_text("x")
        workdir = named = tmp_path / "file" / "w"
    with pytest.raises(OSError) as caught:
        sec.extract_all_py(str(workdir))
    assert type(caught.value) in (NotADirectoryError, FileExistsError), caught.value
    assert caught.value.filename == str(named)


@pytest.mark.realdata
def test_no_id_repeats_over_the_labelled_corpus(labelled_extraction):
    _, _, workdir = labelled_extraction
    repeats = {}
    checked = 0
    for path in sorted((workdir / "processed").glob("*.csv")):
        if path.name in ("filing_index.csv", "sic.csv"):
            continue  # lists of filings and codes, not node tables
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        header, body = rows[0], rows[1:]
        form = header.index("source_form") if "source_form" in header else None
        seen = set()
        for row in body:
            # A role from the ownership forms names a person at an issuer, not a
            # filing: every filing that states it gives the same node.
            if path.name == "role.csv" and row[form] in ("3", "3/A", "4", "4/A", "5", "5/A"):
                continue
            if row[0] in seen:
                repeats.setdefault(path.name, []).append(row[0])
            seen.add(row[0])
            checked += 1
    assert repeats == {}
    assert checked > 300


def test_the_dispatch_plan_completes_a_commit_a_kill_left(tmp_path):
    workdir = raw_tier(tmp_path, companies=2, document=False)
    sec.extract_all_py(workdir)
    processed = tmp_path / "processed"
    # A run killed among its renames: its filing index still under the
    # temporary name, its commit record standing.
    index = (processed / "filing_index.csv").read_text()
    temp = processed / "filing_index.csv.k3x9q0a2.vxtmp"
    temp.write_text(index + "0000000009-21-000001,9,8-K,2021-03-01,,d.htm\n")
    (processed / ".vxcommit").write_text(f"vxcommit 1\nwrite {temp.name}\nend\n")
    plan = sec.prepare_dispatch_plan_py(workdir, year_lo=2021, year_hi=2021)
    assert any((9, "0000000009-21-000001", "d.htm") in entries for entries in plan.values()), plan
    assert not (processed / ".vxcommit").exists() and not temp.exists()
    # A record naming a file outside processed/ is refused, naming the record.
    (tmp_path / "precious.txt").write_text("keep")
    (processed / ".vxcommit").write_text("vxcommit 1\ndelete ../precious.txt\nend\n")
    with pytest.raises(OSError) as caught:
        sec.prepare_dispatch_plan_py(workdir, year_lo=2021, year_hi=2021)
    assert caught.value.filename == str(processed / ".vxcommit")
    assert (tmp_path / "precious.txt").read_text() == "keep"


def test_a_record_the_dispatch_plan_cannot_complete_is_named(tmp_path):
    workdir = raw_tier(tmp_path, companies=2, document=False)
    sec.extract_all_py(workdir)
    processed = tmp_path / "processed"
    index = (processed / "filing_index.csv").read_bytes()
    (processed / "filing_index.csv.k3x9q0a2.vxtmp").write_bytes(index)
    (processed / ".vxcommit").write_text("vxcommit 1\nwrite filing_index.csv.k3x9q0a2.vxtmp\nend\n")
    before = tables(processed)
    mounted = False
    if os.geteuid() == 0:
        # Root writes through permissions: the folder becomes a read-only mount.
        saved = tmp_path / "saved"
        processed.rename(saved)
        if not mount_tmpfs(processed, "1m"):
            pytest.skip("cannot mount a tmpfs here")
        mounted = True
        for p in saved.iterdir():
            (processed / p.name).write_bytes(p.read_bytes())
        subprocess.run(["mount", "-o", "remount,ro", str(processed)], check=True)
    else:
        processed.chmod(0o555)
    try:
        with pytest.raises(OSError) as caught:
            sec.prepare_dispatch_plan_py(workdir, year_lo=2021, year_hi=2021)
        assert caught.value.filename == str(processed / ".vxcommit")
        assert caught.value.errno in (errno.EACCES, errno.EROFS)
        assert "commit record" in str(caught.value) and "stands" in str(caught.value), caught.value
        assert "filing_index.csv" in str(caught.value)
        assert tables(processed) == before
    finally:
        if mounted:
            subprocess.run(["umount", str(processed)], check=True)
        else:
            processed.chmod(0o755)


def test_a_refused_record_says_what_it_is_and_what_to_do(tmp_path):
    workdir = raw_tier(tmp_path, companies=2, document=False)
    sec.extract_all_py(workdir)
    processed = tmp_path / "processed"
    (processed / "budget.csv").write_text("mine")
    (processed / ".vxcommit").write_text("vxcommit 1\ndelete budget.csv\nend\n")
    for call in (lambda: sec.extract_all_py(workdir, force=True),
                 lambda: sec.prepare_dispatch_plan_py(workdir, year_lo=2021, year_hi=2021)):
        with pytest.raises(OSError) as caught:
            call()
        assert caught.value.errno == errno.EBADMSG
        assert caught.value.filename == str(processed / ".vxcommit")
        text = str(caught.value)
        assert "refused" in text and '"budget.csv"' in text, text
        assert "remove it, then run extract_all_py(force=True)" in text, text
    assert (processed / "budget.csv").read_text() == "mine"
    (processed / ".vxcommit").unlink()
    sec.extract_all_py(workdir, force=True)



def test_a_reader_following_the_readme_gets_the_tables_of_one_run(tmp_path, read_one_commit):
    workdir = tmp_path / "w"
    subs = workdir / "raw" / "submissions"
    subs.mkdir(parents=True)
    # Two raw tiers whose runs differ in the company names, the filings and
    # the SIC descriptions: every table of a run tells which one it came from.
    for v in (1, 2):
        with zipfile.ZipFile(tmp_path / f"v{v}.zip", "w") as z:
            for cik in range(1, 4):
                z.writestr(f"CIK{cik:010d}.json",
                           submission(cik, f"Company {cik} variant {v}", str(cik),
                                      [(f"{cik:010d}-2{v}-000001", "8-K", f"202{v}-01-01")],
                                      sic_description=f"desc v{v}"))
    (subs / "submissions.zip").write_bytes((tmp_path / "v1.zip").read_bytes())
    sec.extract_all_py(str(workdir))
    processed = workdir / "processed"
    names = sorted(p.name for p in processed.glob("*.csv"))

    def variants(got):
        return {2 if b"variant 2" in got["company.csv"] else 1,
                2 if b"-22-" in got["filing_index.csv"] else 1,
                2 if b"desc v2" in got["sic.csv"] else 1}

    child = run_child(f"""
        import shutil
        for i in range(40):
            shutil.copy({str(tmp_path)!r} + f"/v{{i % 2 + 1}}.zip", {str(subs / "submissions.zip")!r})
            sec.extract_all_py({str(workdir)!r}, force=True)
        outcome(lambda: None)
    """, tmp_path)
    seen = []
    try:
        while child.poll() is None:
            seen.append(variants(read_one_commit(str(processed), names, 0.003)))
        assert outcome_of(child) == ["returned", None, None, ""]
    finally:
        if child.poll() is None:
            child.kill()
            child.communicate()
    seen.append(variants(read_one_commit(str(processed), names, 0.003)))
    assert all(len(v) == 1 for v in seen), seen
    assert (processed / ".vxgeneration").read_text() == "41\n"


@pytest.mark.parametrize("kind, what", [
    ("folder", "a folder"),
    ("fifo", "a FIFO"),
    ("dangling_link", "a dangling symbolic link"),
    ("device", "a device"),
])
@pytest.mark.parametrize("archive", [True, False])
def test_a_loose_submissions_file_that_is_no_regular_file_is_counted_and_named(tmp_path, capfd, kind, what, archive):
    """Never read as absent: with the archive beside it, company 2 is not read from
    the archive's copy in silence; without it, the run does not say the file is
    missing. A FIFO is never opened (the run would wait on it forever)."""
    subs = tmp_path / "raw" / "submissions"
    subs.mkdir(parents=True)
    (subs / "CIK0000000001.json").write_text(submission(1, "Company 1", "100", [("0000000001-21-000001", "8-K",
                                                                                "2021-01-01")]))
    if archive:
        with zipfile.ZipFile(subs / "submissions.zip", "w") as z:
            z.writestr("CIK0000000002.json", submission(2, "Company 2", "100", [("0000000002-21-000001", "8-K",
                                                                               "2021-01-01")]))
    loose = subs / "CIK0000000002.json"
    if kind == "folder":
        loose.mkdir()
    elif kind == "fifo":
        os.mkfifo(loose)
    elif kind == "dangling_link":
        loose.symlink_to(subs / "gone.json")
    else:
        loose.symlink_to("/dev/null")
    result = sec.extract_all_py(str(tmp_path), cik_list=[1, 2])
    assert (result["submission_parse_errors"], result["companies"]) == (1, 1)
    err = capfd.readouterr().err
    assert f"vormel-sec: submissions: {loose}: {what}, not a regular file; company left out\n" in err, err
    companies = (tmp_path / "processed" / "company.csv").read_text().splitlines()[1:]
    assert [line.split(",")[0] for line in companies] == ["1"]
