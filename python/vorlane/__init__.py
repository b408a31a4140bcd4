"""Vorlane from Python: static light scattering (Mw, Rg, A2) over the program's own core.

Every analysis takes the batch tool's options as keywords, named as ``vorlane-analyze`` names
them with the dashes as underscores (``--auto-range``: ``auto_range=True``), with the same
defaults: without ``method`` each file takes the route the comparison of formalisms recommends.
A result's ``to_dict()`` is the object ``vorlane-analyze --json`` prints for the same options.

Units are the program's: angles in degrees, q in cm^-1, concentrations in g/mL, Rayleigh ratios
in cm^-1, c/R in g cm mL^-1 (g/mL over cm^-1), Rg in Angstrom, Mw in g/mol, A2 in
mL mol g^-2, dn/dc in mL/g.
"""

from __future__ import annotations

import copy
import math
import os
from typing import Any, Iterable, Optional, Sequence, Union

import numpy as np

from ._vorlane import Measurement, ReadError, __version__  # noqa: F401
from . import _vorlane

__all__ = [
    "Measurement", "ReadError", "Result", "Comparison", "Series", "read", "analyse", "compare",
    "find_dust", "monte_carlo", "series", "replay", "read_session", "write_results_file",
    "convert", "formats", "dls", "DlsResult", "__version__",
]

# The batch tool's options each call takes, by keyword.
_STANDARD = ("standard_rayleigh", "geometry", "incident", "standard_temperature",
             "standards_file")
_ROUTE = ("method", "angle", "assume_rg", "angles", "order", "guinier_order", "auto_range",
          "grid", "rg_order", "cr_order", "rg_from", "zero_conc_order")
_SCREENING = ("kill_conc", "kill_angle", "kill_point", "find_dust", "suggest_dust")
_MONTE_CARLO = ("monte_carlo", "seed", "rayleigh_rel", "conc_rel", "conc_rel_each", "threads")
_ANALYSIS = _ROUTE + ("dndc", "dndc_err") + _SCREENING + _MONTE_CARLO + _STANDARD
# The tool's options that write files or shape its printing: here they are functions and
# methods of their own.
_ELSEWHERE = {
    "json": "every result is the JSON object already (to_dict())",
    "results_file": "use Result.write_results_file(path) or vorlane.write_results_file",
    "save_session": "use Result.save_session(path)",
    "session": "use vorlane.replay(session)",
    "use_sessions": "give it to vorlane.series",
    "table": "use Series.table_csv()",
    "convert_to": "use vorlane.convert",
    "inspect": "use Measurement.header",
    "report": "the PDF report is written by the batch tool",
    "origin_angle": "the worksheets are written by the batch tool",
    "origin_conc": "the worksheets are written by the batch tool",
    "standards": "the library is listed by the batch tool (vorlane-analyze --standards)",
    "compare": "use vorlane.compare",
    "scaling": "give it to vorlane.series",
    "jobs": "give it to vorlane.series",
}
# Values joined as the tool reads them: FIRST:LAST, SMALL:LARGE:STEP:BAND, N[,N...], C:A[,C:A...].
_COLON = ("angles", "grid")
_LISTS = ("kill_conc", "kill_angle", "kill_point")


def _text(value: Any) -> str:
    if isinstance(value, float):
        return repr(value)  # the shortest text that reads back as the same double
    return str(value)


def _option_value(name: str, value: Any) -> str:
    if name in _COLON and isinstance(value, (tuple, list)):
        return ":".join(_text(v) for v in value)
    if name in _LISTS and isinstance(value, (tuple, list)):
        if name == "kill_point":
            if len(value) == 2 and all(isinstance(v, int) for v in value):
                value = [value]
            return ",".join(
                p if isinstance(p, str) else ":".join(_text(v) for v in p) for p in value)
        return ",".join(_text(v) for v in value)
    if isinstance(value, (list, tuple, dict, set)):
        raise TypeError(f"{name}: a {type(value).__name__} is not a value of --"
                        f"{name.replace('_', '-')}")
    return _text(value)


