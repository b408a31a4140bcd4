"""vorlane.dls against vorlane-analyze --dls --json: the same object for the same options on a
measurement set, a folder, one correlator file and the real files, and the tool's refusals."""

import pytest

import vorlane
from conftest import REAL, SAMPLES, tool

DLS = SAMPLES / "dls"
CASES = [
    ("set, recommended route", [DLS / "concentrations" / "set.csv"], {"dndc": 0.110}),
    ("set, Guinier, third order", [DLS / "concentrations" / "set.csv"],
     {"method": "guinier", "dndc": 0.110, "order": 3}),
    ("set, distribution, window", [DLS / "two-modes" / "set.csv"],
     {"dndc": 0.110, "distribution": True, "fraction": 0.2}),
    ("folder", [DLS / "bad-repeat"], {}),
    ("one file", [DLS / "narrow" / "ps250k_1mgmL_037_rep1.ASC"], {}),
]


def tool_args(paths, options):
    args = [*paths, "--dls"]
    for name, value in options.items():
        option = {"order": "--dls-order", "fraction": "--dls-fraction",
                  "distribution": "--dls-distribution"}.get(name, "--" + name.replace("_", "-"))
        args += [option] if value is True else [option, str(value)]
    return args


@pytest.mark.parametrize("name,paths,options", CASES, ids=[c[0] for c in CASES])
def test_dls_equals_the_tools_json(name, paths, options):
    for p in paths:
        if not p.exists():
            pytest.skip(f"{p} is not among the samples")
    expected = tool(*tool_args(paths, options))
    assert expected.status == 0, expected.stderr
    got = vorlane.dls(paths if len(paths) > 1 else paths[0], **options)
    assert got.to_dict() == expected.object
    assert got.rh == expected.object["dls"]["rh"]


def test_a_run_set_aside_leaves_gamma_against_q2():
    folder = DLS / "bad-repeat"
    first = vorlane.dls(folder)
    flagged = [m for m in first.measurements if m.get("flag")]
    assert flagged, "the bad repeat is flagged"
    name = flagged[0]["file"]
    aside = vorlane.dls(folder, set_aside=[name])
    assert aside.to_dict() == tool(folder, "--dls", "--dls-set-aside", name).object
    assert aside.rh != first.rh


def test_no_radius_is_said_as_the_tool_says_it():
    folder = DLS / "narrow"
    names = [p.name for p in sorted(folder.glob("ps*.ASC"))]
    expected = tool(folder, "--dls", *[f"--dls-set-aside={n}" for n in names])
    assert expected.status == 3
    got = vorlane.dls(folder, set_aside=names)
    assert got.to_dict() == expected.object
    assert got.rh is None and got.not_computed == expected.object["statusText"]
    assert vorlane.dls(folder).not_computed is None


def test_refusals_carry_the_tools_message():
    folder = DLS / "bad-repeat"
    with pytest.raises(ValueError) as refused:
        vorlane.dls(folder, set_aside="no-such-file.ASC")
    assert str(refused.value) == tool(folder, "--dls", "--dls-set-aside",
                                      "no-such-file.ASC").message()
    with pytest.raises(ValueError) as refused:
        vorlane.dls(folder, order=4)
    assert str(refused.value) == tool(folder, "--dls", "--dls-order", "4").message()
    with pytest.raises(ValueError):
        vorlane.dls(SAMPLES / "PS200K.GAL")


def test_the_real_correlator_folder():
    folder = REAL / "correlator" / "ps290k-toluene"
    if not folder.is_dir():
        pytest.skip("the real files are not here")
    expected = tool(folder, "--dls")
    assert expected.status == 0, expected.stderr
    assert vorlane.dls(folder).to_dict() == expected.object
