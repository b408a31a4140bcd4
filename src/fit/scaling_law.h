// The scaling laws of a series of samples of one polymer: Rg = K Mw^nu and A2 ∝ Mw^(-gamma),
// fitted as straight lines in log-log, weighted by the samples' standard errors where every
// sample has one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlane::fit {

// One sample's results; an error of std::nullopt is unknown. Mw in g/mol, Rg and Rh in Angstrom,
// A2 in mL mol g^-2.
struct SampleResult {
  std::string name;
  std::optional<double> mw, mwErr;
  std::optional<double> rg, rgErr;
  std::optional<double> a2, a2Err;
  std::optional<double> rh{}, rhErr{};  // from the correlation functions, where the sample has them
};

struct LogLogFit {
  bool fitted = false;
  std::string reason;  // why there is no fit ("needs at least three samples with Mw and Rg")
  int n = 0;           // samples fitted
  bool weighted = false;
  double exponent = 0, exponentErr = 0;    // slope of log y against log Mw (nu; for A2, -gamma)
  double prefactor = 0, prefactorErr = 0;  // y at Mw = 1 (K), with its standard error
  // Per sample fitted, in the order given: its name and log10(y / fitted y).
  std::vector<std::pair<std::string, double>> residuals;
};

struct ScalingLaws {
  LogLogFit rg;  // Rg = K Mw^nu: exponent nu, prefactor K (Angstrom)
  LogLogFit a2;  // A2 = K' Mw^(-gamma): exponent -gamma, so gamma = -exponent
  LogLogFit rh;  // Rh = K_h Mw^nu_h: exponent nu_h, prefactor K_h (Angstrom)
  double Gamma() const { return -a2.exponent; }
};

// Needs at least three samples with a positive Mw and a positive Rg (and for A2 three with a
// positive A2, for Rh three with an Rh). The standard errors come from the fit's covariance scaled
// by its residual variance (weighted or not), as for the other straight-line fits of the program.
ScalingLaws FitScalingLaws(const std::vector<SampleResult>& samples);

}  // namespace vorlane::fit
