// The distribution of decay rates behind a correlogram: non-negative least squares over a
// logarithmic grid of rates in g1, smoothed by second differences, and the peaks it shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dls/correlogram.h"
#include "dls/stokes_einstein.h"

namespace vorlane::dls {

// The grid's points, and how far the smoothing's strength is searched for (its relative size,
// in decades).
inline constexpr int kRateGridPoints = 60;
inline constexpr double kSmoothingLowest = 1e-6;
inline constexpr double kSmoothingHighest = 1e3;

struct DistributionSettings {
  int gridPoints = kRateGridPoints;
  std::optional<double> gammaMin, gammaMax;  // s^-1; by default 1/(3 last lag) to 1/(first lag)
  std::optional<double> lastLagS;            // by default where the decay has ended (see below)
  std::optional<double> smoothing;           // a strength set by hand instead of the rule's
};

struct RatePeak {
  double gamma = 0;        // the intensity-weighted mean rate, s^-1
  double gammaSd = 0;      // the intensity-weighted standard deviation of the rate, s^-1
  double gammaCentre = 0;  // exp of the intensity-weighted mean of ln Γ: the peak's centre, s^-1
  double fraction = 0;     // of the scattered intensity
  double lowGamma = 0, highGamma = 0;  // the grid rates the peak spans
  bool atEdge = false;  // it reaches an end of the grid: a rate the lags cannot pin down
  // m, when the conditions are given: from the centre, which the smoothing widens the peak about
  // but does not move (the mean rate of a widened peak lies above its centre).
  std::optional<double> rh;
};

struct RateDistribution {
  bool fitted = false;
  std::string reason;          // why not, when not fitted
  std::vector<double> gamma;   // the grid, s^-1, rising
  std::vector<double> weight;  // intensity share of each grid rate
  // The share that does not decay within the lags at all (a rate of 0); with the weights it adds
  // up to 1.
  double constantFraction = 0;
  double beta = 0;  // the intercept the fit implies, (sum of the g1 amplitudes)^2
  // The intensity-weighted mean rate of the peaks that are measured: inside the grid and with at
  // least 1 % of the intensity. A peak at an end of the grid holds rates the lags cannot measure
  // (faster than the first sound lag resolves, slower than the last one); a smaller one is at the
  // level of the noise, yet a speck of it at a high rate would move the mean far. Their shares
  // are given apart.
  double meanGamma = 0;
  double edgeFraction = 0;
  double minorFraction = 0;
  size_t first = 0, last = 0;  // the channels fitted
  int channels = 0;
  double smoothing = 0;         // the strength used, relative to the data's own scale
  double chiSquare = 0;         // at that strength
  double chiSquareBest = 0;     // of the (all but) unsmoothed non-negative fit
  std::vector<RatePeak> peaks;  // by rising rate
  std::string rule;             // how the strength was chosen, in words, with the figures
};

// Fits g1 = sqrt((g2 - 1)/β) as a sum of exponentials on the grid, plus a part that does not
// decay at all. The fit is made on sqrt(g2 - 1) = sqrt(β) g1 (signed, so that noise about 0 stays
// symmetric), so β comes out of the amplitudes and no estimate of it shapes the result. The
// channels run from the first sound one to 1.5 times the lag at which the decay (a running median
// of five) falls below 1 % of the intercept. Each channel's scatter s comes from ChannelNoise,
// carried into the root as s/(2 sqrt(|g2 - 1| + s/3)): the first-order propagation where g2 - 1
// stands well above s, and the scatter of a signed square root of pure noise near 0. The
// smoothing penalises the second differences of the grid's weights (taken as zero beyond both
// ends); its strength is the largest whose χ² exceeds the least-smoothed non-negative fit's by no
// more than sqrt(2/ν) of it (ν the channels), one standard deviation of a χ² distribution: the
// smoothest distribution the data cannot tell from the best one. Peaks are runs of weights above
// 0.1 % of the largest, split where a valley falls below half the lower of its two maxima.
RateDistribution FitRateDistribution(const Correlogram& correlogram,
                                     const DistributionSettings& settings = {},
                                     const std::optional<Conditions>& conditions = std::nullopt);

}  // namespace vorlane::dls
