"""Builds a SEC workdir for the extraction benchmarks from the real documents
of ../shared/realdata/sec: every labelled filing, every ownership document and
every 13F information table copied again and again under distinct CIKs and
accession numbers until the tier holds the asked number of documents, with the
submissions archive that indexes them. Ownership documents come twenty times
as often as a labelled filing, as on EDGAR where they are most of the filings.

    python bench/make_sec_tier.py OUT [--documents 23000] [--realdata DIR] [--forms 13F-HR ...]

--forms keeps only the filings of those forms (a 13F-only tier, say).

OUT must not exist. The copies stay outside the project; nothing of them is
committed. The benchmark bench/extract_scaling.cpp reads the tier named by
VORMEL_BENCH_SEC_TIER.
"""
import argparse
import json
import os
import shutil
import sys
import zipfile
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_REALDATA = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "realdata", "sec"))
OWNERSHIP_WEIGHT = 20
FIRST_CIK = 9_000_001  # far from the real CIKs of the labelled filings


def templates(realdata):
    """(form, [(name, source path)]) per filing the tier repeats."""
    out = []
    labeled = os.path.join(realdata, "labeled")
    for dirpath, _dirs, files in sorted(os.walk(labeled)):
        if "expect.json" not in files:
            continue
        with open(os.path.join(dirpath, "expect.json"), encoding="utf-8") as f:
            spec = json.load(f)
        names = spec.get("files") or sorted(n for n in files if n != "expect.json")
        out.append((spec["filing"]["form"], [(n, os.path.join(dirpath, n)) for n in names]))
    for folder, form, weight in (("ownership", "4", OWNERSHIP_WEIGHT), ("13f", "13F-HR", 1)):
        d = os.path.join(realdata, folder)
        for n in sorted(os.listdir(d)):
            if n.endswith(".xml"):
                out.extend([(form, [(n, os.path.join(d, n))])] * weight)
    return out


def submissions_document(cik, filings):
    recent = {k: [] for k in ("accessionNumber", "filingDate", "reportDate", "form", "primaryDocument")}
    for accession, form, primary in filings:
        recent["accessionNumber"].append(accession)
        recent["filingDate"].append("2024-06-03")
        recent["reportDate"].append("")
        recent["form"].append(form)
        recent["primaryDocument"].append(primary)
    return {"cik": "%010d" % cik, "entityType": "operating", "sic": "", "sicDescription": "",
            "name": "Bench Company %d" % cik, "tickers": [], "exchanges": [], "fiscalYearEnd": "1231",
            "stateOfIncorporation": "DE", "formerNames": [], "filings": {"recent": recent, "files": []}}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--documents", type=int, default=23000)
    ap.add_argument("--realdata", default=DEFAULT_REALDATA)
    ap.add_argument("--filings-per-company", type=int, default=10)
    ap.add_argument("--forms", nargs="+", help="keep only filings of these forms")
    args = ap.parse_args()
    if os.path.exists(args.out):
        sys.exit("%s exists" % args.out)
    tpl = templates(args.realdata)
    if args.forms:
        tpl = [t for t in tpl if t[0] in args.forms]
    if not tpl:
        sys.exit("no documents under %s" % args.realdata)

    by_cik = defaultdict(list)
    documents = 0
    n = 0
    while documents < args.documents:
        form, files = tpl[n % len(tpl)]
        cik = FIRST_CIK + n // args.filings_per_company
        seq = n % args.filings_per_company
        accession = "%010d-24-%06d" % (cik, seq)
        folder = os.path.join(args.out, "raw", "filings", str(cik), accession.replace("-", ""))
        os.makedirs(folder)
        for name, src in files:
            shutil.copyfile(src, os.path.join(folder, name))
        documents += len(files)
        by_cik[cik].append((accession, form, files[0][0]))
        n += 1

    os.makedirs(os.path.join(args.out, "raw", "submissions"))
    with zipfile.ZipFile(os.path.join(args.out, "raw", "submissions", "submissions.zip"), "w",
                         zipfile.ZIP_DEFLATED) as z:
        for cik, filings in sorted(by_cik.items()):
            z.writestr("CIK%010d.json" % cik, json.dumps(submissions_document(cik, filings)))
    print("%d documents in %d filings of %d companies under %s" % (documents, n, len(by_cik), args.out))


if __name__ == "__main__":
    main()
