"""extract_all_py over a raw tier with an 8-K, a Schedule 13G and a
company-facts document: the document phases' counters in the summary dict and
their rows in the tables."""
import json
import zipfile

from vormel_datasets import _sec_internal as sec

REPORT = """<html><body><p>FORM 8-K</p>
<p><b>Item 2.02 Results of Operations and Financial Condition.</b></p>
<p>The Company issued a press release announcing its quarterly results.</p>
<p><b>Item 9.01 Financial Statements and Exhibits.</b></p></body></html>"""

SCHEDULE = """<html><body><p>SCHEDULE 13G</p><table>
<tr><td>(1)</td><td>NAME OF REPORTING PERSON<br>Harbor Light Advisors LLC</td></tr>
<tr><td>(4)</td><td>CITIZENSHIP OR PLACE OF ORGANIZATION<br>Delaware</td></tr>
<tr><td>(5)</td><td>SOLE VOTING POWER<br>1,000,000</td></tr>
<tr><td>(9)</td><td>AGGREGATE AMOUNT BENEFICIALLY OWNED BY EACH REPORTING PERSON<br>1,000,000</td></tr>
<tr><td>(11)</td><td>PERCENT OF CLASS REPRESENTED BY AMOUNT IN ROW (9)<br>5.5%</td></tr>
<tr><td>(12)</td><td>TYPE OF REPORTING PERSON<br>IA</td></tr>
</table></body></html>"""

FACTS = {"cik": 7, "entityName": "Seven", "facts": {"us-gaap": {
    "NetIncomeLoss": {"units": {"USD": [
        {"start": "2023-01-01", "end": "2023-12-31", "val": 1234.5, "accn": "0000000007-24-000001",
         "fy": 2023, "fp": "FY", "form": "10-K", "frame": "CY2023"},
        {"start": "2023-01-01", "end": "2023-03-31", "accn": "0000000007-23-000002", "fy": 2023, "fp": "Q1"}]}},
    "Goodwill": {"units": {"USD": [{"end": "2023-12-31", "val": 5}]}}}}}


def lay_out(root):
    recent = {"accessionNumber": ["0000000007-24-000005", "0000000007-24-000006"], "form": ["8-K", "SC 13G"],
              "filingDate": ["2024-05-02", "2024-02-14"], "reportDate": ["", ""],
              "primaryDocument": ["r.htm", "g.htm"]}
    subs = root / "raw" / "submissions"
    subs.mkdir(parents=True)
    with zipfile.ZipFile(subs / "submissions.zip", "w") as z:
        z.writestr("CIK0000000007.json", json.dumps({"cik": "7", "name": "Seven Inc", "sic": "2834",
                                                     "filings": {"recent": recent, "files": []}}))
    for acc, name, text in [("000000000724000005", "r.htm", REPORT), ("000000000724000006", "sc13g.htm", SCHEDULE)]:
        folder = root / "raw" / "filings" / "0000000007" / acc
        folder.mkdir(parents=True)
        (folder / name).write_text(text)
    financials = root / "raw" / "financials"
    financials.mkdir(parents=True)
    (financials / "companyfacts_CIK0000000007.json").write_text(json.dumps(FACTS))


def rows(root, table):
    return (root / "processed" / (table + ".csv")).read_text().splitlines()[1:]


def test_phase_counters_and_rows(tmp_path):
    lay_out(tmp_path)
    result = sec.extract_all_py(str(tmp_path), force=True)
    assert {k: result["eightk"][k] for k in ("files_read", "parse_errors", "rows_written")} == {
        "files_read": 1, "parse_errors": 0, "rows_written": 2}
    assert {k: result["schedule13"][k] for k in ("files_read", "parse_errors", "rows_written")} == {
        "files_read": 1, "parse_errors": 0, "rows_written": 2}
    # The fact without a value writes no row.
    assert {k: result["xbrl"][k] for k in ("files_read", "parse_errors", "rows_written")} == {
        "files_read": 1, "parse_errors": 0, "rows_written": 1}
    assert result["managers"] == 1
    assert result["total_rows"] == 5

    assert [r.split(",")[2] for r in rows(tmp_path, "corporate_event")] == ["2.02", "9.01"]
    assert rows(tmp_path, "institutional_manager") == ["rp-harbor-light-advisors-llc,Harbor Light Advisors LLC"]
    assert rows(tmp_path, "holding")[0].startswith(
        "0000000007-24-000006-0-h,rp-harbor-light-advisors-llc,7,Common Stock,,1000000,5.5,,0,SC 13G,")
    assert rows(tmp_path, "metric_fact") == [
        "0000000007-24-000001-0-us-gaap:NetIncomeLoss,7,us-gaap:NetIncomeLoss,2023-12-31,4,USD,1234.5,CY2023,"
        "10-K,0000000007-24-000001,,/Archives/edgar/data/7/000000000724000001/,,,," + result["extracted_at"]]
