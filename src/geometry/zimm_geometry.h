// Where the Zimm window puts things: the scale constant, the plot limits, the data points, the
// model lines with their extrapolated points, the guides and the grid.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "state/app_state.h"

namespace vorlane::geometry {

// Plotted x is (q^2 + scaleConst c) in cm^-2 divided by this.
inline constexpr double kZimmXUnit = 1e10;

struct ZimmPoint {
  double x = 0;
  double y = 0;
};

// The plot's limits: x in cm^-2 (not divided by kZimmXUnit), y as K c/R in mol/g.
struct ZimmLimits {
  float xMin = 0;
  float xMax = 0;
  float yMin = 0;
  float yMax = 0;
};

// q^2 of the last angle, and the last concentration; 0 when the counts name no such entry.
double ZimmQSquaredMax(const DataSet& data);
float ZimmLastConc(const DataSet& data);

// The scale constant that makes the highest concentration's term span as far as q^2 of the last
// angle: q^2max / cmax, as a 32-bit float. 1 when that is not a finite positive number (no
// concentration, or a last concentration of 0).
float ZimmScaleConst(const DataSet& data);

// How far the x axis reaches: at load 1.1 (q^2max + k cmax); after a change of the scale
// constant 1.1 q^2max + k cmax.
enum class ZimmXReach { Load, Rescale };

// The limits for a scale constant: y from 0.7 K (c/R)min to 1.1 K (c/R)max, x from 0. A y range
// that is empty or not finite (K = 0, say) becomes 0..1; an x limit that is not finite or
// leaves an empty range becomes kZimmXUnit, so the axes still read as numbers.
ZimmLimits ZimmPlotLimits(const DataSet& data, float opticalK, float scaleConst, ZimmXReach reach);

// One measured point: its place and the palette colour of its concentration (c + 1).
struct ZimmDataPoint {
  ZimmPoint centre;
  int paletteColour = 0;
};

// The live points (reading 0 or more), angle by angle, the solutions of each angle in order.
std::vector<ZimmDataPoint> ZimmDataPoints(const DataSet& data, float opticalK, float scaleConst);

// A line of the model with its extrapolated point: the q = 0 point of a concentration or the
// c = 0 point of an angle, and 100 steps towards the largest q^2 or c.
struct ZimmModelLine {
  ZimmPoint extrapolated;
  std::vector<ZimmPoint> steps;
};

// Whether Mw gives a model at all: it must be a finite number other than 0.
bool ZimmHasModel(float mw);

// Concentration c's line at fixed c: nothing when c is not a solution, has no reading above 0,
// or Mw gives no model.
std::optional<ZimmModelLine> ZimmConcLine(const AppState& state, int c);

// The angle's line at fixed q: nothing when the angle is out of range, no solution has a
// reading of 0 or more there, or Mw gives no model.
std::optional<ZimmModelLine> ZimmAngleLine(const AppState& state, int angle);

// Radius, in plotted x units, of the extrapolated points: a hundredth of the x range.
double ZimmMarkerRadius(float xMin, float xMax);
// Radius of the measured points: 0.005 xMax.
double ZimmDataRadius(float xMax);

// The x of each vertical guide: kind 0 at every solution's q = 0 point, kind 1 at every angle's
// c = 0 point, for solutions and angles with at least one reading of 0 or more.
std::vector<double> ZimmGuides(const AppState& state, int kind);

struct ZimmSegment {
  ZimmPoint from;
  ZimmPoint to;
};

// The 10 x 10 grid inside the limits: nine pairs of a level line and an upright one.
std::vector<ZimmSegment> ZimmGridLines(const ZimmLimits& limits);

// The scale constant after a press of its spin button: doubled (up) or halved. A press that
// would take it to infinity or to 0 leaves it as it is.
float ZimmSteppedScale(float scaleConst, bool up);

}  // namespace vorlane::geometry
