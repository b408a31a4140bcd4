// The log-log plots of a series of samples: Rg and A2 against Mw, each sample with its error
// bars, and the fitted power law as a straight line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fit/scaling_law.h"

namespace vorlane::geometry {

enum class ScalingQuantity { Rg, A2 };

struct ScalingPlot {
  struct Point {
    std::string name;
    double x = 0, y = 0;  // log10 Mw, log10 of the quantity
    // The ends of the error bars in the same units, where the sample has the error (a lower
    // end at or below 0 in linear units is taken to the plot's edge).
    std::optional<double> xLow, xHigh, yLow, yHigh;
  };
  struct Line {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  std::vector<Point> points;  // the samples that can be drawn: positive Mw and quantity
  std::optional<Line> line;   // the fit over the points' span, when there is one
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // the scale, with a margin round everything
};

// The plot of one quantity for the samples; fit is the law fitted to them (drawn when fitted).
ScalingPlot MakeScalingPlot(const std::vector<fit::SampleResult>& samples,
                            const fit::LogLogFit& fit, ScalingQuantity quantity);

}  // namespace vorlane::geometry
