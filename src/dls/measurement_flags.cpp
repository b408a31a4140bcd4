/*
 * Reduces each measurement to a few numbers and then looks for those that stand out from the rest
 * of the sample. ExamineMeasurement handles one correlogram and makes two fits of its own to judge
 * the decay's shape. FlagMeasurements takes the facts of the whole sample at once, because its
 * medians and scales depend on the whole set: it compares intercepts over the sample, judges each
 * shape on its own and compares D_app among runs at one angle. A flag refers to its measurement by
 * position in that vector.
 */
#include "dls/measurement_flags.h"

#include <algorithm>
#include <cmath>

#include "dls/robust.h"
#include "dls/words.h"
#include "text/number_text.h"
#include "text/value_with_error.h"

namespace vorlane::dls {
namespace {

// The cumulant fit has its own constant of this name and value for its verdict. The two are
// independent, so changing one leaves the other as it is.
constexpr double kNegativePdi = -0.02;

struct Judged {
  double median = 0;
  double scale = 0;
};

// The scale is the largest of the values' scatter, their typical error and a share of the median,
// so that values agreeing closely by chance do not make a trifling difference look large. With a
// median of 0.9, a floor of 0.02, a scatter of 0.001 and errors of 0.002, the scale is 0.018, and
// a value of 0.93 lies only 1.7 scales away.
Judged Judge(const std::vector<double>& values, const std::vector<double>& errors, double floor) {
  Judged j;
  j.median = Median(values);
  j.scale = std::max({RobustScale(values), Median(errors), floor * std::fabs(j.median)});
  return j;
}

std::string Diffusion(double d) {
  return Num(d, 3) + " m\u00b2/s";
}

std::string Angle(double deg) {
  return text::DisplayForm(static_cast<float>(deg)) + "\u00b0";
}

}  // namespace

// The intercept and D_app come from the fit passed in, the shape from the two made here. An early
// return leaves firstPartFitted false but keeps the former, so the measurement still takes part in
// those comparisons.
MeasurementFacts ExamineMeasurement(const std::string& label, const Correlogram& c,
                                    const CumulantFit& cumulants, const Conditions& conditions) {
  MeasurementFacts f;
  f.label = label;
  f.angleDeg = conditions.angleDeg;
  f.beta = cumulants.beta;
  f.betaErr = cumulants.betaErr;
  const double q = ScatteringVector(conditions);
  f.dApp = cumulants.gamma / (q * q);
  f.dAppErr = cumulants.gammaErr / (q * q);

  // The shape is judged on the decay to half the intercept, where the cumulants of any sample,
  // broad or of several modes, still follow it; the curvature's sign on the cumulants' own window,
  // where μ2 is the surer.
  CumulantSettings settings;
  settings.fraction = kFirstPartShare;
  const CumulantFit shape = FitCumulants(c, settings);
  settings.fraction = kCumulantFraction;
  const CumulantFit bend = FitCumulants(c, settings);
  if (!shape.fitted || !shape.errorsEstimated || !bend.fitted || !bend.errorsEstimated) return f;
  const std::vector<double> noise = ChannelNoise(c);
  double sum = 0;
  int n = 0;
  for (size_t i = shape.first; i <= shape.last; ++i) {
    const double y = c.g2m1[i];
    // The fit left out channels that are not positive, so the misfit does too; a scatter of 0
    // cannot be divided by.
    if (!(y > 0) || !(noise[i] > 0)) continue;
    const double r = (y - CumulantCurve(shape, c.lag[i])) / noise[i];
    sum += r * r;
    ++n;
  }
  // The second-order fit uses up three coefficients, so n must exceed 3. misfit is near 1 where
  // the curve follows the data to within the noise; 13 channels with a sum of 40 give sqrt(40/10)
  // = 2.
  if (n <= 3) return f;
  f.firstPartFitted = true;
  f.misfit = std::sqrt(sum / (n - 3));
  f.bendPdi = bend.pdi;
  f.bendPdiErr = bend.pdiErr;
  f.firstChannels = n;
  return f;
}

// The three tests are independent, so one measurement can carry a flag of each kind.
std::vector<MeasurementFlag> FlagMeasurements(const std::vector<MeasurementFacts>& facts) {
  std::vector<MeasurementFlag> flags;
  const size_t n = facts.size();

  // The intercept against all the sample's measurements.
  Judged beta;
  // Two values lie equally far from their median, so neither could be called the odd one; three
  // are the least that can show an outlier.
  if (n >= 3) {
    std::vector<double> values, errors;
    for (const auto& f : facts) {
      values.push_back(f.beta);
      errors.push_back(f.betaErr);
    }
    beta = Judge(values, errors, kInterceptFloor);
  }
  for (size_t i = 0; i < n; ++i) {
    const MeasurementFacts& f = facts[i];
    if (n >= 3 && beta.scale > 0) {
      const double sigmas = std::fabs(f.beta - beta.median) / beta.scale;
      if (sigmas > kFlagSigmas) {
        MeasurementFlag flag{i, FlagKind::Intercept, f.beta, beta.median, sigmas, ""};
        flag.reason =
            f.label + ": its intercept \u03b2 = " + Num(f.beta, 3) + " lies " +
            Num(std::round(sigmas * 10) / 10, 2) + " robust SDs " +
            (f.beta < beta.median ? "below" : "above") + " the median " + Num(beta.median, 3) +
            " of the sample's " + std::to_string(n) + " measurements: " +
            (f.beta < beta.median ? "stray light, a dirty cell, a beam off its path or fewer runs "
                                    "summed than in the others lowers it so."
                                  : "a narrower aperture, or more runs summed than in the others, "
                                    "raises it so.");
        flags.push_back(flag);
      }
    }
    if (f.firstPartFitted) {
      const bool misfit = f.misfit > kMisfitLimit;
      // The PDI must be below the fixed limit and also many of its own errors below 0. A PDI of
      // -0.01 never counts, however small its error.
      const bool bends =
          f.bendPdi < kNegativePdi && f.bendPdiErr > 0 && f.bendPdi < -kBendSigmas * f.bendPdiErr;
      if (misfit || bends) {
        // A measurement gets one flag for its shape. Where both tests fail, the text speaks of the
        // misfit alone.
        MeasurementFlag flag{i, FlagKind::NotExponential, f.misfit, kMisfitLimit, 0, ""};
        if (misfit) {
          flag.reason = f.label + ": its decay to half the intercept (" +
                        std::to_string(f.firstChannels) + " channels) lies off its cumulant " +
                        "curve by " + Num(f.misfit, 2) +
                        " times the channels' own scatter: the decay is not exponential in its "
                        "first part, as dust passing the beam or an unsteady sample leaves it.";
        } else {
          flag.reason = f.label + ": its decay to a tenth of the intercept bends the wrong way " +
                        "for any mix of exponentials (PDI " +
                        text::ValueWithError(f.bendPdi, f.bendPdiErr) +
                        "): the decay is not exponential in its first part, as flow or "
                        "convection in the cell leaves it.";
        }
        flags.push_back(flag);
      }
    }
  }

  // D_app against the other runs at the same angle. Two or three runs make a poor scale of their
  // own, so the spread is the one of every run about its angle's median across the sample (the
  // runs at an angle agree as well as those at any other).
  std::vector<std::vector<size_t>> groups;
  // Each angle is compared with the first run of a group, with a small tolerance because equal
  // angles may differ in their last digits.
  for (size_t i = 0; i < n; ++i) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const std::vector<size_t>& group) {
      return std::fabs(facts[group.front()].angleDeg - facts[i].angleDeg) < 1e-6;
    });
    if (g == groups.end()) {
      groups.push_back({i});
    } else {
      g->push_back(i);
    }
  }
  std::vector<double> deviations, errors, all;
  // A run alone at its angle has no deviation to give. In a group of three the middle run's
  // deviation is 0 by construction; counting such zeros would pull the pooled median, and with it
  // the scale, too low.
  for (const auto& group : groups) {
    if (group.size() < 2) continue;
    std::vector<double> values;
    for (size_t i : group) values.push_back(facts[i].dApp);
    const double centre = Median(values);
    for (size_t i : group) {
      // The median's own run is no deviation.
      if (facts[i].dApp != centre) deviations.push_back(std::fabs(facts[i].dApp - centre));
      errors.push_back(facts[i].dAppErr);
      all.push_back(facts[i].dApp);
    }
  }
  // kMadToSd turns the median absolute deviation into a standard deviation. As in Judge, the
  // typical error and a share of the median keep the scale from falling too low.
  const double pooled = kMadToSd * Median(deviations);
  const double scale = std::max({pooled, Median(errors), kDiffusionFloor * std::fabs(Median(all))});
  for (const auto& group : groups) {
    // The farthest run goes first; the others are judged again without it, while three remain.
    std::vector<size_t> left = group;
    // Only the centre is found anew after a removal; the scale stays fixed. For runs 4.0, 4.1, 4.2
    // and 9.0 with a scale of 0.1, 9.0 lies 48.5 scales from 4.15 and goes first, after which the
    // farthest is 1 scale from 4.1. Judging them together would measure the good runs from a
    // centre that the outlier had shifted.
    while (left.size() >= 3 && scale > 0) {
      std::vector<double> values;
      for (size_t i : left) values.push_back(facts[i].dApp);
      const double centre = Median(values);
      size_t far = 0;
      for (size_t k = 1; k < left.size(); ++k) {
        if (std::fabs(facts[left[k]].dApp - centre) > std::fabs(facts[left[far]].dApp - centre)) {
          far = k;
        }
      }
      // This refers to facts, not to left, so it stays valid when the run is erased below. The
      // count in the text is the number of runs before that removal.
      const MeasurementFacts& f = facts[left[far]];
      const double sigmas = std::fabs(f.dApp - centre) / scale;
      if (sigmas <= kFlagSigmas) break;
      MeasurementFlag flag{left[far], FlagKind::Diffusion, f.dApp, centre, sigmas, ""};
      flag.reason =
          f.label + ": its D_app " + Diffusion(f.dApp) + " lies " +
          Num(std::round(sigmas * 10) / 10, 2) + " robust SDs " +
          (f.dApp < centre ? "below" : "above") + " the median " + Diffusion(centre) + " of the " +
          std::to_string(left.size()) + " runs at " + Angle(f.angleDeg) + ": " +
          (f.dApp < centre ? "a slow component, as dust or aggregates give, slows the decay so."
                           : "a fast component, or a warmer sample, speeds the decay so.");
      flags.push_back(flag);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(far));
    }
  }
  // The D_app flags were added angle by angle and farthest first; sorting puts all flags in the
  // order of the measurements, and within one in the order of FlagKind.
  std::stable_sort(flags.begin(), flags.end(), [](const auto& a, const auto& b) {
    return a.index != b.index ? a.index < b.index : a.kind < b.kind;
  });
  return flags;
}

}  // namespace vorlane::dls
