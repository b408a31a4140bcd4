"""Analyses a measurement set and a series of samples with Vorlane's Python module: prints the
set's table per concentration and its results, draws its Zimm plot, and draws the series'
Rg against Mw with the scaling law fitted across it.

    python3 examples/analyse_set.py [--set SET.csv] [--set-dndc X] [--series FILE.GAL ...]
                                    [--dndc X] [--out DIR]
"""

import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")  # files only: no display is needed
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import vorlane  # noqa: E402

SAMPLES = pathlib.Path(__file__).resolve().parent.parent / "samples"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--set", default=str(SAMPLES / "PS400K-set" / "set.csv"))
    parser.add_argument("--series", nargs="*",
                        default=sorted(str(p) for p in (SAMPLES / "series").glob("*.GAL")))
    # The set's polystyrene was measured at a dn/dc of 0.185 mL/g, the series' at 0.110.
    parser.add_argument("--set-dndc", type=float, default=0.185, help="the set's dn/dc, mL/g")
    parser.add_argument("--dndc", type=float, default=0.110, help="the series' dn/dc, mL/g")
    parser.add_argument("--out", default=".", help="folder for zimm.png and scaling.png")
    args = parser.parse_args()
    out = pathlib.Path(args.out)

    # The set, by the route the comparison of formalisms recommends for it.
    result = vorlane.analyse(args.set, dndc=args.set_dndc)
    print(f"{args.set}: {result.method} order {result.order}, Rg from {result.rg_from}")
    print(f"{'c (g/mL)':>10} {'Rg,app (A)':>11} {'c/R(q=0)':>10}")
    for c, rg, cr in zip(result.conc[1:], result.rg_app[1:], result.c_over_r_q0[1:]):
        print(f"{c:10.5f} {rg:11.1f} {cr:10.3f}")
    print(f"Mw = {result.mw:.4g} +/- {result.mw_err:.2g} g/mol")
    print(f"Rg = {result.rg:.4g} +/- {result.rg_err:.2g} Angstrom")
    print(f"A2 = {result.a2:.4g} +/- {result.a2_err:.2g} mL mol g^-2")

    # The Zimm plot: K c/R against sin^2(theta/2) + k c, each concentration a line of points.
    d = result.to_dict()
    angles = np.radians(d["angleDeg"])
    s2 = np.sin(angles / 2) ** 2
    conc = np.array(d["conc"])
    c_over_r = np.array(d["cOverR"])  # rows: concentrations (0 the solvent)
    k = 0.5 / conc.max()  # spreads the concentrations over the width of the angles
    fig, ax = plt.subplots(figsize=(7, 5))
    for i in range(1, len(conc)):
        live = c_over_r[i] > 0
        ax.plot(s2[live] + k * conc[i], c_over_r[i][live], "o-", ms=3,
                label=f"{conc[i] * 1000:.2f} mg/mL")
    ax.set_xlabel("sin²(θ/2) + k c")
    ax.set_ylabel("c/R (g cm / mL)")
    ax.set_title(f"Zimm plot of {pathlib.Path(args.set).parent.name}")
    ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(out / "zimm.png", dpi=100)

    # The series, and Rg = K Mw^nu across it.
    series = vorlane.series(args.series, dndc=args.dndc)
    mw = np.array([f.get("mw") or np.nan for f in series.files], dtype=float)
    rg = np.array([f.get("rgZero") or np.nan for f in series.files], dtype=float)
    print(f"Series of {len(series.files)} files: nu = {series.nu:.3f}, K = {series.k:.3g}, "
          f"gamma = {series.gamma:.3f}")
    fig, ax = plt.subplots(figsize=(6, 5))
    ax.loglog(mw, rg, "o", label="samples")
    line = np.geomspace(np.nanmin(mw), np.nanmax(mw), 50)
    ax.loglog(line, series.k * line ** series.nu, "-", label=f"Rg = K Mw^{series.nu:.3f}")
    ax.set_xlabel("Mw (g/mol)")
    ax.set_ylabel("Rg (Å)")
    ax.legend()
    fig.tight_layout()
    fig.savefig(out / "scaling.png", dpi=100)


if __name__ == "__main__":
    main()
