#!/usr/bin/env python3
"""CSV reader and company-facts reader beside Python, on the same generated files in one run.

Runs bench_csv_json_readers (which writes the 200 MB CSV and the 50 MB company-facts
document into a scratch folder and times the C++ readers), then times Python's csv
module and json.loads on those same files, and prints MB/s side by side.

usage: bench/csv_json_vs_python.py [path/to/bench_csv_json_readers] [scratch folder]
(the binary defaults to build/bench/bench/bench_csv_json_readers under the checkout,
where the README's benchmark build puts it, from whatever folder this is run)
"""
import csv
import json
import os
import subprocess
import sys
import tempfile
import time

MB = 1000 * 1000


def best_of(runs, fn):
    best = None
    for _ in range(runs):
        t0 = time.perf_counter()
        fn()
        elapsed = time.perf_counter() - t0
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    default = os.path.join(root, "build", "bench", "bench", "bench_csv_json_readers")
    binary = sys.argv[1] if len(sys.argv) > 1 else default
    if not os.path.isfile(binary):
        sys.exit(f"{binary} not found: build the benchmarks first (see the README) or pass its path")
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(tempfile.gettempdir(), "vormel-bench")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, VORMEL_BENCH_DIR=folder)
    out = subprocess.run(
        [binary, "--benchmark_format=json", "--benchmark_filter=BM_CsvRead/8192|BM_CompanyFacts/"],
        env=env, check=True, capture_output=True, text=True,
    ).stdout
    results = {b["name"].split("/")[0]: b for b in json.loads(out)["benchmarks"]}
    cpp_csv = results["BM_CsvRead"]["bytes_per_second"] / MB
    cpp_facts = results["BM_CompanyFacts"]["bytes_per_second"] / MB
    peak = results["BM_CompanyFacts"].get("peak_mem_over_doc", float("nan"))

    csv_path = os.path.join(folder, "readers_200mb.csv")
    facts_path = os.path.join(folder, "companyfacts_50mb.json")
    csv_size = os.path.getsize(csv_path)

    def read_csv():
        with open(csv_path, newline="", encoding="utf-8") as f:
            for _ in csv.reader(f):
                pass

    py_csv = csv_size / MB / best_of(2, read_csv)

    with open(facts_path, encoding="utf-8") as f:
        text = f.read()
    py_facts = len(text.encode()) / MB / best_of(3, lambda: json.loads(text))

    print(f"{'reader':<34}{'C++ MB/s':>10}{'Python MB/s':>13}{'ratio':>8}")
    print(f"{'CSV, 200 MB, quoted fields':<34}{cpp_csv:>10.0f}{py_csv:>13.0f}{cpp_csv / py_csv:>7.1f}x")
    print(f"{'company facts, 50 MB (json.loads)':<34}{cpp_facts:>10.0f}{py_facts:>13.0f}{cpp_facts / py_facts:>7.1f}x")
    print(f"parse_company_facts peak memory (document included): {peak:.2f}x the document size")


if __name__ == "__main__":
    main()
