#include "dls/measurement_flags.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/dls_synth.h"

namespace vorlane::dls {
namespace {

std::string Label(const testing::SynthEntry& e) {
  return std::to_string(static_cast<int>(e.angleDeg)) + "\u00b0 run " + std::to_string(e.repeat);
}

std::vector<MeasurementFacts> Facts(const testing::SynthSet& set) {
  std::vector<MeasurementFacts> facts;
  for (const auto& e : set.entries) {
    const Correlogram c = MakeCorrelogram(e.data.lagS, e.data.columns);
    facts.push_back(ExamineMeasurement(Label(e), c, FitCumulants(c), e.conditions));
  }
  return facts;
}

TEST(MeasurementFlags, FindTheDustyRepeatAndNothingElse) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const testing::SynthSet set = testing::BadRepeat(seed);
    const auto flags = FlagMeasurements(Facts(set));
    ASSERT_EQ(flags.size(), 1u) << "seed " << seed;
    const auto& bad = set.entries[flags[0].index];
    EXPECT_TRUE(bad.bad) << "seed " << seed;
    EXPECT_EQ(flags[0].kind, FlagKind::Diffusion);
    EXPECT_LT(flags[0].value, flags[0].reference);
    EXPECT_EQ(flags[0].reason.rfind("90\u00b0 run 2: its D_app ", 0), 0u) << flags[0].reason;
    EXPECT_NE(flags[0].reason.find("robust SDs below the median"), std::string::npos);
    EXPECT_NE(flags[0].reason.find("of the 3 runs at 90\u00b0: a slow component"),
              std::string::npos)
        << flags[0].reason;
  }
  // The sound sets raise nothing.
  EXPECT_TRUE(FlagMeasurements(Facts(testing::NarrowSample(1))).empty());
  EXPECT_TRUE(FlagMeasurements(Facts(testing::SchulzSample(1))).empty());
}

MeasurementFacts Intercept(double beta) {
  MeasurementFacts f;
  f.label = "run";
  f.beta = beta;
  f.betaErr = 0.002 * beta;
  return f;
}

