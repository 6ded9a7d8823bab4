#!/usr/bin/env python3
"""Counts for the test command's closing line.

usage: test_counts.py junit XML COUNTS   appends "passed failed skipped" of a JUnit file
       test_counts.py total COUNTS       prints "total: N passed, N failed, N skipped"
"""
import sys
import xml.etree.ElementTree as ET


def junit(xml_path: str, counts_path: str) -> None:
    passed = failed = skipped = 0
    for case in ET.parse(xml_path).getroot().iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
        elif case.find("skipped") is not None:
            skipped += 1
        else:
            passed += 1
    with open(counts_path, "a") as f:
        f.write(f"{passed} {failed} {skipped}\n")


def total(counts_path: str) -> None:
    sums = [0, 0, 0]
    with open(counts_path) as f:
        for line in f:
            for k, v in enumerate(line.split()[:3]):
                sums[k] += int(v)
    print(f"total: {sums[0]} passed, {sums[1]} failed, {sums[2]} skipped")


if __name__ == "__main__":
    if sys.argv[1] == "junit":
        junit(sys.argv[2], sys.argv[3])
    else:
        total(sys.argv[2])
