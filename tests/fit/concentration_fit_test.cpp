#include "fit/concentration_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "state/errors.h"

namespace vorlane::fit {
namespace {

struct Workspace {
  FitPoints points;
  FitCoefficients coef;
  FitMatrix matrix{};
};

DataSet Concs(const std::vector<float>& solutions) {
  DataSet d;
  d.volumeCorrection = 1;  // solvent and standard alike, as toluene in toluene
  d.numConcs = static_cast<int16_t>(solutions.size() + 1);
  int c = 1;
  for (float v : solutions) {
    d.conc[c++] = v;
    d.maxConc = std::max(d.maxConc, v);
  }
  return d;
}

TEST(RgVsC, StraightLineThroughThreeUsablePointsGivesItsIntercept) {
  const DataSet d = Concs({0.001f, 0.002f, 0.003f, 0.004f});
  ConcFloats rg{};
  rg[1] = 210;
  rg[2] = 0;  // not usable: neither fitted nor drawn
  rg[3] = 230;
  rg[4] = 240;
  Workspace w;
  const ConcFitOutcome out = RgVsCFit(d, rg, 1, 0, 0.0052f, w.points, w.coef, w.matrix);
  ASSERT_EQ(out.status, ConcFitOutcome::Status::Fitted);
  EXPECT_EQ(out.nPoints, 3);
  // Least squares through the three usable points, worked out from the sums.
  const double x[] = {0.001f, 0.003f, 0.004f};
  const double y[] = {210, 230, 240};
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < 3; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const double slope = (3 * sxy - sx * sy) / (3 * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / 3;
  EXPECT_NEAR(w.coef[1], intercept, 1e-7);
  EXPECT_NEAR(w.coef[2], slope, 1e-4);
  EXPECT_NEAR(intercept, 200, 1e-3);
  ASSERT_EQ(out.curve.size(), 100u);
  EXPECT_EQ(out.curve[0].x, 0.0f);
  EXPECT_FLOAT_EQ(out.curve[0].y, static_cast<float>(intercept));
  EXPECT_FLOAT_EQ(out.curve[99].x, 99 * static_cast<float>(0.0052 / 100));
}

TEST(RgVsC, NeedsOrderPlusTwoUsableConcentrations) {
  const DataSet d = Concs({1e-3f, 2e-3f, 3e-3f, 4e-3f, 5e-3f, 6e-3f, 7e-3f});
  Workspace w;
  const struct {
    int usable;
    int order;
    ConcFitOutcome::Status status;
  } cases[] = {
      {0, 1, ConcFitOutcome::Status::NoPoints},
      {1, 1, ConcFitOutcome::Status::Overdetermined},
      {2, 1, ConcFitOutcome::Status::Overdetermined},
      {3, 1, ConcFitOutcome::Status::Fitted},
      {6, 5, ConcFitOutcome::Status::Overdetermined},
      {7, 5, ConcFitOutcome::Status::Fitted},
  };
  for (const auto& c : cases) {
    ConcFloats rg{};
    for (int i = 1; i <= c.usable; ++i) rg[i] = 200.0f + 5.0f * i + (i % 3);
    const ConcFitOutcome out =
        RgVsCFit(d, rg, static_cast<int16_t>(c.order), 0, 0.01f, w.points, w.coef, w.matrix);
    EXPECT_EQ(out.status, c.status) << c.usable << " points, order " << c.order;
    if (c.status == ConcFitOutcome::Status::NoPoints) {
      EXPECT_EQ(out.message, "You must select more concentrations!  ");
    }
    if (c.status == ConcFitOutcome::Status::Overdetermined) {
      EXPECT_EQ(out.message, "Problem is Overdetermined; Decrease Polynomial Degree.");
      EXPECT_TRUE(out.curve.empty());
    }
  }
}

TEST(RgVsC, LimitsFollowTheRunningRule) {
  const DataSet d = Concs({0.001f, 0.002f, 0.003f});
  ConcFloats rg{};
  rg[1] = 10;
  rg[2] = 12;  // not above the running maximum of 15
  rg[3] = 0;   // unusable, but it still pulls the minimum down to 0
  const AxisLimits lim = RgVsCLimits(d, rg);
  EXPECT_EQ(lim.yMax, 15.0f);
  EXPECT_EQ(lim.yMin, 0.0f);
  EXPECT_EQ(lim.xMin, 0.0f);
  EXPECT_EQ(lim.xMax, static_cast<float>(1.3 * double{0.003f}));
  rg[3] = 20;
  EXPECT_EQ(RgVsCLimits(d, rg).yMax, 30.0f);
  EXPECT_EQ(RgVsCLimits(d, rg).yMin, 9.0f);
}

// Where the running rule leaves a radius too near an end, that end moves out until the radius
// has its room, and no further; the other end keeps the rule's value unless it needs room too.
TEST(RgVsC, LimitsMoveOutOnlyAsFarAsARadiusNeedsRoom) {
  struct Case {
    const char* name;
    std::vector<float> rg;
    bool lowMoves, highMoves;
  };
  const Case cases[] = {
      {"PS900K without reading 6:1",
       {330.935f, 322.538f, 303.458f, 289.163f, 280.553f, 260.344f},
       true,
       false},
      {"just under the running maximum", {10, 14.9f, 12}, false, true},
      // A radius at each end once the other end has moved.
      {"both ends", {10, 14.9f, 9.05f}, true, true},
      {"room already", {150, 160, 172}, false, false},
      {"unusable radii need none", {10, 0, 12}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<float> concs;
    for (size_t i = 0; i < k.rg.size(); ++i) concs.push_back(0.001f * static_cast<float>(i + 1));
    const DataSet d = Concs(concs);
    ConcFloats rg{};
    float low = 1e30f, high = 0, ruleMax = 0, ruleMin = 100000;
    for (size_t i = 0; i < k.rg.size(); ++i) {
      const float v = k.rg[i];
      rg[i + 1] = v;
      if (v > ruleMax) ruleMax = static_cast<float>(1.5 * double{v});
      if (ruleMin > v) ruleMin = static_cast<float>(0.9 * double{v});
      if (v > 0) low = std::min(low, v), high = std::max(high, v);
    }
    const AxisLimits lim = RgVsCLimits(d, rg);
    const double span = double{lim.yMax} - double{lim.yMin};
    const double lowRoom = (double{low} - lim.yMin) / span;
    const double highRoom = (double{lim.yMax} - high) / span;
    EXPECT_GE(lowRoom, kRgVsCMarkerRoom - 1e-6);
    EXPECT_GE(highRoom, kRgVsCMarkerRoom - 1e-6);
    if (k.lowMoves) {
      EXPECT_LT(lim.yMin, ruleMin);
      EXPECT_NEAR(lowRoom, kRgVsCMarkerRoom, 1e-6);
    } else {
      EXPECT_EQ(lim.yMin, ruleMin);
    }
    if (k.highMoves) {
      EXPECT_GT(lim.yMax, ruleMax);
      EXPECT_NEAR(highRoom, kRgVsCMarkerRoom, 1e-6);
    } else {
      EXPECT_EQ(lim.yMax, ruleMax);
    }
  }
}

// The zero-concentration line's Rg, marked at c = 0, needs room as a radius does, and the x axis
// starts below 0 so that its mark is drawn whole.
TEST(RgVsC, AnRgMarkedAtZeroGetsRoomAndXStartsBelowZero) {
  const DataSet d = Concs({0.001f, 0.002f, 0.003f});
  ConcFloats rg{};
  rg[1] = 10;
  rg[2] = 12;
  rg[3] = 11;  // the rule gives 9 to 15, room for all three
  const AxisLimits plain = RgVsCLimits(d, rg);
  const AxisLimits marked = RgVsCLimits(d, rg, 14.9);
  EXPECT_EQ(plain.xMin, 0.0f);
  EXPECT_EQ(marked.xMax, plain.xMax);
  EXPECT_FLOAT_EQ(marked.xMin, static_cast<float>(-2 * kZeroConcMarkRadius * plain.xMax));
  EXPECT_EQ(marked.yMin, plain.yMin);
  EXPECT_NEAR((double{marked.yMax} - 14.9) / (double{marked.yMax} - marked.yMin), kRgVsCMarkerRoom,
              1e-6);
  // No Rg to mark, no change.
  const AxisLimits none = RgVsCLimits(d, rg, 0.0);
  EXPECT_EQ(none.xMin, 0.0f);
  EXPECT_EQ(none.yMax, plain.yMax);
}

TEST(COverRAtZeroAngle, CarriesTheRefractiveIndexCorrectionLikeEveryCOverR) {
  DataSet d = Concs({0.001f, 0.002f, 0.003f, 0.004f});
  ConcFloats rq0{};
  rq0[1] = 1e-5f;
  rq0[2] = 0;
  rq0[3] = 3.3e-5f;
  rq0[4] = 4.1e-5f;
  // Toluene in toluene: exactly the plain quotient, so nothing changes bit for bit.
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, 1), double{0.001f} / double{1e-5f});
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, 3), double{0.003f} / double{3.3e-5f});
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, 2), std::nullopt);
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, 0), std::nullopt);  // the solvent has no rq0
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, kConcExtent), std::nullopt);

  // 2-butanone against toluene: (1.496 / 1.3815)^2 = 1.173, the product formed first.
  d.volumeCorrection = 1.172654f;
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, 3), double{0.003f} * double{1.172654f} / double{3.3e-5f});
  Workspace w;
  const ConcFitOutcome out = COverRVsCFit(d, rq0, 1, 0, 0.004f, w.points, w.coef, w.matrix);
  ASSERT_EQ(out.status, ConcFitOutcome::Status::Fitted);
  EXPECT_EQ(w.points.y[1], double{0.001f} * double{1.172654f} / double{1e-5f});
  const AxisLimits lim = COverRVsCLimits(d, rq0);
  EXPECT_EQ(lim.yMax, static_cast<float>(2.0 * static_cast<float>(*COverRAtZeroAngle(d, rq0, 1))));
}

