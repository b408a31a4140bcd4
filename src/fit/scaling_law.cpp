#include "fit/scaling_law.h"

#include <cmath>

namespace vorlane::fit {

namespace {

bool Positive(const std::optional<double>& v) {
  return v && *v > 0 && std::isfinite(*v);
}

// log10 y = a + b log10 Mw over the samples that have both, weighted by 1 / sd(log10 y)^2 when
// every one of them has an error for y. The sd is the sample's standard error relative to the
// law's value at its Mw, not to its own value: a radius that noise made small carries a larger
// relative error than one that noise made large, so weights from the sample's own value would
// lean the law towards the values noise raised. The fit is repeated with the law of the last
// pass until the slope settles.
LogLogFit FitLogLog(const std::vector<SampleResult>& samples,
                    std::optional<double> SampleResult::*value,
                    std::optional<double> SampleResult::*error, const char* what) {
  struct Point {
    const std::string* name;
    double x, y, e, w;
  };
  std::vector<Point> points;
  bool allErrors = true;
  for (const SampleResult& s : samples) {
    if (!Positive(s.mw) || !Positive(s.*value)) continue;
    const double y = *(s.*value);
    const std::optional<double>& e = s.*error;
    const bool hasError = Positive(e);
    allErrors = allErrors && hasError;
    points.push_back({&s.name, std::log10(*s.mw), std::log10(y), hasError ? *e : 0, 1});
  }
  LogLogFit fit;
  fit.n = static_cast<int>(points.size());
  if (fit.n < 3) {
    fit.reason = std::string("at least three samples with Mw and ") + what + " are needed (" +
                 std::to_string(fit.n) + " given)";
    return fit;
  }
  fit.weighted = allErrors;
  // The first pass weighs each sample at its own value.
  for (Point& p : points) {
    if (allErrors) {
      const double sd = p.e / (std::pow(10.0, p.y) * std::log(10.0));
      p.w = 1 / (sd * sd);
    }
  }
  double slope = 0, intercept = 0, sw = 0, mx = 0, sxx = 0;
  constexpr int kPasses = 20;
  for (int pass = 0; pass < kPasses; ++pass) {
    sw = 0;
    double sx = 0, sy = 0;
    for (const Point& p : points) {
      sw += p.w;
      sx += p.w * p.x;
      sy += p.w * p.y;
    }
    mx = sx / sw;
    const double my = sy / sw;
    sxx = 0;
    double sxy = 0;
    for (const Point& p : points) {
      sxx += p.w * (p.x - mx) * (p.x - mx);
      sxy += p.w * (p.x - mx) * (p.y - my);
    }
    if (!(sxx > 0)) {
      fit.reason = "the samples' Mw do not differ";
      return fit;
    }
    const double previous = slope;
    slope = sxy / sxx;
    intercept = my - slope * mx;
    if (!allErrors || (pass > 0 && std::fabs(slope - previous) <= 1e-12)) break;
    // The next pass weighs each sample at the law's value.
    for (Point& p : points) {
      const double sd = p.e / (std::pow(10.0, intercept + slope * p.x) * std::log(10.0));
      p.w = 1 / (sd * sd);
    }
  }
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
  laws.rh = FitLogLog(samples, &SampleResult::rh, &SampleResult::rhErr, "Rh");
  return laws;
}

}  // namespace vorlane::fit
