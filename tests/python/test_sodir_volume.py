"""Discovery volumes from Python: an enhanced refresh over a workdir whose
every dataset is cached and fresh (no request is sent) writes one volume row
per discovery and reports the three volume counters."""
import csv
import json

from vormel_datasets import _sodir_internal as sodir

CACHE = {
    # 1 and 2 share field 10 (1 is dated earlier); 3 is included in 4; 5 stands alone.
    "discovery": "dscNpdidDiscovery,dscNpdidResInclInDisc,fldNpdidField,dscDiscoveryYear,wlbNpdidWellbore\n"
                 "2,,10,1990,\n1,,10,,W1\n3,4,,,\n4,,,,\n5,,,,\n",
    "discovery_reserves": "dscNpdidDiscovery,dscReservesRC,dscDateOffResEstDisplay,dscRecoverableOil\n"
                          "4,A,2012-12-31,1.5\n3,A,20130101,2\n",
    "field_reserves": "fldNpdidField,fldDateOffResEstDisplay,fldRecoverableOil,fldRecoverableOE\n"
                      "10,1262304000000,7,8\n",
    "wellbore": "wlbNpdidWellbore,wlbCompletionDate\nW1,1985-6-1\n",
}


def test_enhanced_refresh_reports_volume_counters(tmp_path, cached_workdir):
    workdir = cached_workdir(CACHE)
    stems = [f"{stem}.csv" for stem in CACHE] + ["_derived_discovery_volume.csv"]
    bp = json.dumps({"nodes": {f"n{i}": {"csv": c} for i, c in enumerate(stems)}})
    report = sodir.refresh(workdir, bp, concurrency=0, enhance_discovery_play=True)
    assert report["fetched"] == [] and report["errors"] == []
    pre = report["preprocess"]
    assert (pre["discovery_volume_discovery"], pre["discovery_volume_field_fallback"],
            pre["discovery_volume_null"]) == (1, 1, 3)

    with open(tmp_path / "csv" / "_derived_discovery_volume.csv", newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    assert len(rows[0]) == 42
    assert [r["dscNpdidDiscovery"] for r in rows] == ["1", "2", "3", "4", "5"]
    by_id = {r["dscNpdidDiscovery"]: r for r in rows}
    assert by_id["1"]["method"] == "field_reserves_fallback"
    assert by_id["1"]["basis"] == "earliest_field_discovery_by_designated_well_completion"
    assert by_id["1"]["chronology_date"] == "1985-06-01"
    assert by_id["1"]["estimate_date"] == "2010-01-01"
    assert (by_id["1"]["recoverable_oil"], by_id["1"]["recoverable_oe"]) == ("7", "8")
    assert by_id["2"]["unresolved_reason"] == "later_field_discovery"
    assert by_id["3"]["unresolved_reason"] == "included_in_reporting_discovery"
    assert by_id["3"]["latest_estimate_date"] == "2013-01-01"
    assert by_id["4"]["method"] == "discovery_reserves"
    assert by_id["4"]["recoverable_oil"] == "1.5"
    assert by_id["5"]["unresolved_reason"] == "no_structured_volume"

    # Without the flag the step does not run: the file stays as it is.
    before = (tmp_path / "csv" / "_derived_discovery_volume.csv").read_bytes()
    plain = sodir.refresh(workdir, bp, concurrency=0)
    assert plain["preprocess"]["discovery_volume_discovery"] == 0
    assert (tmp_path / "csv" / "_derived_discovery_volume.csv").read_bytes() == before
