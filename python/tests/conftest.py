"""What the tests share: the batch tool to compare with, the data files, and small files made
to the raw data layout."""

import json
import math
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = SOURCE / "samples"
FIXTURES = SOURCE / "tests" / "fixtures"
TOOL = os.environ.get("VORLANE_ANALYZE", str(SOURCE / "build" / "src" / "cli" / "vorlane-analyze"))
REAL = pathlib.Path(os.environ.get("VORLANE_REAL_DATA", "/nonexistent"))


class Run:
    def __init__(self, process):
        self.status = process.returncode
        self.stdout = process.stdout
        self.stderr = process.stderr
        self.object = json.loads(process.stdout) if process.stdout.strip().startswith("{") \
            else None

    def message(self):
        """The tool's message, without its name."""
        lines = [l for l in self.stderr.splitlines() if l.strip()]
        assert lines, "the tool said nothing on stderr"
        return lines[-1].removeprefix("vorlane-analyze: ")


def tool(*args):
    """vorlane-analyze with the arguments and --json."""
    process = subprocess.run([TOOL, *map(str, args), "--json"], capture_output=True, text=True)
    return Run(process)


def tool_plain(*args):
    return Run(subprocess.run([TOOL, *map(str, args)], capture_output=True, text=True))


# Readings of a coil in a solvent other than the standard, from the Zimm equation with the Debye
# function, as the raw data file's reader relates readings to Rayleigh ratios.
PI = 3.14159
NA = 6.023e23


def make_gal(path, *, angles=(32, 41, 55, 67, 78, 86, 99, 113, 127, 141), concs=(
        0.0003, 0.0006, 0.0009, 0.0012, 0.0015), mw=4.2e5, rg=230.0, a2=2.7e-4, dndc=0.185,
        wavelength=6328.0, solvent_ri=1.405, standard_ri=1.496, standard_reading=91234.0,
        dark=12.0, noise=0.004, dust=(), deleted=(), repeat=None,
        note="Made for the Python module's tests"):
    """Writes a raw data file; dust is [(conc, angle, factor)], deleted [(conc, angle)] (1-based,
    written negative), repeat a concentration index written twice."""
    lam_cm = wavelength * 1e-8
    k = 4 * PI ** 2 * solvent_ri ** 2 * dndc ** 2 / (NA * lam_cm ** 4)
    concs = list(concs)
    if repeat is not None:
        concs.insert(repeat, concs[repeat - 1])
    rows = []
    for ai, theta in enumerate(angles, start=1):
        t = math.radians(theta)
        q = 4 * PI * solvent_ri * math.sin(t / 2) / lam_cm
        u = (q * rg * 1e-8) ** 2
        p = 2 * (math.exp(-u) + u - 1) / u ** 2
        solvent = 8000.0 / math.sin(t) + dark
        row = [theta, solvent]
        for ci, c in enumerate(concs, start=1):
            r = k * c / (1 / (mw * p) + 2 * a2 * c)
            # A reproducible scatter: a fixed pattern rather than random numbers.
            wobble = 1 + noise * math.sin(7.3 * ai + 3.1 * ci)
            reading = solvent + r * wobble / (math.sin(t) * 1.402e-5 / standard_reading)
            for dc, da, factor in dust:
                if (dc, da) == (ci, ai):
                    reading *= factor
            if (ci, ai) in deleted:
                reading = -reading
            row.append(reading)
        row += [0] * (len(concs) + 1)  # the auxiliary readings, unused
        rows.append(row)
    name = pathlib.Path(path).name
    lines = [
        f'"{name}","10:02:00 AM","3/14/2026","10:51:00 AM","3/14/2026"',
        note,
        "A coil in THF against toluene, angles off 90",
        f'"TST",{wavelength:g},"TOLUENE",{standard_ri},{solvent_ri},2,24,26,{dark},'
        f'{standard_reading},0,90',
        f"{len(angles)},{len(concs) + 1}",
        ",".join(["0"] + [f"{c:.9g}" for c in concs]),
    ]
    for row in rows:
        lines.append(",".join(f"{v:.9g}" for v in row))
    # Latin-1, as older instruments write their notes: a byte that is not UTF-8 stays one.
    pathlib.Path(path).write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def made(tmp_path_factory):
    """The files made for the tests, by kind."""
    d = tmp_path_factory.mktemp("made")
    return {
        "coil": make_gal(d / "COIL.GAL", deleted=[(2, 4)], repeat=3),
        "dust": make_gal(d / "DUSTY.GAL", dust=[(3, 2, 1.9), (5, 7, 1.6)]),
        "one-angle": make_gal(d / "ONEANGLE.GAL", angles=(88,)),
        "latin": make_gal(d / "LATIN.GAL", note="Polystyrène à 25 °C, opérateur Hélène"),
    }
