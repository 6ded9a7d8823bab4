"""Python's xml.etree.ElementTree over a folder of XML files, for comparison
with the native ownership reader: prints the fastest of three passes in seconds,
first parsing the files (ElementTree.parse), then their bytes read beforehand
(ElementTree.fromstring).

usage: bench/form4_xml_etree.py [folder of .xml files]
(default: the real ownership documents, ../shared/realdata/sec/ownership beside the checkout)"""
import os
import sys
import time
import xml.etree.ElementTree as ET


def fastest(pass_once) -> float:
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        pass_once()
        best = min(best, time.perf_counter() - start)
    return best


def main() -> None:
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    default = os.path.join(os.path.dirname(root), "shared", "realdata", "sec", "ownership")
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    if not os.path.isdir(folder):
        sys.exit(f"{folder} is not a folder: pass a folder of .xml files")
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".xml"))
    contents = []
    for f in files:
        with open(f, "rb") as handle:
            contents.append(handle.read())

    # ElementTree refuses some real documents (a blank line before the XML
    # declaration); those are counted and left out rather than ending the run.
    refused = 0

    def from_files() -> None:
        nonlocal refused
        refused = 0
        for f in files:
            try:
                ET.parse(f)
            except ET.ParseError:
                refused += 1

    def from_bytes() -> None:
        for c in contents:
            try:
                ET.fromstring(c)
            except ET.ParseError:
                pass

    files_s = fastest(from_files)
    bytes_s = fastest(from_bytes)
    if refused:
        print(f"{refused} of {len(files)} files refused by ElementTree", file=sys.stderr)
    print(f"{files_s:.6f} {bytes_s:.6f}")


if __name__ == "__main__":
    main()
