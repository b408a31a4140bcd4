// From decay rates to the diffusion coefficient at infinite dilution: repeats combined, Γ against
// q² per concentration, D against c, and the hydrodynamic radius.
#pragma once

#include <string>
#include <vector>

#include "dls/stokes_einstein.h"

namespace vorlane::dls {

// The mean of repeated measurements with its standard error. The error is the larger of two: the
// repeats' own standard error of the mean (their standard deviation over sqrt(n), as ISO 22412
// takes it) and the fits' errors carried to the mean (sqrt of the sum of their squares, over n).
// The repeats see what a single fit cannot (the channels of a correlogram are correlated, so a
// fit's error understates its scatter); with two or three repeats their own scatter is itself
// uncertain, and the fits' errors keep it from coming out near 0 by chance.
struct RepeatMean {
  double mean = 0;
  double error = 0;
  double repeatError = 0;  // 0 for a single value
  double fitError = 0;
  int count = 0;
  bool fromRepeats = false;  // the repeats' scatter set the error
};

RepeatMean CombineRepeats(const std::vector<double>& values, const std::vector<double>& fitErrors);

// One angle's decay rate: the mean of its runs.
struct RateAtAngle {
  double angleDeg = 0;
  double q = 0;         // m^-1
  double gamma = 0;     // s^-1
  double gammaErr = 0;  // s^-1, one standard error
};

// Γ against q² at one concentration. The fits are weighted by 1/σ(Γ)²; their coefficients'
// errors are scaled by sqrt(χ²/ν) where that exceeds 1 (so they grow with the points' scatter,
// never shrink below what the points' errors give).
struct RateLineFit {
  bool fitted = false;
  std::string reason;  // why not
  int points = 0;
  // Γ = D q² through the origin: D at q -> 0 as the line through the origin gives it.
  double diffusion = 0, diffusionErr = 0;  // m²/s
  // Γ = a + b q² with the intercept free, a diagnostic: a diffusive decay has a = 0.
  double intercept = 0, interceptErr = 0;  // s^-1
  double slope = 0, slopeErr = 0;          // m²/s
  double meanGamma = 0;                    // the plain mean of the points' rates
  double interceptRatio = 0;               // intercept / meanGamma
  // D_app = Γ/q² against q²: d0 + s q². A rise with q² comes from internal motions or a size
  // comparable to 1/q; d0 is then the better value at q -> 0.
  std::vector<double> q2, dApp, dAppErr;
  double trendIntercept = 0, trendInterceptErr = 0;  // m²/s
  double trendSlope = 0, trendSlopeErr = 0;          // m⁴/s
  double trendChange = 0;         // s (q²max - q²min) / d0: the change over the measured range
  bool trendSignificant = false;  // |s| beyond its error times Student's t at 95 % (n - 2)
  std::string summary;            // the findings in sentences
};

RateLineFit FitRateAgainstQ2(const std::vector<RateAtAngle>& rates);

struct DiffusionAtConc {
  double concGmL = 0;      // g/mL
  double d = 0, dErr = 0;  // m²/s
};

// D(c) = D0 (1 + kD c), weighted by 1/σ(D)² with the same scaling of the errors. kD in mL/g.
// With one concentration D0 is its D and there is no kD.
struct ConcentrationFit {
  bool fitted = false;
  std::string reason;
  int points = 0;
  double d0 = 0, d0Err = 0;  // m²/s
  bool hasKd = false;
  double kD = 0, kDErr = 0;  // mL/g
  double chiSquareReduced = 0;
  std::string summary;
};

ConcentrationFit FitDiffusionAgainstConc(const std::vector<DiffusionAtConc>& points);

}  // namespace vorlane::dls
