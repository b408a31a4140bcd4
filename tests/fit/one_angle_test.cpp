#include "fit/one_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "state/screening.h"
#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

constexpr double kWater = 1.333;
constexpr double kThf = 1.405;

// A one-angle file of a small coil at 90 degrees: q Rg there is qRg (its only angle is the last).
testing::CoilSeries OneAngleCoil(double solventRI, double qRg, double noise = 0) {
  testing::CoilSeries s;
  s.mw = 4e4;
  s.a2 = 5e-4;
  s.solventRI = solventRI;
  s.angles = {90};
  s.qRgMax = qRg;
  s.noise = noise;
  return s;
}

struct Analysed {
  AppState state;
  BatchOutcome outcome;
};

Analysed Analyse(const DataSet& data, BatchOptions o, float dnDc) {
  Analysed a;
  a.state.data = data;
  o.route.method = AngularMethod::OneAngle;
  o.dnDc = dnDc;
  a.outcome = RunBatchAnalysis(a.state, o);
  return a;
}

Analysed Analyse(const testing::CoilSeries& s, std::optional<float> assumedRg = std::nullopt) {
  BatchOptions o;
  o.route.assumedRg = assumedRg.value_or(0);
  return Analyse(testing::ReadCoilSeries(s), o, static_cast<float>(s.dnDc));
}

TEST(OneAngle, IsARouteByNameAndKey) {
  EXPECT_STREQ(MethodName(AngularMethod::OneAngle), "Debye plot (one angle)");
  EXPECT_STREQ(MethodKey(AngularMethod::OneAngle), "one-angle");
  for (const char* text : {"one-angle", "ONE-ANGLE", "Debye plot (one angle)"}) {
    EXPECT_EQ(MethodNamed(text), AngularMethod::OneAngle) << text;
  }
  EXPECT_EQ(MethodNamed("Debye"), AngularMethod::Debye);
}

// Without a correction, c/R at the angle puts Mw low by 1 - P(q), about q^2 Rg^2/3, and leaves A2
// as it is (the slope of c/R in c does not depend on q): within 1 % and 3 % up to q Rg 0.15, in
// water and in THF against the toluene standard.
TEST(OneAngle, SmallCoilsGiveMwAndA2WithoutACorrection) {
  for (double n : {kWater, kThf}) {
    for (double qRg : {0.05, 0.10, 0.15}) {
      SCOPED_TRACE("n " + std::to_string(n) + ", q Rg " + std::to_string(qRg));
      const testing::CoilSeries s = OneAngleCoil(n, qRg);
      const Analysed a = Analyse(s);
      ASSERT_TRUE(a.outcome.resultsComputed);
      const double low = 1 - a.state.mw / s.mw;
      EXPECT_NEAR(low, 1 - DebyeP(qRg * qRg), 2e-5);
      EXPECT_LT(low, 0.0075);
      EXPECT_LT(std::fabs(a.state.a2 / s.a2 - 1), 0.03);
    }
  }
}

// The bound the output gives: at the radius it names, Mw is just under 1 % low; a fifth above it,
// more than 1 %.
TEST(OneAngle, TheBiasBoundIsWhereMwFallsOnePerCentLow) {
  testing::CoilSeries s = OneAngleCoil(kWater, 0.1);
  const double q = testing::CoilQ(s, 90);
  const double bound = BiasBoundRg(q);
  for (const auto& [factor, below] : {std::pair{1.0, true}, std::pair{1.2, false}}) {
    s.qRgMax = factor * bound * q * 1e-8;
    const double low = 1 - Analyse(s).state.mw / s.mw;
    EXPECT_EQ(low < 0.01, below) << factor << ": " << low;
    if (below) {
      EXPECT_GT(low, 0.009);
    }
  }
}

