"""Runs two builds' Sodir refresh over one csv/ cache and checks that they leave
the same tables: every file the refresh and its preprocessing write into csv/
(rewritten datasets, valid-time copies, derived tables, play links, discovery
volumes, rejects) byte for byte. Speed is not looked at here.

    python bench/compare_sodir_outputs.py compare PYTHON_OLD PYTHON_NEW CSV_DIR BLUEPRINT [--runs 2] [--keep]

Each PYTHON is an interpreter with a build of the module installed. For each,
CSV_DIR is copied into a fresh workdir under the system's temporary folder, an
index is written that dates every dataset of the copy now (so each is fresh and
none is fetched, as in examples/demo.py) and `refresh(workdir, blueprint,
enhance_discovery_play=True)` runs in a child process; --runs refreshes run in
a row over the same two workdirs (the later ones read and replace what the
earlier left) and both are compared after each. Where `unshare -rn` works
the child has no network at all; elsewhere its proxies point at a closed local
port. A run that fetched, found unchanged or failed any dataset counts as a
difference. The commit machinery's own files (.vxgeneration, .vxcommit,
temporaries) are listed, not compared. Exits 1 on any difference, naming the
first differing line of each file.

Two caches to run it on:

    python bench/compare_sodir_outputs.py snapshot-cache SNAPSHOT_DIR OUT
        the 2013 FactPages snapshot as a csv/ cache under today's stems:
        OUT/csv/ and OUT/blueprint.json (every stem of the cache, every derived
        table whose source is there, a valid-time copy of every history table)
    python bench/compare_sodir_outputs.py scale-cache SRC OUT [--times 4]
        SRC's csv/ with every table repeated --times times, the copies told
        apart by their keys (ids offset, names suffixed); OUT/blueprint.json
        is SRC's

then, for example:

    python bench/compare_sodir_outputs.py compare /tmp/venv-old/bin/python \\
        /tmp/venv-new/bin/python OUT/csv OUT/blueprint.json
"""
import argparse
import csv
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The derived tables the refresh can build, each with the dataset it derives
# from, and the history tables that get valid-time copies. A blueprint that
# names a derived table whose source is not in the cache would have the
# refresh fetch that source, so the blueprint only names those it can build.
DERIVED = {
    "_derived_wellbore": "wellbore", "_derived_wellbore_status_hst": "wellbore",
    "_derived_well_status": "wellbore", "_derived_facility_status_hst": "facility",
    "_derived_pipeline_status_hst": "pipeline", "_derived_facility_status": "facility",
    "_derived_field_reserves": "field_reserves", "_derived_discovery_reserves": "discovery_reserves",
    "_derived_field_reserves_company": "field_reserves_company", "_derived_field": "field",
    "_derived_licence": "licence", "_derived_licence_task": "licence_task", "_derived_discovery": "discovery",
    "_derived_seismic_acquisition": "seismic_acquisition", "_derived_block": "block",
    "_derived_structural_elements": "structural_elements", "_derived_structural_encloses": "structural_elements",
    "_derived_play_encloses": "play", "_derived_hc_in_formation": "discovery",
    "_derived_play_has_formation": "discovery",
}
HISTORY = [
    "afex_area", "afex_area_history", "business_arrangement_area", "business_arrangement_history",
    "business_arrangement_licensee_hst", "business_arrangement_operator", "discovery_operator_hst",
    "discovery_poly_hst", "field_activity_status_hst", "field_discoveries_incl_hst", "field_licensee_hst",
    "field_operator_hst", "field_owner_hst", "licence_area_poly_hst", "licence_licensee_hst",
    "licence_operator_hst", "licence_phase_hst", "petreg_licence", "seismic_acquisition_fishery", "tuf",
    "tuf_operator_hst", "tuf_owner_hst",
]

