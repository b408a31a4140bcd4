"""The module against the batch tool: the same options give the same object, bit for bit, and
the same refusals with the same words."""

import json
import os
import pathlib
import signal
import subprocess
import sys
import threading

import numpy as np
import pytest

import vorlane
from conftest import FIXTURES, REAL, SAMPLES, SOURCE, tool, tool_plain

SAMPLE_FILES = sorted(SAMPLES.glob("*.GAL")) + sorted(SAMPLES.glob("*.csv")) + \
    [SAMPLES / "PS400K-set" / "set.csv"] + sorted((SAMPLES / "series").glob("*.GAL"))


def real_files():
    if not REAL.is_dir():
        return []
    return sorted(p for p in REAL.rglob("*") if p.is_file() and p.suffix.upper() != ".MD")


def same(target, tool_args, **keywords):
    """analyse(target, **keywords) against vorlane-analyze FILE tool_args --json: the same
    object, or the same refusal."""
    path = target.path if isinstance(target, vorlane.Measurement) else target
    run = tool(path, *tool_args)
    if run.status in (0, 3):
        result = vorlane.analyse(target, **keywords)
        assert result.to_dict() == run.object
        assert (result.not_computed is not None) == (run.status == 3)
        return result
    with pytest.raises(ValueError) as refused:
        vorlane.analyse(target, **keywords)
    assert str(refused.value) == run.message()
    return None


# --- every sample and real file -------------------------------------------------------------

@pytest.mark.parametrize("path", SAMPLE_FILES, ids=lambda p: p.name)
@pytest.mark.parametrize("options", [{}, {"dndc": 0.11}], ids=["recommended", "dndc"])
def test_each_sample_gives_the_tools_object(path, options):
    args = [a for k, v in options.items() for a in ("--" + k, v)]
    same(str(path), args, **options)


@pytest.mark.parametrize("path", real_files() or [None], ids=lambda p: p and p.name or "none")
def test_each_real_file_gives_the_tools_object(path):
    if path is None:
        pytest.skip("no real data files here (VORLANE_REAL_DATA)")
    same(str(path), [])
    same(str(path), ["--dndc", "0.11", "--method", "zimm"], dndc=0.11, method="zimm")
    inspected = tool(path, "--inspect")
    if inspected.status == 0:
        assert vorlane.read(path).header == inspected.object


# --- routes, comparison, dust, one angle on files made for it --------------------------------

ROUTES = [
    ({}, []),
    ({"method": "guinier"}, ["--method", "guinier"]),
    ({"method": "zimm", "order": 2}, ["--method", "zimm", "--order", "2"]),
    ({"method": "berry", "auto_range": True}, ["--method", "berry", "--auto-range"]),
    ({"method": "guinier", "angles": (2, 9), "order": 3},
     ["--method", "guinier", "--angles", "2:9", "--order", "3"]),
    ({"method": "debye", "grid": (50, 900, 5, 40)}, ["--method", "debye", "--grid", "50:900:5:40"]),
    ({"method": "zimm", "rg_from": "zero-conc", "zero_conc_order": 2},
     ["--method", "zimm", "--rg-from", "zero-conc", "--zero-conc-order", "2"]),
    ({"method": "guinier", "rg_order": 2, "cr_order": 2},
     ["--method", "guinier", "--rg-order", "2", "--cr-order", "2"]),
    ({"method": "one-angle"}, ["--method", "one-angle"]),
    ({"angle": 67.0, "assume_rg": 230.0}, ["--angle", "67", "--assume-rg", "230"]),
    ({"dndc_err": 0.002}, ["--dndc-err", "0.002"]),
    ({"kill_point": [(1, 3), (4, 10)], "kill_conc": 5, "kill_angle": [1]},
     ["--kill-point", "1:3,4:10", "--kill-conc", "5", "--kill-angle", "1"]),
    ({"find_dust": True}, ["--find-dust"]),
    ({"suggest_dust": 3.5, "method": "zimm"}, ["--suggest-dust", "3.5", "--method", "zimm"]),
    ({"monte_carlo": 40, "seed": 7, "conc_rel": 0.01, "threads": 2},
     ["--monte-carlo", "40", "--seed", "7", "--conc-rel", "0.01", "--threads", "2"]),
    ({"monte_carlo": 30, "rayleigh_rel": 0.02, "conc_rel_each": 0.005, "method": "debye"},
     ["--monte-carlo", "30", "--rayleigh-rel", "0.02", "--conc-rel-each", "0.005", "--method",
      "debye"]),
]


