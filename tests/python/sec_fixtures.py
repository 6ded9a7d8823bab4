"""Small SEC inputs written for the Python-surface tests."""
import json


def submission(cik, name, sic, filings, sic_description=None):
    """A company's submissions JSON: `filings` as (accession, form, filing date),
    each with primary document d.htm; the description is "desc {sic}" unless given."""
    recent = {"accessionNumber": [], "form": [], "filingDate": [], "reportDate": [], "primaryDocument": []}
    for acc, form, filed in filings:
        recent["accessionNumber"].append(acc)
        recent["form"].append(form)
        recent["filingDate"].append(filed)
        recent["reportDate"].append("")
        recent["primaryDocument"].append("d.htm")
    if sic_description is None:
        sic_description = "desc " + sic
    return json.dumps({"cik": cik, "name": name, "sic": sic, "sicDescription": sic_description,
                       "filings": {"recent": recent, "files": []}})
