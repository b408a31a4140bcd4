// Uncertainties of the two-step results and the global Zimm fit that cross-checks them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/app_state.h"

namespace vorlane::fit {

// Standard errors of the results of Rg vs c and c/R(q=0) vs c, each from its own unweighted
// fit (residual variance times the inverse normal matrix). A value is absent where the fit has
// as many points as coefficients (no estimate) or did not succeed.
struct TwoStepUncertainties {
  std::optional<double> rgZeroErr;      // Angstrom
  std::optional<double> cOverRZeroErr;  // g mL^-1 cm
  std::optional<double> cOverRSlopeErr;
  std::optional<double> mwErr;  // g/mol
  std::optional<double> a2Err;  // mL mol g^-2
  bool dnDcIncluded = false;    // mwErr and a2Err include the typed dn/dc error
  // The Debye grid route: each apparent radius is a grid value, so it carries at least the
  // rounding of the grid's Rg step (a standard deviation of step / sqrt(12)), and rgZeroErr is
  // never below that carried through the Rg vs c fit. The step, where that floor applies, and
  // whether rgZeroErr is the floor (the radii lie closer to their fit than the grid can tell).
  std::optional<double> rgGridStep;  // Angstrom
  bool rgZeroErrIsGridFloor = false;
};

// The sentence that says why a Debye grid route's Rg error is what it is ("at least the
// rounding of the 5 Angstrom grid step ..."); empty where no floor applies.
std::string GridFloorNote(const TwoStepUncertainties& u);

// Refits Rg vs c (order rgOrder; or, when Rg comes from the zero-concentration line, that line)
// and c/R(q=0) vs c (order cOverROrder) on the state's results to find their standard errors, then
// carries them to Mw (from cOverRZero) and A2 (from cOverRSlope). A non-zero dnDcErr (mL/g) is
// added in quadrature: Mw goes with (dn/dc)^-2 and A2 with (dn/dc)^2 through K. Mw and A2 errors
// need state.mw and state.opticalK to be set.
TwoStepUncertainties ComputeUncertainties(const AppState& state, int16_t rgOrder,
                                          int16_t cOverROrder);

// One linear fit over every live solution reading: c/R = alpha + beta q^2 + gamma c.
struct GlobalZimmFit {
  int nPoints = 0;
  bool fitted = false;
  bool errorsEstimated = false;
  double alpha = 0, beta = 0, gamma = 0;
  double alphaErr = 0, betaErr = 0, gammaErr = 0;
  std::optional<double> mw, rg, a2;           // g/mol, Angstrom, mL mol g^-2
  std::optional<double> mwErr, rgErr, a2Err;  // with the dn/dc error when dnDcErr != 0
  std::string message;  // why a value is missing; empty when all three are given
};

// opticalK 0 (no dn/dc yet) gives Rg alone, which message does not mention. alpha <= 0 gives no Mw
// and no Rg, beta < 0 no Rg.
GlobalZimmFit FitGlobalZimm(const DataSet& data, double opticalK, float dnDc, float dnDcErr);

}  // namespace vorlane::fit
