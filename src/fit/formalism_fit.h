// The angular extrapolation of one concentration by a chosen formalism: Guinier (ln R against
// q^2), Zimm (c/R against q^2) or Berry (sqrt(c/R) against q^2), of order 1 or 2, over a given
// angle range or over a range chosen from the data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/app_state.h"
#include "state/route.h"

namespace vorlane::fit {

// The route's words and kinds, as the fits have always named them.
using vorlane::AngularMethod;
using vorlane::ConcRange;
using vorlane::FitsPolynomial;
using vorlane::Formalism;
using vorlane::FormalismKey;
using vorlane::FormalismName;
using vorlane::FormalismOf;
using vorlane::MethodKey;
using vorlane::MethodName;
using vorlane::MethodOf;
using vorlane::RgRoute;
using vorlane::Route;

// The largest q Rg at which the formalism's Rg of a random coil is biased by less than 1 %
// (noise-free Debye coils, 13 angles from 30 to 150 degrees): the automatic range keeps the
// angles below it.
double QRgLimit(Formalism formalism, int order);

// A t value above this says that a fit's residuals show a trend.
inline constexpr double kTrendT = 3.0;

// The lowest order 1 and the highest 2 of a polynomial formalism.
inline constexpr int kMaxFormalismOrder = 2;

struct FormalismFit {
  bool fitted = false;  // the polynomial was fitted (rq0 is set); rgApp may still be 0
  float rgApp = 0;      // Angstrom; 0 without a radius (noRgReason says why)
  float rgAppErr = 0;   // standard error; 0 without an estimate
  float rq0 = 0;        // R(q=0) in cm^-1, such that conc * volumeCorrection / rq0 is cOverR0
  double cOverR0 = 0;   // c/R at q = 0 (g mL^-1 cm), as the formalism's intercept gives it
  double cOverR0Err = 0;
  int16_t firstAngle = 0;  // the range fitted (angle indices)
  int16_t lastAngle = 0;
  int16_t nPoints = 0;
  double qRgMax = 0;  // the largest q Rg among the points fitted (0 without a radius)
  // The t value of a term of one order more fitted to the same points: how far the residuals
  // of this fit show a trend. std::nullopt when the points are too few to tell.
  std::optional<double> trendT;
  std::string noRgReason;
  std::string message;  // why nothing was fitted
  // y = coef[0] + coef[1] x + coef[2] x^2 with x = q^2 in cm^-2 and y the formalism's ordinate.
  std::array<double, 3> coef{};
  int passes = 0;  // automatic range: how many fits it took
};

// The formalism's ordinate at one reading: ln R, c/R (refractive-index corrected, as the data
// set's cOverR) or its square root; std::nullopt where the reading has none (R not above 0).
std::optional<double> FormalismY(const DataSet& data, Formalism formalism, int conc, int angle);

// Fits the live readings of conc (above 0, not deleted) between firstAngle and lastAngle. The
// Guinier formalism runs the Guinier fit itself, so its radius and R(q=0) equal the Guinier
// window's for the same range and order. Needs order + 2 points at least (one more than the
// polynomial's coefficients); fewer give no fit.
FormalismFit FitFormalism(const DataSet& data, int conc, Formalism formalism, int order,
                          int firstAngle, int lastAngle);

// The range chosen from the data: from the lowest live angle up to the last angle whose q Rg
// stays within QRgLimit, Rg taken from the previous pass (the first pass fits every live
// angle), until the range stays the same. The range keeps at least order + 3 live angles, or
// every live angle when there are fewer (a fit takes order + 2).
FormalismFit FitFormalismAuto(const DataSet& data, int conc, Formalism formalism, int order);

}  // namespace vorlane::fit
