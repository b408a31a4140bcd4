#include "fit/scaling_law.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/uncertainty.h"
#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

SampleResult Sample(double mw, double rg, std::optional<double> a2 = std::nullopt,
                    std::optional<double> rgErr = std::nullopt) {
  SampleResult s;
  s.name = "M" + std::to_string(static_cast<long>(mw));
  s.mw = mw;
  s.rg = rg;
  s.rgErr = rgErr;
  s.a2 = a2;
  return s;
}

TEST(ScalingLaws, RecoverAnExactPowerLaw) {
  std::vector<SampleResult> samples;
  for (double mw : {5e4, 2e5, 7e5, 3e6}) {
    samples.push_back(Sample(mw, 0.0125 * std::pow(mw, 0.588), 0.01 * std::pow(mw, -0.236)));
  }
  const ScalingLaws laws = FitScalingLaws(samples);
  ASSERT_TRUE(laws.rg.fitted && laws.a2.fitted);
  EXPECT_NEAR(laws.rg.exponent, 0.588, 1e-12);
  EXPECT_NEAR(laws.rg.prefactor, 0.0125, 1e-12);
  EXPECT_NEAR(laws.Gamma(), 0.236, 1e-12);
  EXPECT_NEAR(laws.a2.prefactor, 0.01, 1e-12);
  EXPECT_LT(laws.rg.exponentErr, 1e-10);
  EXPECT_FALSE(laws.rg.weighted);
  ASSERT_EQ(laws.rg.residuals.size(), 4u);
  EXPECT_EQ(laws.rg.residuals[2].first, "M700000");
}

// The hydrodynamic law beside the static one, from the samples that have an Rh; without three
// such samples it says why.
TEST(ScalingLaws, FitTheHydrodynamicRadiusLawWhereSamplesHaveRh) {
  std::vector<SampleResult> samples;
  for (double mw : {5e4, 2e5, 7e5, 3e6}) {
    SampleResult s = Sample(mw, 0.0125 * std::pow(mw, 0.588));
    s.rh = 0.021 * std::pow(mw, 0.55);
    samples.push_back(s);
  }
  samples.push_back(Sample(1e7, 0.0125 * std::pow(1e7, 0.588)));  // no correlation functions
  const ScalingLaws laws = FitScalingLaws(samples);
  ASSERT_TRUE(laws.rh.fitted);
  EXPECT_EQ(laws.rh.n, 4);
  EXPECT_NEAR(laws.rh.exponent, 0.55, 1e-12);
  EXPECT_NEAR(laws.rh.prefactor, 0.021, 1e-12);
  EXPECT_EQ(laws.rg.n, 5);
  samples.resize(2);
  const ScalingLaws few = FitScalingLaws(samples);
  EXPECT_FALSE(few.rh.fitted);
  EXPECT_NE(few.rh.reason.find("Rh"), std::string::npos) << few.rh.reason;
}

// Three points worked by hand: log Mw 0, 1, 2 and log Rg 0, 1.1, 1.9 give the slope 0.95 and
// intercept 0.05, residuals -0.05, 0.1, -0.05, a residual variance of 0.015 on one degree of
// freedom, so sd(slope) = sqrt(0.015 / 2) and sd(intercept) = sqrt(0.015 (1/3 + 1/2)).
TEST(ScalingLaws, TheStandardErrorsAreTheStraightLinesOwn) {
  const ScalingLaws laws = FitScalingLaws(
      {Sample(1, 1), Sample(10, std::pow(10.0, 1.1)), Sample(100, std::pow(10.0, 1.9))});
  ASSERT_TRUE(laws.rg.fitted);
  EXPECT_NEAR(laws.rg.exponent, 0.95, 1e-12);
  EXPECT_NEAR(laws.rg.exponentErr, std::sqrt(0.015 / 2), 1e-12);
  EXPECT_NEAR(laws.rg.prefactor, std::pow(10.0, 0.05), 1e-12);
  EXPECT_NEAR(laws.rg.prefactorErr,
              laws.rg.prefactor * std::log(10.0) * std::sqrt(0.015 * (1.0 / 3 + 0.5)), 1e-12);
  EXPECT_NEAR(laws.rg.residuals[1].second, 0.1, 1e-12);
  EXPECT_FALSE(laws.a2.fitted);
}

// With every sample's error known, a sample with a large error barely moves the line; without
// errors it counts as much as the others.
TEST(ScalingLaws, WeighBySampleErrorsWhenEverySampleHasOne) {
  std::vector<SampleResult> samples;
  for (double mw : {1e5, 3e5, 1e6, 3e6}) samples.push_back(Sample(mw, std::pow(mw, 0.5), {}, 1));
  samples.push_back(Sample(1e7, 2 * std::pow(1e7, 0.5), {}, 1000));  // far off, far less sure
  const ScalingLaws weighted = FitScalingLaws(samples);
  ASSERT_TRUE(weighted.rg.weighted);
  EXPECT_NEAR(weighted.rg.exponent, 0.5, 0.005);
  samples.back().rgErr.reset();
  const ScalingLaws plain = FitScalingLaws(samples);
  EXPECT_FALSE(plain.rg.weighted);
  EXPECT_GT(plain.rg.exponent, 0.55);
}

