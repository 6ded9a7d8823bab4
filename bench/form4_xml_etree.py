"""Python's xml.etree.ElementTree over a folder of XML files, for comparison
with the native ownership reader: prints documents/s and MB/s (best of three)."""
import os
import sys
import time
import xml.etree.ElementTree as ET


def main() -> None:
    folder = sys.argv[1]
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".xml"))
    total = sum(os.path.getsize(f) for f in files)
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        for f in files:
            ET.parse(f)
        best = min(best, time.perf_counter() - start)
    print(f"{len(files) / best:.1f} {total / best / 1e6:.3f}")


if __name__ == "__main__":
    main()
