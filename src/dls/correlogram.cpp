#include "dls/correlogram.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dls/robust.h"
#include "dls/words.h"

namespace vorlane::dls {
namespace {

// How far below its successors a channel must lie, in channel noise, to count as still rising.
constexpr double kRiseSigmas = 3.0;
// The successors it is compared with, and how far into the correlogram the rise may reach.
constexpr size_t kRiseSpan = 8;
constexpr size_t kMaxRising = 24;
// The decay has ended where a running median of five channels falls below this share of the
// intercept: the baseline starts there.
constexpr double kBaselineStart = 0.01;

// The residual of channel i from a quadratic in ln lag through seven channels about it, divided
// by the spread such a residual has for unit noise (so its robust scale is the channel noise).
double StandardisedResidual(const std::vector<double>& lag, const std::vector<double>& y, size_t i,
                            size_t lo, size_t hi) {
  // A window of seven inside [lo, hi), as central as the ends allow.
  constexpr size_t kWidth = 7;
  size_t a = i >= lo + 3 ? i - 3 : lo;
  if (a + kWidth > hi) a = hi - kWidth;
  double m[3][3] = {};
  double r[3] = {};
  const double origin = std::log(lag[i]);
  for (size_t k = a; k < a + kWidth; ++k) {
    const double u = std::log(lag[k]) - origin;
    const double x[3] = {1, u, u * u};
    for (int p = 0; p < 3; ++p) {
      for (int q = 0; q < 3; ++q) m[p][q] += x[p] * x[q];
      r[p] += x[p] * y[k];
    }
  }
  // The inverse of the 3x3 normal matrix by its adjugate.
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!(std::fabs(det) > 0)) return 0;
  double inv[3][3];
  for (int p = 0; p < 3; ++p) {
    for (int q = 0; q < 3; ++q) {
      const int p1 = (q + 1) % 3, p2 = (q + 2) % 3, q1 = (p + 1) % 3, q2 = (p + 2) % 3;
      inv[p][q] = (m[p1][q1] * m[p2][q2] - m[p1][q2] * m[p2][q1]) / det;
    }
  }
  // At channel i itself u = 0, so the fitted value is the constant term and the leverage the
  // inverse's first entry.
  double c0 = 0;
  for (int q = 0; q < 3; ++q) c0 += inv[0][q] * r[q];
  const double leverage = inv[0][0];
  if (!(leverage < 1)) return 0;
  return (y[i] - c0) / std::sqrt(1 - leverage);
}

}  // namespace

double HeadLevel(const std::vector<double>& g2m1, size_t first) {
  const size_t n = g2m1.size();
  return Median(
      std::vector<double>(g2m1.begin() + static_cast<std::ptrdiff_t>(std::min(n, first)),
                          g2m1.begin() + static_cast<std::ptrdiff_t>(std::min(n, first + 5))));
}

size_t FallsBelow(const std::vector<double>& g2m1, size_t from, double threshold) {
  const size_t n = g2m1.size();
  std::vector<double> five;
  for (size_t i = from; i + 5 <= n; ++i) {
    five.assign(g2m1.begin() + static_cast<std::ptrdiff_t>(i),
                g2m1.begin() + static_cast<std::ptrdiff_t>(i + 5));
    if (Median(five) < threshold) return i;
  }
  return n;
}

std::vector<double> ChannelNoise(const std::vector<double>& lagS, const std::vector<double>& g2m1,
                                 size_t first) {
  const size_t n = std::min(lagS.size(), g2m1.size());
  std::vector<double> noise(n, 0.0);
  if (first >= n) return noise;
  double largest = 0;
  for (size_t i = first; i < n; ++i) largest = std::max(largest, std::fabs(g2m1[i]));
  // Noise-free values would give no scatter at all: keep a floor far below any real scatter so
  // that weights stay finite.
  const double floor = std::max(largest * 1e-9, 1e-300);
  const size_t count = n - first;
  if (count < 7) {
    std::vector<double> values(g2m1.begin() + static_cast<std::ptrdiff_t>(first),
                               g2m1.begin() + static_cast<std::ptrdiff_t>(n));
    const double centre = Median(values);
    for (double& v : values) v = std::fabs(v - centre);
    const double scale = std::max(kMadToSd * Median(values), floor);
    for (size_t i = first; i < n; ++i) noise[i] = scale;
    return noise;
  }
  std::vector<double> residual(n, 0.0);
  for (size_t i = first; i < n; ++i) {
    residual[i] = std::fabs(StandardisedResidual(lagS, g2m1, i, first, n));
  }
  constexpr size_t kHalf = 8;
  std::vector<double> window;
  for (size_t i = first; i < n; ++i) {
    size_t a = i >= first + kHalf ? i - kHalf : first;
    size_t b = std::min(n, a + 2 * kHalf + 1);
    if (b - a < 2 * kHalf + 1) a = b >= first + 2 * kHalf + 1 ? b - 2 * kHalf - 1 : first;
    window.assign(residual.begin() + static_cast<std::ptrdiff_t>(a),
                  residual.begin() + static_cast<std::ptrdiff_t>(b));
    noise[i] = std::max(kMadToSd * Median(window), floor);
  }

  // Past the decay g2 - 1 is noise about 0, and there its whole scatter shows, the slow part
  // too; that level holds (at least) back to the decay, as the intensity's own fluctuation sets it.
  const double intercept = HeadLevel(g2m1, first);
  const size_t baseline = intercept > 0 ? FallsBelow(g2m1, first, kBaselineStart * intercept) : n;
  if (baseline + 2 * kHalf + 1 <= n) {
    std::vector<double> level(n, 0.0);
    for (size_t i = baseline; i < n; ++i) {
      size_t a = i >= baseline + kHalf ? i - kHalf : baseline;
      const size_t b = std::min(n, a + 2 * kHalf + 1);
      if (b - a < 2 * kHalf + 1) a = b - 2 * kHalf - 1;
      window.assign(g2m1.begin() + static_cast<std::ptrdiff_t>(a),
                    g2m1.begin() + static_cast<std::ptrdiff_t>(b));
      level[i] = RobustScale(window);
    }
    for (size_t i = first; i < n; ++i) {
      const double slow = level[std::max(i, baseline)];
      noise[i] = std::sqrt(noise[i] * noise[i] + slow * slow);
    }
  }
  return noise;
}

