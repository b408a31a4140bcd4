#include "fit/zero_conc_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fit/batch_analysis.h"
#include "fit/debye_grid_fit.h"
#include "fit/results.h"
#include "fit/uncertainty.h"
#include "state/screening.h"
#include "support/coil_series.h"

namespace vorlane::fit {
namespace {

// A coil of the default series whose 2 A2 Mw c reaches virial at the highest concentration.
testing::CoilSeries Coil(double qRgMax, double virial) {
  testing::CoilSeries series;
  series.qRgMax = qRgMax;
  series.a2 = virial / (2 * series.mw * series.concs.back());
  return series;
}

double OpticalK(const testing::CoilSeries& s) {
  return ComputeResults(1.496f, static_cast<float>(s.dnDc), 6328, 1, 0).opticalK;
}

TEST(ZeroConcPoints, EachAngleGoesToTheCoilsOwnFormFactorAtZeroConcentration) {
  // K c/R = 1 / (Mw P(q)) + 2 A2 c is straight in c at each angle, however large 2 A2 Mw c is.
  const testing::CoilSeries s = Coil(2.0, 3.0);
  const DataSet d = testing::ReadCoilSeries(s);
  const std::vector<ZeroConcPoint> points = ZeroConcPoints(d, 1);
  ASSERT_EQ(points.size(), 13u);
  const double rg = testing::CoilRg(s) * 1e-8;
  for (const ZeroConcPoint& p : points) {
    SCOPED_TRACE(p.angle);
    ASSERT_TRUE(p.cOverR.has_value()) << p.leftOut;
    EXPECT_EQ(p.nConcs, 5);
    const double u = double{d.q[p.angle]} * rg;
    const double expected = 1 / (OpticalK(s) * s.mw * DebyeP(u * u));
    EXPECT_NEAR(*p.cOverR / expected, 1, 2e-5);
    EXPECT_TRUE(p.cOverRErr.has_value());
  }
}

TEST(ZeroConcPoints, AnAngleWithoutEnoughLiveConcentrationsIsLeftOutWithTheReason) {
  DataSet d = testing::ReadCoilSeries(Coil(1.0, 1.0));
  DeleteAngle(d, 2);
  for (int c : {1, 2, 3}) DeletePoint(d, c, 5);  // two left: a line needs three
  DeletePoint(d, 4, 7);                          // four left
  struct Case {
    int order;
    int angle;
    bool kept;
    const char* why;
  };
  const Case cases[] = {{1, 2, false, "no live reading"},
                        {1, 5, false, "2 live concentrations; a fit of order 1 in c needs 3"},
                        {1, 7, true, ""},
                        {2, 7, true, ""},
                        {2, 5, false, "2 live concentrations; a fit of order 2 in c needs 4"},
                        {1, 8, true, ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE("order " + std::to_string(k.order) + ", angle " + std::to_string(k.angle));
    const ZeroConcPoint p = ZeroConcPoints(d, k.order)[static_cast<size_t>(k.angle - 1)];
    EXPECT_EQ(p.angle, k.angle);
    EXPECT_EQ(p.cOverR.has_value(), k.kept);
    EXPECT_EQ(p.leftOut, k.why);
  }
  // The line is fitted over the angles that have a value.
  ZeroConcSettings s;
  s.autoRange = false;
  const ZeroConcLine line = FitZeroConcLine(d, s);
  EXPECT_TRUE(line.fitted);
  EXPECT_EQ(line.nPoints, 11);
  EXPECT_EQ(line.firstAngle, 1);
  EXPECT_EQ(line.lastAngle, 13);
}

TEST(ZeroConcLine, EveryFormalismOnTheLineGivesTheCoilsRadiusAndMolecularWeight) {
  // A large coil in a good solvent, where Rg,app of the highest concentration is half Rg.
  const testing::CoilSeries coil = Coil(1.5, 3.0);
  const DataSet d = testing::ReadCoilSeries(coil);
  const double rg = testing::CoilRg(coil);
  struct Case {
    Formalism formalism;
    int order;
    double within;  // relative, over the range chosen from the data
  };
  const Case cases[] = {{Formalism::Guinier, 2, 0.01},
                        {Formalism::Zimm, 2, 0.015},
                        {Formalism::Berry, 1, 0.01},
                        {Formalism::Berry, 2, 0.01},
                        {Formalism::Debye, 0, 0.01}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(FormalismName(k.formalism)) + " " + std::to_string(k.order));
    ZeroConcSettings s;
    s.formalism = k.formalism;
    s.order = static_cast<int16_t>(std::max(k.order, 1));
    s.grid = {50, 1000, 1, 50};
    const ZeroConcLine line = FitZeroConcLine(d, s);
    ASSERT_TRUE(line.fitted) << line.message;
    EXPECT_NEAR(line.rg, rg, k.within * rg);
    EXPECT_NEAR(1 / (OpticalK(coil) * line.intercept), coil.mw, 0.005 * coil.mw);
    // A standard error from the scatter of the values about the fit, but for the grid search.
    EXPECT_EQ(line.rgErr.has_value(), k.formalism != Formalism::Debye);
    EXPECT_GT(line.qRgMax, 0);
    EXPECT_LE(line.qRgMax, 1.5 * (1 + k.within));
  }
}

TEST(ZeroConcLine, AnOrderOutsideOneOrTwoOrAnEmptyLineIsRefusedWithTheReason) {
  const DataSet d = testing::ReadCoilSeries(Coil(1.0, 1.0));
  ZeroConcSettings s;
  s.concOrder = 3;
  ZeroConcLine line = FitZeroConcLine(d, s);
  EXPECT_FALSE(line.fitted);
  EXPECT_EQ(line.message, "The order of c/R against c at each angle must be 1 or 2.");

  DataSet two = d;
  for (int c : {3, 4, 5}) DeleteConcentration(two, c);
  line = FitZeroConcLine(two, ZeroConcSettings{});
  EXPECT_FALSE(line.fitted);
  EXPECT_EQ(line.rg, 0);
  EXPECT_NE(line.message.find("The zero-concentration line cannot be fitted"), std::string::npos)
      << line.message;
  EXPECT_NE(line.points[0].leftOut.find("needs 3"), std::string::npos);
}

TEST(RgAppCurvature, PredictsTheBiasOfTheStraightLineThroughTheApparentRadii) {
  // Small coils, where the angular fits themselves are free of bias: what the straight line
  // through Rg,app loses is what the prediction says, for dilute and less dilute solutions.
  for (double virial : {0.2, 1.0, 3.0}) {
    SCOPED_TRACE(virial);
    const testing::CoilSeries coil = Coil(0.3, virial);
    AppState state;
    LoadDataSet(state, testing::ReadCoilSeries(coil));
    BatchOptions o;
    o.route.method = AngularMethod::Berry;
    o.route.order = 1;
    RunBatchAnalysis(state, o);
    const double actual = state.rgZero / testing::CoilRg(coil) - 1;
    const RgAppCurvature c = RgAppCurvatureOf(state);
    ASSERT_TRUE(c.lineBias && c.virial && c.fall);
    EXPECT_NEAR(*c.virial, virial, 0.01 * virial);
    EXPECT_NEAR(*c.lineBias, actual, 0.003);
    EXPECT_EQ(c.biased, std::fabs(actual) > 0.01);
    EXPECT_GT(*c.fall, 0);  // Rg,app falls with c
    EXPECT_FALSE(c.sentence.empty());
  }
}

TEST(RgDisagreement, SpeaksOnlyWhenTheRadiiDifferByMoreThanTheirErrors) {
  ZeroConcLine line;
  line.rg = 400;
  line.rgErr = 4;
  EXPECT_EQ(RgDisagreement(395, 3.0, line), "");
  const std::string said = RgDisagreement(380, 3.0, line);
  EXPECT_EQ(said,
            "The two radii differ by 20.0 Angstrom (5.0 %), more than their standard errors "
            "together (7.0 Angstrom): the route in use reads Rg lower than the "
            "zero-concentration line.");
  // Without an error, 2 % is the bound.
  EXPECT_EQ(RgDisagreement(393, std::nullopt, line), "");
  EXPECT_NE(RgDisagreement(390, std::nullopt, line).find("2 %"), std::string::npos);
  line.rg = 0;
  EXPECT_EQ(RgDisagreement(380, 3.0, line), "");
}

TEST(ZeroConcRoute, TheBatchRunTakesRgFromTheLineAndItsErrorFromTheLinesFit) {
  const testing::CoilSeries coil = Coil(1.0, 2.0);
  AppState state;
  LoadDataSet(state, testing::ReadCoilSeries(coil));
  BatchOptions o;
  o.route.method = AngularMethod::Berry;
  o.autoRange = true;
  o.route.rgFrom = RgRoute::ZeroConc;
  o.dnDc = 0.110f;
  const BatchOutcome outcome = RunBatchAnalysis(state, o);
  ASSERT_TRUE(outcome.zeroConcLine.has_value());
  EXPECT_TRUE(outcome.rgFitted);
  EXPECT_EQ(state.rgZero, outcome.zeroConcLine->rg);
  EXPECT_NEAR(state.rgZero, testing::CoilRg(coil), 0.01 * testing::CoilRg(coil));
  ASSERT_TRUE(state.route && state.route->zeroConc.range);
  const ZeroConcRoute& route = state.route->zeroConc;
  EXPECT_TRUE(state.route->rgFrom == RgRoute::ZeroConc);
  EXPECT_EQ(route.range->order, 1);
  EXPECT_EQ(route.concOrder, 1);
  EXPECT_EQ(route.range->first, outcome.zeroConcLine->firstAngle);
  EXPECT_EQ(route.range->last, outcome.zeroConcLine->lastAngle);
  // Refitted from the state, the line gives the same radius and error bit for bit.
  const std::optional<ZeroConcLine> again = ZeroConcLineInUse(state);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->rg, state.rgZero);
  const TwoStepUncertainties u = ComputeUncertainties(state, 1, 1);
  EXPECT_EQ(u.rgZeroErr, outcome.zeroConcLine->rgErr);
  EXPECT_EQ(FitMethodText(state), "Berry; Rg from the zero-concentration line (Berry 1, angles " +
                                      std::to_string(route.range->first) + " to " +
                                      std::to_string(route.range->last) +
                                      ", c/R straight in c at each angle)");