def _arguments(function: str, allowed: Sequence[str], keywords: dict) -> list:
    """The tool's arguments for the keywords, read then by the tool's own code; a keyword that is
    none of the function's is refused here, as Python refuses one."""
    args = []
    for name, value in keywords.items():
        if name in _ELSEWHERE or (name not in allowed and name in _ANALYSIS):
            why = _ELSEWHERE.get(name, "it does not apply here")
            raise TypeError(f"{function}() does not take {name}: {why}")
        if name not in allowed:
            raise TypeError(f"{function}() got an unexpected keyword argument '{name}' "
                            f"(vorlane-analyze has no --{name.replace('_', '-')} to give it)")
        option = "--" + name.replace("_", "-")
        if value is None or value is False:
            continue
        if value is True:
            args.append(option)
            continue
        if isinstance(value, (str, bytes)) and name in ("find_dust", "suggest_dust") \
                and value == "":
            args.append(option)
            continue
        args.append(option + "=" + _option_value(name, value))
    return args


def _path(target: Any) -> Any:
    if isinstance(target, Measurement):
        return target
    if isinstance(target, (str, os.PathLike)):
        return os.fspath(target)
    raise TypeError(f"a path or a vorlane.Measurement is needed, not {type(target).__name__}")


def _array(values: Optional[Iterable]) -> np.ndarray:
    if values is None:
        return np.array([], dtype=float)
    return np.array([math.nan if v is None else v for v in values], dtype=float)


def read(path: Union[str, os.PathLike, None] = None, *, data: Optional[bytes] = None,
         format: Optional[str] = None, **standard: Any) -> Measurement:
    """Reads a file in any format Vorlane reads (a raw data file, an instrument's export, an
    open table, a measurement set, one correlator measurement), or its bytes with ``data=``
    (``format=`` then checks the format its text reads as; ``path`` names it in messages and is
    the folder a set's files are read from).

    Keywords: the standard's options of the batch tool (standard_rayleigh in cm^-1, geometry
    "VV"/"VU", incident "vertical"/"unpolarised", standard_temperature in degrees C,
    standards_file). Raises ReadError (a ValueError) with the file's line."""
    args = _arguments("read", _STANDARD, standard)
    if path is not None:
        path = os.fspath(path)
    return _vorlane.read(path, data, format, args)