// With the true radius assumed, the Guinier factor brings c/R to q = 0 to within the difference
// between it and the coil's Debye function: Mw within 0.3 % up to q Rg 0.5. Only the particle's
// term is corrected, so the slope, and A2, stay those of the uncorrected fit (dividing every R by
// P would put A2 low by 1 - P, 8 % at q Rg 0.5), for a straight line and a parabola alike.
TEST(OneAngle, TheTrueRadiusAssumedCorrectsMwAndLeavesA2) {
  for (double qRg : {0.2, 0.35, 0.5}) {
    for (int16_t order : {1, 2}) {
      SCOPED_TRACE(std::to_string(qRg) + ", order " + std::to_string(order));
      const testing::CoilSeries s = OneAngleCoil(kThf, qRg);
      const float rg = static_cast<float>(testing::CoilRg(s));
      BatchOptions o;
      o.cOverROrder = order;
      const Analysed plain = Analyse(testing::ReadCoilSeries(s), o, static_cast<float>(s.dnDc));
      o.route.assumedRg = rg;
      const Analysed a = Analyse(testing::ReadCoilSeries(s), o, static_cast<float>(s.dnDc));
      EXPECT_LT(std::fabs(a.state.mw / s.mw - 1), 0.003);
      EXPECT_LT(std::fabs(a.state.a2 / s.a2 - 1), 0.002);
      EXPECT_NEAR(a.state.cOverRSlope / plain.state.cOverRSlope, 1, 1e-5);
      EXPECT_EQ(a.state.route->assumedRg, rg);
      // The intercept is the measured one times P.
      const int angle = a.state.guinierLow[1];
      EXPECT_NEAR(a.state.cOverRZero / plain.state.cOverRZero,
                  GuinierFactor(a.state.data, angle, rg), 1e-5);
    }
  }
}

TEST(OneAngle, MeasuresNoRadius) {
  const testing::CoilSeries s = OneAngleCoil(kWater, 0.1);
  const Analysed a = Analyse(s);
  const AppState& st = a.state;
  EXPECT_EQ(st.fitMethod, "Debye plot (one angle)");
  EXPECT_EQ(st.rgZero, 0);
  EXPECT_EQ(st.rgvsCOrder, 0);
  EXPECT_FALSE(a.outcome.rgFitted);
  EXPECT_TRUE(a.outcome.messages.empty());
  for (int c = 1; c <= LastSolution(st.data); ++c) {
    EXPECT_EQ(st.rgApp[c], 0) << c;
    EXPECT_EQ(st.rgAppReason[c], kRgNotMeasured) << c;
    EXPECT_EQ(st.guinierLow[c], 1);
    EXPECT_EQ(st.rq0[c], st.data.rayleigh[c][1]) << c;
  }
}

// Angles 30, 85, 95 and 150: 85 and 95 are as near 90, and the lower is taken; once every reading
// at 85 is deleted, 95.
TEST(OneAngle, TheDefaultAngleIsTheLiveOneNearest90) {
  testing::CoilSeries s = OneAngleCoil(kWater, 0.1);
  s.angles = {30, 85, 95, 150};
  DataSet d = testing::ReadCoilSeries(s);
  EXPECT_EQ(DefaultOneAngle(d), 2);
  EXPECT_EQ(AngleAtDegrees(d, 95.04), 3);
  EXPECT_EQ(AngleAtDegrees(d, 94.9), std::nullopt);
  EXPECT_EQ(NearestAnglesText(d, 90), "85 (angle 2) and 95 (angle 3)");
  EXPECT_EQ(NearestAnglesText(d, 160), "150 (angle 4)");
  DeleteAngle(d, 2);
  EXPECT_EQ(DefaultOneAngle(d), 3);
  const Analysed a = Analyse(d, {}, 0.11f);
  EXPECT_EQ(a.state.guinierLow[1], 3);
}

// A solution whose reading at the angle is deleted is left out of c/R(q=0) vs c, and says why;
// the others still give Mw.
TEST(OneAngle, ADeletedReadingLeavesItsSolutionOut) {
  testing::CoilSeries s = OneAngleCoil(kWater, 0.1);
  DataSet d = testing::ReadCoilSeries(s);
  DeletePoint(d, 2, 1);
  const Analysed a = Analyse(d, {}, static_cast<float>(s.dnDc));
  EXPECT_EQ(a.state.rq0[2], 0);
  EXPECT_EQ(a.state.rgAppReason[2], "its reading at 90 degrees is deleted");
  ASSERT_EQ(MessageTexts(a.outcome),
            std::vector<std::string>{
                "Concentration 2 is left out: its reading at 90 degrees is deleted."});
  EXPECT_TRUE(a.outcome.resultsComputed);
  EXPECT_NEAR(a.state.mw / s.mw, DebyeP(0.01), 1e-4);
}

