// The Guinier fit of one concentration: ln R against q^2 gives the apparent Rg and R(q=0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/plot_point.h"
#include "state/app_state.h"

namespace vorlane::fit {

struct GuinierOutcome {
  enum class Status {
    Fitted,          // rgApp and rq0 to store, rgApp shown, curve drawn
    NoPoints,        // no reading above 0 in the range: store 0 and 0, show message
    Overdetermined,  // too few points for the order: show message, then store 0 and 0
    CurveFailed      // fitted and stored, but the curve left the number range: show message
  };
  Status status = Status::Fitted;
  float rgApp = 0;  // Angstrom
  float rq0 = 0;    // cm^-1
  // The standard error of rgApp from the fit's residuals; 0 without an estimate (as many points
  // as coefficients) or without an Rg.
  float rgAppErr = 0;
  int16_t nPoints = 0;
  // Why rgApp is 0 (no points, too few for the order, order 0, a slope that is not negative,
  // a radius beyond the number range); empty when there is a radius.
  std::string noRgReason;
  std::string message;
  std::vector<PlotPoint> curve;  // x = q^2 / 1e10, y = ln R
};

// Fits a polynomial of the given order in q^2 to ln R over the angles first..last of conc,
// using only readings above 0. The curve spans 100 steps of (xMax - xMin)/100 from q^2 = 0;
// without withCurve none is formed (for callers that draw nothing), and without withError no
// standard error of rgApp (rgAppErr stays 0; for a search that refits many ranges).
// points and matrix are the fit's workspace; coef receives the coefficients.
// Throws ArithmeticError when a fit point has no logarithm (R <= 0), when the fit overflows,
// or for an order above 9; nothing is to be stored then.
GuinierOutcome GuinierFit(const DataSet& data, int16_t conc, int16_t firstAngle, int16_t lastAngle,
                          int16_t order, float xMin, float xMax, FitPoints& points,
                          FitCoefficients& coef, FitMatrix& matrix, bool withCurve = true,
                          bool withError = true);

// The standard error of the apparent Rg of a Guinier fit of order 1 to 3 whose points and
// coefficients are given (ln R against q^2, points 1..nPoints); absent without an estimate.
std::optional<double> GuinierRgError(const FitPoints& points, int16_t nPoints, int16_t order);

// The message for a concentration without a fit point.
std::string SkippedMessage(int16_t conc);

inline constexpr const char* kOverdetermined =
    "Problem is Overdetermined; Decrease Polynomial Degree.";

}  // namespace vorlane::fit
