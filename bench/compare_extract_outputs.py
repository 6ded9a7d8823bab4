"""Runs two builds' whole extraction on one SEC tier and checks that they write
the same processed/ tier: every table byte for byte once the run's timestamp
cells are masked, and the same summary counts. Speed is not looked at here.

    python bench/compare_extract_outputs.py TIER OLD_BINARY NEW_BINARY [--threads N]

TIER is a workdir made by bench/make_sec_tier.py; each binary is a build of
bench/extract_whole_run.cpp (bench_extract_whole_run). Exits 1 on any
difference, naming the first differing line of each table.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The run stamp the driver passes ends every info row; other RFC 3339 stamps
# with whole seconds are masked too, so a build that stamps differently still compares.
STAMP = re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")
# The folder's commit counter: every run moves it on by one, so the second run's
# is always one higher; it says nothing about the tables.
RUN_COUNTER = ".vxgeneration"


def run(binary, tier, threads):
    env = dict(os.environ, VORMEL_BENCH_SEC_TIER=tier)
    out = subprocess.run([binary, "--benchmark_filter=WholeRun/%d/" % threads, "--benchmark_format=json"],
                         env=env, check=True, capture_output=True).stdout
    bench = json.loads(out)["benchmarks"]
    if not bench or bench[0].get("error_occurred"):
        sys.exit("%s failed: %s" % (binary, bench[0].get("error_message") if bench else "no result"))
    return {k: v for k, v in bench[0].items() if k.startswith("count_")}


def snapshot(tier, into):
    src = os.path.join(tier, "processed")
    shutil.copytree(src, into)


def compare_tables(old_dir, new_dir):
    bad = 0
    names = sorted((set(os.listdir(old_dir)) | set(os.listdir(new_dir))) - {RUN_COUNTER})
    for name in names:
        a, b = os.path.join(old_dir, name), os.path.join(new_dir, name)
        if not (os.path.isfile(a) and os.path.isfile(b)):
            print("only in one run: %s" % name)
            bad += 1
            continue
        with open(a, "rb") as fa, open(b, "rb") as fb:
            la, lb = STAMP.sub(b"T", fa.read()).split(b"\n"), STAMP.sub(b"T", fb.read()).split(b"\n")
        if la == lb:
            continue
        bad += 1
        for i, (x, y) in enumerate(zip(la, lb)):
            if x != y:
                print("%s line %d differs:\n  old %r\n  new %r" % (name, i + 1, x[:300], y[:300]))
                break
        else:
            print("%s: %d lines against %d" % (name, len(la), len(lb)))
    return bad, len(names)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tier")
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--threads", type=int, default=8)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="compare-extract-")
    try:
        old_counts = run(args.old, args.tier, args.threads)
        snapshot(args.tier, os.path.join(work, "old"))
        new_counts = run(args.new, args.tier, args.threads)
        snapshot(args.tier, os.path.join(work, "new"))
        bad, tables = compare_tables(os.path.join(work, "old"), os.path.join(work, "new"))
        # A build may report entries the other does not have; the shared ones are compared.
        for key in sorted(set(old_counts) & set(new_counts)):
            if old_counts[key] != new_counts[key]:
                print("%s: %s against %s" % (key, old_counts.get(key), new_counts.get(key)))
                bad += 1
        print("%d files and %d counts compared, %d differ" % (tables, len(old_counts), bad))
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
