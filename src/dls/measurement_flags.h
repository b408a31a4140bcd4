// Measurements of one sample that are not sound, each with the reason in a sentence: an intercept
// far from the others', an initial decay that is not exponential, a D_app far from the other runs'
// at its angle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dls/correlogram.h"
#include "dls/cumulants.h"
#include "dls/stokes_einstein.h"

namespace vorlane::dls {

// How far a value must lie from the median of its group, in robust standard deviations.
inline constexpr double kFlagSigmas = 4.0;
// The smallest spread a group is taken to have, relative to its median, so that a few nearly
// equal values make no suspect of an ordinary one.
inline constexpr double kInterceptFloor = 0.01;
inline constexpr double kDiffusionFloor = 0.01;
// The first part of a decay runs while g2 - 1 stays above this share of the intercept: there a
// second-order cumulant curve follows any sample, broad or of several modes.
inline constexpr double kFirstPartShare = 0.5;
// Residuals of that fit beyond this many times the channel noise (as a root mean square) mean
// the decay is not exponential there: sound runs stay below about 2.6, broad and two-moded
// samples' too.
inline constexpr double kMisfitLimit = 3.5;
// A curvature of ln(g2 - 1) over the cumulants' window that is negative beyond this many of its
// errors (and a PDI below -0.02) bends the wrong way for any mix of exponentials. The margin is
// wide because a fit's errors understate a scatter that neighbouring channels share.
inline constexpr double kBendSigmas = 5.0;

// What the flags judge of one measurement.
struct MeasurementFacts {
  std::string label;  // how the sentences name it, "90° run 2"
  double angleDeg = 0;
  double beta = 0, betaErr = 0;  // the intercept: a sum of runs has one above 1
  double dApp = 0, dAppErr = 0;  // Γ/q², m²/s
  // The first part: the root mean square of its second-order fit's residuals in channel noise,
  // and its channels; the PDI (with its error) of the second-order fit over the cumulants' window.
  bool firstPartFitted = false;
  double misfit = 0;
  int firstChannels = 0;
  double bendPdi = 0, bendPdiErr = 0;
};

// The facts of one correlogram: β and D_app from its cumulant fit, the first part's misfit against
// ChannelNoise, the curvature from a second-order fit over the cumulants' default window.
MeasurementFacts ExamineMeasurement(const std::string& label, const Correlogram& correlogram,
                                    const CumulantFit& cumulants, const Conditions& conditions);

enum class FlagKind { Intercept, NotExponential, Diffusion };

struct MeasurementFlag {
  size_t index = 0;  // into the facts
  FlagKind kind = FlagKind::Intercept;
  double value = 0;      // β, the misfit, or D_app
  double reference = 0;  // the group's median (the misfit's limit)
  double sigmas = 0;     // how far, in robust standard deviations (0 for NotExponential)
  std::string reason;
};

// The flags of the measurements of one sample, by measurement and then by kind. The intercept is
// judged against the median of all of them, with a spread that is the largest of their robust
// scale (median absolute deviation), the median of their own errors and the floor. D_app is
// judged against the median of the runs at the same angle (three at least), with a spread that
// is the largest of the robust scale of every run about its angle's median over the sample, the
// median of the runs' own errors and the floor; at each angle the farthest run is judged first
// and the rest again without it, while three remain. Sums of runs (as averaged files hold) and
// single runs have intercepts of different sizes: judge each kind among its own.
std::vector<MeasurementFlag> FlagMeasurements(const std::vector<MeasurementFacts>& facts);

}  // namespace vorlane::dls