@pytest.mark.parametrize("kind", ["coil", "dust"])
@pytest.mark.parametrize("options,args", ROUTES, ids=lambda x: str(x))
def test_each_route_gives_the_tools_object(made, kind, options, args):
    same(str(made[kind]), ["--dndc", "0.185", *args], dndc=0.185, **options)


def test_a_note_that_is_not_utf8_reads_as_the_tool_prints_it(made):
    path = str(made["latin"])
    same(path, ["--dndc", "0.185"], dndc=0.185)
    inspected = tool(path, "--inspect")
    assert inspected.status == 0, inspected.stderr
    header = vorlane.read(path).header
    assert header == inspected.object
    assert "Polystyr\ufffdne" in json.dumps(header, ensure_ascii=False)


def test_one_angle_file(made):
    path = str(made["one-angle"])
    result = same(path, ["--dndc", "0.185"], dndc=0.185)
    assert result.method == "one-angle" and result.mw > 0
    same(path, ["--angle", "88", "--assume-rg", "120", "--dndc", "0.185"], angle=88,
         assume_rg=120, dndc=0.185)
    # An angle the file does not hold is refused with the tool's words.
    same(path, ["--angle", "90"], angle=90)


@pytest.mark.parametrize("kind", ["coil", "dust"])
def test_comparison_gives_the_tools_object(made, kind):
    path = str(made[kind])
    comparison = vorlane.compare(path, dndc=0.185, kill_point=(2, 5))
    assert comparison.to_dict() == tool(path, "--compare", "--dndc", "0.185", "--kill-point",
                                        "2:5").object
    with pytest.raises(TypeError, match="compare\\(\\) does not take method"):
        vorlane.compare(path, method="zimm")


def test_dust_found_is_the_tools(made):
    path = str(made["dust"])
    found = vorlane.find_dust(path, method="guinier")
    assert found == tool(path, "--suggest-dust", "--method", "guinier").object["dust"]
    assert {(d["conc"], d["angle"]) for d in found} == {(3, 2), (5, 7)}


def test_a_measurement_set_and_an_export(tmp_path):
    result = same(str(SAMPLES / "PS400K-set" / "set.csv"), ["--dndc", "0.11"], dndc=0.11)
    assert result.to_dict()["format"] == "set"
    m = vorlane.read(SAMPLES / "PS400K-set" / "set.csv")
    assert m.format == "set"
    assert m.header == tool(SAMPLES / "PS400K-set" / "set.csv", "--inspect").object
    assert m.readings.shape == (len(m.concentrations), len(m.angles))


def test_correlator_measurement_arrays():
    path = SAMPLES / "PS400K-set" / "PS400K_0.9mgmL_2.ASC"
    m = vorlane.read(path)
    header = tool(path, "--inspect").object
    assert m.header == header
    assert not m.has_data_set
    assert m.correlation.shape[0] == len(m.lag_s) > 0
    assert m.count_rate.shape[0] == len(m.count_rate_time_s) > 0
    assert np.all(np.diff(m.lag_s) > 0)
    # It is no data set to analyse: refused as the tool refuses it.
    same(str(path), [])
    with pytest.raises(ValueError):
        m.kill_point(1, 1)


# --- reading ---------------------------------------------------------------------------------