TEST(MeasurementFlags, JudgeTheInterceptAgainstTheOthersWhateverItsSize) {
  // Single runs near 0.385; sums of three runs, as the averaged files hold, near 1.16: neither
  // scale is a fault, an intercept far from its group's is.
  struct Case {
    const char* what;
    std::vector<double> betas;
    int flagged;  // index, or -1
  };
  const Case cases[] = {
      {"runs", {0.385, 0.383, 0.389, 0.386, 0.301, 0.384}, 4},
      {"sums", {1.153, 1.157, 1.169, 1.169, 0.923, 1.158, 1.144}, 4},
      {"sums all sound", {1.153, 1.157, 1.169, 1.169, 1.158, 1.144, 1.136}, -1},
      {"a high one", {0.385, 0.383, 0.389, 0.47, 0.386}, 3},
      {"too few to judge", {0.385, 0.2}, -1},
  };
  for (const Case& c : cases) {
    std::vector<MeasurementFacts> facts;
    for (double b : c.betas) facts.push_back(Intercept(b));
    const auto flags = FlagMeasurements(facts);
    if (c.flagged < 0) {
      EXPECT_TRUE(flags.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(flags.size(), 1u) << c.what;
    EXPECT_EQ(flags[0].index, static_cast<size_t>(c.flagged)) << c.what;
    EXPECT_EQ(flags[0].kind, FlagKind::Intercept);
    EXPECT_GT(flags[0].sigmas, kFlagSigmas);
  }
  std::vector<MeasurementFacts> facts;
  for (double b : cases[0].betas) facts.push_back(Intercept(b));
  EXPECT_EQ(FlagMeasurements(facts)[0].reason.rfind("run: its intercept \u03b2 = 0.301 lies ", 0),
            0u);
  EXPECT_NE(FlagMeasurements(facts)[0].reason.find(
                "robust SDs below the median 0.385 of the sample's 6 measurements: stray light"),
            std::string::npos)
      << FlagMeasurements(facts)[0].reason;
}

TEST(MeasurementFlags, APairOfRunsAtAnAngleCannotTellWhichIsOff) {
  // Three runs agreeing closely at 30 and at 60 degrees set a tight scale; at 90 degrees one run
  // lies 25 % below the others. With a third run at 90 degrees it is the odd one out; with only
  // two either could be, and neither is named.
  struct Case {
    const char* what;
    std::vector<double> at90;  // D_app, m^2/s
    int flagged;               // index among the facts, or -1
  };
  const Case cases[] = {
      {"a pair, one off", {4.00e-11, 3.00e-11}, -1},
      {"a pair, the other one off", {3.00e-11, 4.00e-11}, -1},
      {"three, one off", {4.00e-11, 4.01e-11, 3.00e-11}, 8},
  };
  for (const Case& c : cases) {
    std::vector<MeasurementFacts> facts;
    const auto add = [&](double angle, double d) {
      MeasurementFacts f;
      f.label = std::to_string(static_cast<int>(angle)) + "\u00b0 run " +
                std::to_string(facts.size() + 1);
      f.angleDeg = angle;
      f.beta = 0.385;
      f.betaErr = 0.001;
      f.dApp = d;
      f.dAppErr = 1e-14;
      facts.push_back(f);
    };
    for (double angle : {30.0, 60.0}) {
      for (double d : {4.000e-11, 4.002e-11, 3.999e-11}) add(angle, d);
    }
    for (double d : c.at90) add(90, d);
    const auto flags = FlagMeasurements(facts);
    if (c.flagged < 0) {
      EXPECT_TRUE(flags.empty()) << c.what << ": " << flags[0].reason;
      continue;
    }
    ASSERT_EQ(flags.size(), 1u) << c.what;
    EXPECT_EQ(flags[0].index, static_cast<size_t>(c.flagged)) << c.what;
    EXPECT_EQ(flags[0].kind, FlagKind::Diffusion);
    EXPECT_NE(flags[0].reason.find("of the 3 runs at 90\u00b0"), std::string::npos)
        << flags[0].reason;
  }
}

TEST(MeasurementFlags, FindADecayThatIsNotExponentialInItsFirstPart) {
  // A run through which the sample flowed (the decay bends the wrong way), and one with a burst
  // of light in a few early channels, among sound runs of a narrow sample.
  const testing::SynthSet set = testing::NarrowSample(4);
  std::vector<MeasurementFacts> facts;
  for (size_t i = 0; i < set.entries.size(); ++i) {
    const auto& e = set.entries[i];
    Correlogram c = MakeCorrelogram(e.data.lagS, e.data.columns);
    if (i == 4) {
      // Flow at a speed whose transit takes about the decay time: g1 times exp(-(τ/τf)²).
      const double gamma = e.data.meanGamma;
      for (size_t k = 0; k < c.size(); ++k) {
        const double x = c.lag[k] * gamma;
        c.g2m1[k] *= std::exp(-2 * x * x);
      }
    }
    if (i == 9) {
      // A burst of light lifting the channels about a lag of 0.05/Γ by up to 20 %.
      for (size_t k = 0; k < c.size(); ++k) {
        const double u = std::log(c.lag[k] * e.data.meanGamma / 0.05) / 0.3;
        c.g2m1[k] *= 1 + 0.2 * std::exp(-u * u);
      }
    }
    facts.push_back(ExamineMeasurement(Label(e), c, FitCumulants(c), e.conditions));
  }
  std::vector<size_t> flagged;
  for (const auto& f : FlagMeasurements(facts)) {
    if (f.kind == FlagKind::NotExponential) flagged.push_back(f.index);
  }
  EXPECT_EQ(flagged, (std::vector<size_t>{4, 9}));
  for (const auto& f : FlagMeasurements(facts)) {
    if (f.kind != FlagKind::NotExponential) continue;
    const std::string words =
        f.index == 4 ? "its decay to a tenth of the intercept bends the wrong way for any mix of "
                       "exponentials"
                     : "times the channels' own scatter: the decay is not exponential";
    EXPECT_NE(f.reason.find(words), std::string::npos) << f.reason;
  }
  // The sound runs' first parts lie on their curves to within the channels' own scatter.
  for (size_t i : {0u, 5u, 11u}) EXPECT_LT(facts[i].misfit, 2.0) << i;
}

}  // namespace
}  // namespace vorlane::dls