// The Debye grid fit of the batch analysis on one reading per solution: no radius, since any
// radius of the grid fits one point exactly; with two readings it fits again.
TEST(OneAngle, TheDebyeGridGivesNoRadiusFromOneReading) {
  testing::CoilSeries s = OneAngleCoil(kWater, 0.3);
  s.angles = {60, 90};
  DataSet d = testing::ReadCoilSeries(s);
  AppState two;
  two.data = d;
  BatchOptions o;
  o.route.method = AngularMethod::Debye;
  RunBatchAnalysis(two, o);
  EXPECT_GT(two.rgApp[1], 0);
  DeleteAngle(d, 1);
  AppState one;
  one.data = d;
  const BatchOutcome out = RunBatchAnalysis(one, o);
  for (int c = 1; c <= LastSolution(d); ++c) {
    EXPECT_EQ(one.rgApp[c], 0) << c;
    EXPECT_EQ(one.rq0[c], 0) << c;
  }
  EXPECT_EQ(one.rgAppReason[1],
            "Concentration #1 has one live reading: a Debye fit needs two angles or more for Rg.");
  EXPECT_EQ(one.rgZero, 0);
  EXPECT_FALSE(out.rgFitted);
}

TEST(OneAngle, OptionsThatDoNotFitTheRouteAreRefused) {
  testing::CoilSeries s = OneAngleCoil(kWater, 0.1);
  s.angles = {60, 90, 120};
  const DataSet d = testing::ReadCoilSeries(s);
  struct Case {
    const char* what;
    BatchOptions options;
  };
  std::vector<Case> cases(6);
  for (Case& c : cases) c.options.route.method = AngularMethod::OneAngle;
  cases[0].what = "an angle range";
  cases[0].options.firstAngle = 1;
  cases[1].what = "an automatic range";
  cases[1].options.autoRange = true;
  cases[2].what = "the zero-concentration line";
  cases[2].options.route.rgFrom = RgRoute::ZeroConc;
  cases[3].what = "an angle beyond the file's";
  cases[3].options.route.oneAngle = 4;
  cases[4].what = "a negative radius";
  cases[4].options.route.assumedRg = -5;
  cases[5].what = "an assumed radius on another route";
  cases[5].options.route.method = AngularMethod::Guinier;
  cases[5].options.route.assumedRg = 100;
  for (const Case& c : cases) {
    EXPECT_THROW(CheckBatchOptions(d, c.options), BatchOptionError) << c.what;
  }
  BatchOptions fine;
  fine.route.method = AngularMethod::OneAngle;
  fine.route.oneAngle = 3;
  fine.route.assumedRg = 0;
  EXPECT_NO_THROW(CheckBatchOptions(d, fine));
}

TEST(OneAngle, TheRouteTextGivesTheBoundOrTheRadiusAssumed) {
  const DataSet d = testing::ReadCoilSeries(OneAngleCoil(kWater, 0.1));
  const std::string bare = OneAngleRouteText(d, 1, 0);
  const double bound = BiasBoundRg(d.q[1]);
  char rg[32];
  std::snprintf(rg, sizeof rg, "%.1f", bound);
  EXPECT_NE(bare.find("c/R at 90 degrees (angle 1)"), std::string::npos) << bare;
  EXPECT_NE(bare.find("less than 1 % for Rg below " + std::string(rg) + " Angstrom"),
            std::string::npos)
      << bare;
  const std::string assumed = OneAngleRouteText(d, 1, 50);
  EXPECT_NE(assumed.find("assuming Rg = 50 Angstrom"), std::string::npos) << assumed;
  EXPECT_NE(assumed.find("the results assume that radius"), std::string::npos) << assumed;
}

}  // namespace
}  // namespace vorlane::fit
