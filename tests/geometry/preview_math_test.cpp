#include "geometry/preview_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace vorlane::geometry {
namespace {

// Two solutions at two angles; sin^2(theta/2) 0.25 and 0.75, c 0.001 and 0.003 g/mL. The
// points (x, c/R) on the Angular Dependence plot: (0.25, 100) and (0.25, 20) at the first angle,
// (0.75, 30) and (0.75, 90) at the second.
DataSet TwoByTwo() {
  DataSet d;
  d.numAngles = 2;
  d.numConcs = 3;
  d.sinSqHalf[1] = 0.25f;
  d.sinSqHalf[2] = 0.75f;
  d.conc[1] = 0.001f;
  d.conc[2] = 0.003f;
  d.cOverR[1][1] = 100;
  d.cOverR[2][1] = 20;
  d.cOverR[1][2] = 30;
  d.cOverR[2][2] = 90;
  return d;
}

struct PickCase {
  const char* label;
  double x;
  double y;
  double top;
  double bottom;
  int conc;
  int angle;
};

void PrintTo(const PickCase& c, std::ostream* os) {
  *os << c.label;
}

class NearestAngDepTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(NearestAngDepTest, PicksTheNearestPointOrTheFirstOfEqualOnes) {
  const PickCase& p = GetParam();
  const PickedPoint picked = NearestAngDepPoint(TwoByTwo(), p.x, p.y, p.top, p.bottom);
  EXPECT_EQ(picked.conc, p.conc);
  EXPECT_EQ(picked.angle, p.angle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestAngDepTest,
    ::testing::Values(
        PickCase{"OnAPoint", 0.75, 90, 200, 0, 2, 2},
        // (c 2, a 1) and (c 1, a 2) are equally near: angles come first in the search order.
        PickCase{"TieGoesToTheFirstAngle", 0.5, 25, 200, 0, 2, 1},
        // The y distance counts relative to the plot's height: on a tall plot the point
        // nearer in x wins, on a low one the point nearer in y.
        PickCase{"YWeighedByATallPlot", 0.3, 85, 1000, 0, 1, 1},
        PickCase{"YWeighedByALowPlot", 0.3, 85, 10, 0, 2, 2},
        // The squared x differences (0.25 +- 1e-12)^2 differ as doubles but not as floats.
        PickCase{"FloatRoundedTie", 0.5 + 1e-12, 25, 200, 0, 2, 1},
        // A plot of zero height: only x counts, and the first point at that x wins.
        PickCase{"ZeroHeight", 0.7, 1e6, 5, 5, 1, 2},
        PickCase{"ZeroHeightTie", 0.5, 20, 5, 5, 1, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NearestConcDepPoint, WeighsXByTheLastConcentrationAndIgnoresAZeroOne) {
  DataSet d = TwoByTwo();
  // x runs over 1.2 * 0.003; 0.0008 from the first concentration is near in those terms.
  PickedPoint p = NearestConcDepPoint(d, 0.0018, 100, 200, 0);
  EXPECT_EQ(p.conc, 1);
  EXPECT_EQ(p.angle, 1);
  p = NearestConcDepPoint(d, 0.0022, 100, 200, 0);
  EXPECT_EQ(p.conc, 2);
  EXPECT_EQ(p.angle, 2);

  // The last concentration is 0: x does not count, so the y distance alone decides.
  d.numConcs = 4;
  d.conc[3] = 0;
  d.cOverR[3][1] = 500;
  d.cOverR[3][2] = 500;
  p = NearestConcDepPoint(d, 1e9, 19, 200, 0);
  EXPECT_EQ(p.conc, 2);
  EXPECT_EQ(p.angle, 1);
}

TEST(NearestPoint, FindsNoneWithoutSolutionsOrWhenEveryDistanceIsUndefined) {
  DataSet d = TwoByTwo();
  EXPECT_FALSE(NearestAngDepPoint(d, NAN, 20, 200, 0).Found());
  EXPECT_FALSE(NearestAngDepPoint(d, 0.5, 1e30, 1e-20, 0).Found()) << "beyond the float range";
  d.numConcs = 1;
  const PickedPoint none = NearestAngDepPoint(d, 0.5, 20, 200, 0);
  EXPECT_EQ(none.conc, 0);
  EXPECT_EQ(none.angle, 0);
  d.numConcs = 0;
  EXPECT_FALSE(NearestConcDepPoint(d, 0.5, 20, 200, 0).Found());
}

TEST(IsinRatios, NormalisesTheSolventBySinThetaAtNinetyDegrees) {
  DataSet d;
  d.numAngles = 3;
  const float degrees[] = {0, 45, 90, 135};
  const float readings[] = {0, 1414, 1000, 1500};
  for (int a = 1; a <= 3; ++a) {
    d.angleDeg[a] = degrees[a];
    d.angleRad[a] = static_cast<float>(degrees[a] * 0.017453277777777776);
    d.solventIntensity[a] = readings[a];
  }
  d.idx90 = 2;
  const IsinRatios r = ComputeIsinRatios(d);
  ASSERT_EQ(r.status, IsinRatios::Status::Computed);
  EXPECT_NEAR(r.ratios[1], 1414 * std::sin(0.785398) / 1000, 1e-5);
  EXPECT_FLOAT_EQ(r.ratios[2], 1.0f);
  EXPECT_NEAR(r.ratios[3], 1500 * std::sin(2.356194) / 1000, 1e-5);
  EXPECT_EQ(r.ratios[0], 0);

  d.solventIntensity[2] = 0;
  EXPECT_EQ(ComputeIsinRatios(d).status, IsinRatios::Status::ZeroAt90);
  EXPECT_EQ(ComputeIsinRatios(d).ratios, AngleFloats{});
  d.idx90 = 0;
  EXPECT_EQ(ComputeIsinRatios(d).status, IsinRatios::Status::NoAngle90);
}

// On a 570 x 315 plot with x over 0..1, a ring of 0.024 drawn 3 wide reaches 16.18 pixels from
// its centre, 5.1 % of the height: a limit nearer than that to a ringed reading moves out until
// the reading stands exactly that share of the new axis from it, and no further.
TEST(RoomForRings, ALimitMovesOutJustFarEnoughForTheRingsAndNoFurther) {
  const double reach = 0.024 * 570 + 1.5 + 1, share = reach / 315;
  const struct {
    const char* name;
    std::vector<double> ys;
    bool bottomMoves, topMoves;
  } cases[] = {
      {"a reading at the bottom", {10.5, 40}, true, false},
      {"a reading at the top", {40, 199.5}, false, true},
      {"both ends", {10.2, 199.9}, true, true},
      {"room already", {20, 150}, false, false},
      {"beyond the limits", {9, 201}, false, false},
  };
  const PreviewYLimits limits{200, 10};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewYLimits r = RoomForRings(limits, c.ys, 0.024, 1, 570, 315, 3);
    double lowest = 1e300, highest = -1e300;
    for (double y : c.ys) {
      if (y < limits.bottom || y > limits.top) continue;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
    }
    if (c.bottomMoves) {
      EXPECT_LT(r.bottom, limits.bottom);
      EXPECT_NEAR(lowest - r.bottom, share * (r.top - r.bottom), 1e-9);
    } else {
      EXPECT_EQ(r.bottom, limits.bottom);
    }
    if (c.topMoves) {
      EXPECT_GT(r.top, limits.top);
      EXPECT_NEAR(r.top - highest, share * (r.top - r.bottom), 1e-9);
    } else {
      EXPECT_EQ(r.top, limits.top);
    }
  }
  // Limits that run downwards, and a plot too low for a ring, are left alone.
  const PreviewYLimits down = RoomForRings({10, 200}, {10.5}, 0.024, 1, 570, 315, 3);
  EXPECT_EQ(down.top, 10);
  EXPECT_EQ(down.bottom, 200);
  EXPECT_EQ(RoomForRings(limits, {10.5}, 0.024, 1, 570, 30, 3).bottom, 10);
}

}  // namespace
}  // namespace vorlane::geometry
