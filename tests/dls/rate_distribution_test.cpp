#include "dls/rate_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "dls/cumulants.h"
#include "support/correlator_sets.h"
#include "support/dls_synth.h"

namespace vorlane::dls {
namespace {

using testing::MakeSynthCorrelogram;
using testing::SynthMeasurement;

std::vector<const RatePeak*> MainPeaks(const RateDistribution& d) {
  std::vector<const RatePeak*> peaks;
  for (const RatePeak& p : d.peaks) {
    if (p.fraction >= 0.05 && !p.atEdge) peaks.push_back(&p);
  }
  return peaks;
}

TEST(RateDistribution, MeanOfANarrowModeEqualsTheCumulantRate) {
  // With little noise the smoothing is light, and the distribution's intensity-weighted mean is
  // the cumulants' Γ; the peak's radius is the sample's.
  for (double angle : {37.0, 90.0, 117.0}) {
    SynthMeasurement m;
    m.conditions = testing::TolueneAt(angle);
    m.modes = {{1, 12e-9, 0, 0}};
    m.noiseScale = 0.05;
    m.seed = 41;
    const auto s = MakeSynthCorrelogram(m);
    const Correlogram c = MakeCorrelogram(s.lagS, s.columns);
    const RateDistribution d = FitRateDistribution(c, {}, m.conditions);
    ASSERT_TRUE(d.fitted) << d.reason;
    EXPECT_NEAR(d.meanGamma / FitCumulants(c).gamma, 1, 0.005) << angle;
    ASSERT_EQ(MainPeaks(d).size(), 1u) << angle;
    EXPECT_GT(MainPeaks(d)[0]->fraction, 0.99);
    EXPECT_NEAR(*MainPeaks(d)[0]->rh / 12e-9, 1, 0.01) << angle;
  }
}

TEST(RateDistribution, FindsTheNarrowSampleInNoisyRuns) {
  // At the noise of real runs the smoothing widens the peak, which moves its mean rate up by a
  // few percent but leaves its centre, and so the radius, where it was.
  const testing::SynthSet set = testing::NarrowSample(1);
  for (const auto& e : set.entries) {
    const Correlogram c = MakeCorrelogram(e.data.lagS, e.data.columns);
    const RateDistribution d = FitRateDistribution(c, {}, e.conditions);
    const auto peaks = MainPeaks(d);
    ASSERT_EQ(peaks.size(), 1u) << e.angleDeg << " run " << e.repeat;
    EXPECT_NEAR(*peaks[0]->rh / set.rh0, 1, 0.03) << e.angleDeg << " run " << e.repeat;
    EXPECT_NEAR(d.meanGamma / FitCumulants(c).gamma, 1, 0.05) << e.angleDeg << " run " << e.repeat;
  }
}

TEST(RateDistribution, ResolvesTwoModesAFactorTenApart) {
  const testing::SynthSet set = testing::TwoModes(1);
  for (const auto& e : set.entries) {
    const Correlogram c = MakeCorrelogram(e.data.lagS, e.data.columns);
    const RateDistribution d = FitRateDistribution(c, {}, e.conditions);
    const auto peaks = MainPeaks(d);
    ASSERT_EQ(peaks.size(), 2u) << "run " << e.repeat;
    // By rising rate: the large scatterers first.
    EXPECT_NEAR(*peaks[0]->rh / set.modeRh[1], 1, 0.05) << "run " << e.repeat;
    EXPECT_NEAR(*peaks[1]->rh / set.modeRh[0], 1, 0.05) << "run " << e.repeat;
    EXPECT_NEAR(peaks[0]->fraction, set.modeFraction[1], 0.05);
    EXPECT_NEAR(peaks[1]->fraction, set.modeFraction[0], 0.05);
    // The cumulants cannot describe it, and say so.
    const CumulantFit f = FitCumulants(c);
    EXPECT_FALSE(f.meaningful);
    EXPECT_NE(f.reason.find("The PDI of"), std::string::npos) << f.reason;
  }
}

TEST(RateDistribution, KeepsTheSlowestModeOffTheGridsEnd) {
  // The fit ends soon after the slowest mode has decayed; in these draws of two modes (60 nm
  // decaying at about a third of the last fitted lag's rate) its smoothed peak used to reach the
  // grid's slow end and was set aside as beyond the lags, leaving one peak.
  for (uint32_t seed : {16u, 22u, 25u, 28u, 83u}) {
    testing::CorrelatorSetOptions options;
    options.seed = seed;
    const testing::CorrelatorSet set = testing::TwoModeCorrelatorSet(options);
    for (const auto& run : testing::AnalyseCorrelatorSet(set).runs) {
      const RateDistribution d = FitRateDistribution(run.correlogram, {}, run.conditions);
      const auto peaks = MainPeaks(d);
      ASSERT_EQ(peaks.size(), 2u) << "seed " << seed << " " << run.source->name;
      EXPECT_NEAR(*peaks[0]->rh / set.modeRh[1], 1, 0.05) << "seed " << seed;
      EXPECT_NEAR(peaks[0]->fraction, set.modeFraction[1], 0.05) << "seed " << seed;
    }
  }
}

TEST(RateDistribution, TheGridRunsFromItsLowerToItsUpperEndEvenlyInLog) {
  // Ends given, on a number of points other than the default, and the default ends: 1/(3 times
  // the last lag fitted) to 1/(the first lag fitted). The last rate is the upper end, so a mode
  // as fast as the first lag still has a rate of its own on the grid.
  SynthMeasurement m;
  m.conditions = testing::TolueneAt(60);
  m.modes = {{1, 25e-9, 0.1, 0}};
  m.seed = 9;
  const auto s = MakeSynthCorrelogram(m);
  const Correlogram c = MakeCorrelogram(s.lagS, s.columns);
  struct Case {
    std::optional<double> low, high;
    int points;
  };
  for (const Case& k : {Case{10.0, 1e6, 100}, Case{std::nullopt, std::nullopt, kRateGridPoints}}) {
    DistributionSettings settings;
    settings.gammaMin = k.low;
    settings.gammaMax = k.high;
    settings.gridPoints = k.points;
    const RateDistribution d = FitRateDistribution(c, settings);
    ASSERT_TRUE(d.fitted) << d.reason;
    const double low = k.low.value_or(1 / (3 * c.lag[d.last]));
    const double high = k.high.value_or(1 / c.lag[d.first]);
    ASSERT_EQ(d.gamma.size(), static_cast<size_t>(k.points));
    EXPECT_NEAR(d.gamma.front() / low, 1, 1e-12) << k.points;
    EXPECT_NEAR(d.gamma.back() / high, 1, 1e-12) << k.points;
    const double step = std::pow(high / low, 1.0 / (k.points - 1));
    for (size_t j = 1; j < d.gamma.size(); ++j) {
      EXPECT_NEAR(d.gamma[j] / d.gamma[j - 1], step, 1e-9) << k.points << " point " << j;
    }
  }
}

TEST(RateDistribution, ChoosesTheStrongestSmoothingTheMisfitAllows) {
  SynthMeasurement m;
  m.conditions = testing::TolueneAt(60);
  m.modes = {{1, 25e-9, 0.1, 0}};
  m.seed = 9;
  const auto s = MakeSynthCorrelogram(m);
  const Correlogram c = MakeCorrelogram(s.lagS, s.columns);
  const RateDistribution d = FitRateDistribution(c);
  ASSERT_TRUE(d.fitted);
  const double limit = d.chiSquareBest * (1 + std::sqrt(2.0 / d.channels));
  EXPECT_LE(d.chiSquare, limit);
  EXPECT_GT(d.smoothing, kSmoothingLowest);
  DistributionSettings stronger;
  stronger.smoothing = d.smoothing * 1.5;
  EXPECT_GT(FitRateDistribution(c, stronger).chiSquare, limit);
  EXPECT_NE(d.rule.find("the largest whose \u03c7\u00b2"), std::string::npos) << d.rule;
  // Without the conditions there is no radius.
  for (const RatePeak& p : d.peaks) EXPECT_FALSE(p.rh.has_value());
  double total = d.constantFraction;
  for (double w : d.weight) total += w;
  EXPECT_NEAR(total, 1, 1e-12);
}

TEST(RateDistribution, SetsAsideWhatLiesBeyondTheLags) {
  // A third of the light from scatterers that decay within the record is a peak of its own; from
  // scatterers far too slow to decay in it (a drift of the intensity does the same), it goes to
  // the part that does not decay, or to the slow end of the grid, and stays out of the mean rate.
  struct Case {
    double slowRh;  // m
    bool beyond;    // nothing of it decays within the record
  };
  for (const Case& k : {Case{0.2e-3, false}, Case{10, true}}) {
    SynthMeasurement m;
    m.conditions = testing::TolueneAt(90);
    m.modes = {{0.7, 12e-9, 0, 0}, {0.3, k.slowRh, 0, 0}};
    m.noiseScale = 0.05;
    const auto s = MakeSynthCorrelogram(m);
    const Correlogram c = MakeCorrelogram(s.lagS, s.columns);
    const RateDistribution d = FitRateDistribution(c, {}, m.conditions);
    ASSERT_TRUE(d.fitted);
    const double beyond = d.constantFraction + d.edgeFraction;
    EXPECT_NEAR(beyond, k.beyond ? 0.3 : 0, 0.03) << k.slowRh;
    if (k.beyond) {
      ASSERT_EQ(MainPeaks(d).size(), 1u);
      EXPECT_NEAR(MainPeaks(d)[0]->gammaCentre / s.modeGamma[0], 1, 0.02);
      EXPECT_NEAR(d.meanGamma / s.modeGamma[0], 1, 0.04);
    } else {
      ASSERT_EQ(MainPeaks(d).size(), 2u);
      EXPECT_NEAR(MainPeaks(d)[0]->fraction, 0.3, 0.03);
      EXPECT_NEAR(MainPeaks(d)[0]->gammaCentre / s.modeGamma[1], 1, 0.05);
      EXPECT_NEAR(d.meanGamma / s.meanGamma, 1, 0.02);
    }
  }
}

}  // namespace
}  // namespace vorlane::dls