# Snapshot files that only change their name.
RENAMED = {
    "company": "company", "discovery_reserves": "discovery_reserves", "field_reserves": "field_reserves",
    "field_activity_status_hst": "field_activity_status_hst", "field_licensee_hst": "field_licensee_hst",
    "field_operator_hst": "field_operator_hst", "field_owner_hst": "field_owner_hst",
    "licence_licensee_hst": "licence_licensee_hst", "licence_oper_hst": "licence_operator_hst",
    "licence_phase_hst": "licence_phase_hst", "licence_task": "licence_task",
    "seis_acquisition": "seismic_acquisition", "tuf_owner_hst": "tuf_owner_hst",
    "strat_litho_wellbore": "strat_litho_wellbore", "wellbore_formation_top": "wellbore_formation_top",
    "field_production_yearly": "field_production_yearly",
}

# Outlines of four plays for the linking step (the snapshot has none): the
# northern North Sea, a narrow strip inside it, the southern North Sea and a
# Norwegian Sea box. The first carries the id and code of the play the
# published examples name, so fields are linked too; the others have codes
# patterned like the directorate's.
PLAYS = (
    "plyNPDID,plyName,plyAge,wkt_geometry\n"
    '260,"nru,jm-1",Middle Jurassic,"POLYGON((1.6 59.8,2.8 59.8,2.8 61.8,1.6 61.8,1.6 59.8))"\n'
    '9102,"nrt,jl-3",Upper Jurassic,"POLYGON((2.0 60.8,2.3 60.8,2.3 61.3,2.0 61.3,2.0 60.8))"\n'
    "9103,npl-4,Paleocene,\"POLYGON((1.8 56.2,3.2 56.2,3.2 57.9,1.8 57.9,1.8 56.2))\"\n"
    "9104,nku-3,Upper Cretaceous,\"POLYGON((5.8 63.8,8.6 63.8,8.6 66.8,5.8 66.8,5.8 63.8))\"\n"
)

# A time stamp as the index writes it.
STAMP = re.compile(rb'"\d{4}-\d\d-\d\dT[0-9:.]+(Z|[+-]\d\d:\d\d)"')
MACHINERY_PREFIX = ".vx"
TEMP_SUFFIXES = (".vxtmp", ".csv.tmp", ".lock")