class Result:
    """One analysis: what ``vorlane-analyze FILE --json`` prints (``to_dict()``) with its numbers
    as attributes. Per-concentration arrays are indexed as the screening numbers the solutions
    (0 is the solvent, NaN where there is no value)."""

    def __init__(self, native: "_vorlane._Result"):
        self._native = native
        self._kept = None

    def to_dict(self) -> dict:
        """The object vorlane-analyze --json prints, as json.loads gives it (a new one each
        call)."""
        return self._native.to_dict()

    @property
    def _dict(self) -> dict:
        # The attributes read the object, converted once when first asked.
        if self._kept is None:
            self._kept = self._native.to_dict()
        return self._kept

    def _get(self, key: str) -> Any:
        return self._dict.get(key)

    # Results.
    mw = property(lambda self: self._get("mw"), doc="Mw in g/mol (None without dn/dc)")
    mw_err = property(lambda self: self._get("mwErr"), doc="standard error of Mw, g/mol")
    rg = property(lambda self: self._get("rgZero"), doc="Rg(c=0) in Angstrom")
    rg_err = property(lambda self: self._get("rgZeroErr"), doc="standard error of Rg, Angstrom")
    a2 = property(lambda self: self._get("a2"), doc="A2 in mL mol g^-2 (None without dn/dc)")
    a2_err = property(lambda self: self._get("a2Err"), doc="standard error of A2")
    method = property(lambda self: self._get("method"), doc="the angular method taken")
    order = property(lambda self: self._get("order"), doc="its order in q^2")
    rg_from = property(lambda self: self._get("rgFrom"), doc="where Rg came from")
    route_reason = property(lambda self: self._get("routeReason"),
                            doc="why the route was recommended (None for a route given)")
    messages = property(lambda self: self._get("messages"), doc="the analysis's messages")
    dust = property(lambda self: self._get("dust"),
                    doc="readings that looked like dust (with find_dust or suggest_dust)")
    monte_carlo = property(lambda self: self._get("monteCarlo"),
                           doc="the Monte Carlo run (with monte_carlo=N)")
    global_zimm = property(lambda self: self._get("globalZimm"), doc="the global Zimm fit")
    zero_conc_line = property(lambda self: self._get("zeroConcLine"),
                              doc="c/R taken to c = 0 at each angle, with its fit")
    session = property(lambda self: self._get("session"), doc="for a replay: its check")
    not_computed = property(lambda self: self._native.not_computed,
                            doc="what was asked for and could not be given (the tool's exit 3)")
    path = property(lambda self: self._native.path, doc="the data file")

    # Per concentration.
    conc = property(lambda self: _array(self._get("conc")), doc="g/mL")
    rg_app = property(lambda self: _array(self._get("rgApp")), doc="apparent Rg, Angstrom")
    rg_app_err = property(lambda self: _array(self._get("rgAppErr")), doc="Angstrom")
    r_q0 = property(lambda self: _array(self._get("rq0")), doc="R(q=0), cm^-1")
    c_over_r_q0 = property(lambda self: _array(self._get("cOverRq0")), doc="c/R(q=0)")
    angles = property(lambda self: _array(self._get("angleDeg")), doc="degrees")
    q = property(lambda self: _array(self._get("q")), doc="cm^-1")

    def measurement(self) -> Measurement:
        """The measurement as the analysis screened it (its deletions, the dust deleted)."""
        return self._native.measurement()

    def write_results_file(self, path: Union[str, os.PathLike]) -> None:
        """Appends the results block, as Save to Disk writes it, to path (--results-file)."""
        self._native.write_results_file(os.fspath(path))

    def save_session(self, path: Union[str, os.PathLike]) -> None:
        """Saves the session of this analysis, to be replayed with vorlane.replay
        (--save-session)."""
        self._native.save_session(os.fspath(path))

    def __repr__(self) -> str:
        return (f"<vorlane.Result {self.path}: {self.method}, Mw={self.mw}, Rg={self.rg}, "
                f"A2={self.a2}>")


class Comparison:
    """Every method side by side (``--compare``): ``to_dict()`` is the object
    ``vorlane-analyze FILE --compare --json`` prints."""

    def __init__(self, native: "_vorlane._Result"):
        self._native = native
        self._dict = native.to_dict()

    def to_dict(self) -> dict:
        """The object vorlane-analyze FILE --compare --json prints."""
        return self._native.to_dict()

    rows = property(lambda self: self._dict.get("compare"), doc="one dict per method")
    recommendation = property(lambda self: self._dict.get("recommendation"),
                              doc="the method recommended, with the reason (None if none)")
    global_zimm = property(lambda self: self._dict.get("globalZimm"))


class Series:
    """Several files with the same options, and the scaling laws across them: ``to_dict()`` is
    the object ``vorlane-analyze FILES... --json [--scaling]`` prints."""

    def __init__(self, native: "_vorlane._Series"):
        self._native = native
        self._dict = native.to_dict()

    def to_dict(self) -> dict:
        return self._native.to_dict()

    def table_csv(self) -> str:
        """The table --table writes: a row per file."""
        return self._native.table_csv()

    files = property(lambda self: self._dict["files"], doc="each file's object with its status")
    scaling = property(lambda self: self._dict.get("scaling"),
                       doc="Rg = K Mw^nu and A2 ~ Mw^-gamma (None without scaling)")
    nu = property(lambda self: (self.scaling or {}).get("nu"))
    k = property(lambda self: (self.scaling or {}).get("k"))
    gamma = property(lambda self: (self.scaling or {}).get("gamma"))


