#include "geometry/axis_steps.h"

#include <gtest/gtest.h>

#include <limits>

#include "geometry/zimm_geometry.h"

namespace vorlane::geometry {
namespace {

TEST(SpunLimit, MovesByATenthOfTheAxisEitherWay) {
  struct Case {
    double limit, otherEnd;
    int direction;
    float expected;
  };
  const Case cases[] = {
      {0, -20, 1, 2},         // the Guinier load limits: top up by 2
      {-20, 0, -1, -22},      // bottom down by 2
      {15, 0, -1, 13.5f},     // x reach in by a tenth
      {0, 15, 1, 1.5f},       // x start moves right
      {5, 5, 1, 5},           // an empty axis does not move
      {1e-4, 0, 1, 1.1e-4f},  // small values keep their digits
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SpunLimit(c.limit, c.otherEnd, c.direction), c.expected)
        << c.limit << " " << c.otherEnd << " " << c.direction;
  }
  // Beyond the float range the limit becomes an infinity of its sign.
  EXPECT_EQ(SpunLimit(3e38, -3e38, 1), std::numeric_limits<float>::infinity());
  EXPECT_EQ(SpunLimit(-3e38, 3e38, -1), -std::numeric_limits<float>::infinity());
}

TEST(SteppedOrder, IsHeldToOneToFive) {
  EXPECT_EQ(SteppedOrder(1, 1), 2);
  EXPECT_EQ(SteppedOrder(5, 1), 5);
  EXPECT_EQ(SteppedOrder(1, -1), 1);
  EXPECT_EQ(SteppedOrder(0, 1), 1);  // from a typed order 0, up is a straight line
  EXPECT_EQ(SteppedOrder(4, -1), 3);
}

TEST(ZimmSteppedScale, DoublesOrHalvesButNeverReachesInfinityOrZero) {
  EXPECT_EQ(ZimmSteppedScale(1e13f, true), 2e13f);
  EXPECT_EQ(ZimmSteppedScale(1e13f, false), 5e12f);
  const float top = std::numeric_limits<float>::max();
  EXPECT_EQ(ZimmSteppedScale(top, true), top);
  const float least = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(ZimmSteppedScale(least, false), least);
}

}  // namespace
}  // namespace vorlane::geometry
