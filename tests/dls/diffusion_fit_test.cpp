#include "dls/diffusion_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/dls_synth.h"

namespace vorlane::dls {
namespace {

TEST(CombineRepeats, TakesTheLargerOfTheRepeatsAndTheFitsErrors) {
  struct Case {
    const char* what;
    std::vector<double> values, errors;
    double mean, error;
    bool fromRepeats;
  };
  const Case cases[] = {
      // Scatter 1, 2, 3: standard deviation 1, error of the mean 1/sqrt(3); fits' 0.1 each.
      {"scattered", {1, 2, 3}, {0.1, 0.1, 0.1}, 2, 1 / std::sqrt(3.0), true},
      // Three values that agree by chance far better than their fits: sqrt(3 * 0.3²)/3.
      {"agreeing", {5, 5.01, 4.99}, {0.3, 0.3, 0.3}, 5, 0.3 / std::sqrt(3.0), false},
      {"one run", {7}, {0.4}, 7, 0.4, false},
  };
  for (const Case& c : cases) {
    const RepeatMean r = CombineRepeats(c.values, c.errors);
    EXPECT_DOUBLE_EQ(r.mean, c.mean) << c.what;
    EXPECT_NEAR(r.error, c.error, 1e-12) << c.what;
    EXPECT_EQ(r.fromRepeats, c.fromRepeats) << c.what;
    EXPECT_EQ(r.count, static_cast<int>(c.values.size()));
  }
}

std::vector<RateAtAngle> Rates(double d, double qTerm, double offset) {
  std::vector<RateAtAngle> rates;
  for (double angle : {30.0, 50.0, 70.0, 90.0, 110.0, 130.0}) {
    const double q = ScatteringVector(1.496, angle, 660);
    const double gamma = offset + d * (1 + qTerm * q * q) * q * q;
    rates.push_back({angle, q, gamma, 0.01 * gamma});
  }
  return rates;
}

TEST(RateAgainstQ2, GivesDThroughTheOriginAndTheDiagnostics) {
  const double d = 2.9e-11;
  const RateLineFit f = FitRateAgainstQ2(Rates(d, 0, 0));
  ASSERT_TRUE(f.fitted);
  EXPECT_NEAR(f.diffusion / d, 1, 1e-12);
  EXPECT_NEAR(f.slope / d, 1, 1e-9);
  EXPECT_NEAR(f.intercept / f.meanGamma, 0, 1e-9);
  EXPECT_FALSE(f.trendSignificant);
  ASSERT_EQ(f.dApp.size(), 6u);
  EXPECT_NEAR(f.dApp[2] / d, 1, 1e-12);
  EXPECT_NE(f.summary.find("through the origin over 6 angles"), std::string::npos) << f.summary;
  EXPECT_NE(f.summary.find("not significant (95 %)"), std::string::npos) << f.summary;
}

TEST(RateAgainstQ2, SeesARiseOfDappWithQAndAnInterceptThatIsNotZero) {
  // D_app = D (1 + C q²) with C = (20 nm)²·0.17, as a coil of that size gives: the trend is
  // significant and its intercept is D.
  const double d = 2.9e-11;
  const RateLineFit rising = FitRateAgainstQ2(Rates(d, 0.17 * 400e-18, 0));
  EXPECT_TRUE(rising.trendSignificant);
  EXPECT_NEAR(rising.trendIntercept / d, 1, 1e-6);
  EXPECT_GT(rising.trendChange, 0.03);
  EXPECT_GT(rising.diffusion, d);
  EXPECT_NE(rising.summary.find("a significant trend (95 %)"), std::string::npos);
  // A rate that does not scale with q² (a relaxation of 500 s⁻¹) shows as the intercept.
  const RateLineFit offset = FitRateAgainstQ2(Rates(d, 0, 500));
  EXPECT_NEAR(offset.intercept, 500, 1e-6 * offset.meanGamma);
  EXPECT_GT(offset.interceptRatio, 0.01);
  EXPECT_NE(offset.summary.find("beyond twice its error"), std::string::npos) << offset.summary;
}

TEST(RateAgainstQ2, ScalesItsErrorsWithTheScatter) {
  // The same points with errors a hundred times too small: the scatter sets the error, which
  // then matches the one from errors that fit the scatter.
  std::vector<RateAtAngle> rates = Rates(2.9e-11, 0, 0);
  const double wobble[] = {1.01, 0.985, 1.02, 0.99, 1.005, 0.99};
  for (size_t i = 0; i < rates.size(); ++i) rates[i].gamma *= wobble[i];
  std::vector<RateAtAngle> tiny = rates;
  for (auto& r : tiny) r.gammaErr /= 100;
  const RateLineFit a = FitRateAgainstQ2(rates);
  const RateLineFit b = FitRateAgainstQ2(tiny);
  EXPECT_GT(b.diffusionErr, 20 * a.diffusionErr / 100);
  EXPECT_NEAR(b.diffusionErr / a.diffusionErr, 1, 0.5);
}

TEST(DiffusionAgainstConc, RecoversD0AndKd) {
  const double d0 = 3e-11, kD = 35;
  std::vector<DiffusionAtConc> points;
  for (double c : {1e-3, 2e-3, 4e-3, 7e-3}) points.push_back({c, d0 * (1 + kD * c), 1e-13});
  const ConcentrationFit f = FitDiffusionAgainstConc(points);
  ASSERT_TRUE(f.fitted && f.hasKd);
  EXPECT_NEAR(f.d0 / d0, 1, 1e-12);
  EXPECT_NEAR(f.kD / kD, 1, 1e-10);
  EXPECT_GT(f.kDErr, 0);
  EXPECT_NE(f.summary.find("mL/g"), std::string::npos);
  const ConcentrationFit one = FitDiffusionAgainstConc({{1e-3, 2.9e-11, 1e-13}});
  EXPECT_FALSE(one.hasKd);
  EXPECT_DOUBLE_EQ(one.d0, 2.9e-11);
  EXPECT_DOUBLE_EQ(one.d0Err, 1e-13);
}

TEST(DiffusionAgainstConc, FindsKdAndTheRadiusOfTheConcentrationSeries) {
  const testing::SynthSet set = testing::ConcentrationSeries(1);
  const testing::SetAnalysis a = testing::AnalyseSet(set);
  EXPECT_NEAR(a.concFit.kD / set.kD, 1, 0.1);
  EXPECT_NEAR(a.rh0.metres / set.rh0, 1, 0.01);
  for (const auto& line : a.lines) EXPECT_LT(std::fabs(line.interceptRatio), 0.03);
}

TEST(DiffusionAgainstConc, RecoversTheRadiusAndPdiOfTheNarrowAndSchulzSamples) {
  for (const testing::SynthSet& set : {testing::NarrowSample(1), testing::SchulzSample(1)}) {
    const testing::SetAnalysis a = testing::AnalyseSet(set);
    EXPECT_NEAR(a.rh0.metres / set.rh0, 1, 0.01) << set.name;
    EXPECT_NEAR(a.meanPdi, set.pdi, 0.02) << set.name;
  }
}

TEST(DiffusionAgainstConc, ReportsErrorsThatCoverTheTruth) {
  // Twenty draws of each set: the truth within three reported errors in nine cases of ten.
  int rhNarrow = 0, rhSeries = 0, kd = 0, pdi = 0;
  const int draws = 20;
  for (int d = 0; d < draws; ++d) {
    const uint32_t seed = 1000 + static_cast<uint32_t>(d);
    const testing::SynthSet narrow = testing::NarrowSample(seed);
    const testing::SetAnalysis n = testing::AnalyseSet(narrow);
    rhNarrow += std::fabs(n.rh0.metres - narrow.rh0) < 3 * n.rh0.error;
    pdi += std::fabs(n.meanPdi - narrow.pdi) < 3 * n.meanPdiErr;
    const testing::SynthSet series = testing::ConcentrationSeries(seed);
    const testing::SetAnalysis s = testing::AnalyseSet(series);
    rhSeries += std::fabs(s.rh0.metres - series.rh0) < 3 * s.rh0.error;
    kd += std::fabs(s.concFit.kD - series.kD) < 3 * s.concFit.kDErr;
  }
  EXPECT_GE(rhNarrow, 18);
  EXPECT_GE(pdi, 18);
  EXPECT_GE(rhSeries, 18);
  EXPECT_GE(kd, 18);
}

}  // namespace
}  // namespace vorlane::dls