def analyse(target: Union[str, os.PathLike, Measurement], **options: Any) -> Result:
    """Analyses a file (or a measurement read, with its screening) as
    ``vorlane-analyze FILE --json`` with the options given as keywords: method, angle (degrees),
    assume_rg (Angstrom), angles=(first, last), order, guinier_order, auto_range, grid=(small,
    large, step, band), rg_order, cr_order, rg_from, zero_conc_order, dndc and dndc_err (mL/g),
    kill_conc, kill_angle, kill_point=[(c, a), ...], find_dust / suggest_dust (True or K robust
    SDs), monte_carlo (draws), seed, rayleigh_rel, conc_rel, conc_rel_each, threads, and for a
    path the standard's options. A bad value raises ValueError with the tool's message; an
    unknown keyword TypeError. The work runs without the GIL."""
    target = _path(target)
    args = _arguments("analyse", _ANALYSIS, options)
    return Result(_vorlane.analyse(target, args))


def compare(target: Union[str, os.PathLike, Measurement], **options: Any) -> Comparison:
    """Every method (Guinier, Zimm, Berry of orders 1 and 2 over automatic ranges, the Debye
    grid) side by side with the recommendation, as ``--compare``. Keywords: dndc, dndc_err,
    grid, the deletions and, for a path, the standard's options."""
    target = _path(target)
    allowed = ("dndc", "dndc_err", "grid", "kill_conc", "kill_angle", "kill_point") + _STANDARD
    args = _arguments("compare", allowed, options) + ["--compare"]
    return Comparison(_vorlane.analyse(target, args))


def find_dust(target: Union[str, os.PathLike, Measurement], k: Optional[float] = None,
              **options: Any) -> list:
    """The readings that look like dust, as ``--suggest-dust [K]`` lists them (nothing is
    deleted): [{"conc", "angle", "view", "sigmas"}, ...], numbered as kill_point numbers them.
    k is the threshold in robust SDs (default 4); the route keywords are analyse's."""
    options = dict(options)
    options["suggest_dust"] = True if k is None else k
    return analyse(target, **options).dust


def monte_carlo(target: Union[str, os.PathLike, Measurement], draws: int = 1000,
                **options: Any) -> Result:
    """The analysis repeated ``draws`` times on inputs drawn within their uncertainties
    (``--monte-carlo N``); keywords seed, rayleigh_rel, conc_rel, conc_rel_each, threads and
    analyse's. Result.monte_carlo holds the spread. Ctrl-C stops the draws."""
    options = dict(options)
    options["monte_carlo"] = draws
    return analyse(target, **options)


def series(paths: Sequence[Union[str, os.PathLike]], *, scaling: bool = True,
           jobs: Optional[int] = None, use_sessions: bool = False,
           ignore_changed_data: bool = False, **options: Any) -> Series:
    """Each file analysed with the same options (analyse's keywords), ``jobs`` side by side
    (default every core), and with ``scaling`` (at least two files) the scaling laws across
    them, as ``vorlane-analyze FILES... --json --scaling``. A file that cannot be read has its
    message as its status. Ctrl-C stops the run between files."""
    paths = [os.fspath(p) for p in paths]
    args = _arguments("series", _ANALYSIS, options)
    if scaling:
        args.append("--scaling")
    if jobs is not None:
        args.append("--jobs=" + _text(jobs))
    if use_sessions:
        args.append("--use-sessions")
    if ignore_changed_data:
        args.append("--ignore-changed-data")
    return Series(_vorlane.series(paths, args))


def replay(session: Union[str, os.PathLike], data: Union[str, os.PathLike, None] = None, *,
           ignore_changed_data: bool = False, **options: Any) -> Result:
    """Replays a saved session on its data file (or on ``data``), as ``--session``:
    Result.session says whether it gave the recorded results. Keywords: the Monte Carlo
    ones."""
    args = _arguments("replay", _MONTE_CARLO, options)
    if ignore_changed_data:
        args.append("--ignore-changed-data")
    data = None if data is None else os.fspath(data)
    return Result(_vorlane.replay(os.fspath(session), data, args))


def read_session(path: Union[str, os.PathLike]) -> dict:
    """A session file as its JSON reads: the data file, the screening, the route, the results."""
    return _vorlane.read_session(os.fspath(path))


