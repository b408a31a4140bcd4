#include "geometry/scaling_plot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane::geometry {
namespace {

// Three samples on Rg = 0.02 Mw^0.6, one without Rg and one with a negative A2.
std::vector<fit::SampleResult> Series() {
  std::vector<fit::SampleResult> s;
  for (double mw : {1e5, 1e6, 1e7}) {
    s.push_back(
        {"s" + std::to_string(s.size()), mw, mw * 0.1, 0.02 * std::pow(mw, 0.6), 5.0, 1e-4, 2e-4});
  }
  s.push_back({"no rg", 3e6, std::nullopt, std::nullopt, std::nullopt, 1e-4, std::nullopt});
  s.push_back({"negative a2", 4e6, std::nullopt, 500.0, std::nullopt, -1e-4, std::nullopt});
  return s;
}

TEST(ScalingPlot, PointsAreLogsOfThePositiveValuesWithTheirBars) {
  const std::vector<fit::SampleResult> samples = Series();
  const fit::ScalingLaws laws = fit::FitScalingLaws(samples);
  const ScalingPlot rg = MakeScalingPlot(samples, laws.rg, ScalingQuantity::Rg);
  ASSERT_EQ(rg.points.size(), 4u);  // "no rg" is left out
  EXPECT_EQ(rg.points[0].name, "s0");
  EXPECT_DOUBLE_EQ(rg.points[0].x, 5.0);
  EXPECT_DOUBLE_EQ(rg.points[0].y, std::log10(0.02 * std::pow(1e5, 0.6)));
  EXPECT_DOUBLE_EQ(*rg.points[0].yHigh, std::log10(0.02 * std::pow(1e5, 0.6) + 5));
  EXPECT_DOUBLE_EQ(*rg.points[0].yLow, std::log10(0.02 * std::pow(1e5, 0.6) - 5));
  EXPECT_DOUBLE_EQ(*rg.points[0].xLow, std::log10(0.9e5));
  EXPECT_DOUBLE_EQ(*rg.points[0].xHigh, std::log10(1.1e5));
  EXPECT_FALSE(rg.points[3].yLow.has_value());  // no error, no bar

  const ScalingPlot a2 = MakeScalingPlot(samples, laws.a2, ScalingQuantity::A2);
  ASSERT_EQ(a2.points.size(), 4u);  // the negative A2 cannot be drawn in log
  // An error larger than the value leaves the bar open below: it reaches the plot's edge.
  EXPECT_DOUBLE_EQ(*a2.points[0].yLow, a2.yMin);
  EXPECT_DOUBLE_EQ(*a2.points[0].yHigh, std::log10(3e-4));
}

TEST(ScalingPlot, TheLineIsTheFittedLawOverTheSamplesMw) {
  const std::vector<fit::SampleResult> samples = Series();
  fit::LogLogFit law;
  law.fitted = true;
  law.exponent = 0.6;
  law.prefactor = 0.02;
  const ScalingPlot p = MakeScalingPlot(samples, law, ScalingQuantity::Rg);
  ASSERT_TRUE(p.line.has_value());
  EXPECT_DOUBLE_EQ(p.line->x0, 5.0);
  EXPECT_DOUBLE_EQ(p.line->x1, 7.0);
  EXPECT_NEAR(p.line->y0, std::log10(0.02 * std::pow(1e5, 0.6)), 1e-12);
  EXPECT_NEAR(p.line->y1, std::log10(0.02 * std::pow(1e7, 0.6)), 1e-12);
  // Everything inside the scale, with room round it.
  for (const ScalingPlot::Point& point : p.points) {
    for (double x : {point.x, point.xLow.value_or(point.x), point.xHigh.value_or(point.x)}) {
      EXPECT_GT(x, p.xMin);
      EXPECT_LT(x, p.xMax);
    }
    for (double y : {point.y, point.yLow.value_or(point.y), point.yHigh.value_or(point.y)}) {
      EXPECT_GE(y, p.yMin);
      EXPECT_LT(y, p.yMax);
    }
  }
  law.fitted = false;
  EXPECT_FALSE(MakeScalingPlot(samples, law, ScalingQuantity::Rg).line.has_value());
  EXPECT_TRUE(MakeScalingPlot({}, law, ScalingQuantity::Rg).points.empty());
}

// One sample, or samples of one Mw, still get a scale of some width.
TEST(ScalingPlot, ASinglePointGetsAScale) {
  const ScalingPlot p =
      MakeScalingPlot({{"one", 1e6, std::nullopt, 300.0, std::nullopt, std::nullopt, std::nullopt}},
                      {}, ScalingQuantity::Rg);
  ASSERT_EQ(p.points.size(), 1u);
  EXPECT_GT(p.xMax - p.xMin, 0.1);
  EXPECT_GT(p.yMax - p.yMin, 0.1);
  EXPECT_LT(p.xMin, 6.0);
  EXPECT_GT(p.xMax, 6.0);
}

}  // namespace
}  // namespace vorlane::geometry