def read_table(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def write_table(path, header, rows):
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def union(tables):
    """The rows of tables with differing headers under one header (the first
    table's columns, then each new one in order); missing cells are empty."""
    header = []
    for h, _ in tables:
        header += [c for c in h if c not in header]
    rows = []
    for h, body in tables:
        at = [h.index(c) if c in h else None for c in header]
        rows += [[r[i] if i is not None and i < len(r) else "" for i in at] for r in body]
    return header, rows


def with_geometry(table, key, shapes, shape_key, shape_column):
    """`table` with a wkt_geometry column: the last shape of `shapes` under the row's key."""
    header, rows = table
    sh, sr = shapes
    k, g = sh.index(shape_key), sh.index(shape_column)
    by_key = {r[k]: r[g] for r in sr if r[k]}
    i = header.index(key)
    return header + ["wkt_geometry"], [r + [by_key.get(r[i], "")] for r in rows]


def blueprint_for(stems):
    names = set(stems)
    names |= {d for d, source in DERIVED.items() if source in stems}
    names |= {"_derived_temporal_" + h for h in HISTORY if h in stems}
    return {"nodes": {n: {"csv": "csv/%s.csv" % n} for n in sorted(names)}}


def snapshot_cache(snapshot, out):
    dest = os.path.join(out, "csv")
    os.makedirs(dest)
    src = lambda name: os.path.join(snapshot, name + ".csv")
    for old, new in RENAMED.items():
        shutil.copyfile(src(old), os.path.join(dest, new + ".csv"))
    # wellbore: the three wellbore tables under one header, each with its point.
    wells = union([read_table(src(n)) for n in
                   ("wellbore_exploration_all", "wellbore_development_all", "wellbore_shallow_all")])
    write_table(os.path.join(dest, "wellbore.csv"),
                *with_geometry(wells, "wlbNpdidWellbore", read_table(src("wlbPoint")), "wlbNpdidWellbore",
                               "wlbPointGeometryWKT"))
    write_table(os.path.join(dest, "discovery.csv"),
                *with_geometry(read_table(src("discovery")), "dscNpdidDiscovery", read_table(src("dscArea")),
                               "dscNpdidDiscovery", "flddscAreaGeometryWKT_ED50"))
    write_table(os.path.join(dest, "field.csv"),
                *with_geometry(read_table(src("field")), "fldNpdidField", read_table(src("fldArea")),
                               "fldNpdidField", "flddscAreaGeometryWKT_ED50"))
    write_table(os.path.join(dest, "licence.csv"),
                *with_geometry(read_table(src("licence")), "prlNpdidLicence", read_table(src("prlArea")),
                               "prlNpdidLicence", "prlAreaGeometryWKT"))
    header, rows = read_table(src("pipLine"))
    header[header.index("pipLineGeometryWKT")] = "wkt_geometry"
    write_table(os.path.join(dest, "pipeline.csv"), header, rows)
    write_table(os.path.join(dest, "facility.csv"),
                *union([read_table(src("facility_fixed")), read_table(src("facility_moveable"))]))
    # Today's profiles carry the period and the kind of the carrier.
    header, rows = read_table(src("field_production_monthly"))
    write_table(os.path.join(dest, "profiles.csv"), header + ["prfPeriod", "prfInformationCarrierKind"],
                [r + ["month", "FIELD"] for r in rows])
    # The formation tables read the litho units a wellbore crosses as strat_litho.
    shutil.copyfile(src("strat_litho_wellbore"), os.path.join(dest, "strat_litho.csv"))
    with open(os.path.join(dest, "play.csv"), "w", encoding="utf-8") as f:
        f.write(PLAYS)
    # Two tables the snapshot lacks, made from its rows so the steps that read
    # them run: the field outlines as structural elements (the rows of one
    # field share its id), and a progress row for each survey that started
    # plus one for a survey nobody knows, for the survey key backfill.
    header, rows = read_table(src("fldArea"))
    i, n, g = (header.index(c) for c in ("fldNpdidField", "fldName", "flddscAreaGeometryWKT_ED50"))
    write_table(os.path.join(dest, "structural_elements.csv"), ["STRUCTID", "KODE", "NAME", "wkt_geometry"],
                [[r[i], "FIELD", r[n], r[g]] for r in rows if r[i]])
    header, rows = read_table(src("seis_acquisition"))
    n, d, s = (header.index(c) for c in ("seaName", "seaDateStarting", "seaStatus"))
    progress = [[r[n], r[d], r[s]] for r in rows if r[d]] + [["UNKNOWN-SURVEY", "2013-01-07", "Ongoing"]]
    write_table(os.path.join(dest, "seismic_acquisition_progress.csv"),
                ["seaSurveyName", "seaProgressDate", "seaProgressText"], progress)
    stems = sorted(n[:-4] for n in os.listdir(dest))
    with open(os.path.join(out, "blueprint.json"), "w") as f:
        json.dump(blueprint_for(stems), f, indent=1)
    print("wrote %d tables to %s" % (len(stems), dest))


# Columns that hold a key or a name another table refers to.
NAME_COLUMNS = {"wlbWell", "wlbField", "wlbDiscovery", "wlbDiscoveryWellbore", "wlbProductionLicence",
                "prfInformationCarrier", "block"}


def rekey(header, copy):
    """A function that turns a row into its `copy`-th repetition: ids offset, names suffixed."""
    if copy == 0:
        return lambda r: r
    ops = []
    for i, c in enumerate(header):
        low = c.lower()
        if "npdid" in low or c.endswith("ID") or low.endswith("_id"):
            ops.append((i, lambda v: str(int(v) + copy * 10_000_000) if v.isdigit() else v))
        elif c.endswith("Name") or c.endswith("_name") or c in NAME_COLUMNS:
            ops.append((i, lambda v: v + " R%d" % copy if v else v))

    def apply(r):
        r = list(r)
        for i, f in ops:
            if i < len(r):
                r[i] = f(r[i])
        return r
    return apply


def scale_cache(src, out, times):
    dest = os.path.join(out, "csv")
    os.makedirs(dest)
    for name in sorted(os.listdir(os.path.join(src, "csv"))):
        header, rows = read_table(os.path.join(src, "csv", name))
        scaled = []
        for copy in range(times):
            f = rekey(header, copy)
            scaled += [f(r) for r in rows]
        write_table(os.path.join(dest, name), header, scaled)
    shutil.copyfile(os.path.join(src, "blueprint.json"), os.path.join(out, "blueprint.json"))
    print("wrote %d tables to %s (%d times)" % (len(os.listdir(dest)), dest, times))


# Run in the child interpreter: argv = workdir, blueprint path.
CHILD = r"""
import json, os, sys
from datetime import datetime, timezone
from vormel_datasets import _sodir_internal as sodir
workdir, blueprint_path = sys.argv[1], sys.argv[2]
blueprint = open(blueprint_path).read()
now = datetime.now(timezone.utc).isoformat()
datasets = {}
for name in sorted(os.listdir(os.path.join(workdir, "csv"))):
    if name.endswith(".csv") and not name.startswith("_derived_"):
        stem = name[:-4]
        with open(os.path.join(workdir, "csv", name), "rb") as f:
            rows = sum(1 for _ in f) - 1
        datasets[stem] = {"kind": "table", "csv_path": "csv/" + name, "row_count": rows,
                          "fetched_at_iso": now, "count_checked_at_iso": now}
with open(os.path.join(workdir, "sodir_index.json"), "w") as f:
    json.dump({"schema_version": 1, "endpoint": "sample", "last_full_check_iso": now, "datasets": datasets}, f)
report = sodir.refresh(workdir, blueprint, enhance_discovery_play=True)
print(json.dumps(report, default=str))
"""


def isolated(cmd):
    """`cmd` with no network: a new network namespace where that works, else
    proxies that point at a closed local port."""
    probe = subprocess.run(["unshare", "-rn", "true"], capture_output=True) if shutil.which("unshare") else None
    if probe is not None and probe.returncode == 0:
        return ["unshare", "-rn"] + cmd, dict(os.environ), "no network namespace"
    env = dict(os.environ)
    for k in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
        env[k] = "http://127.0.0.1:9"
    env.pop("no_proxy", None)
    env.pop("NO_PROXY", None)
    return cmd, env, "proxies at a closed local port"


def is_machinery(name):
    return name.startswith(MACHINERY_PREFIX) or name.endswith(TEMP_SUFFIXES)


def files_under(folder):
    out = {}
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            path = os.path.join(root, name)
            out[os.path.relpath(path, folder)] = path
    return out


def run_one(python, workdir, blueprint):
    cmd, env, how = isolated([python, "-c", CHILD, workdir, os.path.abspath(blueprint)])
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%s):\n%s" % (python, how, done.stderr[-3000:]))
    report = json.loads(done.stdout.strip().splitlines()[-1])
    print("%s: refresh in %s (%s)" % (python, workdir, how))
    for key in ("fetched", "unchanged", "user_supplied", "cached", "unfetchable", "errors"):
        v = report.get(key)
        print("  %s: %s" % (key, len(v) if key == "cached" else v))
    return report


