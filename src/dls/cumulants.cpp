/*
 * Fits ln(g2 - 1) as a polynomial in the lag by weighted linear least squares and turns its
 * coefficients into β, Γ, μ2, μ3 and the PDI. FitCumulants chooses the window and calls Solve on
 * it, more than once where the window's end depends on the intercept that the fit itself yields.
 * It then converts coefficients and errors, takes the residuals through CumulantCurve and last
 * gathers the reasons against the result. A fit can therefore be fitted and still not meaningful,
 * so a caller has to look at both flags.
 */
#include "dls/cumulants.h"

#include <algorithm>
#include <cmath>

#include "dls/robust.h"
#include "dls/words.h"
#include "fit/least_squares_errors.h"

namespace vorlane::dls {

const char* const kPdiConvention =
    "PDI = \u00b52/\u0393\u00b2, as ISO 22412 defines it; some write 2\u00b52/\u0393\u00b2, twice "
    "this.";

namespace {

// The window's end repeats with the intercept of the fit before until it stays where it is.
constexpr int kWindowRounds = 6;
// Channels whose median sets the intercept the first window is cut by.
constexpr size_t kFirstEstimateChannels = 5;
// A negative μ2 beyond this many errors, and beyond this PDI, bends the wrong way for any mix of
// exponentials. The fit's own errors understate the scatter (neighbouring channels share their
// noise), hence the wide margin.
constexpr double kNegativeSigmas = 5.0;
constexpr double kNegativePdi = -0.02;

const char* OrderWord(int order) {
  return order == 3 ? "third-order" : "second-order";
}

struct Solved {
  bool ok = false;
  fit::LinearFit lin;
  int channels = 0;
};

// The window a..b includes both ends, and b must be a valid channel. noise is indexed by the
// correlogram's channel and read only for Noise weights, so it may be empty for the others.
Solved Solve(const Correlogram& c, size_t a, size_t b, int order, CumulantWeights weights,
             const std::vector<double>& noise) {
  Solved s;
  const size_t p = static_cast<size_t>(order) + 1;
  std::vector<std::vector<double>> columns(p);
  std::vector<double> y;
  // The lag is scaled by the window's last lag so that the powers stay near 1.
  const double unit = c.lag[b];
  for (size_t i = a; i <= b; ++i) {
    const double v = c.g2m1[i];
    // The logarithm needs a positive value, and this form of the test also turns away NaN. Skipped
    // channels make s.channels smaller than b - a + 1.
    if (!(v > 0)) continue;
    double w = 1;
    // A scatter s in v becomes s/v in ln v, so the weight of ln v is v²/s². With equal scatter, a
    // channel at 0.5 counts a quarter as much as one at 1.
    if (weights == CumulantWeights::Squared) w = v * v;
    if (weights == CumulantWeights::Noise) w = v * v / (noise[i] * noise[i]);
    // Each row is multiplied by the root of its weight, so that the plain least squares in
    // FitLinear minimises the weighted sum.
    const double root = std::sqrt(w);
    const double t = c.lag[i] / unit;
    double power = 1;
    for (size_t k = 0; k < p; ++k) {
      columns[k].push_back(power * root);
      power *= t;
    }
    y.push_back(std::log(v) * root);
  }
  s.channels = static_cast<int>(y.size());
  // One channel more than there are coefficients is the least that leaves a degree of freedom: 4
  // for second order, 5 for third.
  if (y.size() < p + 1) return s;
  s.lin = fit::FitLinear(columns, y);
  if (!s.lin.solved) return s;
  // Back to coefficients of the lag in seconds.
  double scale = 1;
  // The k-th coefficient belongs to (lag/unit)^k, so it is divided by unit^k, and covariance
  // [k][m] by unit^(k+m). With unit = 1e-3 s, entry [1][2] is divided by 1e-9. scale holds unit^k
  // throughout the pass and may be raised only at its end.
  for (size_t k = 0; k < p; ++k) {
    s.lin.coef[k] /= scale;
    if (s.lin.errorsEstimated) {
      for (size_t m = 0; m < p; ++m) {
        double other = 1;
        for (size_t j = 0; j < m; ++j) other *= unit;
        s.lin.covariance[k][m] /= scale * other;
      }
    }
    scale *= unit;
  }
  s.ok = true;
  return s;
}

// The end of the window that starts at a: the last channel before g2 - 1 first falls to the
// threshold.
size_t WindowEnd(const Correlogram& c, size_t a, double threshold) {
  // Channel a is taken untested, and channels that rise again after the first low one stay out.
  // For values 0.9, 0.5, 0.08, 0.1 and a threshold of 0.09 the window ends at the second.
  size_t b = a;
  while (b + 1 < c.size() && c.g2m1[b + 1] > threshold) ++b;
  return b;
}

}  // namespace

// Needs a beta above 0. With a positive μ2 the second-order curve turns upward after t = Γ/μ2, so
// it should not be read far beyond the fitted window.
double CumulantCurve(const CumulantFit& f, double t) {
  double lnValue = std::log(f.beta) - 2 * f.gamma * t + f.mu2 * t * t;
  if (f.order == 3) lnValue -= f.mu3 * t * t * t / 3;
  return std::exp(lnValue);
}

CumulantFit FitCumulants(const Correlogram& c, const CumulantSettings& settings) {
  CumulantFit f;
  f.order = settings.order == 3 ? 3 : 2;
  const int coefficients = f.order + 1;
  switch (settings.weights) {
    case CumulantWeights::Squared:
      f.weightsText =
          "weights (g2 \u2212 1)\u00b2, as for the same scatter of g2 \u2212 1 in every channel";
      break;
    case CumulantWeights::Noise:
      f.weightsText =
          "weights (g2 \u2212 1)\u00b2/s\u00b2, s each channel's scatter about its neighbours";
      break;
    case CumulantWeights::Uniform:
      f.weightsText = "equal weights";
      break;
  }
  const size_t n = c.size();
  size_t a = c.first;
  // A first lag set before the first sound channel changes nothing, since the search only moves
  // forward from c.first.
  if (settings.firstLagS) {
    while (a < n && c.lag[a] < *settings.firstLagS) ++a;
  }
  if (a >= n) {
    f.reason = "No sound channel lies in the window.";
    return f;
  }
  const std::vector<double> noise =
      settings.weights == CumulantWeights::Noise ? ChannelNoise(c) : std::vector<double>();

  std::vector<double> head;
  for (size_t i = a; i < std::min(n, a + kFirstEstimateChannels); ++i) head.push_back(c.g2m1[i]);
  double beta = Median(head);
  size_t b = a;
  Solved s;
  if (settings.lastLagS) {
    while (b + 1 < n && c.lag[b + 1] <= *settings.lastLagS) ++b;
    s = Solve(c, a, b, f.order, settings.weights, noise);
  } else {
    // The threshold depends on the intercept and the intercept on the window, so the two are
    // iterated. A head median of 0.90 cuts at 0.09 for a fraction of 0.1; if the fit then gives
    // 0.95, the next cut is at 0.095. An unchanged end would only repeat the same fit. b and s are
    // set together, so they match even if the rounds run out first.
    for (int round = 0; round < kWindowRounds; ++round) {
      const size_t end = WindowEnd(c, a, settings.fraction * beta);
      if (round > 0 && end == b) break;
      b = end;
      s = Solve(c, a, b, f.order, settings.weights, noise);
      if (!s.ok) break;
      beta = std::exp(s.lin.coef[0]);
    }
  }
  f.first = a;
  f.last = b;
  f.firstLagS = c.lag[a];
  f.lastLagS = c.lag[b];
  f.channels = s.channels;
  f.window = "From " + LagText(f.firstLagS) +
             (settings.firstLagS ? " (as set)" : " (the first sound lag)") + " to " +
             LagText(f.lastLagS) +
             (settings.lastLagS ? " (as set)"
                                : ", while g2 \u2212 1 stays above " + Percent(settings.fraction) +
                                      " of the intercept") +
             ": " + std::to_string(f.channels) + " channels.";
  if (!s.ok) {
    f.reason = "Only " + std::to_string(s.channels) + " channels with g2 \u2212 1 above 0 lie in " +
               "the window: too few for a " + OrderWord(f.order) + " fit.";
    return f;
  }
  f.fitted = true;
  const auto& coef = s.lin.coef;
  f.beta = std::exp(coef[0]);
  // The coefficients are c1 = -2Γ, c2 = μ2 and c3 = -μ3/3. For example c1 = -2000 and c2 = 1e5
  // give Γ = 1000 and a PDI of 0.1.
  f.gamma = -coef[1] / 2;
  f.mu2 = coef[2];
  if (f.order == 3) f.mu3 = -3 * coef[3];
  f.pdi = f.mu2 / (f.gamma * f.gamma);
  f.errorsEstimated = s.lin.errorsEstimated;
  if (f.errorsEstimated) {
    const auto& cov = s.lin.covariance;
    // coef[0] is ln β, so its error is the relative error of β.
    f.betaErr = f.beta * std::sqrt(cov[0][0]);
    f.gammaErr = std::sqrt(cov[1][1]) / 2;
    f.mu2Err = std::sqrt(cov[2][2]);
    if (f.order == 3) f.mu3Err = 3 * std::sqrt(cov[3][3]);
    // PDI = c2 / (c1/2)^2 = 4 c2 / c1^2.
    const double d2 = 4 / (coef[1] * coef[1]);
    const double d1 = -8 * coef[2] / (coef[1] * coef[1] * coef[1]);
    const double var = d1 * d1 * cov[1][1] + d2 * d2 * cov[2][2] + 2 * d1 * d2 * cov[1][2];
    // The covariance term may be negative, and rounding could then take the sum just below 0,
    // where the root would be NaN.
    f.pdiErr = std::sqrt(std::max(var, 0.0));
  }
  // Every channel of the window gets an entry, so residuals[i - first] belongs to channel i.
  for (size_t i = a; i <= b; ++i) {
    const double v = c.g2m1[i];
    f.residuals.push_back(v > 0 ? std::log(v) - std::log(CumulantCurve(f, c.lag[i])) : NAN);
  }

  std::vector<std::string> why;
  const int needed = kChannelsPerCoefficient * coefficients;
  if (f.channels < needed) {
    why.push_back("Only " + std::to_string(f.channels) + " channels lie in the window; a " +
                  OrderWord(f.order) + " fit needs " + std::to_string(needed) +
                  " to be more than its noise.");
  }
  if (f.pdi > kCumulantPdiLimit) {
    why.push_back("The PDI of " + Num(f.pdi, 2) + " is above " + Num(kCumulantPdiLimit, 1) +
                  ": the rates are spread too widely, or fall in separate modes, for one "
                  "distribution's cumulants to describe them.");
  } else if (f.pdi < kNegativePdi && f.errorsEstimated && f.mu2 < -kNegativeSigmas * f.mu2Err) {
    why.push_back("\u00b52 is negative (PDI " + Num(f.pdi, 2) +
                  "): the decay bends the wrong way for any mix of exponentials.");
  }
  // Whether g2 - 1 ever falls to the window's share, judged on a running median of five so that
  // one low channel does not decide it.
  std::vector<double> five;
  // The search covers all sound channels, not just the window, so a last lag set by hand does not
  // hide an unfinished decay. lastShare keeps the last median examined for the message.
  bool falls = false;
  double lastShare = 0;
  for (size_t i = c.first; i + 5 <= n; ++i) {
    five.assign(c.g2m1.begin() + static_cast<std::ptrdiff_t>(i),
                c.g2m1.begin() + static_cast<std::ptrdiff_t>(i + 5));
    lastShare = Median(five) / f.beta;
    if (lastShare <= settings.fraction) {
      falls = true;
      break;
    }
  }
  if (!falls) {
    why.push_back("g2 \u2212 1 does not fall to " + Percent(settings.fraction) +
                  " of the intercept within the lag range (it ends at " + Percent(lastShare) +
                  " at " + LagText(c.lag.back()) + "): the decay is not complete.");
  }
  const size_t sound = c.SoundChannels();
  // A tenth of the sound channels, but at least 8 where there are that many: 200 give 20, 60 give
  // 8. An unfinished decay has no baseline to judge, hence the test of falls.
  const size_t tailCount = std::min(sound, std::max<size_t>(8, sound / 10));
  if (falls && tailCount >= 4) {
    std::vector<double> tail(c.g2m1.end() - static_cast<std::ptrdiff_t>(tailCount), c.g2m1.end());
    const double level = Median(tail);
    // For normal scatter a median's standard error is sqrt(π/2) = 1.2533 times that of a mean. The
    // level must exceed both a share of β and three such errors, so neither a tiny but sharp
    // offset nor a noisy tail is reported.
    const double levelErr = 1.2533 * RobustScale(tail) / std::sqrt(static_cast<double>(tailCount));
    if (std::fabs(level) > kBaselineShare * f.beta && std::fabs(level) > 3 * levelErr) {
      why.push_back("The last " + std::to_string(tailCount) + " channels (from " +
                    LagText(c.lag[n - tailCount]) + ") lie at " + Percent(level / f.beta) +
                    " of the intercept: the baseline is far from 0, as drifting intensity or "
                    "dust leaves it.");
    }
  }
  f.meaningful = why.empty();
  for (size_t k = 0; k < why.size(); ++k) f.reason += (k ? " " : "") + why[k];
  return f;
}

}  // namespace vorlane::dls