std::vector<double> ChannelNoise(const Correlogram& correlogram) {
  return ChannelNoise(correlogram.lag, correlogram.g2m1, correlogram.first);
}

Correlogram MakeCorrelogram(const std::vector<double>& lagS,
                            const std::vector<std::vector<double>>& columns,
                            const CorrelogramSettings& settings) {
  for (const auto& column : columns) {
    if (column.size() != lagS.size()) {
      throw std::invalid_argument("a correlation column has " + std::to_string(column.size()) +
                                  " values for " + std::to_string(lagS.size()) + " lag times");
    }
  }
  Correlogram c;
  std::vector<const std::vector<double>*> used;
  for (const auto& column : columns) {
    const bool zeros = std::all_of(column.begin(), column.end(), [](double v) { return v == 0; });
    if (zeros) {
      ++c.columnsIgnored;
    } else {
      used.push_back(&column);
    }
  }
  c.columnsUsed = static_cast<int>(used.size());
  std::vector<std::string> notes;
  if (used.empty()) {
    c.note = columns.empty() ? "There is no correlation column."
                             : "Every correlation column holds only zeros.";
    return c;
  }

  size_t dropped = 0;
  for (size_t i = 0; i < lagS.size(); ++i) {
    double sum = 0;
    for (const auto* column : used) sum += (*column)[i];
    const double value = sum / static_cast<double>(used.size());
    const bool lagOk =
        std::isfinite(lagS[i]) && lagS[i] > 0 && (c.lag.empty() || lagS[i] > c.lag.back());
    if (!lagOk || !std::isfinite(value)) {
      ++dropped;
      continue;
    }
    c.lag.push_back(lagS[i]);
    c.g2m1.push_back(value);
  }
  const size_t n = c.lag.size();

  while (c.first < n && c.lag[c.first] < settings.minLagS) ++c.first;
  c.belowMinLag = c.first;

  // Dead time and afterpulsing can leave g2 - 1 rising with the lag for a few channels past the
  // threshold; no decay does that, so those channels go too.
  if (c.first + kRiseSpan < n) {
    const std::vector<double> noise = ChannelNoise(c.lag, c.g2m1, c.first);
    std::vector<double> next;
    while (c.rising < kMaxRising && c.first + kRiseSpan < n) {
      next.assign(c.g2m1.begin() + static_cast<std::ptrdiff_t>(c.first + 1),
                  c.g2m1.begin() + static_cast<std::ptrdiff_t>(c.first + 1 + kRiseSpan));
      if (c.g2m1[c.first] >= Median(next) - kRiseSigmas * noise[c.first]) break;
      ++c.first;
      ++c.rising;
    }
  }

  if (c.first > 0) {
    std::string sentence = "Left out the first " + std::to_string(c.first) +
                           (c.first == 1 ? " channel" : " channels") + " (up to " +
                           LagText(c.lag[c.first - 1]) + "): ";
    std::string below;
    if (c.belowMinLag > 0) {
      below = std::to_string(c.belowMinLag) + " at lags below " + LagText(settings.minLagS) +
              ", where afterpulsing and dead time distort g2 \u2212 1";
    }
    std::string rise;
    if (c.rising > 0) {
      rise = std::to_string(c.rising) + " where g2 \u2212 1 still rises with the lag";
    }
    sentence += below + (below.empty() || rise.empty() ? "" : ", and ") + rise + ".";
    notes.push_back(sentence);
  }
  if (dropped > 0) {
    notes.push_back("Dropped " + std::to_string(dropped) +
                    (dropped == 1 ? " channel" : " channels") +
                    " whose lag does not rise or whose value is not a number.");
  }
  for (size_t k = 0; k < notes.size(); ++k) c.note += (k ? " " : "") + notes[k];
  return c;
}

}  // namespace vorlane::dls
