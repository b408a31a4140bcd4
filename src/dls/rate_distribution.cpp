#include "dls/rate_distribution.h"

#include <algorithm>
#include <cmath>

#include "dls/nnls.h"
#include "dls/words.h"

namespace vorlane::dls {
namespace {

// The decay has ended where a running median of five channels falls below this share of the
// intercept; the fit runs on to this many times that lag, far enough for the baseline to hold the
// tail down, not so far that the baseline's slow wander is taken for slow modes.
constexpr double kEndShare = 0.01;
constexpr double kEndStretch = 1.5;
constexpr int kMinChannels = 10;
// The grid reaches this factor below the rate of the last channel fitted: the fit ends soon after
// the slowest mode has decayed, and a grid ending at 1/(last lag) would leave that mode's
// smoothed peak lying on the grid's end, read as rates the lags cannot measure.
constexpr double kGridBelow = 3;
// Steps of the search for the strength, halving an interval of nine decades.
constexpr int kSearchSteps = 12;
// Weights below this share of the largest belong to no peak.
constexpr double kPeakFloor = 1e-3;
// A valley splits two maxima when it falls below this share of the lower one.
constexpr double kValleyShare = 0.5;
// Peaks with less of the intensity than this are at the level of the noise.
constexpr double kMinorPeak = 0.01;

struct Problem {
  size_t n = 0, m = 0;
  std::vector<double> h0, penalty, f;
  double bb = 0;
  double scale = 1;  // trace(h0)/trace(penalty)
};

double ChiSquare(const Problem& pr, const std::vector<double>& x) {
  double chi = pr.bb;
  for (size_t j = 0; j < pr.m; ++j) {
    if (x[j] == 0) continue;
    chi -= 2 * pr.f[j] * x[j];
    double s = 0;
    for (size_t k = 0; k < pr.m; ++k) s += pr.h0[j * pr.m + k] * x[k];
    chi += x[j] * s;
  }
  return std::max(chi, 0.0);
}

std::vector<double> SolveAt(const Problem& pr, double smoothing, std::vector<double>& h) {
  const double lift = smoothing * pr.scale;
  for (size_t k = 0; k < pr.m * pr.m; ++k) h[k] = pr.h0[k] + lift * pr.penalty[k];
  return SolveNnlsNormal(h, pr.f, pr.m).x;
}

std::vector<RatePeak> FindPeaks(const std::vector<double>& gamma, const std::vector<double>& w) {
  std::vector<RatePeak> peaks;
  const size_t m = w.size();
  const double top = *std::max_element(w.begin(), w.end());
  if (!(top > 0)) return peaks;
  const double floor = kPeakFloor * top;
  // Segments above the floor, then each split at its deep valleys.
  std::vector<std::pair<size_t, size_t>> parts;
  size_t j = 0;
  while (j < m) {
    if (w[j] <= floor) {
      ++j;
      continue;
    }
    size_t end = j;
    while (end + 1 < m && w[end + 1] > floor) ++end;
    // The segment's local maxima, left to right.
    std::vector<size_t> tops;
    for (size_t k = j; k <= end; ++k) {
      const bool left = k == j || w[k] > w[k - 1];
      const bool right = k == end || w[k] >= w[k + 1];
      if (left && right) tops.push_back(k);
    }
    size_t start = j;
    size_t top = tops.empty() ? j : tops.front();  // the highest maximum of the current part
    for (size_t t = 1; t < tops.size(); ++t) {
      const size_t valley = static_cast<size_t>(
          std::min_element(w.begin() + static_cast<std::ptrdiff_t>(tops[t - 1]),
                           w.begin() + static_cast<std::ptrdiff_t>(tops[t] + 1)) -
          w.begin());
      if (w[valley] < kValleyShare * std::min(w[top], w[tops[t]])) {
        parts.emplace_back(start, valley);
        start = valley + 1;
        top = tops[t];
      } else if (w[tops[t]] > w[top]) {
        top = tops[t];
      }
    }
    parts.emplace_back(start, end);
    j = end + 1;
  }
  for (const auto& [a, b] : parts) {
    RatePeak p;
    double sum = 0, first = 0, second = 0, logs = 0;
    double highest = 0;
    for (size_t k = a; k <= b; ++k) {
      sum += w[k];
      first += w[k] * gamma[k];
      logs += w[k] * std::log(gamma[k]);
      highest = std::max(highest, w[k]);
    }
    if (!(sum > 0)) continue;
    p.fraction = sum;
    p.gamma = first / sum;
    p.gammaCentre = std::exp(logs / sum);
    for (size_t k = a; k <= b; ++k) second += w[k] * (gamma[k] - p.gamma) * (gamma[k] - p.gamma);
    p.gammaSd = std::sqrt(second / sum);
    p.lowGamma = gamma[a];
    p.highGamma = gamma[b];
    // A peak whose end points at the grid's ends still carry weight leans on the edge.
    p.atEdge = (a <= 1 && w[0] > 0.1 * highest) || (b + 2 >= m && w[m - 1] > 0.1 * highest);
    peaks.push_back(p);
  }
  return peaks;
}

}  // namespace

RateDistribution FitRateDistribution(const Correlogram& c, const DistributionSettings& settings,
                                     const std::optional<Conditions>& conditions) {
  RateDistribution d;
  const size_t n = c.size();
  if (c.SoundChannels() < static_cast<size_t>(kMinChannels)) {
    d.reason = "Too few sound channels for a distribution of rates.";
    return d;
  }
  const size_t a = c.first;
  const double betaGuess = HeadLevel(c.g2m1, a);
  if (!(betaGuess > 0)) {
    d.reason = "g2 \u2212 1 is not above 0 at the first sound lags: there is no decay to fit.";
    return d;
  }
  size_t b = n - 1;
  if (settings.lastLagS) {
    b = a;
    while (b + 1 < n && c.lag[b + 1] <= *settings.lastLagS) ++b;
  } else {
    double endLag = c.lag.back();
    if (const size_t i = FallsBelow(c.g2m1, a, kEndShare * betaGuess); i < n) {
      endLag = c.lag[i + 2] * kEndStretch;
    }
    while (b > a && c.lag[b] > endLag) --b;
  }
  if (b + 1 - a < static_cast<size_t>(kMinChannels)) {
    d.reason = "Too few channels before the decay ends for a distribution of rates.";
    return d;
  }
  d.first = a;
  d.last = b;
  d.channels = static_cast<int>(b + 1 - a);

  const size_t m = static_cast<size_t>(std::max(settings.gridPoints, 8));
  const double gMin = settings.gammaMin.value_or(1 / (kGridBelow * c.lag[b]));
  const double gMax = settings.gammaMax.value_or(1 / c.lag[a]);
  if (!(gMin > 0) || !(gMax > gMin)) {
    d.reason = "The grid of rates is empty.";
    return d;
  }
  d.gamma.resize(m);
  for (size_t j = 0; j < m; ++j) {
    d.gamma[j] = gMin * std::pow(gMax / gMin, static_cast<double>(j) / static_cast<double>(m - 1));
  }

  // The weighted kernel and data, in g1 times sqrt(β): the intercept then comes out of the
  // amplitudes and no estimate of it shapes the fit. One more column, constant and free of the
  // smoothing, holds what does not decay within the lags at all.
  const std::vector<double> noise = ChannelNoise(c);
  Problem pr;
  pr.n = b + 1 - a;
  pr.m = m + 1;
  const size_t cols = pr.m;
  std::vector<double> kernel(pr.n * cols);
  std::vector<double> data(pr.n);
  for (size_t i = 0; i < pr.n; ++i) {
    const double y = c.g2m1[a + i];
    const double s = noise[a + i];
    const double root = std::copysign(std::sqrt(std::fabs(y)), y);
    const double sigma = s / (2 * std::sqrt(std::fabs(y) + s / 3));
    data[i] = root / sigma;
    for (size_t j = 0; j < m; ++j) {
      kernel[i * cols + j] = std::exp(-d.gamma[j] * c.lag[a + i]) / sigma;
    }
    kernel[i * cols + m] = 1 / sigma;
  }
  pr.h0.assign(cols * cols, 0.0);
  pr.f.assign(cols, 0.0);
  for (size_t i = 0; i < pr.n; ++i) {
    const double* row = kernel.data() + i * cols;
    pr.bb += data[i] * data[i];
    for (size_t j = 0; j < cols; ++j) {
      pr.f[j] += row[j] * data[i];
      for (size_t k = j; k < cols; ++k) pr.h0[j * cols + k] += row[j] * row[k];
    }
  }
  for (size_t j = 0; j < cols; ++j) {
    for (size_t k = 0; k < j; ++k) pr.h0[j * cols + k] = pr.h0[k * cols + j];
  }
  // Second differences over the grid with zeros beyond both ends: L^T L, pentadiagonal.
  pr.penalty.assign(cols * cols, 0.0);
  for (size_t r = 0; r < m; ++r) {
    const long lo = static_cast<long>(r) - 1;
    const long idx[3] = {lo, lo + 1, lo + 2};
    const double coef[3] = {1, -2, 1};
    for (int u = 0; u < 3; ++u) {
      for (int v = 0; v < 3; ++v) {
        if (idx[u] < 0 || idx[v] < 0 || idx[u] >= static_cast<long>(m) ||
            idx[v] >= static_cast<long>(m)) {
          continue;
        }
        pr.penalty[static_cast<size_t>(idx[u]) * cols + static_cast<size_t>(idx[v])] +=
            coef[u] * coef[v];
      }
    }
  }
  double traceH = 0, traceL = 0;
  for (size_t j = 0; j < m; ++j) {
    traceH += pr.h0[j * cols + j];
    traceL += pr.penalty[j * cols + j];
  }
  pr.scale = traceH / traceL;

  std::vector<double> h(cols * cols);
  std::vector<double> x;
  const double nu = static_cast<double>(pr.n);
  if (settings.smoothing) {
    d.smoothing = *settings.smoothing;
    x = SolveAt(pr, d.smoothing, h);
    d.chiSquare = ChiSquare(pr, x);
    d.chiSquareBest = ChiSquare(pr, SolveAt(pr, kSmoothingLowest, h));
    d.rule = "Smoothing strength " + Num(d.smoothing, 2) + ", as set: \u03c7\u00b2 " +
             Num(d.chiSquare, 4) + " against " + Num(d.chiSquareBest, 4) +
             " for the least smoothing, over " + std::to_string(pr.n) + " channels.";
  } else {
    x = SolveAt(pr, kSmoothingLowest, h);
    d.chiSquareBest = ChiSquare(pr, x);
    const double limit = d.chiSquareBest * (1 + std::sqrt(2 / nu));
    double lo = std::log10(kSmoothingLowest), hi = std::log10(kSmoothingHighest);
    d.smoothing = kSmoothingLowest;
    d.chiSquare = d.chiSquareBest;
    std::vector<double> trial = SolveAt(pr, kSmoothingHighest, h);
    double chi = ChiSquare(pr, trial);
    if (chi <= limit) {
      x = trial;
      d.smoothing = kSmoothingHighest;
      d.chiSquare = chi;
    } else {
      for (int step = 0; step < kSearchSteps; ++step) {
        const double mid = 0.5 * (lo + hi);
        trial = SolveAt(pr, std::pow(10.0, mid), h);
        chi = ChiSquare(pr, trial);
        if (chi <= limit) {
          lo = mid;
          x = trial;
          d.smoothing = std::pow(10.0, mid);
          d.chiSquare = chi;
        } else {
          hi = mid;
        }
      }
    }
    d.rule = "Second-difference smoothing of strength " + Num(d.smoothing, 2) +
             ", the largest whose \u03c7\u00b2 (" + Num(d.chiSquare, 4) +
             ") exceeds the least-smoothed fit's (" + Num(d.chiSquareBest, 4) + ") by at most " +
             Percent(std::sqrt(2 / nu)) + ", one standard deviation of \u03c7\u00b2 over " +
             std::to_string(pr.n) + " channels.";
  }

  double sum = 0;
  for (double v : x) sum += v;
  if (!(sum > 0)) {
    d.reason = "The fit found no decay: every rate's weight is 0.";
    return d;
  }
  d.fitted = true;
  d.beta = sum * sum;
  d.weight.resize(m);
  for (size_t j = 0; j < m; ++j) d.weight[j] = x[j] / sum;
  d.constantFraction = x[m] / sum;
  d.peaks = FindPeaks(d.gamma, d.weight);
  double inside = 0;
  for (const RatePeak& p : d.peaks) {
    if (p.atEdge) {
      d.edgeFraction += p.fraction;
    } else if (p.fraction < kMinorPeak) {
      d.minorFraction += p.fraction;
    } else {
      inside += p.fraction;
      d.meanGamma += p.fraction * p.gamma;
    }
  }
  if (inside > 0) d.meanGamma /= inside;
  if (conditions) {
    for (RatePeak& p : d.peaks) p.rh = RadiusFromRate(p.gammaCentre, *conditions);
  }
  return d;
}

}  // namespace vorlane::dls
