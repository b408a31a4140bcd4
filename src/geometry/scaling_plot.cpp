#include "geometry/scaling_plot.h"

#include <algorithm>
#include <cmath>

namespace vorlane::geometry {

namespace {

// The ends of a bar v ± err in log10; a lower end at or below 0 is left open.
void Bar(double v, const std::optional<double>& err, std::optional<double>& low,
         std::optional<double>& high) {
  if (!err || !(*err > 0) || !std::isfinite(*err)) return;
  high = std::log10(v + *err);
  if (v - *err > 0) low = std::log10(v - *err);
}

// A range widened by a share of its span on each side; a span of nothing gets a small one.
void Widen(double& low, double& high, double least) {
  double span = high - low;
  if (span < least) {
    const double middle = (low + high) / 2;
    low = middle - least / 2;
    high = middle + least / 2;
    span = least;
  }
  low -= 0.08 * span;
  high += 0.08 * span;
}

}  // namespace

ScalingPlot MakeScalingPlot(const std::vector<fit::SampleResult>& samples,
                            const fit::LogLogFit& fit, ScalingQuantity quantity) {
  ScalingPlot plot;
  for (const fit::SampleResult& s : samples) {
    const std::optional<double>& value = quantity == ScalingQuantity::Rg ? s.rg : s.a2;
    const std::optional<double>& err = quantity == ScalingQuantity::Rg ? s.rgErr : s.a2Err;
    if (!s.mw || !(*s.mw > 0) || !value || !(*value > 0)) continue;
    if (!std::isfinite(*s.mw) || !std::isfinite(*value)) continue;
    ScalingPlot::Point p;
    p.name = s.name;
    p.x = std::log10(*s.mw);
    p.y = std::log10(*value);
    Bar(*s.mw, s.mwErr, p.xLow, p.xHigh);
    Bar(*value, err, p.yLow, p.yHigh);
    plot.points.push_back(p);
  }
  if (plot.points.empty()) return plot;

  double xLow = plot.points.front().x, xHigh = xLow;
  double yLow = plot.points.front().y, yHigh = yLow;
  for (const ScalingPlot::Point& p : plot.points) {
    xLow = std::min({xLow, p.x, p.xLow.value_or(p.x)});
    xHigh = std::max({xHigh, p.x, p.xHigh.value_or(p.x)});
    yLow = std::min({yLow, p.y, p.yLow.value_or(p.y)});
    yHigh = std::max({yHigh, p.y, p.yHigh.value_or(p.y)});
  }
  if (fit.fitted && fit.prefactor > 0) {
    // Over the samples' Mw, so the line says where the law was measured.
    double first = plot.points.front().x, last = first;
    for (const ScalingPlot::Point& p : plot.points) {
      first = std::min(first, p.x);
      last = std::max(last, p.x);
    }
    const double k = std::log10(fit.prefactor);
    plot.line = ScalingPlot::Line{first, k + fit.exponent * first, last, k + fit.exponent * last};
    yLow = std::min({yLow, plot.line->y0, plot.line->y1});
    yHigh = std::max({yHigh, plot.line->y0, plot.line->y1});
  }
  Widen(xLow, xHigh, 0.2);
  Widen(yLow, yHigh, 0.2);
  plot.xMin = xLow;
  plot.xMax = xHigh;
  plot.yMin = yLow;
  plot.yMax = yHigh;
  // An open lower end of a bar reaches the edge.
  for (ScalingPlot::Point& p : plot.points) {
    if (p.xHigh && !p.xLow) p.xLow = plot.xMin;
    if (p.yHigh && !p.yLow) p.yLow = plot.yMin;
  }
  return plot;
}

}  // namespace vorlane::geometry
