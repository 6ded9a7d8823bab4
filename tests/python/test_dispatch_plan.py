"""prepare_dispatch_plan_py: the per-bucket plan read from processed/filing_index.csv."""
import os

import pytest

from vormel_datasets import _sec_internal as sec

HEADER = "accession_number,cik,form_type,filed_date,report_date,primary_document\n"


def workdir_with_index(tmp_path, text):
    processed = tmp_path / "processed"
    processed.mkdir(exist_ok=True)
    (processed / "filing_index.csv").write_text(text, encoding="utf-8", newline="")
    return str(tmp_path)


INDEX = HEADER + (
    "0000320193-21-000010,0000000320,4,2021-03-04,2021-03-02,wf-form4.xml\n"
    "0000320193-21-000011,320,10-Q,2021-05-01,,q.htm\n"
    "0001-20-1,77,SC 13D,2020-02-01,,a.htm\n"
    "0001-20-2,78,SCHEDULE 13D/A,2020-03-01,,b.htm\n"
    "0001-19-1,77,8-K,2019-12-31,,old.htm\n"
    "0001-21-9,+77,13F-HR,2021-08-14,,\n"
    "broken,row\n"
)


@pytest.mark.parametrize(
    "kwargs, expected",
    [
        (
            dict(year_lo=2020, year_hi=2021),
            {
                "form4": [(320, "0000320193-21-000010", "wf-form4.xml")],
                "sc13d": [(77, "0001-20-1", "a.htm"), (78, "0001-20-2", "b.htm")],
                "form13f": [(77, "0001-21-9", "")],
            },
        ),
        (dict(year_lo=2019, year_hi=2019), {"form8k": [(77, "0001-19-1", "old.htm")]}),
        (
            dict(companies=[77], year_lo=2019, year_hi=2021),
            {
                "sc13d": [(77, "0001-20-1", "a.htm")],
                "form8k": [(77, "0001-19-1", "old.htm")],
                "form13f": [(77, "0001-21-9", "")],
            },
        ),
        (dict(companies=[], year_lo=2021, year_hi=2021),
         {"form4": [(320, "0000320193-21-000010", "wf-form4.xml")], "form13f": [(77, "0001-21-9", "")]}),
        (dict(companies=[999], year_lo=1993, year_hi=2030), {}),
    ],
)
def test_plan_by_bucket(tmp_path, kwargs, expected):
    plan = sec.prepare_dispatch_plan_py(workdir_with_index(tmp_path, INDEX), **kwargs)
    assert plan == expected
    for entries in plan.values():
        for cik, accession, document in entries:
            assert type(cik) is int and type(accession) is str and type(document) is str


def test_no_index_gives_an_empty_plan(tmp_path):
    assert sec.prepare_dispatch_plan_py(str(tmp_path), year_lo=2000, year_hi=2030) == {}
    (tmp_path / "processed" / "filing_index.csv").mkdir(parents=True)
    assert sec.prepare_dispatch_plan_py(str(tmp_path), year_lo=2000, year_hi=2030) == {}


def test_header_without_a_required_column_gives_an_empty_plan(tmp_path):
    wd = workdir_with_index(tmp_path, "cik,form_type,filed_date\n320,4,2021-01-01\n")
    assert sec.prepare_dispatch_plan_py(wd, year_lo=2020, year_hi=2021) == {}


@pytest.mark.skipif(os.geteuid() == 0, reason="permissions do not stop root")
def test_unopenable_index_raises_oserror(tmp_path):
    wd = workdir_with_index(tmp_path, INDEX)
    os.chmod(tmp_path / "processed" / "filing_index.csv", 0)
    with pytest.raises(OSError, match="^io error: failed to open filing_index.csv: "):
        sec.prepare_dispatch_plan_py(wd, year_lo=2020, year_hi=2021)


@pytest.mark.parametrize(
    "kwargs, error",
    [
        (dict(companies="320", year_lo=2020, year_hi=2021), TypeError),
        (dict(companies=[-1], year_lo=2020, year_hi=2021), OverflowError),
        (dict(year_lo=2020), TypeError),
        (dict(year_lo=70000, year_hi=2021), OverflowError),
        # An inverted range would plan nothing, as if every filing were fetched.
        (dict(year_lo=2022, year_hi=2021), ValueError),
    ],
)
def test_argument_errors(tmp_path, kwargs, error):
    with pytest.raises(error) as info:
        sec.prepare_dispatch_plan_py(str(tmp_path), **kwargs)
    if error is ValueError:
        assert str(info.value) == "year_lo 2022 is after year_hi 2021"


def test_path_must_be_str(tmp_path):
    with pytest.raises(TypeError):
        sec.prepare_dispatch_plan_py(tmp_path, year_lo=2020, year_hi=2021)
