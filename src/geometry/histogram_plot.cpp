#include "geometry/histogram_plot.h"

#include <algorithm>
#include <cmath>

namespace vorlane::geometry {

Histogram Bin(const std::vector<double>& values, int bins) {
  Histogram h;
  if (values.empty()) return h;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  bins = std::max(bins, 1);
  if (!(*high > *low)) {
    h.width = *low != 0 ? std::fabs(*low) * 1e-3 : 1e-12;
    h.left = *low - h.width / 2;
    h.counts = {static_cast<int>(values.size())};
    return h;
  }
  h.left = *low;
  h.width = (*high - *low) / bins;
  h.counts.assign(static_cast<size_t>(bins), 0);
  for (double v : values) {
    // The largest value lands in the last bin, not one past it.
    const int i = std::clamp(static_cast<int>((v - h.left) / h.width), 0, bins - 1);
    ++h.counts[static_cast<size_t>(i)];
  }
  return h;
}

HistogramPlot MakeHistogramPlot(const std::vector<double>& values, int bins, double marked) {
  HistogramPlot p;
  p.bins = Bin(values, bins);
  if (p.bins.counts.empty()) return p;
  p.most = *std::max_element(p.bins.counts.begin(), p.bins.counts.end());
  const double low = std::min(p.bins.left, marked);
  const double high = std::max(p.bins.Right(), marked);
  const double span = high - low;
  const double most = p.most;
  p.xMin = low - 0.1 * span;
  p.xMax = high + 0.04 * span;
  p.yMin = -0.12 * most;
  p.yMax = 1.3 * most;
  p.markTop = 1.12 * most;
  p.legendY = 1.29 * most;
  p.legendLeft = low - 0.08 * span;
  p.legendRight = low + 0.55 * span;
  return p;
}

}  // namespace vorlane::geometry
