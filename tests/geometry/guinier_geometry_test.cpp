#include "geometry/guinier_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlane::geometry {
namespace {

// One solution at four angles with x = q^2 / 1e10 = 1, 4, 9, 16 and ln R = -1, -2, -3, -4.
DataSet FourAngles() {
  DataSet d;
  d.numAngles = 4;
  d.numConcs = 2;
  for (int a = 1; a <= 4; ++a) {
    d.q[a] = 1e5f * static_cast<float>(a);
    d.intensity[1][a] = 100;
    d.rayleigh[1][a] = static_cast<float>(std::exp(-a));
  }
  return d;
}

TEST(GuinierGeometry, TheStepRangeComesFromTheFirstAndLastReadingsDeletedOrNot) {
  DataSet d = FourAngles();
  d.intensity[1][1] = -100;
  d.intensity[1][4] = -100;
  const YRange r = AnalyzeYRange(d, 1);
  EXPECT_EQ(r.top, static_cast<float>(0.99 * std::log(double{d.rayleigh[1][1]})));
  EXPECT_EQ(r.bottom, static_cast<float>(1.01 * std::log(double{d.rayleigh[1][4]})));
}

TEST(GuinierGeometry, ALimitWithoutALogarithmFallsBackToTheLivePositiveReadings) {
  struct Case {
    const char* what;
    float r1, r2, r3, r4;  // Rayleigh ratios; a negative one has no logarithm
    bool delete2;
    float top, bottom;
  };
  const double e2 = std::exp(-2.0), e3 = std::exp(-3.0);
  const Case cases[] = {
      {"first without", -1, float(e2), float(e3), float(std::exp(-4.0)), false,
       float(0.99 * std::log(double{float(e2)})),
       float(1.01 * std::log(double{float(std::exp(-4.0))}))},
      {"last without", float(std::exp(-1.0)), float(e2), float(e3), 0, false,
       float(0.99 * std::log(double{float(std::exp(-1.0))})),
       float(1.01 * std::log(double{float(e3)}))},
      {"a deleted one does not count", -1, float(e2), float(e3), -1, true,
       float(0.99 * std::log(double{float(e3)})), float(1.01 * std::log(double{float(e3)}))},
      {"none at all", -1, -2, -3, -4, false, 0, -20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DataSet d = FourAngles();
    d.rayleigh[1][1] = k.r1;
    d.rayleigh[1][2] = k.r2;
    d.rayleigh[1][3] = k.r3;
    d.rayleigh[1][4] = k.r4;
    if (k.delete2) d.intensity[1][2] = -100;
    const YRange r = AnalyzeYRange(d, 1);
    EXPECT_EQ(r.top, k.top);
    EXPECT_EQ(r.bottom, k.bottom);
  }
}

TEST(GuinierGeometry, ThePickGoesToTheNearestAngleAndTheLowerOnATie) {
  const DataSet d = FourAngles();
  EXPECT_EQ(NearestGuinierAngle(d, 2.4, 0), 1);
  EXPECT_EQ(NearestGuinierAngle(d, 2.5, 0), 1);
  EXPECT_EQ(NearestGuinierAngle(d, 2.6, 0), 2);
  EXPECT_EQ(NearestGuinierAngle(d, 6.5, 0), 2);
  EXPECT_EQ(NearestGuinierAngle(d, 6.6, 0), 3);
  EXPECT_EQ(NearestGuinierAngle(d, -50, 0), 1);
  EXPECT_EQ(NearestGuinierAngle(d, 1e9, 0), 4);
  // Nothing within 1e12 (or no number at all): the earlier pick stays.
  EXPECT_EQ(NearestGuinierAngle(d, 2e12, 3), 3);
  EXPECT_EQ(NearestGuinierAngle(d, std::nan(""), 3), 3);
}

TEST(GuinierGeometry, ValuesBeyondTheFloatRangeBecomeInfinities) {
  EXPECT_EQ(ToSingle(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToSingle(-1e39), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToSingle(0.1), 0.1f);
}

// A marker centred on any corner of the limits is drawn whole, and the frame stays close to
// it: no more than the spare pixel away. Worked on the plot sizes of 1280 x 800 and 1920 x 1080
// windows, the limits typed either way round.
TEST(GuinierGeometry, TypedLimitsGetRoomForTheMarkersAtTheirEdges) {
  const struct {
    const char* name;
    ScaleEdges limits;
    double width, height;
  } cases[] = {
      {"PS900K zoomed", {0, -9.698284, 12, -10.15}, 1052, 668},
      {"at load, large", {0, 0, 15, -20}, 1692, 948},
      {"narrow x", {4, -9, 5, -11}, 1052, 668},
      {"y running down", {0, -10.15, 12, -9.7}, 1052, 668},
      {"x running left", {12, -9.7, 0, -10.15}, 1052, 668},
  };
  const double radius = 0.1, pen = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScaleEdges s = RoomForMarkers(c.limits, radius, c.width, c.height, pen);
    const double perX = c.width / (s.right - s.left);
    const double perY = c.height / (s.bottom - s.top);  // pixels run down
    const double r = radius * std::abs(perX) + pen / 2;
    for (double x : {c.limits.left, c.limits.right}) {
      for (double y : {c.limits.top, c.limits.bottom}) {
        const double px = (x - s.left) * perX;
        const double py = (y - s.top) * perY;
        EXPECT_GE(px - r, 0) << x;
        EXPECT_LE(px + r, c.width) << x;
        EXPECT_GE(py - r, 0) << y;
        EXPECT_LE(py + r, c.height) << y;
        EXPECT_LE(std::min(px - r, c.width - px - r), 1 + 1e-9) << x;
        EXPECT_LE(std::min(py - r, c.height - py - r), 1 + 1e-9) << y;
      }
    }
    EXPECT_TRUE(WithinLimits(c.limits, (c.limits.left + c.limits.right) / 2, c.limits.bottom));
    EXPECT_FALSE(WithinLimits(c.limits, c.limits.left, 2 * c.limits.bottom - c.limits.top));
  }
}

TEST(GuinierGeometry, LimitsWithoutExtentOrAPlotWithoutPixelsGetNoRoom) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const ScaleEdges& limits :
       {ScaleEdges{0, -10, 0, -11}, ScaleEdges{0, -10, 12, -10}, ScaleEdges{0, inf, 12, -10}}) {
    const ScaleEdges s = RoomForMarkers(limits, 0.1, 1000, 600, 2);
    EXPECT_EQ(s.left, limits.left);
    EXPECT_EQ(s.top, limits.top);
    EXPECT_EQ(s.right, limits.right);
    EXPECT_EQ(s.bottom, limits.bottom);
  }
  const ScaleEdges tiny = RoomForMarkers({0, -10, 12, -11}, 0.1, 3, 3, 2);
  EXPECT_EQ(tiny.right, 12);
  EXPECT_EQ(tiny.bottom, -11);
}

}  // namespace
}  // namespace vorlane::geometry
