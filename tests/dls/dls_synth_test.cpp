// The synthetic correlograms the light scattering tests stand on: their lag grid and their noise.
#include "support/dls_synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane::testing {
namespace {

TEST(DlsSynth, LaysOutTheCorrelatorsLagGrid) {
  // As the real files: 25 ns to 3.146 s in 199 channels, 16 at the first spacing, then blocks of
  // eight whose spacing doubles.
  const std::vector<double> lags = MultiTauLags();
  ASSERT_EQ(lags.size(), 199u);
  EXPECT_DOUBLE_EQ(lags.front(), 25e-9);
  EXPECT_DOUBLE_EQ(lags[15], 16 * 25e-9);
  EXPECT_DOUBLE_EQ(lags[16], 18 * 25e-9);
  EXPECT_DOUBLE_EQ(lags[24], 36 * 25e-9);
  EXPECT_NEAR(lags.back(), 3.14573, 1e-5);
  const std::vector<double> widths = MultiTauWidths();
  for (size_t i = 1; i < lags.size(); ++i) EXPECT_NEAR(lags[i] - lags[i - 1], widths[i], 1e-15);
}

TEST(DlsSynth, FollowsTheSiegertRelationAndItsNoise) {
  SynthMeasurement m;
  m.conditions = TolueneAt(90);
  m.modes = {{1, 12e-9, 0, 0}};
  m.noiseScale = 0;
  const SynthCorrelogram exact = MakeSynthCorrelogram(m);
  for (size_t i = 0; i < exact.lagS.size(); i += 10) {
    const double g1 = std::exp(-exact.meanGamma * exact.lagS[i]);
    EXPECT_NEAR(exact.columns[0][i], 0.385 * g1 * g1, 1e-15);
  }
  for (size_t i = 0; i < exact.lagS.size(); ++i) ASSERT_EQ(exact.columns[2][i], 0);
  // The scatter of the first channels grows as the count rate falls.
  const auto scatter = [&](double rate) {
    SynthMeasurement n = m;
    n.noiseScale = 1;
    n.countRateKHz = rate;
    const SynthCorrelogram s = MakeSynthCorrelogram(n);
    double sum = 0;
    for (size_t i = 0; i < 16; ++i) {
      sum += std::pow(s.columns[0][i] - exact.columns[0][i] * s.beta / exact.beta, 2);
    }
    return std::sqrt(sum / 16);
  };
  EXPECT_GT(scatter(30), 2.5 * scatter(110));
}

}  // namespace
}  // namespace vorlane::testing
