#!/usr/bin/env python3
"""Runs ctest with a short report: nothing for a passing test, one line per skipped
test with its reason, the whole output of each failing test, then one closing line
"<label>: N passed, N failed, N skipped". ctest's own full log is kept beside the
build. Exits with ctest's status.

usage: ctest_brief.py [--counts=FILE] LABEL BUILD_DIR [ctest arguments...]
(--counts appends "passed failed skipped" to FILE, for the test command's total)
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def skip_reason(output: str) -> str:
    # GoogleTest writes "<file>:<line>: Skipped" and then the message, if any.
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = lines[i + 1].strip() if i + 1 < len(lines) else ""
            if message and not message.startswith("[  SKIPPED ]"):
                return message
            return "skipped without a reason"
    return "not run"


def main() -> int:
    args = sys.argv[1:]
    counts_file = None
    if args and args[0].startswith("--counts="):
        counts_file = args.pop(0)[len("--counts="):]
    label, build, ctest_args = args[0], args[1], args[2:]
    junit = os.path.join(build, "ctest-results.xml")
    log = os.path.join(build, "ctest.log")
    if os.path.exists(junit):
        os.remove(junit)
    with open(log, "w") as out:
        rc = subprocess.run(["ctest", "--test-dir", build, "--output-junit", os.path.abspath(junit), *ctest_args],
                            stdout=out, stderr=subprocess.STDOUT).returncode
    if not os.path.exists(junit):
        with open(log) as f:
            sys.stdout.write(f.read()[-4000:])
        print(f"{label}: ctest wrote no results (exit {rc})")
        return rc or 1

    passed = failed = skipped = 0
    for case in ET.parse(junit).getroot().iter("testcase"):
        name = case.get("name", "?")
        status = case.get("status", "")
        output = case.findtext("system-out") or ""
        if status == "run":
            passed += 1
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            skipped += 1
            print(f"skipped {name}: {skip_reason(output)}")
        else:
            failed += 1
            print(f"FAILED {name}")
            print(output.rstrip()[-8000:])
    print(f"{label}: {passed} passed, {failed} failed, {skipped} skipped")
    if counts_file:
        with open(counts_file, "a") as f:
            f.write(f"{passed} {failed} {skipped}\n")
    if rc != 0 and failed == 0:
        print(f"{label}: ctest exited {rc}; see {log}")
    return rc if rc != 0 else (1 if failed else 0)


if __name__ == "__main__":
    sys.exit(main())
