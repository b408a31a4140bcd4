#!/usr/bin/env python3
"""Records every output of the batch tool over the samples, the test fixtures and the real files,
so that two builds can be compared byte for byte (a change that should leave the outputs alone).

Usage:
  tools/output_snapshot.py record BUILD_DIR SNAPSHOT_DIR   run the matrix, keep every output
  tools/output_snapshot.py compare SNAPSHOT_A SNAPSHOT_B   list the outputs that differ

Each run of the matrix is one input file with one set of options; what it keeps is the exit
status, stdout, stderr and every file the run wrote (results file, worksheets, converted files,
tables, sessions). The inputs (the samples, the test fixtures and, when ../shared/data/real stands
beside the checkout, the real files) are copied to one fixed scratch folder first and the runs
work there, so that the paths the outputs print are the same whichever checkout is recorded.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
REAL = ROOT.parent / "shared" / "data" / "real"
SCRATCH = Path("/tmp/vorlane-output-snapshot")
INPUTS = SCRATCH / "in"
WORK = SCRATCH / "out"


def copy_inputs():
    """Copies every input to INPUTS; (path, kind) of each, kind gal, export, table, set or
    correlator."""
    if SCRATCH.exists():
        shutil.rmtree(SCRATCH)
    shutil.copytree(ROOT / "samples", INPUTS / "samples")
    shutil.copytree(ROOT / "tests" / "fixtures", INPUTS / "fixtures")
    if REAL.is_dir():
        shutil.copytree(REAL, INPUTS / "real")
    found = []
    for p in sorted((INPUTS / "samples").glob("*.GAL")):
        found.append((p, "gal"))
    for p in sorted((INPUTS / "samples" / "series").glob("*.GAL")):
        found.append((p, "gal"))
    for p in sorted((INPUTS / "fixtures").glob("*.GAL")):
        found.append((p, "gal"))
    for p in sorted((INPUTS / "samples").glob("*.csv")):
        found.append((p, "export"))
    for p in sorted((INPUTS / "samples").glob("*/set.csv")):
        found.append((p, "set"))
    for p in sorted((INPUTS / "fixtures").glob("*.csv")):
        found.append((p, "table"))
    for p in sorted((INPUTS / "real").glob("*.GAL")):
        found.append((p, "gal"))
    for p in sorted((INPUTS / "real" / "goniometer-export").glob("*.csv")):
        found.append((p, "export"))
    for p in sorted((INPUTS / "real").glob("correlator/*/*.ASC")):
        found.append((p, "correlator"))
    return found


# Options per kind of input. OUT stands for the scratch folder.
COMMON = [
    [],
    ["--json"],
    ["--dndc", "0.11"],
    ["--dndc", "0.11", "--json"],
    ["--method", "guinier", "--dndc", "0.11", "--dndc-err", "0.002"],
    ["--method", "zimm", "--dndc", "0.11", "--json"],
    ["--method", "berry", "--order", "2", "--auto-range", "--rg-from", "zero-conc",
     "--dndc", "0.11"],
    ["--method", "berry", "--order", "2", "--auto-range", "--rg-from", "zero-conc",
     "--dndc", "0.11", "--json"],
    ["--method", "debye", "--dndc", "0.11", "--json"],
    ["--method", "debye", "--grid", "100:1500:10:40", "--rg-from", "zero-conc", "--dndc", "0.11"],
    ["--method", "one-angle", "--dndc", "0.11", "--json"],
    ["--method", "one-angle", "--assume-rg", "200", "--dndc", "0.11"],
    ["--method", "guinier", "--angles", "2:6", "--order", "2", "--rg-order", "2", "--dndc", "0.11"],
    ["--method", "zimm", "--kill-conc", "2", "--kill-angle", "1", "--kill-point", "3:4",
     "--dndc", "0.11", "--json"],
    ["--compare", "--dndc", "0.11"],
    ["--compare", "--dndc", "0.11", "--json"],
    ["--find-dust", "--dndc", "0.11"],
    ["--suggest-dust", "--dndc", "0.11", "--json"],
    ["--method", "berry", "--find-dust", "3", "--dndc", "0.11", "--json"],
    ["--inspect"],
    ["--inspect", "--json"],
    ["--convert-to", "OUT/converted.GAL"],
    ["--convert-to", "OUT/converted.csv"],
    ["--dndc", "0.11", "--results-file", "OUT/results.txt", "--origin-angle", "OUT/angle.DAT",
     "--origin-conc", "OUT/conc.DAT", "--table", "OUT/table.csv"],
    ["--method", "zimm", "--dndc", "0.11", "--kill-point", "2:3", "--save-session",
     "OUT/saved.vsession"],
    ["--dndc", "0.11", "--monte-carlo", "40", "--seed", "7", "--rayleigh-rel", "0.03",
     "--threads", "2"],
]


def record(build, snapshot):
    tool = Path(build).resolve() / "src" / "cli" / "vorlane-analyze"
    snapshot = Path(snapshot).resolve()
    if snapshot.exists():
        shutil.rmtree(snapshot)
    snapshot.mkdir(parents=True)
    runs = 0
    for path, kind in copy_inputs():
        options = COMMON if kind != "correlator" else [["--inspect"], ["--inspect", "--json"]]
        extras = [[], ["--standard-rayleigh", "1.2e-5"]] if kind == "set" else [[]]
        for i, opts in enumerate(options):
            for j, extra in enumerate(extras):
                if WORK.exists():
                    shutil.rmtree(WORK)
                WORK.mkdir(parents=True)
                args = [a.replace("OUT", str(WORK)) for a in opts] + extra
                p = subprocess.run([str(tool), *args, str(path)], capture_output=True,
                                   timeout=300, cwd=WORK)
                out = snapshot / f"{path.parent.name}__{path.name}__{i:02d}{'abc'[j]}"
                out.mkdir()
                (out / "status").write_text(f"{p.returncode}\n")
                (out / "stdout").write_bytes(p.stdout)
                (out / "stderr").write_bytes(p.stderr)
                (out / "args").write_text(" ".join(args) + "\n")
                for f in sorted(WORK.iterdir()):
                    shutil.copy(f, out / ("file." + f.name))
                runs += 1
    # A series with the scaling laws.
    series = sorted(str(p) for p in (INPUTS / "samples" / "series").glob("*.GAL"))
    for i, opts in enumerate([["--scaling", "--dndc", "0.11"],
                              ["--scaling", "--dndc", "0.11", "--json", "--jobs", "3"]]):
        p = subprocess.run([str(tool), *opts, *series], capture_output=True, timeout=300)
        out = snapshot / f"series__{i:02d}"
        out.mkdir()
        (out / "status").write_text(f"{p.returncode}\n")
        (out / "stdout").write_bytes(p.stdout)
        (out / "stderr").write_bytes(p.stderr)
        runs += 1
    print(f"{runs} runs recorded in {snapshot}")


def compare(a, b):
    a, b = Path(a), Path(b)
    names = sorted({p.relative_to(a) for p in a.rglob("*") if p.is_file()} |
                   {p.relative_to(b) for p in b.rglob("*") if p.is_file()})
    differ = 0
    for n in names:
        pa, pb = a / n, b / n
        if not pa.exists() or not pb.exists() or pa.read_bytes() != pb.read_bytes():
            differ += 1
            print(f"differs: {n}")
    print(f"{len(names)} outputs compared, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        print(__doc__)
        sys.exit(2)
