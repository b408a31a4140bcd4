#include "dls/correlogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "dls/robust.h"
#include "support/dls_synth.h"
#include "support/random_draw.h"

namespace vorlane::dls {
namespace {

using testing::MultiTauLags;

// g2 - 1 of one exponential decay on the correlators' grid.
std::vector<double> Decay(const std::vector<double>& lags, double beta, double gamma) {
  std::vector<double> y;
  for (double t : lags) y.push_back(beta * std::exp(-2 * gamma * t));
  return y;
}

TEST(Correlogram, AveragesTheCrossColumnsAndIgnoresTheColumnsOfZeros) {
  const auto lags = MultiTauLags();
  std::vector<double> a = Decay(lags, 0.4, 1e4), b = Decay(lags, 0.38, 1e4);
  const std::vector<double> zeros(lags.size(), 0.0);
  const Correlogram c = MakeCorrelogram(lags, {a, b, zeros, zeros});
  EXPECT_EQ(c.columnsUsed, 2);
  EXPECT_EQ(c.columnsIgnored, 2);
  ASSERT_EQ(c.size(), lags.size());
  for (size_t i = 0; i < lags.size(); i += 20) EXPECT_DOUBLE_EQ(c.g2m1[i], 0.5 * (a[i] + b[i]));
  // One column on its own is taken as it stands.
  const Correlogram single = MakeCorrelogram(lags, {zeros, b});
  EXPECT_EQ(single.columnsUsed, 1);
  EXPECT_DOUBLE_EQ(single.g2m1[100], b[100]);
}

TEST(Correlogram, LeavesOutTheLagsBelowAMicrosecondAndSaysSo) {
  const auto lags = MultiTauLags();
  const Correlogram c = MakeCorrelogram(lags, {Decay(lags, 0.4, 1e4)});
  // 25 ns to 900 ns: the 16 channels of the first block and 9 of the following ones.
  EXPECT_EQ(c.first, 25u);
  EXPECT_EQ(c.belowMinLag, 25u);
  EXPECT_EQ(c.rising, 0u);
  EXPECT_DOUBLE_EQ(c.lag[c.first], 1e-6);
  EXPECT_EQ(c.note,
            "Left out the first 25 channels (up to 900 ns): 25 at lags below 1.00 \u00b5s, where "
            "afterpulsing and dead time distort g2 \u2212 1.");
  CorrelogramSettings all;
  all.minLagS = 0;
  const Correlogram kept = MakeCorrelogram(lags, {Decay(lags, 0.4, 1e4)}, all);
  EXPECT_EQ(kept.first, 0u);
  EXPECT_EQ(kept.note, "");
}

TEST(Correlogram, LeavesOutTheChannelsWhereGTwoStillRises) {
  // Dead time pulls the first channels past the threshold down: g2 - 1 rises there before it
  // decays. Noise of 0.2 % keeps the test honest about the threshold in channel noise.
  const auto lags = MultiTauLags();
  std::vector<double> y = Decay(lags, 0.4, 2e3);
  testing::Draw draw(3);
  for (double& v : y) v += draw.Uniform(-0.0015, 0.0015);
  const double dips[] = {0.80, 0.86, 0.92, 0.97};
  for (size_t k = 0; k < 4; ++k) y[25 + k] *= dips[k];
  const Correlogram c = MakeCorrelogram(lags, {y});
  EXPECT_EQ(c.belowMinLag, 25u);
  EXPECT_EQ(c.rising, 4u);
  EXPECT_EQ(c.first, 29u);
  EXPECT_NE(c.note.find("Left out the first 29 channels (up to 1.30 \u00b5s)"), std::string::npos)
      << c.note;
  EXPECT_NE(c.note.find("and 4 where g2 \u2212 1 still rises with the lag."), std::string::npos)
      << c.note;
}

TEST(Correlogram, DropsChannelsWithoutANumberOrARisingLag) {
  std::vector<double> lags = MultiTauLags();
  std::vector<double> y = Decay(lags, 0.4, 1e4);
  y[60] = NAN;
  lags[80] = lags[79];
  const Correlogram c = MakeCorrelogram(lags, {y});
  EXPECT_EQ(c.size(), lags.size() - 2);
  EXPECT_NE(c.note.find("Dropped 2 channels"), std::string::npos) << c.note;
  for (size_t i = 1; i < c.size(); ++i) ASSERT_GT(c.lag[i], c.lag[i - 1]);
}

TEST(Correlogram, SaysWhenThereIsNothingToUse) {
  const auto lags = MultiTauLags();
  const std::vector<double> zeros(lags.size(), 0.0);
  const Correlogram c = MakeCorrelogram(lags, {zeros, zeros});
  EXPECT_EQ(c.size(), 0u);
  EXPECT_EQ(c.note, "Every correlation column holds only zeros.");
  EXPECT_THROW(MakeCorrelogram(lags, {std::vector<double>(10, 0.1)}), std::invalid_argument);
}

TEST(ChannelNoise, FollowsTheScatterTheChannelsReallyHave) {
  // Many draws of one measurement: the scatter of each channel about the truth against the
  // median of the estimates, in the decay, past it and at the longest lags.
  testing::SynthMeasurement m;
  m.conditions = testing::TolueneAt(90);
  m.modes = {{1, 12e-9, 0, 0}};
  m.durationS = 10;
  m.noiseScale = 0;
  const testing::SynthCorrelogram exact = testing::MakeSynthCorrelogram(m);
  m.noiseScale = 1;
  const size_t n = exact.lagS.size();
  std::vector<double> sumSq(n, 0.0);
  std::vector<std::vector<double>> estimates(n);
  const int draws = 120;
  for (int d = 0; d < draws; ++d) {
    m.seed = 100 + d;
    const testing::SynthCorrelogram s = testing::MakeSynthCorrelogram(m);
    const Correlogram c = MakeCorrelogram(s.lagS, s.columns);
    const std::vector<double> noise = ChannelNoise(c);
    for (size_t i = c.first; i < n; ++i) {
      // The truth with this run's own intercept.
      const double truth = exact.columns[0][i] * s.beta / exact.beta;
      sumSq[i] += (c.g2m1[i] - truth) * (c.g2m1[i] - truth);
      estimates[i].push_back(noise[i]);
    }
  }
  // Within the reach of an estimate from seventeen channels: it runs a little high where the
  // decay ends and low at the very first channels.
  for (size_t i : {30u, 50u, 70u, 90u, 120u, 160u, 195u}) {
    const double actual = std::sqrt(sumSq[i] / draws);
    EXPECT_NEAR(Median(estimates[i]) / actual, 1.0, 0.45) << "channel " << i;
  }
}

}  // namespace
}  // namespace vorlane::dls
