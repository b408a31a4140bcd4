#!/usr/bin/env python3
"""Measures how well the test programs catch small faults ("slips") in the sources.

Each slip of a list (tools/slips.txt describes the format) names a source file, a text that
occurs exactly once in it and what that text becomes. For every slip chosen this script puts the
slip in, rebuilds with ninja, runs every test program and takes the slip out again, restoring the
file's original bytes whatever happens (a failed build, an exception, Ctrl-C). A slip is

  killed        when a test program fails, crashes or runs past its timeout,
  survived      when every test program passes,
  not compiled  when the build fails (counted apart, not as killed),
  invalid       when its text does not occur exactly once (nothing is changed then).

At the end it prints killed / total per layer and overall, and writes the same as JSON.

Usage:
  tools/slip_check.py [options] [ID_OR_LAYER ...]

  ID_OR_LAYER     run only the slips with these ids or in these layers (default: all)
  --slips FILE    the slip list (default: tools/slips.txt)
  --build DIR     the ninja build directory (default: build)
  --summary FILE  where to write the JSON summary (default: BUILD/slip-summary.json)
  --jobs N        ninja -j (default 2)
  --timeout S     seconds each test program may run (default 600)
  --first-kill    stop running test programs once one has killed the slip
  --no-baseline   skip the check that the unchanged sources pass every test program
  --list          list the slips chosen and check their texts, without building

It refuses to run when git shows uncommitted changes to any file it would change.
Run from anywhere; paths in the list are relative to the top of the repository.
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FAILED_TEST = re.compile(r"^\[  FAILED  \] ([\w/]+\.[\w/]+)", re.MULTILINE)


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(text[i + 1], "\\" + text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_slips(path):
    """The slips of the list, in order: dicts with id, layer, file, what, find, replace."""
    slips, block = [], {}
    keys = ("id", "layer", "file", "what", "find", "replace")
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines() + [""], 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                missing = [k for k in keys if k not in block]
                if missing:
                    sys.exit(f"{path}:{number}: slip {block.get('id', '?')} lacks {missing}")
                slips.append(block)
                block = {}
            continue
        key, sep, value = line.partition(":")
        if not sep or key not in keys:
            sys.exit(f"{path}:{number}: expected one of {', '.join(keys)} followed by ':'")
        value = value[1:] if value.startswith(" ") else value
        block[key] = unescape(value) if key in ("find", "replace") else value.strip()
    ids = [s["id"] for s in slips]
    duplicates = sorted({i for i in ids if ids.count(i) > 1})
    if duplicates:
        sys.exit(f"{path}: ids used twice: {duplicates}")
    return slips


def uncommitted(files):
    """The files among these that git shows as changed (staged or not) or untracked."""
    result = subprocess.run(["git", "status", "--porcelain", "--"] + files, cwd=ROOT,
                            capture_output=True, text=True, check=True)
    return [line[3:] for line in result.stdout.splitlines()]


def build(build_dir, jobs):
    """True when ninja brings the build up to date; the tail of its output otherwise."""
    result = subprocess.run(["ninja", "-C", str(build_dir), f"-j{jobs}"], capture_output=True,
                            text=True)
    return result.returncode == 0, result.stdout[-3000:] + result.stderr[-2000:]


def test_programs(build_dir):
    programs = sorted(p for p in (build_dir / "tests").glob("*_tests")
                      if p.is_file() and os.access(p, os.X_OK))
    if not programs:
        sys.exit(f"no test programs in {build_dir / 'tests'}: build first")
    return programs


def run_program(program, timeout):
    """'passed', or how the program failed: ('failed'|'crashed'|'timeout', failed test names)."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # A session of its own, so that a timeout ends the program and whatever it started.
    proc = subprocess.Popen([str(program), "--gtest_brief=1"], cwd=program.parent, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace", start_new_session=True)
    try:
        output, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return "timeout", []
    except BaseException:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise
    if proc.returncode == 0:
        return "passed", []
    failed = sorted(set(FAILED_TEST.findall(output)))
    return ("crashed" if proc.returncode < 0 or not failed else "failed"), failed


def run_tests(programs, timeout, first_kill):
    """What each program that did not pass said: {program name: {how, tests}}."""
    kills = {}
    for program in programs:
        how, tests = run_program(program, timeout)
        if how != "passed":
            kills[program.name] = {"how": how, "tests": tests}
            if first_kill:
                break
    return kills


def try_slip(slip, build_dir, programs, args):
    path = ROOT / slip["file"]
    original = path.read_bytes()
    text = original.decode("utf-8")
    count = text.count(slip["find"])
    if count != 1:
        return {"outcome": "invalid", "detail": f"the text occurs {count} times"}
    try:
        path.write_bytes(text.replace(slip["find"], slip["replace"]).encode("utf-8"))
        built, log = build(build_dir, args.jobs)
        if not built:
            return {"outcome": "not compiled", "detail": log.strip().splitlines()[-1:]}
        kills = run_tests(programs, args.timeout, args.first_kill)
        return {"outcome": "killed" if kills else "survived", "kills": kills}
    finally:
        # Fresh bytes with a fresh time, so that ninja rebuilds the file from the original.
        path.write_bytes(original)


def describe(result):
    if result["outcome"] == "killed":
        parts = []
        for program, kill in result["kills"].items():
            tests = kill["tests"]
            shown = ", ".join(tests[:3]) + (f" and {len(tests) - 3} more" if len(tests) > 3 else "")
            parts.append(f"{program} {kill['how']}" + (f" ({shown})" if shown else ""))
        return "killed: " + "; ".join(parts)
    detail = result.get("detail")
    return result["outcome"] + (f": {' '.join(detail) if isinstance(detail, list) else detail}"
                                if detail else "")


def table(slips, results):
    """killed / total and % per layer and overall; not compiled and invalid slips apart."""
    layers = list(dict.fromkeys(s["layer"] for s in slips))
    rows = {}
    for name in layers + ["overall"]:
        chosen = [s for s in slips if name in ("overall", s["layer"])]
        outcomes = [results[s["id"]]["outcome"] for s in chosen]
        killed, survived = outcomes.count("killed"), outcomes.count("survived")
        total = killed + survived
        rows[name] = {"killed": killed, "total": total,
                      "percent": round(100 * killed / total, 1) if total else None,
                      "notCompiled": outcomes.count("not compiled"),
                      "invalid": outcomes.count("invalid")}
    lines = [f"{'layer':<10} {'killed/total':>12} {'%':>6}  not compiled  invalid"]
    for name, row in rows.items():
        percent = "-" if row["percent"] is None else f"{row['percent']:.1f}"
        lines.append(f"{name:<10} {row['killed']:>5} / {row['total']:<4} {percent:>6}  "
                     f"{row['notCompiled']:>12}  {row['invalid']:>7}")
    return rows, "\n".join(lines)


def interrupt(*_):
    """SIGTERM ends the run as Ctrl-C does, through the finally that restores the file."""
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("chosen", nargs="*", metavar="ID_OR_LAYER")
    parser.add_argument("--slips", type=Path, default=ROOT / "tools" / "slips.txt")
    parser.add_argument("--build", type=Path, default=ROOT / "build")
    parser.add_argument("--summary", type=Path)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--first-kill", action="store_true")
    parser.add_argument("--no-baseline", action="store_true")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    build_dir = args.build.resolve()

    slips = read_slips(args.slips)
    if args.chosen:
        known = {s["id"] for s in slips} | {s["layer"] for s in slips}
        unknown = [c for c in args.chosen if c not in known]
        if unknown:
            sys.exit(f"no slip or layer named {unknown}")
        slips = [s for s in slips if s["id"] in args.chosen or s["layer"] in args.chosen]

    if args.list:
        for s in slips:
            count = (ROOT / s["file"]).read_text(encoding="utf-8").count(s["find"])
            state = "ok" if count == 1 else f"INVALID: occurs {count} times"
            print(f"{s['id']:<40} {s['layer']:<9} {s['file']}  {state}\n    {s['what']}")
        return 0

    files = sorted({s["file"] for s in slips})
    changed = uncommitted(files)
    if changed:
        sys.exit("refused: commit or stash the changes to " + ", ".join(changed) + " first")

    signal.signal(signal.SIGTERM, interrupt)
    started = time.time()
    built, log = build(build_dir, args.jobs)
    if not built:
        sys.exit("the unchanged sources do not build:\n" + log)
    programs = test_programs(build_dir)
    if not args.no_baseline:
        kills = run_tests(programs, args.timeout, False)
        if kills:
            sys.exit("the unchanged sources fail tests, so no slip can be measured: " +
                     describe({"outcome": "killed", "kills": kills}))

    results = {}
    try:
        for number, slip in enumerate(slips, 1):
            began = time.time()
            results[slip["id"]] = result = try_slip(slip, build_dir, programs, args)
            result["seconds"] = round(time.time() - began)
            print(f"[{number}/{len(slips)}] {slip['id']} ({slip['layer']}): {describe(result)}",
                  flush=True)
    except KeyboardInterrupt:
        print("interrupted: every file is restored; the summary covers the slips run",
              file=sys.stderr)
        slips = [s for s in slips if s["id"] in results]
    finally:
        build(build_dir, args.jobs)  # leave the build matching the restored sources

    rows, text = table(slips, results)
    print()
    print(text)
    survivors = [s["id"] for s in slips if results[s["id"]]["outcome"] == "survived"]
    if survivors:
        print("\nsurvived: " + ", ".join(survivors))
    summary = {
        "slipList": str(args.slips),
        "seconds": round(time.time() - started),
        "layers": rows,
        "slips": [dict(s, **results[s["id"]]) for s in slips],
    }
    summary_path = args.summary or build_dir / "slip-summary.json"
    summary_path.write_text(json.dumps(summary, indent=2) + "\n", encoding="utf-8")
    print(f"\nsummary written to {summary_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
