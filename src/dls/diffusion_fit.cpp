/*
 * Weighted line fits that lead from repeated decay rates to a diffusion coefficient at each
 * concentration and on to its value at zero concentration. The three public functions do not call
 * each other; the caller carries each one's mean or D, with its error, to the next. Both line fits
 * take their weights from Sigmas and use FitLine, so they treat errors alike: known errors set the
 * weights and a lower bound for the result's error, while one missing error makes all points count
 * equally and leaves the scatter to set it.
 */
#include "dls/diffusion_fit.h"

#include <algorithm>
#include <cmath>

#include "dls/robust.h"
#include "dls/words.h"
#include "fit/least_squares_errors.h"
#include "text/value_with_error.h"

namespace vorlane::dls {
namespace {

// Where ok is false the numbers are not to be used. cov is the covariance of a and b, which the
// error of their ratio needs.
struct WeightedLine {
  bool ok = false;
  double a = 0, b = 0;  // y = a + b x
  double aErr = 0, bErr = 0, cov = 0;
  double chiSquare = 0;
  int dof = 0;
};

// y = a + b x weighted by 1/sigma²; the covariance is (X^T W X)^-1, scaled by chi²/dof where that
// exceeds 1. Sigmas that are not known (all 1) leave the scatter alone to set the errors.
WeightedLine FitLine(const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& sigma, bool known) {
  WeightedLine line;
  const size_t n = x.size();
  if (n < 2) return line;
  std::vector<std::vector<double>> columns(2, std::vector<double>(n));
  std::vector<double> values(n);
  for (size_t i = 0; i < n; ++i) {
    // Dividing both columns and the values by sigma gives each squared residual the weight
    // 1/sigma². Every sigma must be above 0, which Sigmas sees to.
    columns[0][i] = 1 / sigma[i];
    columns[1][i] = x[i] / sigma[i];
    values[i] = y[i] / sigma[i];
  }
  const fit::LinearFit f = fit::FitLinear(columns, values);
  if (!f.solved) return line;
  line.ok = true;
  line.a = f.coef[0];
  line.b = f.coef[1];
  line.dof = static_cast<int>(n) - 2;
  for (size_t i = 0; i < n; ++i) {
    const double r = (y[i] - line.a - line.b * x[i]) / sigma[i];
    line.chiSquare += r * r;
  }
  if (f.errorsEstimated) {
    // With known errors, chi² = 6 over 3 degrees of freedom enlarges the errors by sqrt(2), while
    // chi² = 1.5 leaves them as they are. With unit sigmas, chi²/dof is itself the estimate of the
    // points' variance and is used even below 1.
    const double scale =
        known ? std::max(1.0, line.chiSquare / line.dof) : line.chiSquare / line.dof;
    line.aErr = std::sqrt(f.inverseNormal[0][0] * scale);
    line.bErr = std::sqrt(f.inverseNormal[1][1] * scale);
    line.cov = f.inverseNormal[0][1] * scale;
  } else if (known) {
    // Two points: the line passes through both and their errors alone set its own.
    const double dx = x[1] - x[0];
    // These follow from b = (y1 - y0)/dx and a = (y0 x1 - y1 x0)/dx. For x = 1 and 3 with both
    // sigmas 0.1, bErr is 0.071, aErr 0.158 and cov -0.01.
    line.bErr = std::hypot(sigma[0], sigma[1]) / std::fabs(dx);
    line.aErr = std::hypot(sigma[0] * x[1], sigma[1] * x[0]) / std::fabs(dx);
    line.cov = -(sigma[0] * sigma[0] * x[1] + sigma[1] * sigma[1] * x[0]) / (dx * dx);
  }
  return line;
}

// The points' errors as weights, or equal weights where any is missing.
std::vector<double> Sigmas(const std::vector<double>& errors, bool& equal) {
  equal = std::any_of(errors.begin(), errors.end(), [](double e) { return !(e > 0); });
  return equal ? std::vector<double>(errors.size(), 1.0) : errors;
}

std::string WithError(double v, double e) {
  return text::ValueWithError(v, e);
}

}  // namespace

// fitErrors should hold one error per value, since their root sum of squares is divided by the
// number of values. Values 10 and 12 with fit errors of 1 each give a mean of 11, a repeatError of
// 1 and a fitError of 0.71, so the repeats set the error.
RepeatMean CombineRepeats(const std::vector<double>& values, const std::vector<double>& fitErrors) {
  RepeatMean r;
  r.count = static_cast<int>(values.size());
  if (values.empty()) return r;
  const double n = static_cast<double>(values.size());
  for (double v : values) r.mean += v;
  r.mean /= n;
  // A standard deviation needs two values. For a single one repeatError stays 0 and the fit's
  // error is used.
  if (values.size() >= 2) {
    double ss = 0;
    for (double v : values) ss += (v - r.mean) * (v - r.mean);
    r.repeatError = std::sqrt(ss / (n - 1)) / std::sqrt(n);
  }
  double sum = 0;
  for (double e : fitErrors) sum += e * e;
  r.fitError = std::sqrt(sum) / n;
  r.fromRepeats = r.repeatError > r.fitError;
  r.error = std::max(r.repeatError, r.fitError);
  return r;
}

// Fits the same points up to three times. The line through the origin gives diffusion; the line
// with a free intercept and the trend of D_app only add diagnostics and sentences to the summary
// and never change it. If one of those lines cannot be solved, its fields stay 0 and its sentence
// is left out.
RateLineFit FitRateAgainstQ2(const std::vector<RateAtAngle>& rates) {
  RateLineFit f;
  f.points = static_cast<int>(rates.size());
  if (rates.empty()) {
    f.reason = "There is no rate to fit.";
    return f;
  }
  std::vector<double> q2, gamma, errors;
  for (const auto& r : rates) {
    q2.push_back(r.q * r.q);
    gamma.push_back(r.gamma);
    errors.push_back(r.gammaErr);
    f.meanGamma += r.gamma / static_cast<double>(rates.size());
  }
  bool equal = false;
  const std::vector<double> sigma = Sigmas(errors, equal);
  const size_t n = rates.size();

  // Minimising the weighted sum of (Γ - D q²)² gives D = Σ w q² Γ / Σ w q⁴. For q² = 1, 2 and Γ =
  // 2, 5 with equal weights, D = 12/5 = 2.4.
  double sxx = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    const double w = 1 / (sigma[i] * sigma[i]);
    sxx += w * q2[i] * q2[i];
    sxy += w * q2[i] * gamma[i];
  }
  if (!(sxx > 0)) {
    f.reason = "Every q is 0: Γ against q² has no slope.";
    return f;
  }
  f.fitted = true;
  f.diffusion = sxy / sxx;
  double chi = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = (gamma[i] - f.diffusion * q2[i]) / sigma[i];
    chi += r * r;
  }
  // One coefficient leaves n - 1 degrees of freedom. In the example above, with no errors known,
  // the residuals -0.4 and 0.2 give chi² = 0.2 and an error of sqrt(0.2/5) = 0.2. A single point
  // has no scatter, so its scale stays 1.
  double scale = 1;
  if (n > 1) {
    const double reduced = chi / static_cast<double>(n - 1);
    scale = equal ? reduced : std::max(1.0, reduced);
  }
  f.diffusionErr = std::sqrt(scale / sxx);

  std::string text = "\u0393 = D q\u00b2 through the origin over " + std::to_string(n) +
                     (n == 1 ? " angle" : " angles") +
                     ": D = " + WithError(f.diffusion, f.diffusionErr) + " m\u00b2/s.";
  f.q2 = q2;
  // q² is taken as exact, so the error of Γ is simply divided by it.
  for (size_t i = 0; i < n; ++i) {
    f.dApp.push_back(gamma[i] / q2[i]);
    f.dAppErr.push_back(sigma[i] / q2[i]);
  }
  if (n >= 2) {
    const WeightedLine line = FitLine(q2, gamma, sigma, !equal);
    if (line.ok) {
      f.intercept = line.a;
      f.interceptErr = line.aErr;
      f.slope = line.b;
      f.slopeErr = line.bErr;
      f.interceptRatio = f.meanGamma != 0 ? f.intercept / f.meanGamma : 0;
      text += " With the intercept free: " + WithError(f.intercept, f.interceptErr) +
              " s\u207b\u00b9, " + Percent(f.interceptRatio) + " of the mean \u0393";
      text += std::fabs(f.intercept) > 2 * f.interceptErr
                  ? ", beyond twice its error: part of the decay does not scale with q\u00b2."
                  : ", within twice its error of 0.";
    }
    // Without known errors each D_app gets a sigma of 1. The entries of dAppErr would then be 1/q²
    // and would favour the large angles.
    const WeightedLine trend =
        FitLine(q2, f.dApp, equal ? std::vector<double>(n, 1.0) : f.dAppErr, !equal);
    if (trend.ok) {
      f.trendIntercept = trend.a;
      f.trendInterceptErr = trend.aErr;
      f.trendSlope = trend.b;
      f.trendSlopeErr = trend.bErr;
      const auto [lo, hi] = std::minmax_element(q2.begin(), q2.end());
      // For d0 = 4, a slope of 0.5 and q² from 1 to 3, the change is 0.5 · 2 / 4 = 0.25, shown as
      // a percentage of D_app at q² = 0.
      f.trendChange = trend.a != 0 ? trend.b * (*hi - *lo) / trend.a : 0;
      // Two angles leave no degree of freedom, so the line meets both points and there is no
      // scatter to test the slope against.
      if (trend.dof >= 1) {
        f.trendSignificant = std::fabs(trend.b) > StudentT95(trend.dof) * trend.bErr;
        text += " D_app = \u0393/q\u00b2 changes by " + Percent(f.trendChange) +
                " over the q\u00b2 range, " +
                (f.trendSignificant
                     ? "a significant trend (95 %): D_app at q \u2192 0 is " +
                           WithError(f.trendIntercept, f.trendInterceptErr) + " m\u00b2/s."
                     : "not significant (95 %).");
      } else {
        text += " Two angles cannot tell a trend of D_app from their scatter.";
      }
    }
  }
  if (equal) text += " Some rates carry no error, so every point was weighted alike.";
  f.summary = text;
  return f;
}

