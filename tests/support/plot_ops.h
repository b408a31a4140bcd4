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

}  // namespace vorlane::testing
