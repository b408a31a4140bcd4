// Where the Guinier window puts things: a point's place on the ln R plot, the y range of an
// Analyze step, the scale that gives typed limits room for the points, and the angle nearest to
// a pick.
#pragma once

#include <cstdint>
#include <optional>

#include "state/app_state.h"

namespace vorlane::geometry {

// x = q^2 / 1e10 cm^-2 of an angle.
double GuinierX(const DataSet& data, int a);

// ln R of a point, or nothing when its Rayleigh ratio is 0 or negative (a reading not above the
// solvent's has no logarithm and is not drawn). Indices outside the arrays give nothing too.
std::optional<double> GuinierY(const DataSet& data, int c, int a);

struct YRange {
  float top = 0;
  float bottom = 0;
};

// The y range an Analyze step shows for concentration c: just above ln R at the first angle and
// just below it at the last, deleted or not. A limit whose reading has no logarithm comes from
// the concentration's live readings that have one (the highest for the top, the lowest for the
// bottom), or from the load limits 0 and -20 when there are none.
YRange AnalyzeYRange(const DataSet& data, int c);

// A plot's user scale: its left, top, right and bottom edges.
struct ScaleEdges {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The scale that shows the given limits with room at each edge for a point's marker: a circle
// of `radius` x units (round on screen), outlined `penPixels` wide, on a plot of `widthPixels`
// by `heightPixels`, is drawn whole wherever its centre lies within the limits. Each edge moves
// out by the room, keeping the direction of its axis. The y room is held to a quarter of the
// plot's height, where a marker larger than that leaves no scale that holds it. Limits without
// extent, a plot without pixels, or anything not finite give the limits as they are.
ScaleEdges RoomForMarkers(const ScaleEdges& limits, double radius, double widthPixels,
                          double heightPixels, double penPixels);

// Whether (x, y) lies within the limits, whichever way round they run.
bool WithinLimits(const ScaleEdges& limits, double x, double y);

// The angle whose x is nearest to x, deleted or not; a tie goes to the lower angle. current when
// no angle is nearer than 1e12 (no angles, or x not a number).
int16_t NearestGuinierAngle(const DataSet& data, double x, int16_t current);

// A double stored as a 32-bit float; beyond the float range it becomes an infinity of its sign.
float ToSingle(double value);

}  // namespace vorlane::geometry
