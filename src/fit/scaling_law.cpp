#include "fit/scaling_law.h"

#include <cmath>

namespace vorlane::fit {

namespace {

bool Positive(const std::optional<double>& v) {
  return v && *v > 0 && std::isfinite(*v);
}

// log10 y = a + b log10 Mw over the samples that have both, weighted by 1 / sd(log10 y)^2 when
// every one of them has an error for y.
LogLogFit FitLogLog(const std::vector<SampleResult>& samples,
                    std::optional<double> SampleResult::*value,
                    std::optional<double> SampleResult::*error, const char* what) {
  struct Point {
    const std::string* name;
    double x, y, w;
  };
  std::vector<Point> points;
  bool allErrors = true;
  for (const SampleResult& s : samples) {
    if (!Positive(s.mw) || !Positive(s.*value)) continue;
    const double y = *(s.*value);
    const std::optional<double>& e = s.*error;
    const bool hasError = Positive(e);
    allErrors = allErrors && hasError;
    // sd of log10 y from the relative error.
    const double sd = hasError ? *e / (y * std::log(10.0)) : 1;
    points.push_back({&s.name, std::log10(*s.mw), std::log10(y), 1 / (sd * sd)});
  }
  LogLogFit fit;
  fit.n = static_cast<int>(points.size());
  if (fit.n < 3) {
    fit.reason = std::string("at least three samples with Mw and ") + what + " are needed (" +
                 std::to_string(fit.n) + " given)";
    return fit;
  }
  fit.weighted = allErrors;
  double sw = 0, sx = 0, sy = 0;
  for (Point& p : points) {
    if (!allErrors) p.w = 1;
    sw += p.w;
    sx += p.w * p.x;
    sy += p.w * p.y;
  }
  const double mx = sx / sw, my = sy / sw;
  double sxx = 0, sxy = 0;
  for (const Point& p : points) {
    sxx += p.w * (p.x - mx) * (p.x - mx);
    sxy += p.w * (p.x - mx) * (p.y - my);
  }
  if (!(sxx > 0)) {
    fit.reason = "the samples' Mw do not differ";
    return fit;
  }
  const double slope = sxy / sxx;
  const double intercept = my - slope * mx;
  double chi2 = 0;
  for (const Point& p : points) {
    const double r = p.y - (intercept + slope * p.x);
    chi2 += p.w * r * r;
    fit.residuals.emplace_back(*p.name, r);
  }
  // The covariance scaled by the residual variance, so that the errors follow the scatter of
  // the samples whether or not their own errors were right.
  const double scale = chi2 / (fit.n - 2);
  const double slopeVar = scale / sxx;
  const double interceptVar = scale * (1 / sw + mx * mx / sxx);
  fit.fitted = true;
  fit.exponent = slope;
  fit.exponentErr = std::sqrt(slopeVar);
  fit.prefactor = std::pow(10.0, intercept);
  fit.prefactorErr = fit.prefactor * std::log(10.0) * std::sqrt(interceptVar);
  return fit;
}

}  // namespace

ScalingLaws FitScalingLaws(const std::vector<SampleResult>& samples) {
  ScalingLaws laws;
  laws.rg = FitLogLog(samples, &SampleResult::rg, &SampleResult::rgErr, "Rg");
  laws.a2 = FitLogLog(samples, &SampleResult::a2, &SampleResult::a2Err, "a positive A2");
  return laws;
}

}  // namespace vorlane::fit
