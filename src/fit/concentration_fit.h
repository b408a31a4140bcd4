// Extrapolations to zero concentration: apparent Rg against c, and c/R(q=0) against c.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fit/plot_point.h"
#include "state/app_state.h"

namespace vorlane::fit {

struct ConcFitOutcome {
  enum class Status {
    Fitted,         // coef holds the fit; curve to draw
    NoPoints,       // "You must select more concentrations!  "
    Overdetermined  // fewer than order + 2 points
  };
  Status status = Status::Fitted;
  int16_t nPoints = 0;
  std::string message;
  std::vector<PlotPoint> curve;  // 100 points from c = 0 in steps of (xMax - xMin)/100
};

inline constexpr const char* kSelectMore = "You must select more concentrations!  ";

// c/R at zero angle of solution c, formed like every c/R of the data set: conc * volumeCorrection
// / rq0 in double, the product first, so that the refractive-index correction reaches Mw and A2.
// std::nullopt when rq0[c] is 0 (no zero-angle ratio to divide by) or the solution's
// concentration is not above 0 (no c/R to form).
std::optional<double> COverRAtZeroAngle(const DataSet& data, const ConcFloats& rq0, int c);

// Rg,app against c over the concentrations with rgApp > 0. rgZero is coef[1] when Fitted.
ConcFitOutcome RgVsCFit(const DataSet& data, const ConcFloats& rgApp, int16_t order, float xMin,
                        float xMax, FitPoints& points, FitCoefficients& coef, FitMatrix& matrix);

// c/R(q=0) (COverRAtZeroAngle) against c over the concentrations with rq0 != 0. cOverRZero is
// coef[1] and cOverRSlope coef[2] when Fitted.
ConcFitOutcome COverRVsCFit(const DataSet& data, const ConcFloats& rq0, int16_t order, float xMin,
                            float xMax, FitPoints& points, FitCoefficients& coef,
                            FitMatrix& matrix);

// The room kept between a radius drawn on Rg vs c and either end of the y axis, as a fraction of
// the axis. The marker's radius is a hundredth of the x axis: about 2 % of the height at the
// window's usual proportions (1.7 to 1.9 times as wide as high), 4 % on a plot nearly four times
// as wide as high.
inline constexpr double kRgVsCMarkerRoom = 0.04;

// Axis limits a window sets on load.
struct AxisLimits {
  float xMin = 0;
  float xMax = 0;
  float yMin = 0;
  float yMax = 0;
};

// The mark of an Rg at c = 0 on Rg vs c (the zero-concentration line's): its radius as a fraction
// of xMax.
inline constexpr double kZeroConcMarkRadius = 1.0 / 80;

// Rg vs c: x from 0 to 1.3 maxConc; y by the running rule over every solution (usable or not):
// a value above the running maximum sets it to 1.5 times that value, a value below the running
// minimum sets it to 0.9 times that value (start 0 and 100000). Where that leaves a usable radius
// (rgApp > 0) nearer an end than kRgVsCMarkerRoom of the axis, that end moves out just enough.
// An Rg marked at c = 0 (markAtZero > 0) needs the same room, and x then starts below 0 by two
// of its marks' radii, so that the mark is not cut in half by the frame.
AxisLimits RgVsCLimits(const DataSet& data, const ConcFloats& rgApp,
                       std::optional<double> markAtZero = std::nullopt);

// c/R(q=0) vs c: x from 0 to 1.3 maxConc; y from 0.1 times the smallest to 2 times the largest
// c/R(q=0) over the concentrations with rq0 != 0 (start 100000000 and 0).
AxisLimits COverRVsCLimits(const DataSet& data, const ConcFloats& rq0);

// What a fit kept in state.fitCoef gives, stored as the analysis keeps it, the same in the batch
// service and in the windows. A coefficient beyond the float range is an ArithmeticError (the
// fit does not describe the data), and nothing is stored.
// Rg(c=0) from a fit of Rg,app against c.
void StoreRgVsCFit(AppState& state);
// c/R(q=0, c=0) and its slope from a fit of c/R(q=0) against c: both or neither.
void StoreCOverRVsCFit(AppState& state);

// The name of a polynomial order 1..5 ("Linear" .. "Pentaic"), empty otherwise.
std::string OrderName(double order);

}  // namespace vorlane::fit