csv.field_size_limit(sys.maxsize)  # an outline's cell can be megabytes


def count_records(path):
    try:
        with open(path, newline="", encoding="utf-8") as f:
            return sum(1 for _ in csv.reader(f)) - 1
    except (UnicodeDecodeError, csv.Error):
        return None


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return "line %d:\n    old %r\n    new %r" % (i + 1, x[:300], y[:300])
    return "%d lines against %d" % (len(la), len(lb))


def compare_pass(old_dir, new_dir, old_report, new_report, inputs):
    """The differences between the two workdirs after one refresh each."""
    bad = 0
    for label, report in (("old", old_report), ("new", new_report)):
        if report.get("fetched") or report.get("unchanged") or report.get("errors"):
            print("%s run fetched or failed datasets: not a cache-only refresh" % label)
            bad += 1
    old_pre, new_pre = old_report.get("preprocess", {}), new_report.get("preprocess", {})
    for key in sorted(set(old_pre) | set(new_pre)):
        if old_pre.get(key) != new_pre.get(key):
            print("preprocess counter %s: old %r new %r" % (key, old_pre.get(key), new_pre.get(key)))
            bad += 1

    for label, wd in (("old", old_dir), ("new", new_dir)):
        others = sorted(n for n in os.listdir(wd) if n != "csv")
        print("%s workdir beside csv/: %s" % (label, ", ".join(others) or "-"))
    # The index dates what it records now; the rest of it must agree.
    indexes = [STAMP.sub(b"T", open(os.path.join(wd, "sodir_index.json"), "rb").read()) for wd in (old_dir, new_dir)]
    print("sodir_index.json, its times masked: %s" % ("same" if indexes[0] == indexes[1] else "DIFFERS"))
    if indexes[0] != indexes[1]:
        bad += 1
        print("  first difference, " + first_difference(*indexes))
    old_files, new_files = files_under(os.path.join(old_dir, "csv")), files_under(os.path.join(new_dir, "csv"))
    machinery = sorted(n for n in set(old_files) | set(new_files) if is_machinery(os.path.basename(n)))
    for name in machinery:
        where = [label for label, fs in (("old", old_files), ("new", new_files)) if name in fs]
        print("commit machinery, not compared: csv/%s (%s)" % (name, " and ".join(where)))

    names = sorted(n for n in set(old_files) | set(new_files) if n not in machinery)
    print("\n%-52s %10s %12s  %s" % ("csv/ file", "records", "bytes", "against before the refresh"))
    written = 0
    for name in names:
        if name not in old_files or name not in new_files:
            print("%-52s only in the %s run" % (name, "old" if name in old_files else "new"))
            bad += 1
            continue
        a = open(old_files[name], "rb").read()
        b = open(new_files[name], "rb").read()
        state = "same bytes" if inputs.get(name) == a else ("rewritten" if name in inputs else "new")
        written += state != "same bytes"
        records = count_records(old_files[name])
        print("%-52s %10s %12d  %s%s" % (name, "?" if records is None else records, len(a), state,
                                         "" if a == b else "  DIFFERS"))
        if a != b:
            bad += 1
            print("  first difference, " + first_difference(a, b))
    print("\n%d files compared (%d new or with other bytes after this refresh), %d differences"
          % (len(names), written, bad))
    return bad