ConcentrationFit FitDiffusionAgainstConc(const std::vector<DiffusionAtConc>& points) {
  ConcentrationFit f;
  f.points = static_cast<int>(points.size());
  if (points.empty()) {
    f.reason = "There is no diffusion coefficient to fit.";
    return f;
  }
  // hasKd stays false here, so a caller must test it before reading kD; its 0 is not a result.
  if (points.size() == 1) {
    f.fitted = true;
    f.d0 = points[0].d;
    f.d0Err = points[0].dErr;
    f.summary = "One concentration: D0 is its D, " + WithError(f.d0, f.d0Err) +
                " m\u00b2/s, with no concentration dependence to remove.";
    return f;
  }
  std::vector<double> c, d, errors;
  for (const auto& p : points) {
    c.push_back(p.concGmL);
    d.push_back(p.d);
    errors.push_back(p.dErr);
  }
  bool equal = false;
  const std::vector<double> sigma = Sigmas(errors, equal);
  const WeightedLine line = FitLine(c, d, sigma, !equal);
  // kD is the slope over the intercept, so an intercept of exactly 0 has to be turned away before
  // the division.
  if (!line.ok || line.a == 0) {
    f.reason = "The concentrations do not differ: D against c has no slope.";
    return f;
  }
  f.fitted = true;
  f.hasKd = true;
  f.d0 = line.a;
  f.kD = line.b / line.a;
  // Two concentrations leave no degree of freedom. The 0 then means that there is no value, and
  // the summary leaves χ²/ν out.
  f.chiSquareReduced = line.dof > 0 ? line.chiSquare / line.dof : 0;
  f.d0Err = line.aErr;
  // kD = b/a: the first-order propagation with the covariance of a and b.
  const double a2 = line.a * line.a;
  // For a = 2, b = 1, aErr = 0.1, bErr = 0.2 and cov = -0.01 the terms are 0.01, 0.000625 and
  // +0.0025, so the error is 0.115. A negative covariance thus enlarges the error of a positive
  // kD. The bound at 0 keeps rounding from producing NaN.
  f.kDErr = std::sqrt(std::max(0.0, line.bErr * line.bErr / a2 +
                                        line.b * line.b * line.aErr * line.aErr / (a2 * a2) -
                                        2 * line.b * line.cov / (a2 * line.a)));
  f.summary = "D(c) = D0 (1 + kD c) over " + std::to_string(points.size()) +
              " concentrations: D0 = " + WithError(f.d0, f.d0Err) +
              " m\u00b2/s, kD = " + WithError(f.kD, f.kDErr) + " mL/g" +
              (line.dof > 0 ? " (\u03c7\u00b2/\u03bd " + Num(f.chiSquareReduced, 2) + ")" : "") +
              ".";
  if (equal) f.summary += " Some points carry no error, so every point was weighted alike.";
  return f;
}

}  // namespace vorlane::dls
