// The histogram of Monte Carlo draws: the bars, the marks and the scale that holds them.
#pragma once

#include <vector>

namespace vorlane::geometry {

// The draws counted into bins of equal width from the smallest to the largest value; one bin of
// a thousandth of the value's size (1e-12 about 0) when they are all equal.
struct Histogram {
  double left = 0;
  double width = 0;
  std::vector<int> counts;

  double Right() const { return left + width * static_cast<double>(counts.size()); }
};
Histogram Bin(const std::vector<double>& values, int bins);

struct HistogramPlot {
  Histogram bins;
  int most = 0;            // the tallest bar
  double markTop = 0;      // how high the vertical marks (median, percentiles, value) reach
  double legendY = 0;      // the baseline of the legend above the bars
  double legendLeft = 0;   // where the legend of the marks starts
  double legendRight = 0;  // where the legend of the summary's value starts
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // the scale: room for the ticks and legend
};

// The plot of the draws with the summary's value marked: the scale takes in the bars and the
// mark, with room on the left and below for the tick numbers and above for the legend. Empty
// bins (and no bars at all for no draws) on a scale of 0 to 1.
HistogramPlot MakeHistogramPlot(const std::vector<double>& values, int bins, double marked);

}  // namespace vorlane::geometry