TEST(COverRVsC, NegativeRq0IsFittedAndScannedButNotAPlotPoint) {
  const DataSet d = Concs({0.001f, 0.002f, 0.003f});
  ConcFloats rq0{};
  rq0[1] = 1e-5f;
  rq0[2] = -2e-5f;
  rq0[3] = 3e-5f;
  Workspace w;
  const ConcFitOutcome out = COverRVsCFit(d, rq0, 1, 0, 0.0039f, w.points, w.coef, w.matrix);
  ASSERT_EQ(out.status, ConcFitOutcome::Status::Fitted);
  EXPECT_EQ(out.nPoints, 3);
  EXPECT_EQ(w.points.y[2], double{0.002f} / double{-2e-5f});
  const AxisLimits lim = COverRVsCLimits(d, rq0);
  EXPECT_EQ(lim.yMax, 2 * static_cast<float>(double{0.001f} / double{1e-5f}));
  EXPECT_EQ(lim.yMin, static_cast<float>(0.1 * static_cast<float>(double{0.002f} / -2e-5)));
}

TEST(COverRVsC, HigherOrdersKeepTheLinearCoefficientAsSlope) {
  const DataSet d = Concs({0.001f, 0.002f, 0.003f, 0.004f, 0.005f});
  ConcFloats rq0{};
  // c/R = 100 + 2000 c + 1e5 c^2 exactly.
  for (int c = 1; c <= 5; ++c) {
    const double x = d.conc[c];
    rq0[c] = static_cast<float>(x / (100 + 2000 * x + 1e5 * x * x));
  }
  Workspace w;
  ASSERT_EQ(COverRVsCFit(d, rq0, 2, 0, 0.0065f, w.points, w.coef, w.matrix).status,
            ConcFitOutcome::Status::Fitted);
  EXPECT_NEAR(w.coef[1], 100, 1e-2);
  EXPECT_NEAR(w.coef[2], 2000, 20);
}

