// The arithmetic behind the main window's preview plots: the Isin ratios, the point nearest to a
// click and what its tooltip says. Plain data in, plain results out, so it is tested without a
// window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The two preview plots on which a point can be picked.
enum class PreviewPlot { AngDep, ConcDep };

// The point that a pointer at (x, y), in the plot's coordinates, picks on the plot whose y runs
// from yTop to yBottom. A click and the tooltip both go through here, so they name the same point.
PickedPoint PreviewPointAt(const DataSet& data, PreviewPlot plot, double x, double y, double yTop,
                           double yBottom);

// Where a solution point is drawn on the plot: (sin^2(theta/2), c/R) or (c, c/R).
struct PreviewPosition {
  double x = 0;
  double y = 0;
};
PreviewPosition PreviewPointPosition(const DataSet& data, PreviewPlot plot, PickedPoint point);

// The y limits of a preview plot, y running upwards.
struct PreviewYLimits {
  double top = 0;
  double bottom = 0;
};

// Limits that leave room inside the frame for rings around readings at the heights ys: a ring
// of `radius` x units (round on screen) drawn `penPixels` wide, on a plot of widthPixels by
// heightPixels whose x axis spans xSpan. A limit a ring would cross moves out just far enough,
// the other stays where it is; rings around readings beyond the limits are no reason to move
// them. Limits that run downwards or a plot too small for a ring come back as they are.
PreviewYLimits RoomForRings(const PreviewYLimits& limits, const std::vector<double>& ys,
                            double radius, double xSpan, double widthPixels, double heightPixels,
                            double penPixels);

// What the tooltip says about a solution point, one item a line: its concentration and angle,
// the plot's x and y, and whether the reading is live, deleted or set aside by the reader.
// Empty when there is no such point.
std::string PreviewPointText(const DataSet& data, PreviewPlot plot, PickedPoint point);

}  // namespace vorlane::geometry