  // The same data by the apparent radii: Mw and A2 unchanged, Rg low, the route not in use.
  AppState perConc;
  LoadDataSet(perConc, testing::ReadCoilSeries(coil));
  o.route.rgFrom = RgRoute::PerConc;
  RunBatchAnalysis(perConc, o);
  EXPECT_EQ(perConc.mw, state.mw);
  EXPECT_EQ(perConc.a2, state.a2);
  EXPECT_LT(perConc.rgZero, 0.95 * state.rgZero);
  EXPECT_FALSE(perConc.route->rgFrom == RgRoute::ZeroConc);
  EXPECT_EQ(FitMethodText(perConc), "Berry");
}

TEST(ZeroConcRoute, OptionsTheLineCannotTakeAreRefused) {
  const DataSet d = testing::ReadCoilSeries(Coil(1.0, 1.0));
  struct Case {
    BatchOptions options;
    std::string says;
  };
  std::vector<Case> cases;
  BatchOptions o;
  o.route.rgFrom = RgRoute::ZeroConc;
  o.route.zeroConc.concOrder = 3;
  cases.push_back({o, "The order 3 of c/R against c at each angle is not 1 or 2."});
  o.route.zeroConc.concOrder = 1;
  o.route.order = 3;
  cases.push_back({o, "The zero-concentration line takes a Guinier fit of order 1 or 2, not 3."});
  o.route.order = 1;
  o.route.zeroConc.range = ConcRange{4, 2, 1};
  cases.push_back({o,
                   "The range 4:2 of the zero-concentration line does not fit the file; the "
                   "file has angles 1 to 13."});
  o.route.zeroConc.range = ConcRange{1, 13, 3};
  cases.push_back({o, "The order 3 of the zero-concentration line is not 1 or 2."});
  for (const Case& k : cases) {
    try {
      CheckBatchOptions(d, k.options);
      ADD_FAILURE() << "accepted: " << k.says;
    } catch (const BatchOptionError& e) {
      EXPECT_EQ(std::string(e.what()), k.says);
    }
  }
}

}  // namespace
}  // namespace vorlane::fit
