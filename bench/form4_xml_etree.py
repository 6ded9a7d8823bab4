"""Python's xml.etree.ElementTree over a folder of XML files, for comparison
with the native ownership reader: prints the fastest of three passes in seconds,
first parsing the files (ElementTree.parse), then their bytes read beforehand
(ElementTree.fromstring)."""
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
    folder = sys.argv[1]
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".xml"))
    contents = []
    for f in files:
        with open(f, "rb") as handle:
            contents.append(handle.read())

    def from_files() -> None:
        for f in files:
            ET.parse(f)

    def from_bytes() -> None:
        for c in contents:
            ET.fromstring(c)

    print(f"{fastest(from_files):.6f} {fastest(from_bytes):.6f}")


if __name__ == "__main__":
    main()
