#!/usr/bin/env python3
"""Holds the lines along which the sources may include each other:
- src/sec and src/sodir never include each other;
- the document parsers (src/sec/parsers) include only the shared text, JSON and
  core helpers and their own folder (which holds their XML reader), so each
  parser can be built and tested alone;
- the bindings include public headers only: our own headers (no .cpp, nothing
  under a detail/ or internal/ folder, no *_impl header), never the header of a
  library that one of our adapters wraps (libcurl, expat, simdjson, GEOS, ICU,
  libzip), so each stays swappable in one place.
Prints each line that crosses and exits 1 when there is one.

usage: check_includes.py [checkout root]
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".hpp", ".cpp", ".h", ".cc")


def is_private(header: str) -> bool:
    parts = header.split("/")
    return (not header.endswith((".hpp", ".h")) or "detail" in parts or "internal" in parts
            or parts[-1].rsplit(".", 1)[0].endswith("_impl"))


# (folder the rule holds for, check of one include -> why it crosses, or None)
def sec_rule(kind, header):
    return "src/sec includes src/sodir" if kind == '"' and header.startswith("sodir/") else None


def sodir_rule(kind, header):
    return "src/sodir includes src/sec" if kind == '"' and header.startswith("sec/") else None


PARSER_ALLOWED = ("text/", "json/", "core/", "sec/parsers/")


def parser_rule(kind, header):
    if kind == '"' and not header.startswith(PARSER_ALLOWED):
        return "a parser includes outside text/, json/, core/ and sec/parsers/"
    return None


WRAPPED_LIBRARIES = ("curl/", "expat", "simdjson", "geos", "unicode/", "zip.h", "zipconf.h")


def bindings_rule(kind, header):
    if kind == "<":
        if header.startswith(WRAPPED_LIBRARIES):
            return "the bindings include a library that an adapter wraps"
        return None
    if is_private(header):
        return "the bindings include a private header or a source file"
    return None


RULES = [
    ("src/sec", sec_rule),
    ("src/sodir", sodir_rule),
    ("src/sec/parsers", parser_rule),
    ("bindings", bindings_rule),
]


def main() -> int:
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1]
    crossings = []
    for folder, rule in RULES:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                why = rule(m.group(1), m.group(2))
                if why:
                    crossings.append(f"{path.relative_to(root)}:{number}: {line.strip()}  ({why})")
    for c in crossings:
        print(c)
    if crossings:
        print(f"include lines: {len(crossings)} crossing(s)")
        return 1
    print("include lines: none crossed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
