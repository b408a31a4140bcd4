// The arithmetic behind the main window's preview plots: the Isin ratios and the point nearest
// to a click. Plain data in, plain results out, so it is tested without a window.
#pragma once

#include <cstdint>

#include "state/app_state.h"

namespace vorlane::geometry {

// The solvent's reading times sin(theta), normalised by the reading at 90 degrees.
struct IsinRatios {
  enum class Status {
    Computed,   // ratios holds one value per angle
    NoAngle90,  // the file has no angle of exactly 90 degrees
    ZeroAt90    // the solvent reading at 90 degrees is 0
  };
  Status status = Status::NoAngle90;
  AngleFloats ratios{};  // 0 for every angle unless Computed
};

IsinRatios ComputeIsinRatios(const DataSet& data);

// A solution point (c >= 1, a >= 1); 0 and 0 when there is none.
struct PickedPoint {
  int16_t conc = 0;
  int16_t angle = 0;
  bool Found() const { return conc != 0; }
};

// The point nearest to (x, y) on the Angular Dependence plot (x = sin^2(theta/2), y = c/R).
// The y distance is weighed by the square of the plot's height, yTop - yBottom. Deleted points
// count. Ties go to the point met first, angles outside, concentrations inside.
PickedPoint NearestAngDepPoint(const DataSet& data, double x, double y, double yTop,
                               double yBottom);

// The same on the Concentration Dependence plot (x = c); the x distance is weighed by the
// square of 1.2 times the file's last concentration.
PickedPoint NearestConcDepPoint(const DataSet& data, double x, double y, double yTop,
                                double yBottom);

}  // namespace vorlane::geometry
