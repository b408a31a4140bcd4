#include "geometry/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorlane::geometry {
namespace {

TEST(AxisTicks, AreNiceInsideTheLimitsAndTheirLabelsReadBack) {
  const struct {
    double a, b;
  } scales[] = {{0, 1},         {0.95, 1.05}, {1.05, 0.95},   {-3e-5, 7e-5},
                {2.3e6, 9.1e7}, {-10, -1},    {1e-12, 3e-12}, {24.59, 147.266},
                {0, 8.65},      {-0.5, 0.5},  {6.897, 8.676}, {0, 1.2e-3}};
  for (const auto& s : scales) {
    SCOPED_TRACE(std::to_string(s.a) + " .. " + std::to_string(s.b));
    const AxisTicks t = NiceTicks(s.a, s.b);
    ASSERT_GE(t.values.size(), 2u);
    EXPECT_LE(t.values.size(), 11u);
    // The step is 1, 2 or 5 times a power of ten.
    const double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << t.step;
    const double low = std::min(s.a, s.b), high = std::max(s.a, s.b);
    ASSERT_EQ(t.labels.size(), t.values.size());
    for (size_t i = 0; i < t.values.size(); ++i) {
      EXPECT_GE(t.values[i], low - 1e-9 * (high - low));
      EXPECT_LE(t.values[i], high + 1e-9 * (high - low));
      if (i > 0) {
        EXPECT_NEAR(t.values[i] - t.values[i - 1], t.step, t.step * 1e-9);
      }
      // The label times the common power of ten is the value.
      const double read = std::stod(t.labels[i]) * std::pow(10.0, t.exponent);
      EXPECT_NEAR(read, t.values[i], t.step * 1e-6) << t.labels[i];
      EXPECT_EQ(t.labels[i].find('e'), std::string::npos) << t.labels[i];
      EXPECT_NE(t.labels[i], "-0");
    }
  }
}

TEST(AxisTicks, TinyAndHugeValuesShareAPowerOfTenAndEmptyRangesHaveNone) {
  EXPECT_EQ(NiceTicks(-3e-5, 7e-5).exponent, -6);
  EXPECT_EQ(NiceTicks(2.3e6, 9.1e7).exponent, 6);
  EXPECT_EQ(NiceTicks(0, 1).exponent, 0);
  EXPECT_EQ(NiceTicks(0, 1).labels,
            (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
  EXPECT_EQ(ExponentText(-6), "\u00d710\u207b\u2076");
  EXPECT_EQ(ExponentText(0), "");
  EXPECT_TRUE(NiceTicks(1, 1).values.empty());
  EXPECT_TRUE(NiceTicks(0, NAN).values.empty());
  EXPECT_TRUE(NiceTicks(0, INFINITY).values.empty());
}

}  // namespace
}  // namespace vorlane::geometry

namespace vorlane::geometry {
namespace {

// Limits that are whole steps get their ticks at both ends, even where the quotient of a limit
// by the step comes out a hair below or above a whole number in floating point (0.3 / 0.1,
// 0.7 / 0.1, 0.6 / 0.2).
TEST(AxisTicks, LimitsOnAWholeStepHaveTheirTicksAtBothEnds) {
  const struct {
    double low, high;
    int wanted;
  } cases[] = {{0, 0.3, 3},     {0.1, 0.7, 6}, {0, 0.6, 3},     {0.3, 0.9, 6},
               {-0.7, -0.1, 6}, {0.6, 2.2, 8}, {0.03, 0.09, 6}, {1.1, 1.7, 6}};
  for (const auto& c : cases) {
    const AxisTicks t = NiceTicks(c.low, c.high, c.wanted);
    ASSERT_GE(t.values.size(), 2u) << c.low << " .. " << c.high;
    EXPECT_NEAR(t.values.front(), c.low, 1e-12 * std::max(1.0, std::fabs(c.low)))
        << c.low << " .. " << c.high << " in steps of " << t.step;
    EXPECT_NEAR(t.values.back(), c.high, 1e-12 * std::max(1.0, std::fabs(c.high)))
        << c.low << " .. " << c.high << " in steps of " << t.step;
  }
}

}  // namespace
}  // namespace vorlane::geometry

namespace vorlane::geometry {
namespace {

// A lag axis of eight decades names every second power of ten; one of less than two decades
// names 1, 2 and 5 times them.
TEST(DecadeTicks, NamePowersOfTenAndThinThemOut) {
  const AxisTicks wide = DecadeTicks(-7.4, 0.6, 6);
  EXPECT_EQ(wide.values, (std::vector<double>{-6, -4, -2, 0}));
  EXPECT_EQ(wide.labels,
            (std::vector<std::string>{"10\u207b\u2076", "10\u207b\u2074", "10\u207b\u00b2", "1"}));
  const AxisTicks each = DecadeTicks(1.9, 4.2, 6);
  EXPECT_EQ(each.labels, (std::vector<std::string>{"10\u00b2", "10\u00b3", "10\u2074"}));
  const AxisTicks narrow = DecadeTicks(-3.1, -2.2, 6);
  ASSERT_EQ(narrow.values.size(), 3u);
  EXPECT_NEAR(narrow.values[0], std::log10(1e-3), 1e-12);
  EXPECT_EQ(narrow.labels[1], "2\u00d710\u207b\u00b3");
  EXPECT_TRUE(DecadeTicks(1, 1).values.empty());
}

}  // namespace
}  // namespace vorlane::geometry