// A solution at no concentration (a typo, the solvent once more) has no c/R; taken as the point
// (0, 0) it would pin the intercept, so Mw, at the origin.
TEST(COverRVsC, ASolutionAtNoConcentrationIsLeftOut) {
  const DataSet d = Concs({0.0f, 0.002f, 0.003f, 0.004f});
  ConcFloats rq0{};
  for (int c = 1; c <= 4; ++c) {
    rq0[c] = static_cast<float>(d.conc[c] / (100 + 2000 * double{d.conc[c]}));
  }
  rq0[1] = 1e-5f;
  EXPECT_EQ(COverRAtZeroAngle(d, rq0, 1), std::nullopt);
  Workspace w;
  const ConcFitOutcome out = COverRVsCFit(d, rq0, 1, 0, 0.005f, w.points, w.coef, w.matrix);
  ASSERT_EQ(out.status, ConcFitOutcome::Status::Fitted);
  EXPECT_EQ(out.nPoints, 3);
  EXPECT_NEAR(w.coef[1], 100, 1e-2);
}

TEST(COverRVsC, WithoutConcentrationsTheYAxisRunsDownwards) {
  const DataSet d = Concs({0.001f, 0.002f});
  const AxisLimits lim = COverRVsCLimits(d, ConcFloats{});
  EXPECT_EQ(lim.yMax, 0.0f);
  EXPECT_EQ(lim.yMin, 10000000.0f);
  Workspace w;
  EXPECT_EQ(COverRVsCFit(d, ConcFloats{}, 1, 0, 1, w.points, w.coef, w.matrix).status,
            ConcFitOutcome::Status::NoPoints);
}

