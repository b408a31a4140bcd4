"""The Python module against C++ and against the batch tool, wall clock:

1. one analysis (the route recommended, with dn/dc) called N times in one interpreter, against
   the same call in C++ (analyse_call_bench);
2. a series of 200 files (vorlane.series) against vorlane-analyze on the same files, both
   printing or giving the whole JSON object with the scaling laws.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py --build build \\
        [--file PS900K.GAL] [--calls 1000]
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time

import vorlane

SOURCE = pathlib.Path(__file__).resolve().parent.parent


def best_of(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(SOURCE / "build"))
    parser.add_argument("--file", default=str(SOURCE / "samples" / "PS1200K.GAL"))
    parser.add_argument("--calls", type=int, default=1000)
    parser.add_argument("--files", type=int, default=200)
    args = parser.parse_args()
    build = pathlib.Path(args.build)

    # 1. One call, N times.
    vorlane.analyse(args.file, dndc=0.11)  # warm
    python_s = best_of(3, lambda: [vorlane.analyse(args.file, dndc=0.11).to_dict()
                                   for _ in range(args.calls)]) / args.calls
    out = subprocess.run([str(build / "bench" / "analyse_call_bench"), "--benchmark_format=json",
                          "--benchmark_repetitions=3"],
                         env=dict(os.environ, VORLANE_BENCH_FILE=args.file),
                         capture_output=True, text=True, check=True).stdout
    rows = json.loads(out)["benchmarks"]
    cxx_s = min(r["real_time"] for r in rows if r.get("run_type") == "iteration") / 1e3
    print(f"analyse {pathlib.Path(args.file).name}: Python {python_s * 1e3:.3f} ms per call, "
          f"C++ {cxx_s * 1e3:.3f} ms; ratio {python_s / cxx_s:.2f}")

    # 2. A series: the sample series copied to the number of files.
    series = sorted((SOURCE / "samples" / "series").glob("*.GAL"))
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlane_python_bench_"))
    try:
        paths = []
        for i in range(args.files):
            p = folder / f"S{i:03d}_{series[i % len(series)].name}"
            shutil.copyfile(series[i % len(series)], p)
            paths.append(str(p))
        tool = str(build / "src" / "cli" / "vorlane-analyze")
        tool_args = [tool, *paths, "--dndc", "0.11", "--scaling", "--json"]
        python_s = best_of(3, lambda: vorlane.series(paths, dndc=0.11).to_dict())
        tool_s = best_of(3, lambda: json.loads(subprocess.run(tool_args, capture_output=True,
                                                              check=True).stdout))
        same = vorlane.series(paths, dndc=0.11).to_dict() == json.loads(
            subprocess.run(tool_args, capture_output=True, check=True).stdout)
        print(f"series of {args.files} files: Python {python_s:.3f} s, vorlane-analyze "
              f"{tool_s:.3f} s; ratio {python_s / tool_s:.2f}; same object: {same}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
