"""The whole extraction on real filings, value by value: every expectation a
careful reader wrote down for the labelled filings (../shared/realdata/sec/labeled)
is checked against the extracted tables with the real-filing scorer's own rules.
The same runs over the variants of those filings (each with one passage written
as another filer writes it: the shared specs and the project's own in
tests/variants). The totals are ratchets: per kind at least as many values
right, and no more wrong, missing or spurious ones, than when they were taken."""
import importlib.util
from pathlib import Path

import pytest

from conftest import REALDATA

VARIANT_SPECS = Path(__file__).resolve().parents[1] / "variants"

# The filings labelled when these totals were taken; filings added to the
# corpus later are extracted too but not counted here.
FILINGS = {
    "10k/aapl-fy2024-10k-ex21", "10k/cigf5-fy2015-item13-table", "10k/kmx-trust-2019-3-abs",
    "10k/mdrx-fy1999-incorporated", "10k/meta-fy2024-incorporated", "10k/xom-fy2025-ex21-only",
    "424b/alzn-2026-atm", "424b/bofa-finance-2023-autocall-note", "424b/calidi-2025-registered-direct",
    "424b/ensysce-2025-registered-direct", "424b/ess-2025-atm", "424b/ffic-2024-prelim-followon",
    "424b/fps-2026-followon-b4", "424b/mlci-2026-babybond-b1", "424b/nee-2025-atm-7-agents",
    "424b/ngne-2026-followon-prefunded", "424b/td-2026-structured-note", "424b/tpr-2024-notes-prelim",
    "8k/aapl-2015-503-bylaws", "8k/aapl-2019-507-votes", "8k/aapl-2024-q1-earnings", "8k/atrinsic-2016-801",
    "8k/bke-2024-q3-earnings", "8k/cat-2022-q1-earnings", "8k/enph-2025-502-507-plan-votes",
    "8k/expertelligence-2009-401", "8k/f-2025-502-cfo-appointment", "8k/flws-507-votes",
    "8k/iff-2025-507-votes", "8k/jwn-2023-502e-three-execs", "8k/lumn-2025-502-cao-succession",
    "8k/luv-2025-502-directors-retire", "8k/m-2025-502-separation-agreement", "8k/nexpoint-2023-801",
    "8k/nvda-2026-q4-earnings", "8k/orcl-2014-q4-earnings", "8k/orcl-2019-502-fairhead",
    "8k/para-2024-502-gc-departure", "8k/pfe-2025-507-votes", "8k/sears-2004-q2-earnings",
    "8k/southern-2007-q4-earnings", "8k/southern-2013-801", "def14a/enph-2026", "def14a/expe-2020",
    "def14a/f-2026", "def14a/ford-2025", "def14a/luv-2026", "def14a/mar-2026", "def14a/nvda-2026",
    "def14a/para-2025", "def14a/troweprice-index-2023", "s1/unicycive-2021-ipo-s1a", "sc13-xml/aadi-bml-13d",
    "sc13-xml/avis-pentwater-13ga", "sc13-xml/elastic-pictet-13d", "sc13-xml/femto-corley-13ga",
    "sc13-xml/ftlf-askeladden-13g", "sc13-xml/gbtg-amex-13da", "sc13-xml/jushi-marex-13g",
    "sc13-xml/seaport-arch-13d", "sc13d/solarcity-musk-2012", "sc13g/livent-millennium-2024",
    "sc13g/tesla-musk-2011", "sc13g/tesla-musk-2012-a1", "sc13g/trinity-blackrock-2024-a3",
    "sc13g/yelp-levchin-2013",
    "8k/aapl-2004-q3-earnings", "8k/crm-2025-507-votes-502-plan", "8k/jpm-2025-502-coo-succession",
    "8k/jpm-2025-502e-ceo-pay", "8k/luv-2025-502c-pao-handover", "8k/mar-2025-502-director-elected",
    "8k/orcl-2022-q4-earnings", "8k/so-2005-q4-earnings-text", "def14a/crm-2026", "def14a/jpm-2026",
    "def14a/pfe-2026", "sc13-xml/mercury-joseph-13d",
}

# (right, wrong, missing, spurious) per kind when the totals were taken: right is
# a floor, the other three are ceilings.
EXPECTED = {
    "10-K": (282, 0, 0, 0),
    "424B/S-1": (83, 0, 0, 0),
    "8-K": (246, 0, 0, 0),
    "DEF 14A": (2390, 0, 0, 0),
    "SC 13D/G": (320, 0, 0, 0),
}

# The same over every variant the shared specs and tests/variants build.
EXPECTED_VARIANTS = {
    "10-K": (380, 0, 0, 0),
    "424B/S-1": (29, 0, 0, 0),
    "8-K": (642, 0, 0, 0),
    "DEF 14A": (3446, 0, 0, 0),
    "SC 13D/G": (294, 0, 0, 0),
}


def worse_than(expected, totals):
    got = {kind: (t["right"], t["wrong"], t["missing"], t["spurious"]) for kind, t in totals.items()}
    worse = {}
    for kind, (right, wrong, missing, spurious) in expected.items():
        g = got.get(kind, (0, 0, 0, 0))
        if g[0] < right or g[1] > wrong or g[2] > missing or g[3] > spurious:
            worse[kind] = g
    return worse


@pytest.mark.realdata
def test_labelled_filings_read_value_by_value(labelled_extraction, capsys):
    scorer, filings, workdir = labelled_extraction
    known = [s for s in filings if s["_id"] in FILINGS]
    assert len(known) == len(FILINGS)
    totals = scorer.score(known, scorer.read_tables(str(workdir)), quiet=False)
    worse = worse_than(EXPECTED, totals)
    # On a regression the scorer's lines (captured above) name every value that is not right.
    assert not worse, "worse than %s: %s\n%s" % (EXPECTED, worse, capsys.readouterr().out)


@pytest.mark.realdata
def test_variants_of_labelled_filings(tmp_path, capsys):
    tools = REALDATA.parent / "tools"
    if not (tools / "score_variants.py").is_file():
        pytest.skip("no labelled corpus or scorer")
    modules = {}
    for name in ("score_variants", "score_real_filings"):
        spec = importlib.util.spec_from_file_location(name, tools / (name + ".py"))
        modules[name] = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(modules[name])
    variants, scorer = modules["score_variants"], modules["score_real_filings"]
    corpus = tmp_path / "corpus"
    corpus.mkdir()
    folders = [variants.SPECS] + ([str(VARIANT_SPECS)] if VARIANT_SPECS.is_dir() else [])
    variants.build(str(corpus), None, folders)
    filings = scorer.load_corpus(str(corpus))
    work = tmp_path / "work"
    work.mkdir()
    scorer.build_raw_tier(str(work), filings)
    from vormel_datasets import _sec_internal
    _sec_internal.extract_all_py(str(work), force=True)
    totals = scorer.score(filings, scorer.read_tables(str(work)), quiet=False)
    worse = worse_than(EXPECTED_VARIANTS, totals)
    assert not worse, "worse than %s: %s\n%s" % (EXPECTED_VARIANTS, worse, capsys.readouterr().out)
