"""extract_all_py: argument conversion, the summary dict and its key order,
the skip rule, and Ctrl-C leaving the previous tables as they were."""
import _thread
import csv
import json
import sys
import threading
import time
import zipfile

import pytest

from vormel_datasets import _sec_internal as sec

from sec_fixtures import submission

HAS_NOTES = sys.version_info >= (3, 11)

FORM_KEYS = ["form3", "form4", "form5", "form144", "form13f", "schedule13", "def14a", "eightk", "ten_k",
             "ten_q", "s1", "s3", "s4", "prospectus", "formd", "npx", "xbrl"]
TOP_KEYS = ["extracted_at", "total_rows", "submission_parse_errors", "distinct_sic_codes",
            "companies_without_submissions", "refused_document_names", "cells_with_control_characters", "total_ms",
            "identity_ms", "companies", "people", "securities", "managers"] + FORM_KEYS


def raw_tier(tmp_path):
    subs = tmp_path / "raw" / "submissions"
    subs.mkdir(parents=True)
    with zipfile.ZipFile(subs / "submissions.zip", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("CIK0000000010.json", submission("10", "Alpha", "3711", [("0000000010-21-000001", "10-K", "2021-02-01")]))
        z.writestr("CIK0000000002.json", submission(2, "Beta", "1000", [("0000000002-20-000001", "8-K", "2020-05-05"),
                                                                       ("0000000002-22-000001", "4", "2022-05-05")]))
        z.writestr("CIK0000000003.json", "{broken")
    return str(tmp_path)


def test_dict_shape_and_tables(tmp_path):
    workdir = raw_tier(tmp_path)
    result = sec.extract_all_py(workdir)
    assert list(result) == TOP_KEYS
    for key in FORM_KEYS:
        assert list(result[key]) == ["files_read", "parse_errors", "rows_written", "duration_ms"]
        assert all(type(v) is int for v in result[key].values())
    assert result["total_rows"] == sum(result[k]["rows_written"] for k in FORM_KEYS) == 0
    assert result["companies"] == 2
    assert result["submission_parse_errors"] == 1
    assert result["distinct_sic_codes"] == 2
    assert result["ten_q"] == {"files_read": 0, "parse_errors": 0, "rows_written": 0, "duration_ms": 0}
    stamp = result["extracted_at"]
    assert len(stamp) == 20 and stamp[10] == "T" and stamp.endswith("Z")

    processed = tmp_path / "processed"
    assert len([p for p in processed.iterdir() if p.suffix == ".csv"]) == 35
    assert (processed / "filing_index.csv").read_text() == (
        "accession_number,cik,form_type,filed_date,report_date,primary_document\n"
        "0000000010-21-000001,10,10-K,2021-02-01,,d.htm\n"
        "0000000002-20-000001,2,8-K,2020-05-05,,d.htm\n"
        "0000000002-22-000001,2,4,2022-05-05,,d.htm\n")
    assert (processed / "sic.csv").read_text() == "sic,description\n1000,desc 1000\n3711,desc 3711\n"


def test_second_call_is_skipped_unless_forced(tmp_path):
    workdir = raw_tier(tmp_path)
    sec.extract_all_py(workdir)
    before = (tmp_path / "processed" / "company.csv").read_bytes()
    skipped = sec.extract_all_py(workdir, force=False)
    assert skipped["companies"] == 0 and skipped["total_ms"] == 0 and skipped["total_rows"] == 0
    assert all(v == 0 for k in FORM_KEYS for v in skipped[k].values())
    forced = sec.extract_all_py(workdir, force=True, cik_list=[2], form_types=["8-K"], year_range=(2020, 2024))
    assert forced["companies"] == 1
    assert (tmp_path / "processed" / "filing_index.csv").read_text().splitlines()[1:] == [
        "0000000002-20-000001,2,8-K,2020-05-05,,d.htm"]
    assert (tmp_path / "processed" / "company.csv").read_bytes() != before


def test_empty_lists_filter_nothing(tmp_path):
    workdir = raw_tier(tmp_path)
    result = sec.extract_all_py(workdir, cik_list=[], form_types=[], year_range=None)
    assert result["companies"] == 2
    assert len((tmp_path / "processed" / "filing_index.csv").read_text().splitlines()) == 4


@pytest.mark.parametrize("kwargs, exc, note", [
    (dict(workdir=5), TypeError, "workdir"),
    (dict(force=None), TypeError, "force"),
    (dict(force=1), TypeError, "force"),
    (dict(cik_list=[1, -1]), OverflowError, "cik_list"),
    (dict(cik_list=["1"]), TypeError, "cik_list"),
    (dict(form_types="8-K"), TypeError, "form_types"),
    (dict(form_types=["8-K", 4]), TypeError, "form_types"),
    (dict(year_range=[2020, 2024]), TypeError, "year_range"),
    (dict(year_range=(2020,)), (TypeError, ValueError), "year_range"),
    (dict(year_range=(2020, 2021, 2022)), (TypeError, ValueError), "year_range"),
    (dict(year_range=(-1, 2020)), OverflowError, "year_range"),
    (dict(year_range=(2020, 65536)), OverflowError, "year_range"),
    # accepted by type but can only be mistakes: the run would leave empty tables
    (dict(year_range=(2025, 2020)), ValueError, "year_range"),
    (dict(form_types=["4", "8K"]), ValueError, "form_types"),      # no such form
    (dict(form_types=["form4"]), ValueError, "form_types"),        # a bucket name, not a form
    (dict(form_types=["8-k"]), ValueError, "form_types"),          # compared exactly
    (dict(form_types=["10-Q"]), ValueError, "form_types"),         # no step reads it
    (dict(form_types=["8K"], year_range=(2025, 2020)), ValueError, "form_types"),  # signature order
])
def test_argument_errors(tmp_path, kwargs, exc, note):
    args = {"workdir": str(tmp_path)}
    args.update(kwargs)
    workdir = args.pop("workdir")
    with pytest.raises(exc) as info:
        sec.extract_all_py(workdir, **args)
    if HAS_NOTES:
        assert info.value.__notes__ == [f"while processing '{note}'"]
    assert not (tmp_path / "processed").exists()  # nothing ran


def test_form_types_of_every_family_read_and_a_one_year_range_are_accepted(tmp_path):
    workdir = raw_tier(tmp_path)
    forms = ["3", "4", "SCHEDULE 13D/A", "DEFA14A", "10-K/A", "13F-HR", "144/A", "S-1", "424B8", "D", "D/A"]
    result = sec.extract_all_py(workdir, form_types=forms, year_range=(2022, 2022))
    assert result["companies"] == 2
    assert (tmp_path / "processed" / "filing_index.csv").read_text().splitlines()[1:] == [
        "0000000002-22-000001,2,4,2022-05-05,,d.htm"]


def test_keyword_only_and_signature():
    with pytest.raises(TypeError):
        sec.extract_all_py("w", True)
    assert sec.extract_all_py.__text_signature__ == "(workdir, *, force=False, cik_list=None, form_types=None, year_range=None)"


def test_missing_archive_is_a_runtime_error(tmp_path):
    with pytest.raises(RuntimeError, match=r"^malformed entry: missing .*submissions\.zip; run fetch_submissions_bulk first$"):
        sec.extract_all_py(str(tmp_path))
    assert not (tmp_path / "processed" / "holding.csv").exists()


@pytest.mark.parametrize("cik_list", [None, [2, 10]])
def test_per_company_submissions_stand_in_for_the_archive(tmp_path, cik_list):
    """What fetch_company_submissions_batch stores is enough without the bulk archive."""
    with_archive = tmp_path / "archive"
    with_archive.mkdir()
    raw_tier(with_archive)
    loose = tmp_path / "loose"
    subs = loose / "raw" / "submissions"
    subs.mkdir(parents=True)
    with zipfile.ZipFile(with_archive / "raw" / "submissions" / "submissions.zip") as z:
        for name in z.namelist():
            (subs / name).write_bytes(z.read(name))
    results = [sec.extract_all_py(str(w), cik_list=cik_list) for w in (with_archive, loose)]
    assert results[1]["companies"] == results[0]["companies"] == 2
    assert results[1]["submission_parse_errors"] == (1 if cik_list is None else 0)
    for table in ("filing_index.csv", "company.csv", "sic.csv"):
        # Archive order is 10 then 2; the per-company files are read by CIK.
        rows = [sorted((w / "processed" / table).read_text().splitlines()) for w in (with_archive, loose)]
        assert rows[1] == rows[0], table


def loose_submissions(tmp_path, documents):
    """raw/submissions/CIK{n:010}.json for each (file cik, document text); no archive."""
    subs = tmp_path / "raw" / "submissions"
    subs.mkdir(parents=True)
    for file_cik, text in documents:
        (subs / f"CIK{file_cik:010d}.json").write_text(text)
    return str(tmp_path)


def test_submission_documents_that_cannot_be_trusted_are_named_and_counted(tmp_path, capfd):
    named_doc = json.loads(submission(2, "Beta\x00Corp", "1000", [("0000000002-20-000001", "8-K", "2020-05-05"),
                                                                  ("0000000002-20-000002", "4", "2020-06-05"),
                                                                  ("0000000002-20-000003", "4", "2020-07-05")]))
    named_doc["filings"]["recent"]["primaryDocument"] = ["ok.htm", "a\x00b.htm", "x\ty.xml"]
    workdir = loose_submissions(tmp_path, [
        (2, json.dumps(named_doc)),
        (5, submission(6, "Gamma", "2000", [("0000000006-21-000001", "10-K", "2021-02-01")])),  # another company's
    ])
    # One stray byte: not UTF-8, so not read; on a forced run its company would vanish unseen.
    (tmp_path / "raw" / "submissions" / "CIK0000000008.json").write_bytes(
        submission(8, "Delta", "3000", [("0000000008-21-000001", "10-K", "2021-02-01")]).encode().replace(b"Delta", b"D\xe9lta"))
    result = sec.extract_all_py(workdir, force=True, cik_list=[2, 5, 7, 8])
    err = capfd.readouterr().err
    # The document filed under 5 holds company 6, and the one under 8 is not
    # UTF-8: two named parse errors, no rows for any of them.
    assert result["submission_parse_errors"] == 2
    assert "CIK0000000005.json: holds cik 6, not the 5 of its name; not read" in err
    assert "CIK0000000008.json: not UTF-8 text; company left out\n" in err
    # 7 has no document anywhere: left out, named and counted rather than silently missing.
    assert result["companies_without_submissions"] == 1
    assert "vormel-sec: submissions: cik 7: no CIK0000000007.json in " in err
    # Names no fetcher takes are counted and named, and a control character
    # reaches no table: U+FFFD stands in its place, each such cell named.
    assert result["refused_document_names"] == 2
    assert err.count("primary document name refused") == 2
    assert result["cells_with_control_characters"] == 2
    assert "vormel-sec: company.csv: row 2, column name: control character written as U+FFFD\n" in err
    assert ("vormel-sec: filing_index.csv: row 0000000002-20-000002, column primary_document: "
            "control character written as U+FFFD\n") in err
    with open(tmp_path / "processed" / "filing_index.csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    assert [(r["accession_number"], r["cik"], r["primary_document"]) for r in rows] == [
        ("0000000002-20-000001", "2", "ok.htm"), ("0000000002-20-000002", "2", "a\ufffdb.htm"),
        ("0000000002-20-000003", "2", "x\ty.xml")]
    companies = (tmp_path / "processed" / "company.csv").read_text(encoding="utf-8").splitlines()
    assert [line.split(",")[:2] for line in companies[1:]] == [["2", "Beta\ufffdCorp"]]
    # The dispatch plan leaves the two filings out, naming them, rather than
    # handing a batch a name it can only refuse.
    plan = sec.prepare_dispatch_plan_py(workdir, year_lo=2020, year_hi=2021)
    assert plan == {"form8k": [(2, "0000000002-20-000001", "ok.htm")]}
    err = capfd.readouterr().err
    assert err.count("vormel-sec: dispatch plan: cik 2 accession 0000000002-20-00000") == 2
    assert err.endswith("vormel-sec: dispatch plan: 2 filings left out for a refused primary document name\n")


def test_ctrl_c_keeps_previous_tables(tmp_path):
    workdir = raw_tier(tmp_path)
    sec.extract_all_py(workdir)
    processed = tmp_path / "processed"
    before = {p.name: p.read_bytes() for p in processed.iterdir()}
    with pytest.raises(KeyboardInterrupt):
        _thread.interrupt_main()  # pending when the call starts
        sec.extract_all_py(workdir, force=True)
    assert {p.name: p.read_bytes() for p in processed.iterdir()} == before


def test_ctrl_c_during_the_run(tmp_path):
    subs = tmp_path / "raw" / "submissions"
    subs.mkdir(parents=True)
    with zipfile.ZipFile(subs / "submissions.zip", "w", zipfile.ZIP_DEFLATED) as z:
        for cik in range(1, 40001):
            z.writestr(f"CIK{cik:010d}.json", submission(cik, f"Company {cik}", str(cik % 700),
                                                         [(f"{cik:010d}-21-000001", "4", "2021-01-01")]))
    started = threading.Event()

    def interrupter():
        started.wait()
        time.sleep(0.02)
        _thread.interrupt_main()

    thread = threading.Thread(target=interrupter)
    thread.start()
    interrupted = False
    try:
        started.set()
        sec.extract_all_py(str(tmp_path))
    except KeyboardInterrupt as e:
        interrupted = True
        message = str(e)
    try:
        thread.join()
        time.sleep(0.1)  # an interrupt that came after the run lands here
    except KeyboardInterrupt:
        pass
    if not interrupted:
        pytest.skip("the run ended before the interrupt arrived")
    assert message == "extraction interrupted"  # raised by the run between chunks
    assert not (tmp_path / "processed" / "holding.csv").exists()
    assert not [p for p in (tmp_path / "processed").iterdir() if p.name.endswith(".tmp")]
