// What the window tests read from a plot's display list.
#pragma once

#include <cstddef>
#include <vector>

#include "plot/plot_surface.h"

namespace vorlane::testing {

// The operations of one kind, in drawing order, from operation `from` on.
inline std::vector<plot::PlotOp> OpsOf(const plot::PlotSurface* plot, plot::PlotOp::Kind kind,
                                       std::size_t from = 0) {
  std::vector<plot::PlotOp> out;
  const std::vector<plot::PlotOp>& ops = plot->Ops();
  for (std::size_t i = from; i < ops.size(); ++i) {
    if (ops[i].kind == kind) out.push_back(ops[i]);
  }
  return out;
}

// Whether a circle, the outer half of its outline included, lies whole inside the plot at the
// plot's present size: nothing of it cut off by the frame.
inline bool DrawnWhole(const plot::PlotSurface* plot, const plot::PlotOp& circle) {
  const plot::UserScale& s = circle.scale;
  const double w = plot->width(), h = plot->height();
  const double r = circle.radius * w / (s.right - s.left) + circle.drawWidth / 2.0;
  const double x = (circle.x1 - s.left) / (s.right - s.left) * w;
  const double y = (s.top - circle.y1) / (s.top - s.bottom) * h;
  return x - r >= 0 && x + r <= w && y - r >= 0 && y + r <= h;
}

}  // namespace vorlane::testing