def write_results_file(result: Result, path: Union[str, os.PathLike]) -> None:
    """Appends the result's block to a results file, as --results-file does."""
    result.write_results_file(path)


def convert(target: Union[str, os.PathLike, Measurement], out: Union[str, os.PathLike],
            **standard: Any) -> str:
    """Writes the file (or measurement) as a raw data file (.GAL) or an open table (.csv) that
    gives the same analysis, as --convert-to; returns the format it was read as."""
    args = _arguments("convert", _STANDARD, standard)
    return _vorlane.convert(_path(target), os.fspath(out), args)


def formats() -> list:
    """The names of the formats Vorlane reads, in the order they are tried."""
    return _vorlane.formats()


class DlsResult:
    """The correlation functions analysed (``--dls``): ``to_dict()`` is the object
    ``vorlane-analyze PATH --dls --json`` prints. Radii are in Angstrom (as Rg everywhere),
    rates in 1/s, diffusion coefficients in m^2/s, kD in mL/g."""

    def __init__(self, object: dict):
        self._object = object
        self._dls = object["dls"]

    def to_dict(self) -> dict:
        """The object vorlane-analyze PATH --dls --json prints."""
        return copy.deepcopy(self._object)

    def _get(self, key: str) -> Any:
        return self._dls.get(key)

    kind = property(lambda self: self._object["kind"],
                    doc="what was analysed: measurement set, folder, correlator file(s)")
    measurements = property(lambda self: self._get("measurements"),
                            doc="one dict per run and detector: file, angle, beta, gamma, pdi, "
                                "rhApp, flag, ...")
    concentrations = property(lambda self: self._get("concentrations"),
                              doc="per concentration: Gamma against q^2 (dApp0, intercept)")
    rh = property(lambda self: self._get("rh"), doc="Rh in Angstrom (None where not given)")
    rh_err = property(lambda self: self._get("rhErr"), doc="its standard error, Angstrom")
    rho = property(lambda self: self._get("rho"), doc="Rg/Rh (a measurement set only)")
    rho_err = property(lambda self: self._get("rhoErr"))
    d0 = property(lambda self: self._get("d0"), doc="D at zero concentration, m^2/s")
    kd = property(lambda self: self._get("kD"), doc="kD in mL/g")
    not_computed = property(lambda self: self._object.get("statusText"),
                            doc="why several measurements gave no Rh (None where they did)")

    def __repr__(self) -> str:
        return f"<vorlane.DlsResult {self._object['file']}: Rh={self.rh}, Rg/Rh={self.rho}>"


def dls(target: Union[str, os.PathLike, Sequence[Union[str, os.PathLike]]], *,
        order: Optional[int] = None, fraction: Optional[float] = None,
        distribution: bool = False, set_aside: Optional[Sequence[str]] = None,
        **options: Any) -> DlsResult:
    """Analyses the correlation functions of a measurement set, a folder of correlator files,
    one correlator file or a list of them, as ``vorlane-analyze PATH --dls --json``: each run's
    cumulant fit (``order`` 2 or 3, window while g2 - 1 stays above ``fraction`` of the
    intercept, default 0.1) and flags, with ``distribution`` the decay-rate distribution's
    peaks, Gamma against q^2 per concentration, D against c, Rh, and for a set Rg/Rh with Rg
    from its static analysis (analyse's route keywords and dndc apply to it). ``set_aside``
    names runs ("FILE" or "FILE:DET") left out of Gamma against q^2. A bad value raises
    ValueError with the tool's message. The work runs without the GIL."""
    if isinstance(target, (str, os.PathLike)):
        paths = [os.fspath(target)]
    else:
        paths = [os.fspath(p) for p in target]
    args = _arguments("dls", _ANALYSIS, options)
    if order is not None:
        args.append("--dls-order=" + _text(order))
    if fraction is not None:
        args.append("--dls-fraction=" + _text(fraction))
    if distribution:
        args.append("--dls-distribution")
    if isinstance(set_aside, str):
        set_aside = [set_aside]
    for name in set_aside or ():
        args.append("--dls-set-aside=" + name)
    return DlsResult(_vorlane.dls(paths, args))
