// Cumulant fits of a correlogram: ln(g2 - 1) against the lag to second or third order over a
// stated window with stated weights, and whether the result means anything.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dls/correlogram.h"

namespace vorlane::dls {

// The window runs from the first sound lag while g2 - 1 stays above this share of the intercept.
inline constexpr double kCumulantFraction = 0.1;
// Beyond this PDI one distribution's expansion no longer describes the decay.
inline constexpr double kCumulantPdiLimit = 0.3;
// A baseline further from 0 than this share of the intercept (and beyond its own scatter) is not
// the baseline of a finished decay.
inline constexpr double kBaselineShare = 0.02;
// Fewer channels than this per coefficient make a fit that the noise decides.
inline constexpr int kChannelsPerCoefficient = 4;

// "PDI = μ2/Γ², as ISO 22412 defines it; some write 2μ2/Γ², twice this."
extern const char* const kPdiConvention;

// The weights of the fit of ln(g2 - 1). Squared: (g2 - 1)^2, right for a scatter of g2 - 1 that is
// the same in every channel. Noise: (g2 - 1)^2 / s^2 with each channel's scatter s from
// ChannelNoise. Uniform: 1.
enum class CumulantWeights { Squared, Noise, Uniform };

struct CumulantSettings {
  int order = 2;                        // 2 or 3
  double fraction = kCumulantFraction;  // of the intercept: where the window ends
  std::optional<double> firstLagS;      // the window's first lag instead of the first sound one
  std::optional<double> lastLagS;       // its last lag instead of the fraction's
  CumulantWeights weights = CumulantWeights::Squared;
};

// ln(g2 - 1) = ln β - 2Γτ + μ2 τ² [- μ3 τ³/3], so ln g1 = -Γτ + μ2 τ²/2 [- μ3 τ³/6].
struct CumulantFit {
  bool fitted = false;  // false: too few channels with a positive g2 - 1 (see reason)
  int order = 2;
  size_t first = 0, last = 0;  // the window's channels, both included
  double firstLagS = 0, lastLagS = 0;
  int channels = 0;  // channels fitted (those in the window with g2 - 1 > 0)
  double beta = 0, betaErr = 0;
  double gamma = 0, gammaErr = 0;  // s^-1
  double mu2 = 0, mu2Err = 0;      // s^-2
  double mu3 = 0, mu3Err = 0;      // s^-3, third order only
  double pdi = 0, pdiErr = 0;      // μ2/Γ²
  bool errorsEstimated = false;    // more channels than coefficients
  // ln(g2 - 1) minus the fit, for channels first..last (NaN where g2 - 1 <= 0).
  std::vector<double> residuals;
  std::string window;       // the window in words: where it starts, ends and why
  std::string weightsText;  // the weights in words
  bool meaningful = false;
  std::string reason;  // why the fit is not meaningful (sentences); "" when it is
};

CumulantFit FitCumulants(const Correlogram& correlogram, const CumulantSettings& settings = {});

// g2 - 1 of the fitted expansion at a lag (s).
double CumulantCurve(const CumulantFit& fit, double lagS);

}  // namespace vorlane::dls