def test_arrays_are_the_files():
    m = vorlane.read(FIXTURES / "DELETED.GAL")
    d = tool(FIXTURES / "DELETED.GAL", "--method", "zimm").object
    assert m.angles.tolist() == d["angleDeg"]
    assert m.q.tolist() == d["q"]
    assert m.concentrations.tolist() == d["conc"]
    assert m.rayleigh.tolist() == d["rayleigh"]
    assert m.c_over_r.tolist() == d["cOverR"]
    assert np.abs(np.array(d["intensity"])).tolist() == m.readings.tolist()
    # The file's own deletions are written negative.
    assert m.deleted.any() and (np.array(d["intensity"])[m.deleted] < 0).all()


def test_read_from_bytes_is_the_file():
    path = SAMPLES / "PMMA500K.GAL"
    from_file = vorlane.read(path)
    from_bytes = vorlane.read(data=path.read_bytes(), format="gal")
    assert from_bytes.readings.tolist() == from_file.readings.tolist()
    assert from_bytes.sha256 == from_file.sha256
    with pytest.raises(ValueError, match='not in the format "open-table"'):
        vorlane.read(data=path.read_bytes(), format="open-table")
    with pytest.raises(ValueError, match='format: "nope" is not one of'):
        vorlane.read(data=path.read_bytes(), format="nope")


@pytest.mark.parametrize("name", ["CUTSHORT.GAL", "TOOMANY.GAL", "MISSING.GAL"])
def test_read_errors_carry_the_tools_message_and_line(name):
    path = FIXTURES / name
    run = tool(path)
    assert run.status == 2
    with pytest.raises(vorlane.ReadError) as refused:
        vorlane.read(path)
    assert isinstance(refused.value, ValueError)
    assert str(refused.value) == run.message()
    with pytest.raises(vorlane.ReadError, match="^" + str(refused.value)[:20]):
        vorlane.analyse(path)


def test_a_read_error_names_its_line():
    with pytest.raises(vorlane.ReadError) as refused:
        vorlane.read(FIXTURES / "CUTSHORT.GAL")
    assert refused.value.line == 10


# --- keywords --------------------------------------------------------------------------------

@pytest.mark.parametrize("keywords,args", [
    ({"order": 2}, ["--order", "2"]),
    ({"method": "spline"}, ["--method", "spline"]),
    ({"dndc": "x"}, ["--dndc", "x"]),
    ({"dndc": 0}, ["--dndc", "0"]),
    ({"method": "debye", "auto_range": True}, ["--method", "debye", "--auto-range"]),
    ({"seed": 3}, ["--seed", "3"]),
    ({"monte_carlo": 0}, ["--monte-carlo", "0"]),
    ({"kill_conc": 40, "method": "zimm"}, ["--kill-conc", "40", "--method", "zimm"]),
    ({"find_dust": True, "suggest_dust": True}, ["--find-dust", "--suggest-dust"]),
    ({"angles": (9, 2), "method": "guinier"}, ["--angles", "9:2", "--method", "guinier"]),
    ({"geometry": "VH"}, ["--geometry", "VH"]),
])
def test_bad_values_are_refused_in_the_tools_words(keywords, args):
    path = SAMPLES / "PS200K.GAL"
    run = tool(path, *args)
    assert run.status == 2
    with pytest.raises(ValueError) as refused:
        vorlane.analyse(path, **keywords)
    assert str(refused.value) == run.message()


def test_unknown_keywords_are_type_errors_as_python_words_them():
    path = SAMPLES / "PS200K.GAL"
    assert tool(path, "--colour=red").status == 2  # the tool has no such option either
    for call in (lambda: vorlane.analyse(path, colour="red"),
                 lambda: vorlane.series([path], colour="red"),
                 lambda: vorlane.dls(path, colour="red"),
                 lambda: vorlane.read(path, colour="red")):
        with pytest.raises(TypeError, match="got an unexpected keyword argument 'colour'"):
            call()
    with pytest.raises(TypeError, match="analyse\\(\\) does not take table"):
        vorlane.analyse(path, table="t.csv")
    with pytest.raises(TypeError, match="kill_conc: a dict"):
        vorlane.analyse(path, kill_conc={1: 2})


