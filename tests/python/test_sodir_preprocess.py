"""The preprocessing counters of a Sodir refresh over a workdir whose every
dataset is cached and fresh (no request is sent): the sixteen fixed keys in
order, then the derived-table counters by name, and the tables in csv/."""
import json

from vormel_datasets import _sodir_internal as sodir

FIXED_KEYS = [
    "petreg_licence_pk", "seismic_progress_fk", "chrono_parent_fk", "announced_block_fk",
    "discovery_play_links", "discovery_play_contained", "discovery_play_nearest", "discovery_play_unmatched",
    "discovery_play_candidates", "field_play_links", "discovery_volume_discovery",
    "discovery_volume_field_fallback", "discovery_volume_null", "temporal_tables", "temporal_empty_kept",
    "temporal_inverted_dropped",
]

DERIVED = [
    "_derived_wellbore", "_derived_wellbore_status_hst", "_derived_well_status", "_derived_facility_status_hst",
    "_derived_pipeline_status_hst", "_derived_facility_status", "_derived_field_reserves",
    "_derived_discovery_reserves", "_derived_field_reserves_company", "_derived_field", "_derived_licence",
    "_derived_licence_task", "_derived_discovery", "_derived_seismic_acquisition", "_derived_block",
]

CACHE = {
    "wellbore": "wlbNpdidWellbore,wlbEntryDate,wlbCompletionDate,wlbStatus\n1,1990-02-01,1990-05-01,PRODUCING\n"
                "2,,,JUNKED\n",
    "facility": "fclNpdidFacility,fclPhase,fclStartupDate\n5,IN SERVICE,1985-01-01\n",
    "pipeline": "pplNpdidPipeline,pplCurrentPhase,pplCurrentPhaseFromDate\n7,IN SERVICE,1999-01-01\n",
    "field_reserves": "fldNpdidField,fldDateOffResEstDisplay,fldVersion,fldRecoverableOil\n"
                      "43506,2020-12-31,1,10\n43506,2020-12-31,2,11\n",
    "discovery_reserves": "dscNpdidDiscovery,dscDateOffResEstDisplay\n9,2010-01-01\n9,2012-01-01\n",
    "field_reserves_company": "fldNpdidField,cmpDateOffResEstDisplay\n43506,2010-01-01\n",
    "field": "fldNpdidField,fldDiscoveryYear,fldMainArea\n43506,1969,north sea\n",
    "field_operator_hst": "fldNpdidField,fldOperatorFrom,fldOperatorTo\n43506,1971-06-15,\n",
    "licence": "prlNpdidLicence,prlDateGranted,prlDateValidTo\n1,1965-09-01,2030-03-01\n",
    "licence_task": "prlNpdidLicence,prlMainArea\n1,barents sea\n",
    "discovery": "dscNpdidDiscovery,dscDiscoveryYear,wlbNpdidWellbore\n9,1990,1\n",
    "seismic_acquisition": "seaName,seaNpdidSurvey,seaDateStarting,seaPlanFromDate\nS1,11,1998-06-01,1998-05-15\n",
    "block": "blcName,blcNpdidBlock,blcMainArea\n1/2,3,north sea\n",
    "announced_history": "block\n1/2\n9/9\n",
}


def test_refresh_builds_all_fifteen_derived_tables(tmp_path, cached_workdir):
    workdir = cached_workdir(CACHE)
    stems = [f"{name}.csv" for name in reversed(DERIVED)] + ["_derived_temporal_field_operator_hst.csv",
                                                              "announced_history.csv"]
    bp = json.dumps({"nodes": {f"n{i}": {"csv": c} for i, c in enumerate(stems)}})
    report = sodir.refresh(workdir, bp, concurrency=0)
    assert report["fetched"] == [] and report["errors"] == []
    pre = report["preprocess"]
    assert list(pre) == FIXED_KEYS + [
        "discovery_reserves_superseded_same_day", "facility_status_periods", "field_produced_oe",
        "field_reserves_company_superseded_same_day", "field_reserves_snapshots",
        "field_reserves_superseded_same_day", "licence_windows_emptied", "pipeline_status_periods",
        "well_status_periods", "well_status_wells", "wellbore_never_active", "wellbore_outcomes",
    ]
    assert pre["petreg_licence_pk"] is None and pre["seismic_progress_fk"] is None
    assert pre["chrono_parent_fk"] is None
    assert pre["announced_block_fk"] == 1  # 9/9 names no block
    assert pre["temporal_tables"] == 1
    assert pre["field_reserves_superseded_same_day"] == 1
    assert pre["field_reserves_snapshots"] == 1
    assert pre["field_produced_oe"] == 0
    assert pre["well_status_periods"] == 2 and pre["well_status_wells"] == 1
    assert pre["wellbore_outcomes"] == 1 and pre["wellbore_never_active"] == 1
    assert pre["facility_status_periods"] == 1 and pre["pipeline_status_periods"] == 1
    assert pre["licence_windows_emptied"] == 0
    csv_dir = tmp_path / "csv"
    for name in DERIVED:
        assert (csv_dir / f"{name}.csv").is_file(), name
    assert (csv_dir / "_derived_field.csv").read_text().splitlines()[1].endswith(",2020-12-31,2,,1971-06-15,")
    assert (csv_dir / "_derived_licence.csv").read_text().splitlines()[1] == "1,1965-09-01,2030-03-01,1965-09-01,2030-03-02"
    assert (csv_dir / "announced_history.csv").read_text() == "block,blcNpdidBlock\n1/2,3\n9/9,\n"

    # A second refresh over the same folder reports the same counters.
    again = sodir.refresh(workdir, bp, concurrency=0)
    assert again["preprocess"]["announced_block_fk"] == 0
    assert {k: v for k, v in again["preprocess"].items() if k != "announced_block_fk"} == \
        {k: v for k, v in pre.items() if k != "announced_block_fk"}


def test_a_linked_dataset_filled_in_is_named(tmp_path, cached_workdir, capfd):
    """A link the user keeps in csv/ for a dataset whose key the preprocessing
    fills in is replaced by the filled table, named on stderr and in the
    report; the file it led to keeps its bytes."""
    workdir = cached_workdir({"seismic_acquisition": "seaName,seaNpdidSurvey\nS1,11\n"})
    mine = tmp_path / "my_progress.csv"
    mine.write_text("seaSurveyName\nS1\n")
    (tmp_path / "csv" / "seismic_acquisition_progress.csv").symlink_to(mine)
    bp = json.dumps({"nodes": {"a": {"csv": "seismic_acquisition.csv"}}})
    pre = sodir.refresh(workdir, bp, concurrency=0)["preprocess"]
    assert pre["seismic_progress_fk"] == 0
    assert pre["replaced_user_dataset:seismic_acquisition_progress.csv"] == 1
    assert list(pre)[len(FIXED_KEYS):] == ["replaced_user_dataset:seismic_acquisition_progress.csv"]
    assert mine.read_text() == "seaSurveyName\nS1\n"
    progress = tmp_path / "csv" / "seismic_acquisition_progress.csv"
    assert not progress.is_symlink() and progress.read_text() == "seaSurveyName,seaNpdidSurvey\nS1,11\n"
    assert f"{progress} was a link to {mine}" in capfd.readouterr().err
