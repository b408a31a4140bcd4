#include "dls/cumulants.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/dls_synth.h"

namespace vorlane::dls {
namespace {

using testing::MakeSynthCorrelogram;
using testing::SynthMeasurement;

Correlogram Exact(std::vector<testing::SynthMode> modes, double angle = 90) {
  SynthMeasurement m;
  m.conditions = testing::TolueneAt(angle);
  m.modes = std::move(modes);
  m.noiseScale = 0;
  const auto s = MakeSynthCorrelogram(m);
  return MakeCorrelogram(s.lagS, s.columns);
}

double TrueGamma(double rh, double angle = 90) {
  SynthMeasurement m;
  m.conditions = testing::TolueneAt(angle);
  m.modes = {{1, rh, 0, 0}};
  m.noiseScale = 0;
  return MakeSynthCorrelogram(m).meanGamma;
}

TEST(Cumulants, RecoverAnExactSingleDecay) {
  const Correlogram c = Exact({{1, 12e-9, 0, 0}});
  for (int order : {2, 3}) {
    CumulantSettings s;
    s.order = order;
    const CumulantFit f = FitCumulants(c, s);
    ASSERT_TRUE(f.fitted);
    EXPECT_NEAR(f.beta, 0.385, 1e-9);
    EXPECT_NEAR(f.gamma / TrueGamma(12e-9), 1, 1e-9);
    EXPECT_NEAR(f.pdi, 0, 1e-7);
    EXPECT_TRUE(f.meaningful) << f.reason;
    EXPECT_EQ(f.reason, "");
  }
}

TEST(Cumulants, RecoverTheMomentsOfASchulzDistribution) {
  // Rates spread as a Schulz distribution with relative variance p: ln g1 = -Γτ + pΓ²τ²/2 -
  // 2p²Γ³τ³/6 + ..., so μ2 = pΓ² and μ3 = 2p²Γ³; the fits lose only the higher terms.
  const double p = 0.1;
  const Correlogram c = Exact({{1, 25e-9, p, 0}});
  const double gamma = TrueGamma(25e-9);
  const CumulantFit second = FitCumulants(c);
  EXPECT_NEAR(second.gamma / gamma, 1, 0.01);
  EXPECT_NEAR(second.pdi, p, 0.015);
  CumulantSettings third;
  third.order = 3;
  const CumulantFit f = FitCumulants(c, third);
  EXPECT_NEAR(f.gamma / gamma, 1, 0.002);
  EXPECT_NEAR(f.pdi, p, 0.005);
  EXPECT_NEAR(f.mu3 / (2 * p * p * gamma * gamma * gamma), 1, 0.15);
}

TEST(Cumulants, StateTheirWindowWeightsAndConvention) {
  const Correlogram c = Exact({{1, 12e-9, 0, 0}});
  const CumulantFit f = FitCumulants(c);
  // The window runs from the first sound lag until g2 - 1 first falls to 10 % of β.
  EXPECT_EQ(f.first, c.first);
  EXPECT_GT(c.g2m1[f.last], 0.1 * f.beta);
  EXPECT_LE(c.g2m1[f.last + 1], 0.1 * f.beta);
  EXPECT_EQ(
      f.window,
      "From 1.00 \u00b5s (the first sound lag) to 89.6 \u00b5s, while g2 \u2212 1 stays above "
      "10 % of the intercept: " +
          std::to_string(f.channels) + " channels.");
  EXPECT_EQ(f.weightsText,
            "weights (g2 \u2212 1)\u00b2, as for the same scatter of g2 \u2212 1 in every channel");
  EXPECT_NE(std::string(kPdiConvention).find("ISO 22412"), std::string::npos);
  EXPECT_NE(std::string(kPdiConvention).find("2\u00b52/\u0393\u00b2"), std::string::npos);

  // A fraction, a first and a last lag of one's own.
  CumulantSettings half;
  half.fraction = 0.5;
  const CumulantFit h = FitCumulants(c, half);
  EXPECT_LT(h.last, f.last);
  EXPECT_LE(c.g2m1[h.last + 1], 0.5 * h.beta);
  CumulantSettings set;
  set.firstLagS = 3e-6;
  set.lastLagS = 50e-6;
  const CumulantFit s = FitCumulants(c, set);
  EXPECT_GE(c.lag[s.first], 3e-6);
  EXPECT_LT(c.lag[s.first - 1], 3e-6);
  EXPECT_LE(c.lag[s.last], 50e-6);
  EXPECT_GT(c.lag[s.last + 1], 50e-6);
  EXPECT_NE(s.window.find("(as set)"), std::string::npos);
  EXPECT_NEAR(s.gamma / f.gamma, 1, 1e-9);
  ASSERT_EQ(s.residuals.size(), s.last - s.first + 1);
}

TEST(Cumulants, WeighByWhatTheSettingsSay) {
  // Noise makes the weights matter: the three fits differ, each states its weights, and all
  // find the rate.
  SynthMeasurement m;
  m.conditions = testing::TolueneAt(63);
  m.modes = {{1, 12e-9, 0, 0}};
  m.seed = 11;
  const auto s = MakeSynthCorrelogram(m);
  const Correlogram c = MakeCorrelogram(s.lagS, s.columns);
  std::vector<double> gammas;
  for (CumulantWeights w :
       {CumulantWeights::Squared, CumulantWeights::Noise, CumulantWeights::Uniform}) {
    CumulantSettings settings;
    settings.weights = w;
    const CumulantFit f = FitCumulants(c, settings);
    EXPECT_NEAR(f.gamma / s.meanGamma, 1, 4 * f.gammaErr / f.gamma);
    gammas.push_back(f.gamma);
  }
  EXPECT_NE(gammas[0], gammas[1]);
  EXPECT_NE(gammas[0], gammas[2]);
  CumulantSettings noise;
  noise.weights = CumulantWeights::Noise;
  EXPECT_NE(FitCumulants(c, noise).weightsText.find("s each channel's scatter"), std::string::npos);
}

TEST(Cumulants, SayWhenTheFitIsNotMeaningful) {
  struct Case {
    const char* what;
    Correlogram correlogram;
    const char* words;
  };
  // A record that ends before the decay does, a decay too fast to leave channels above 10 % of β,
  // a raised baseline, two modes, and a decay that bends the wrong way (flow through the beam).
  Correlogram cut = Exact({{1, 12e-9, 0, 0}});
  cut.lag.resize(75);
  cut.g2m1.resize(75);
  Correlogram raised = Exact({{1, 12e-9, 0, 0}});
  for (double& v : raised.g2m1) v += 0.03;
  Correlogram flow = Exact({{1, 12e-9, 0, 0}});
  const double gamma = TrueGamma(12e-9);
  for (size_t i = 0; i < flow.size(); ++i) {
    const double x = flow.lag[i] * gamma;
    flow.g2m1[i] = 0.385 * std::exp(-2 * x - 2 * x * x);
  }
  const Case cases[] = {
      {"cut short", cut, "the decay is not complete"},
      {"fast", Exact({{1, 0.3e-9, 0, 0}}), "Only"},
      {"baseline", raised, "the baseline is far from 0"},
      {"two modes", Exact({{0.4, 6e-9, 0, 0}, {0.6, 60e-9, 0, 0}}), "The PDI of"},
      {"flow", flow, "bends the wrong way"},
  };
  for (const Case& c : cases) {
    const CumulantFit f = FitCumulants(c.correlogram);
    EXPECT_FALSE(f.meaningful) << c.what;
    EXPECT_NE(f.reason.find(c.words), std::string::npos) << c.what << ": " << f.reason;
  }
}

TEST(Cumulants, GiveErrorsThatCoverTheScatterOfRepeatedRuns) {
  // Thirty runs of one sample: the spread of Γ about the truth in units of each fit's own error.
  // The channels share part of their noise, so the fit's error runs somewhat low; three of them
  // still cover the truth in nine runs of ten or more.
  int covered = 0;
  const int runs = 30;
  for (int r = 0; r < runs; ++r) {
    SynthMeasurement m;
    m.conditions = testing::TolueneAt(90);
    m.modes = {{1, 12e-9, 0, 0}};
    m.seed = 500 + r;
    const auto s = MakeSynthCorrelogram(m);
    const CumulantFit f = FitCumulants(MakeCorrelogram(s.lagS, s.columns));
    if (std::fabs(f.gamma - s.meanGamma) < 3 * f.gammaErr) ++covered;
  }
  EXPECT_GE(covered, 27);
}

}  // namespace
}  // namespace vorlane::dls