def test_a_measurement_read_takes_no_standard():
    m = vorlane.read(SAMPLES / "PEO300K-intensities.csv", standard_rayleigh=1.4e-5)
    with pytest.raises(ValueError, match="--standard-rayleigh: .* is read already"):
        vorlane.analyse(m, standard_rayleigh=1.4e-5)
    path = SAMPLES / "PEO300K-intensities.csv"
    assert vorlane.analyse(m).to_dict() == tool(path, "--standard-rayleigh", "1.4e-05").object


# --- screening -------------------------------------------------------------------------------

def test_screening_a_measurement_is_the_tools_deletions(made):
    path = str(made["coil"])
    m = vorlane.read(path)
    m.kill_point(2, 3)
    m.kill_angle(10)
    m.kill_conc(6)
    assert m.steps == ["Kill reading 2:3", "Kill angle 10", "Kill concentration 6"]
    assert m.deleted[2, 2] and m.deleted[:, 9][1:].all() and m.deleted[6].all()
    screened = vorlane.analyse(m, method="zimm", dndc=0.185)
    assert screened.to_dict() == tool(path, "--method", "zimm", "--dndc", "0.185",
                                      "--kill-point", "2:3", "--kill-angle", "10",
                                      "--kill-conc", "6").object


def test_undo_and_redo(made):
    path = str(made["coil"])
    m = vorlane.read(path)
    before = m.readings.copy(), m.deleted.copy()
    m.kill_conc(3)
    m.kill_point(1, 1)
    assert m.undo() == "Kill reading 1:1"
    assert m.undo() == "Kill concentration 3"
    assert m.undo() is None
    assert (m.readings == before[0]).all() and (m.deleted == before[1]).all()
    assert vorlane.analyse(m).to_dict() == tool(path).object
    assert m.redo() == "Kill concentration 3"
    assert m.steps == ["Kill concentration 3"]
    assert vorlane.analyse(m).to_dict() == tool(path, "--kill-conc", "3").object
    # Every deletion restored, the file's own (2:4) too.
    assert before[1][2, 3]
    m.restore_all()
    assert not m.deleted.any()
    assert m.steps == ["Kill concentration 3", "Revert all"]
    with pytest.raises(IndexError):
        m.kill_conc(40)


def test_the_analysis_leaves_the_measurement_as_it_was(made):
    m = vorlane.read(made["dust"])
    deleted = m.deleted.copy()
    result = vorlane.analyse(m, find_dust=True, kill_conc=1)
    assert (m.deleted == deleted).all() and m.steps == []
    assert result.measurement().deleted.sum() > deleted.sum()


# --- series, sessions, files written --------------------------------------------------------

def test_series_gives_the_tools_object():
    paths = sorted(str(p) for p in (SAMPLES / "series").glob("*.GAL"))
    paths.append(str(FIXTURES / "CUTSHORT.GAL"))  # refused, in its place
    s = vorlane.series(paths, dndc=0.11, jobs=2)
    assert s.to_dict() == tool(*paths, "--dndc", "0.11", "--jobs", "2", "--scaling").object
    assert s.files[-1]["status"] == tool(paths[-1]).message()
    assert 0.4 < s.nu < 0.7
    plain = vorlane.series(paths[:3], scaling=False, method="zimm")
    assert "scaling" not in plain.to_dict()
    assert plain.to_dict() == tool(*paths[:3], "--method", "zimm").object


def test_series_table_is_the_tools(tmp_path):
    paths = sorted(str(p) for p in (SAMPLES / "series").glob("*.GAL"))[:4]
    out = tmp_path / "t.csv"
    tool_plain(*paths, "--dndc", "0.11", "--table", out)
    assert vorlane.series(paths, dndc=0.11, scaling=False).table_csv() == out.read_text()


