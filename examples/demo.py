"""A short tour of what the module answers offline: probe a disk graph, estimate a
graph's size and pick its storage mode."""
import tempfile
from pathlib import Path

import vormel_datasets
from vormel_datasets import _disk_graph, _sec_internal


def main() -> None:
    print("vormel_datasets", vormel_datasets.__version__)
    with tempfile.TemporaryDirectory() as tmp:
        graph = Path(tmp) / "graph"
        (graph / "generations" / "g0001").mkdir(parents=True)
        print("committed before CURRENT:", _disk_graph.exists(str(graph)))
        (graph / "generations" / "g0001" / "disk_graph_meta.json").write_text("{}")
        (graph / "CURRENT").write_text("g0001\n")
        print("commit marker:", _disk_graph.commit_marker(str(graph)))
        print("committed:", _disk_graph.exists(str(graph)))

    for years, detailed, ciks in [(10, 0, None), (5, 1000, 3000), (10, 5000, None)]:
        gb = _sec_internal.predict_graph_size_gb(years, detailed, ciks)
        print(f"years={years} detailed={detailed} ciks={ciks}: {gb:.2f} GB -> {_sec_internal.pick_storage_mode(gb)}")


# ---- SEC extraction on the sample workdir ------------------------------------
def extract_sample() -> None:
    """Runs an extraction on a copy of examples/sample/sec (a tiny bulk
    submissions archive and a few filing documents) and lists the tables."""
    import shutil

    sample = Path(__file__).resolve().parent / "sample" / "sec"
    with tempfile.TemporaryDirectory() as tmp:
        workdir = Path(tmp) / "sec"
        shutil.copytree(sample, workdir)
        summary = _sec_internal.extract_all_py(str(workdir))
        print("extraction:", {k: summary[k] for k in ("companies", "people", "total_rows", "distinct_sic_codes")})
        processed = workdir / "processed"
        tables = sorted(p.name for p in processed.glob("*.csv"))
        print(f"{len(tables)} tables in processed/:", ", ".join(tables))
        print((processed / "filing_index.csv").read_text(), end="")
        for name in ("person", "insider_transaction", "institutional_holding"):
            rows = (processed / f"{name}.csv").read_text().splitlines()
            print(f"{name}.csv:", *rows[1:], sep="\n  ")


# ---- Sodir refresh on the sample workdir -------------------------------------
def refresh_sample() -> None:
    """Runs a Sodir refresh on a copy of examples/sample/sodir: a blueprint and a
    csv/ cache of three small datasets and one file placed by hand. The index is
    written with the current time, so every dataset is fresh and no request is
    sent; the preprocessing then runs over the cache."""
    import json
    import shutil
    from datetime import datetime, timezone

    from vormel_datasets import _sodir_internal

    sample = Path(__file__).resolve().parent / "sample" / "sodir"
    with tempfile.TemporaryDirectory() as tmp:
        workdir = Path(tmp) / "sodir"
        shutil.copytree(sample, workdir)
        blueprint = (workdir / "blueprint.json").read_text()
        now = datetime.now(timezone.utc).isoformat()
        datasets = {}
        for stem, kind in (("wellbore", "layer"), ("field", "layer"), ("licence_licensee_hst", "table")):
            rows = len((workdir / "csv" / f"{stem}.csv").read_text().splitlines()) - 1
            datasets[stem] = {"kind": kind, "csv_path": f"csv/{stem}.csv", "row_count": rows,
                              "fetched_at_iso": now, "count_checked_at_iso": now}
        (workdir / "sodir_index.json").write_text(json.dumps(
            {"schema_version": 1, "endpoint": "sample", "last_full_check_iso": now, "datasets": datasets}))
        print("blueprint datasets:", _sodir_internal.datasets_for_blueprint(blueprint))
        report = _sodir_internal.refresh(str(workdir), blueprint)
        for key in ("fetched", "unchanged", "user_supplied", "cached", "unfetchable", "errors"):
            print(f"  {key}: {report[key]}")
        counters = {k: v for k, v in report["preprocess"].items() if v}
        print("  preprocess (non-zero):", counters)


if __name__ == "__main__":
    main()
    extract_sample()
    refresh_sample()
