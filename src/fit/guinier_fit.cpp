/*
 * Fits a polynomial in q^2 to ln R of one concentration with equal weights, then reads R(q=0) from
 * the intercept and the apparent radius from the slope. Points, coefficients and matrix live in
 * the caller's buffers, the points and coefficients counted from 1, so the caller can reuse them
 * after the return. Expected shortfalls come back as a status with text, while a reading without a
 * logarithm, too many points or too high an order throws ArithmeticError. The radius error comes
 * from a second fit to the same points.
 */
#include "fit/guinier_fit.h"

#include <algorithm>
#include <cmath>

#include "fit/least_squares_errors.h"
#include "fit/poly_fit.h"
#include "state/errors.h"
#include "text/number_text.h"

namespace vorlane::fit {

std::optional<double> GuinierRgError(const FitPoints& points, int16_t nPoints, int16_t order) {
  const LinearFit fit = PolyFitErrors(points.x, points.y, nPoints, static_cast<int16_t>(order + 1));
  if (!fit.errorsEstimated) return std::nullopt;
  // Rg = 1e8 sqrt(-3 b) with b the q^2 coefficient, so dRg = 1e8 * 3 / (2 sqrt(-3 b)) db.
  const double b = fit.coef[1];
  if (!(b < 0)) return std::nullopt;
  // With b = -3e-12 cm^2 the root is 3e-6 and Rg is 300 Angstrom; a standard error of 1e-13 in b
  // then gives 5 Angstrom.
  const double err = 1e8 * 1.5 / std::sqrt(-3 * b) * fit.stdErr[1];
  if (!std::isfinite(err)) return std::nullopt;
  return err;
}

std::string SkippedMessage(int16_t conc) {
  return "Concentration #" + std::to_string(conc) + " apparently skipped earlier.";
}

GuinierOutcome GuinierFit(const DataSet& d, int16_t conc, int16_t firstAngle, int16_t lastAngle,
                          int16_t order, float xMin, float xMax, FitPoints& points,
                          FitCoefficients& coef, FitMatrix& matrix, bool withCurve,
                          bool withError) {
  GuinierOutcome out;
  // Cleared first so that an early return does not leave the coefficients of an earlier call in
  // the caller's buffer.
  coef = {};
  if (conc < 1 || conc >= d.numConcs) {
    out.status = GuinierOutcome::Status::NoPoints;
    out.message = SkippedMessage(conc);
    out.noRgReason = "no reading to fit";
    return out;
  }

  // Angles beyond the file hold no reading above 0, so clamping changes nothing but safety.
  const int first = std::max<int>(firstAngle, 1);
  const int last = std::min<int>(lastAngle, d.numAngles);
  int n = 0;
  for (int a = first; a <= last; ++a) {
    // Points without intensity are passed over, but a live one with R not above 0 throws, as
    // dropping it would change the fit unnoticed.
    if (!(d.intensity[conc][a] > 0)) continue;
    const float r = d.rayleigh[conc][a];
    if (!(r > 0)) {
      throw ArithmeticError("The Rayleigh ratio of concentration " + std::to_string(conc) +
                            " at angle " + std::to_string(a) + " is " + text::DisplayForm(r) +
                            ", which has no logarithm: the reading is not above the solvent's. "
                            "Delete the point or leave it out of the range.");
    }
    if (n == kMaxFitPoints) throw ArithmeticError("At most 50 points can be fitted.");
    ++n;
    const float qSquared = d.q[a] * d.q[a];  // formed in float, as the plot shows it
    points.x[n] = qSquared;
    points.y[n] = std::log(double{r});
    points.sigma[n] = 1;
  }
  out.nPoints = static_cast<int16_t>(n);

  if (n == 0) {
    out.status = GuinierOutcome::Status::NoPoints;
    out.message = SkippedMessage(conc);
    out.noRgReason = "no live reading in the angle range";
    return out;
  }
  // Order 1 needs three points: with two, 1 < 1 fails, since a line through both leaves no
  // residual.
  if (!(order < n - 1)) {
    out.status = GuinierOutcome::Status::Overdetermined;
    out.message = kOverdetermined;
    out.noRgReason =
        "too few points (" + std::to_string(n) + ") for a fit of order " + std::to_string(order);
    return out;
  }

  if (order > 9) {
    throw ArithmeticError("A Guinier polynomial of order " + std::to_string(order) +
                          " cannot be fitted: the highest order is 9.");
  }
  double chi = 0;
  PolyFit(points.x, points.y, points.sigma, static_cast<int16_t>(n),
          static_cast<int16_t>(order + 1), 0, coef, chi, matrix);

  out.rgApp = 0;
  // A float ends near 3.4e38, so an intercept above about 88.7 has no R(q=0); the radius then
  // stays 0 too.
  const std::optional<float> rq0 = text::ToFloat(std::exp(coef[1]));
  if (!rq0) {
    out.status = GuinierOutcome::Status::CurveFailed;
    out.rq0 = 0;
    out.message = "R(q=0) = e^" + text::DisplayForm(coef[1]) +
                  " is beyond the range of numbers; the fit does not describe the data.";
    out.noRgReason = "R(q=0) is beyond the range of numbers";
    return out;
  }
  out.rq0 = *rq0;
  if (coef[2] < 0) {
    const std::optional<float> rg = text::ToFloat(1e8 * std::sqrt(-3 * coef[2]));
    out.rgApp = rg.value_or(0);
    if (out.rgApp > 0 && withError) {
      out.rgAppErr =
          text::ToFloat(GuinierRgError(points, static_cast<int16_t>(n), order).value_or(0))
              .value_or(0);
    } else if (!(out.rgApp > 0)) {
      out.noRgReason = "the radius is beyond the range of numbers";
    }
  } else if (order < 1) {
    out.noRgReason = "a fit of order 0 has no slope";
  } else {
    out.noRgReason = "ln R does not fall with q^2 (the slope is not negative)";
  }

  // The results are complete by here, so a curve that fails later still leaves rq0 and rgApp set.
  if (!withCurve) return out;
  // xMin and xMax are in units of 1e10 cm^-2: a span of 10 gives a step of 1e9 cm^-2, and the
  // points run from 0 to 9.9 in those units.
  const double step = (double{xMax} - double{xMin}) * 1e10 / 100;
  const int terms = std::max(order + 1, 0);
  for (int j = 0; j < 100; ++j) {
    const double x = j * step;
    double y = 0;
    for (int k = 1; k <= terms; ++k) y += coef[k] * std::pow(x, k - 1);
    const std::optional<float> px = text::ToFloat(x / 1e10);
    const std::optional<float> py = text::ToFloat(y);
    if (!px || !py) {
      out.status = GuinierOutcome::Status::CurveFailed;
      out.message =
          "The fitted curve leaves the range of numbers at q^2 = " + text::DisplayForm(x) +
          " cm^-2; it is drawn only up to there.";
      return out;
    }
    out.curve.push_back({*px, *py});
  }
  return out;
}

}  // namespace vorlane::fit