def test_session_saved_and_replayed(made, tmp_path):
    path = str(made["coil"])
    m = vorlane.read(path)
    m.kill_point(3, 4)
    result = vorlane.analyse(m, method="berry", dndc=0.185)
    session = tmp_path / "coil.vsession"
    result.save_session(session)
    replayed = vorlane.replay(session)
    assert replayed.to_dict() == tool("--session", session).object
    assert replayed.session["matchesRecorded"] is True
    assert replayed.mw == result.mw and replayed.rg == result.rg
    read = vorlane.read_session(session)
    assert read["dataFile"]["sha256"] == m.sha256
    assert read["screening"] == [{"kill": "reading", "conc": 3, "angle": 4}]
    drawn = vorlane.replay(session, monte_carlo=20, seed=2)
    assert drawn.to_dict() == tool("--session", session, "--monte-carlo", "20", "--seed",
                                   "2").object


def test_results_file_and_conversion_are_the_tools(made, tmp_path):
    path = str(made["coil"])
    # The block names the results file: both are written to the same one.
    results, ours = tmp_path / "results.txt", tmp_path / "ours.txt"
    vorlane.write_results_file(vorlane.analyse(path, method="zimm", dndc=0.185), results)
    results.rename(ours)
    tool_plain(path, "--method", "zimm", "--dndc", "0.185", "--results-file", results)
    assert ours.read_text() == results.read_text()
    for ext in ("GAL", "csv"):
        a, b = tmp_path / f"a.{ext}", tmp_path / f"b.{ext}"
        assert vorlane.convert(SAMPLES / "PEO300K-intensities.csv", a) != ""
        tool_plain(SAMPLES / "PEO300K-intensities.csv", "--convert-to", b)
        assert a.read_bytes() == b.read_bytes()
    with pytest.raises(ValueError, match="neither a raw data file"):
        vorlane.convert(path, tmp_path / "x.txt")


def test_result_attributes_are_its_object(made):
    r = vorlane.analyse(made["coil"], dndc=0.185)
    d = r.to_dict()
    assert (r.mw, r.mw_err, r.rg, r.rg_err, r.a2, r.a2_err) == (
        d["mw"], d["mwErr"], d["rgZero"], d["rgZeroErr"], d["a2"], d["a2Err"])
    assert r.rg_app[1:].tolist() == d["rgApp"][1:]
    assert np.isnan(r.rg_app_err[0])
    assert r.global_zimm == d["globalZimm"] and r.zero_conc_line == d["zeroConcLine"]


# --- long work -------------------------------------------------------------------------------

def test_monte_carlo_stops_on_ctrl_c(made):
    timer = threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            vorlane.monte_carlo(made["coil"], draws=1000000, threads=1)
    finally:
        timer.cancel()


def test_a_series_stops_on_ctrl_c():
    paths = sorted(str(p) for p in (SAMPLES / "series").glob("*.GAL")) * 4
    timer = threading.Timer(0.5, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            vorlane.series(paths, jobs=1, monte_carlo=1000000, threads=1)
    finally:
        timer.cancel()


def test_analyses_run_side_by_side_in_threads(made):
    expected = vorlane.analyse(made["dust"], dndc=0.185).to_dict()
    results = [None] * 4

    def work(i):
        results[i] = vorlane.analyse(made["dust"], dndc=0.185).to_dict()

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == expected for r in results)


# --- the example -----------------------------------------------------------------------------

def test_the_example_draws_its_plots(tmp_path):
    script = SOURCE / "examples" / "analyse_set.py"
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, str(script), "--out", str(tmp_path)], env=env,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert "Mw" in done.stdout and "nu =" in done.stdout
    # The set's own dn/dc: its Mw is the 4.0e5 g/mol it was made from, within its noise.
    mw = float(done.stdout.split("Mw = ")[1].split()[0])
    assert abs(mw / 4.0e5 - 1) < 0.05, done.stdout
    for name in ("zimm.png", "scaling.png"):
        png = tmp_path / name
        assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
