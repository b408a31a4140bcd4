"""Types of Vorlane's Python module. Units: angles in degrees, q in cm^-1, concentrations in
g/mL, Rayleigh ratios in cm^-1, c/R in g cm mL^-1, Rg in Angstrom, Mw in g/mol, A2 in
mL mol g^-2, dn/dc in mL/g."""

import os
from typing import Any, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

PathLike = Union[str, os.PathLike]
Options = Any  # the batch tool's options as keywords: see analyse

class ReadError(ValueError):
    line: int  # the file's line (1-based), 0 where none applies

class Measurement:
    @property
    def path(self) -> str: ...
    @property
    def format(self) -> str: ...  # "gal", "goniometer-export", "open-table", "set", "correlator"
    @property
    def sha256(self) -> str: ...
    @property
    def has_data_set(self) -> bool: ...  # False for one correlator measurement
    @property
    def header(self) -> dict: ...  # what vorlane-analyze FILE --inspect --json prints
    # The data set; rows are concentrations as the screening numbers them (0 the solvent).
    @property
    def angles(self) -> npt.NDArray[np.float64]: ...  # degrees
    @property
    def q(self) -> npt.NDArray[np.float64]: ...  # cm^-1
    @property
    def concentrations(self) -> npt.NDArray[np.float64]: ...  # g/mL, [0] the solvent's 0
    @property
    def readings(self) -> npt.NDArray[np.float64]: ...  # (concs, angles), as read
    @property
    def solvent_readings(self) -> npt.NDArray[np.float64]: ...
    @property
    def rayleigh(self) -> npt.NDArray[np.float64]: ...  # excess Rayleigh ratios, cm^-1
    @property
    def c_over_r(self) -> npt.NDArray[np.float64]: ...  # g cm mL^-1, 0 where set aside
    @property
    def deleted(self) -> npt.NDArray[np.bool_]: ...
    @property
    def excluded(self) -> npt.NDArray[np.bool_]: ...  # set aside by the reader
    # One correlator measurement.
    @property
    def lag_s(self) -> npt.NDArray[np.float64]: ...  # s
    @property
    def correlation(self) -> npt.NDArray[np.float64]: ...  # g2 - 1, (lags, channels)
    @property
    def count_rate_time_s(self) -> npt.NDArray[np.float64]: ...  # s
    @property
    def count_rate(self) -> npt.NDArray[np.float64]: ...  # kHz, (times, channels)
    # Screening, with undo and redo.
    def kill_point(self, conc: int, angle: int) -> None: ...
    def kill_conc(self, conc: int) -> None: ...
    def kill_angle(self, angle: int) -> None: ...
    def restore_all(self) -> None: ...
    def undo(self) -> Optional[str]: ...
    def redo(self) -> Optional[str]: ...
    @property
    def steps(self) -> list[str]: ...
    def copy(self) -> "Measurement": ...

class Result:
    def to_dict(self) -> dict: ...
    mw: Optional[float]
    mw_err: Optional[float]
    rg: Optional[float]
    rg_err: Optional[float]
    a2: Optional[float]
    a2_err: Optional[float]
    method: Optional[str]
    order: Optional[int]
    rg_from: Optional[str]
    route_reason: Optional[str]
    messages: list
    dust: Optional[list]
    monte_carlo: Optional[dict]
    global_zimm: Optional[dict]
    zero_conc_line: Optional[dict]
    session: Optional[dict]
    not_computed: Optional[str]
    path: str
    conc: npt.NDArray[np.float64]
    rg_app: npt.NDArray[np.float64]
    rg_app_err: npt.NDArray[np.float64]
    r_q0: npt.NDArray[np.float64]
    c_over_r_q0: npt.NDArray[np.float64]
    angles: npt.NDArray[np.float64]
    q: npt.NDArray[np.float64]
    def measurement(self) -> Measurement: ...
    def write_results_file(self, path: PathLike) -> None: ...
    def save_session(self, path: PathLike) -> None: ...

class Comparison:
    def to_dict(self) -> dict: ...
    rows: list
    recommendation: Optional[dict]
    global_zimm: Optional[dict]

class Series:
    def to_dict(self) -> dict: ...
    def table_csv(self) -> str: ...
    files: list
    scaling: Optional[dict]
    nu: Optional[float]
    k: Optional[float]
    gamma: Optional[float]

class DlsResult:
    def to_dict(self) -> dict: ...
    kind: str
    measurements: list
    concentrations: Optional[list]
    rh: Optional[float]
    rh_err: Optional[float]
    rho: Optional[float]
    rho_err: Optional[float]
    d0: Optional[float]
    kd: Optional[float]
    not_computed: Optional[str]

def read(path: Optional[PathLike] = ..., *, data: Optional[bytes] = ...,
         format: Optional[str] = ..., standard_rayleigh: Optional[float] = ...,
         geometry: Optional[str] = ..., incident: Optional[str] = ...,
         standard_temperature: Optional[float] = ...,
         standards_file: Optional[PathLike] = ...) -> Measurement: ...
def analyse(target: Union[PathLike, Measurement], *, method: Optional[str] = ...,
            angle: Optional[float] = ..., assume_rg: Optional[float] = ...,
            angles: Optional[Tuple[int, int]] = ..., order: Optional[int] = ...,
            guinier_order: Optional[int] = ..., auto_range: bool = ...,
            grid: Optional[Tuple[float, float, float, float]] = ...,
            rg_order: Optional[int] = ..., cr_order: Optional[int] = ...,
            rg_from: Optional[str] = ..., zero_conc_order: Optional[int] = ...,
            dndc: Optional[float] = ..., dndc_err: Optional[float] = ...,
            kill_conc: Union[int, Sequence[int], None] = ...,
            kill_angle: Union[int, Sequence[int], None] = ...,
            kill_point: Union[Tuple[int, int], Sequence[Tuple[int, int]], None] = ...,
            find_dust: Union[bool, float] = ..., suggest_dust: Union[bool, float] = ...,
            monte_carlo: Optional[int] = ..., seed: Optional[int] = ...,
            rayleigh_rel: Optional[float] = ..., conc_rel: Optional[float] = ...,
            conc_rel_each: Optional[float] = ..., threads: Optional[int] = ...,
            standard_rayleigh: Optional[float] = ..., geometry: Optional[str] = ...,
            incident: Optional[str] = ..., standard_temperature: Optional[float] = ...,
            standards_file: Optional[PathLike] = ...) -> Result: ...
def compare(target: Union[PathLike, Measurement], **options: Options) -> Comparison: ...
def find_dust(target: Union[PathLike, Measurement], k: Optional[float] = ...,
              **options: Options) -> list: ...
def monte_carlo(target: Union[PathLike, Measurement], draws: int = ...,
                **options: Options) -> Result: ...
def series(paths: Sequence[PathLike], *, scaling: bool = ..., jobs: Optional[int] = ...,
           use_sessions: bool = ..., ignore_changed_data: bool = ...,
           **options: Options) -> Series: ...
def replay(session: PathLike, data: Optional[PathLike] = ..., *,
           ignore_changed_data: bool = ..., **options: Options) -> Result: ...
def read_session(path: PathLike) -> dict: ...
def write_results_file(result: Result, path: PathLike) -> None: ...
def convert(target: Union[PathLike, Measurement], out: PathLike, **standard: Options) -> str: ...
def formats() -> list[str]: ...
def dls(target: Union[PathLike, Sequence[PathLike]], *, order: Optional[int] = ...,
        fraction: Optional[float] = ..., distribution: bool = ...,
        set_aside: Union[str, Sequence[str], None] = ..., **options: Options) -> DlsResult: ...