TEST(OrderName, NamesOneToFive) {
  EXPECT_EQ(OrderName(1), "Linear");
  EXPECT_EQ(OrderName(5), "Pentaic");
  EXPECT_EQ(OrderName(3.5), "");
  EXPECT_EQ(OrderName(6), "");
}

}  // namespace
}  // namespace vorlane::fit

namespace vorlane::fit {
namespace {

// The batch service and the windows store a concentration fit the same way: a coefficient
// beyond the float range is refused and leaves what was there, c/R's pair both or neither.
TEST(StoreConcFit, ACoefficientBeyondTheFloatRangeIsRefusedAndStoresNothing) {
  AppState s;
  s.rgZero = 7;
  s.fitCoef[1] = 123.25;
  StoreRgVsCFit(s);
  EXPECT_EQ(s.rgZero, 123.25f);
  s.fitCoef[1] = 5e38;
  EXPECT_THROW(StoreRgVsCFit(s), ArithmeticError);
  EXPECT_EQ(s.rgZero, 123.25f);

  s.cOverRZero = 1;
  s.cOverRSlope = 2;
  s.fitCoef[1] = 1.5e-6;
  s.fitCoef[2] = -1e39;  // the slope alone beyond range: the intercept is not taken either
  EXPECT_THROW(StoreCOverRVsCFit(s), ArithmeticError);
  EXPECT_EQ(s.cOverRZero, 1.0f);
  EXPECT_EQ(s.cOverRSlope, 2.0f);
  s.fitCoef[2] = 3.5e-4;
  StoreCOverRVsCFit(s);
  EXPECT_EQ(s.cOverRZero, 1.5e-6f);
  EXPECT_EQ(s.cOverRSlope, 3.5e-4f);
}

}  // namespace
}  // namespace vorlane::fit