def compare(args):
    cache = os.path.abspath(args.csv_dir)
    dirs = []
    for _ in (args.old, args.new):
        workdir = tempfile.mkdtemp(prefix="vx-sodir-cmp-")
        shutil.copytree(cache, os.path.join(workdir, "csv"))
        dirs.append(workdir)
    bad = 0
    for run in range(1, args.runs + 1):
        # What this refresh reads: the cache, then what the refresh before it left.
        inputs = {n: open(p, "rb").read() for n, p in files_under(os.path.join(dirs[0], "csv")).items()}
        print("== refresh %d of %d" % (run, args.runs))
        reports = [run_one(python, wd, args.blueprint) for python, wd in zip((args.old, args.new), dirs)]
        bad += compare_pass(dirs[0], dirs[1], reports[0], reports[1], inputs)
        print()
    print("%s: %d differences over %d refreshes" % ("DIFFERENT" if bad else "IDENTICAL", bad, args.runs))
    if not args.keep:
        for wd in dirs:
            shutil.rmtree(wd)
    return 1 if bad else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = p.add_subparsers(dest="cmd", required=True)
    c = sub.add_parser("compare")
    c.add_argument("old")
    c.add_argument("new")
    c.add_argument("csv_dir")
    c.add_argument("blueprint")
    c.add_argument("--keep", action="store_true", help="keep both workdirs")
    c.add_argument("--runs", type=int, default=2,
                   help="refreshes in a row over the same workdirs (the later ones read the earlier's tables)")
    s = sub.add_parser("snapshot-cache")
    s.add_argument("snapshot")
    s.add_argument("out")
    g = sub.add_parser("scale-cache")
    g.add_argument("src")
    g.add_argument("out")
    g.add_argument("--times", type=int, default=4)
    args = p.parse_args()
    if args.cmd == "snapshot-cache":
        snapshot_cache(args.snapshot, args.out)
    elif args.cmd == "scale-cache":
        scale_cache(args.src, args.out, args.times)
    else:
        sys.exit(compare(args))


if __name__ == "__main__":
    main()
