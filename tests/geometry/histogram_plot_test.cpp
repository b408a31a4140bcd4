#include "geometry/histogram_plot.h"

#include <gtest/gtest.h>

namespace vorlane::geometry {
namespace {

// Every draw lands in one bin, the largest in the last; alike draws make one bar.
TEST(HistogramBins, CountEveryDrawOnce) {
  const struct {
    std::vector<double> values;
    int bins;
    std::vector<int> counts;
    double left, width;
  } cases[] = {
      {{1, 2, 3, 4}, 2, {2, 2}, 1, 1.5},
      {{4, 1, 1.5, 2.5, 1}, 3, {3, 1, 1}, 1, 1},
      {{7, 7, 7}, 40, {3}, 7 - 0.0035, 0.007},
      {{0, 0}, 5, {2}, -0.5e-12, 1e-12},
      {{-2, -1}, 0, {2}, -2, 1},  // no bins asked for: one
      {{}, 40, {}, 0, 0},
  };
  for (const auto& c : cases) {
    const Histogram h = Bin(c.values, c.bins);
    EXPECT_EQ(h.counts, c.counts) << c.values.size();
    EXPECT_DOUBLE_EQ(h.left, c.left);
    EXPECT_DOUBLE_EQ(h.width, c.width);
  }
}

// Draws from 10 to 20 in 4 bins with the summary's value at 24, beyond them: the scale runs
// from a tenth of the span (10..24 → 14) left of the draws to 4 % right of the mark, and from
// 12 % of the tallest bar below 0 to 130 % of it above.
TEST(HistogramPlotScale, TakesInTheBarsAndTheMarkWithRoomForTicksAndLegend) {
  const HistogramPlot p = MakeHistogramPlot({10, 11, 12, 12.5, 14, 20}, 4, 24);
  EXPECT_EQ(p.bins.counts, (std::vector<int>{3, 2, 0, 1}));  // 12.5 opens the second bin
  EXPECT_EQ(p.most, 3);
  EXPECT_DOUBLE_EQ(p.xMin, 10 - 1.4);
  EXPECT_DOUBLE_EQ(p.xMax, 24 + 0.56);
  EXPECT_DOUBLE_EQ(p.yMin, -0.36);
  EXPECT_DOUBLE_EQ(p.yMax, 3.9);
  EXPECT_GT(p.markTop, p.most);
  EXPECT_LT(p.markTop, p.legendY);
  EXPECT_LT(p.legendY, p.yMax);
  EXPECT_GT(p.legendLeft, p.xMin);
  EXPECT_LT(p.legendLeft, p.legendRight);

  // A mark left of the draws widens the scale that way.
  const HistogramPlot left = MakeHistogramPlot({10, 20}, 2, 0);
  EXPECT_DOUBLE_EQ(left.xMin, -2);
  EXPECT_DOUBLE_EQ(left.xMax, 20.8);

  const HistogramPlot none = MakeHistogramPlot({}, 4, 3);
  EXPECT_TRUE(none.bins.counts.empty());
  EXPECT_EQ(none.most, 0);
}

}  // namespace
}  // namespace vorlane::geometry