// Two samples of one Mw, one read high and one low by the same factor, with the same absolute
// error (as a radius from the square root of a noisy slope has): weighed at their own values the
// high one would count more and tilt the law; weighed at the law's value they count alike.
TEST(ScalingLaws, ASamplesWeightDoesNotDependOnWhereNoiseTookIt) {
  std::vector<SampleResult> samples;
  for (double mw : {1e5, 3e5, 1e6, 3e6, 1e7}) {
    samples.push_back(Sample(mw, 2 * std::pow(mw, 0.6), {}, 0.02 * 2 * std::pow(mw, 0.6)));
  }
  const double rg = 2 * std::pow(3e7, 0.6);
  samples.push_back(Sample(3e7, rg * 1.2, {}, 0.1 * rg));
  samples.push_back(Sample(3e7, rg / 1.2, {}, 0.1 * rg));
  const ScalingLaws laws = FitScalingLaws(samples);
  ASSERT_TRUE(laws.rg.weighted);
  EXPECT_NEAR(laws.rg.exponent, 0.6, 1e-6);
  EXPECT_NEAR(laws.rg.prefactor, 2, 1e-5);
}

TEST(ScalingLaws, SayWhyThereIsNoFit) {
  const struct {
    std::vector<SampleResult> samples;
    const char* reason;
  } cases[] = {
      {{Sample(1e5, 100), Sample(1e6, 300)}, "at least three samples with Mw and Rg are needed"},
      // A sample without Mw, or with Rg 0, does not count.
      {{Sample(1e5, 100), Sample(1e6, 300), Sample(2e6, 0)},
       "at least three samples with Mw and Rg are needed"},
      {{Sample(1e5, 100), Sample(1e5, 120), Sample(1e5, 110)}, "the samples' Mw do not differ"},
  };
  for (const auto& c : cases) {
    const ScalingLaws laws = FitScalingLaws(c.samples);
    EXPECT_FALSE(laws.rg.fitted);
    EXPECT_NE(laws.rg.reason.find(c.reason), std::string::npos) << laws.rg.reason;
  }
  // A2 needs three positive values of its own.
  const ScalingLaws laws =
      FitScalingLaws({Sample(1e5, 100, 1e-4), Sample(1e6, 300, -1e-5), Sample(2e6, 400, 2e-5)});
  EXPECT_TRUE(laws.rg.fitted);
  EXPECT_FALSE(laws.a2.fitted);
  EXPECT_NE(laws.a2.reason.find("A2"), std::string::npos);
}

// Eight noise-free coils from 5e4 to 3e6 g/mol with Rg ∝ Mw^0.588 and A2 ∝ Mw^-0.236, each
// analysed by the method the comparison recommends for large coils (Berry, second order, over
// its automatic range): the laws come back within 0.01 and 0.03.
TEST(ScalingLaws, ComeBackFromASyntheticSeries) {
  const double nu = 0.588, gamma = 0.236;
  std::vector<SampleResult> samples;
  for (int i = 0; i < 8; ++i) {
    testing::CoilSeries series;
    series.mw = 5e4 * std::pow(3e6 / 5e4, i / 7.0);
    const double rg = 60 * std::pow(series.mw / 5e4, nu);  // 60 to 670 Angstrom
    series.qRgMax = 1;
    series.qRgMax = rg / testing::CoilRg(series);
    series.a2 = 5e-4 * std::pow(series.mw / 5e4, -gamma);
    AppState s;
    LoadDataSet(s, testing::ReadCoilSeries(series));
    BatchOptions options;
    options.route.method = AngularMethod::Berry;
    options.route.order = 2;
    options.autoRange = true;
    options.dnDc = static_cast<float>(series.dnDc);
    RunBatchAnalysis(s, options);
    const TwoStepUncertainties u = ComputeUncertainties(s, s.rgvsCOrder, s.ivsCOrder);
    SampleResult r;
    r.name = std::to_string(i);
    r.mw = s.mw;
    r.mwErr = u.mwErr;
    r.rg = s.rgZero;
    r.rgErr = u.rgZeroErr;
    r.a2 = s.a2;
    r.a2Err = u.a2Err;
    samples.push_back(r);
  }
  const ScalingLaws laws = FitScalingLaws(samples);
  ASSERT_TRUE(laws.rg.fitted && laws.a2.fitted);
  EXPECT_EQ(laws.rg.n, 8);
  EXPECT_NEAR(laws.rg.exponent, nu, 0.01);
  EXPECT_NEAR(laws.Gamma(), gamma, 0.03);
}

}  // namespace
}  // namespace vorlane::fit
